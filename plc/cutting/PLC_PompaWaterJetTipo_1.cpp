// High-pressure pump type 1 with stroke-time supervision, in the common pump
// frame.
//
// A pump of type 1 is a double-acting intensifier: two direction solenoids
// drive the piston left and right, two stroke-end inputs reverse it. The task
// drives the solenoids, times every half-stroke into a ring of the last ten,
// warns and then alarms when the mean becomes short (a fast stroke is a
// leak), runs the motor start in a start phase and a run phase, reads the
// pressure switch or the optional pressure transducer, and supervises the
// alarm inputs of the pump. Pump 1 and pump 2 share one section; pump 2 has
// one only with two pumps.
#include "cutting/pump_frame.h"
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_PompaWaterJetTipo_1.fields"

namespace {

// The shortest mean half-stroke that gives no warning, and that gives no
// alarm, in seconds.
constexpr double kCorsaAvviso = 0.966183574879227;
constexpr double kCorsaAllarme = 0.9259259259259259;

// The fields of one pump.
struct Pompa {
  Bit ingresso[11];  // the input word of the pump, bits 0 to 10
  Timer impulso;     // the start pulse: T38 for pump 1, T50 for pump 2
  Bit impulso_avvio, impulso_arresto, in_marcia, acqua_senza_pompa, stato, guasto, allarme_guasto;
  Timer fase_avvio_t, ingresso5_t, regime_t, ingresso8_t, ingresso6_t;
  Bit fase_avvio, fase_marcia, msg_fase_avvio, destra, sinistra;
  Bit uscita_ausiliaria, abilitazione_uscite, pressione_raggiunta, marcia_uscita, regime;
  Bit allarmi, avvio, pronta;
  Word ritardo_avvio, pressione_grezza;
  Double pressione;
  Double fondo_scala, pressione_min, pressione_max, soglia, isteresi, lavoro, massima, tolleranza;
  Bit pressione_alta, pressione_bassa, avviso_corsa, non_disponibile;
  // The nine latched alarms.
  Bit ingresso2, sovrapressione, ingresso4, ingresso5, ingresso6, ingresso10, finecorsa, corsa, ingresso8;
  // Pump 2: the input-10 alarm sets only while the pump runs, and the
  // input-8 delay runs without the auxiliary output.
  bool ingresso10_solo_in_marcia, ingresso8_senza_uscita_ausiliaria;
};

inline constexpr Pompa kPompa1{
    {Ingresso0Pompa1, Ingresso1Pompa1, Ingresso2Pompa1, Ingresso3Pompa1, Ingresso4Pompa1, Ingresso5Pompa1,
     Ingresso6Pompa1, Ingresso7Pompa1, Ingresso8Pompa1, Ingresso9Pompa1, Ingresso10Pompa1},
    TimerImpulsoPompa1,
    ImpulsoAvvioPompa1, ImpulsoArrestoPompa1, Pompa1InMarcia, AcquaSenzaPompa1, StatoPompa1, GuastoPompa1,
    AllarmeGuastoPompa1,
    TimerFaseAvvioPompa1, TimerIngresso5Pompa1, TimerRegimePompa1, TimerIngresso8Pompa1, TimerIngresso6Pompa1,
    FaseAvvioPompa1, FaseMarciaPompa1, MsgFaseAvvioPompa1, ElettrovalvolaDestraPompa1, ElettrovalvolaSinistraPompa1,
    UscitaAusiliariaPompa1, AbilitazioneUscitePompa1, PressioneRaggiuntaPompa1, MarciaPompa1Uscita, RegimePompa1,
    AllarmiPompa1, AvvioPompa1, PompaPronta1,
    RitardoAvvioPompa1, PressioneGrezzaPompa1,
    PressionePompa1,
    FondoScalaTrasduttorePompa1, PressioneMinTrasduttorePompa1, PressioneMaxTrasduttorePompa1,
    SogliaPressionePompa1, IsteresiPressionePompa1, PressioneLavoroPompa1, PressioneMassimaPompa1,
    TolleranzaPressionePompa1,
    PressioneAltaPompa1, PressioneBassaPompa1, AvvisoCorsaPompa1, Pompa1NonDisponibile,
    AllarmeIngresso2Pompa1, AllarmeSovrapressionePompa1, AllarmeIngresso4Pompa1, AllarmeIngresso5Pompa1,
    AllarmeIngresso6Pompa1, AllarmeIngresso10Pompa1, AllarmeFinecorsaPompa1, AllarmeCorsaPompa1,
    AllarmeIngresso8Pompa1,
    false, false,
};

inline constexpr Pompa kPompa2{
    {Ingresso0Pompa2, Ingresso1Pompa2, Ingresso2Pompa2, Ingresso3Pompa2, Ingresso4Pompa2, Ingresso5Pompa2,
     Ingresso6Pompa2, Ingresso7Pompa2, Ingresso8Pompa2, Ingresso9Pompa2, Ingresso10Pompa2},
    TimerImpulsoPompa2,
    ImpulsoAvvioPompa2, ImpulsoArrestoPompa2, Pompa2InMarcia, AcquaSenzaPompa2, StatoPompa2, GuastoPompa2,
    AllarmeGuastoPompa2,
    TimerFaseAvvioPompa2, TimerIngresso5Pompa2, TimerRegimePompa2, TimerIngresso8Pompa2, TimerIngresso6Pompa2,
    FaseAvvioPompa2, FaseMarciaPompa2, MsgFaseAvvioPompa2, ElettrovalvolaDestraPompa2, ElettrovalvolaSinistraPompa2,
    UscitaAusiliariaPompa2, AbilitazioneUscitePompa2, PressioneRaggiuntaPompa2, MarciaPompa2Uscita, RegimePompa2,
    AllarmiPompa2, AvvioPompa2, PompaPronta2,
    RitardoAvvioPompa2, PressioneGrezzaPompa2,
    PressionePompa2,
    FondoScalaTrasduttorePompa2, PressioneMinTrasduttorePompa2, PressioneMaxTrasduttorePompa2,
    SogliaPressionePompa2, IsteresiPressionePompa2, PressioneLavoroPompa2, PressioneMassimaPompa2,
    TolleranzaPressionePompa2,
    PressioneAltaPompa2, PressioneBassaPompa2, AvvisoCorsaPompa2, Pompa2NonDisponibile,
    AllarmeIngresso2Pompa2, AllarmeSovrapressionePompa2, AllarmeIngresso4Pompa2, AllarmeIngresso5Pompa2,
    AllarmeIngresso6Pompa2, AllarmeIngresso10Pompa2, AllarmeFinecorsaPompa2, AllarmeCorsaPompa2,
    AllarmeIngresso8Pompa2,
    true, true,
};

// The half-stroke times of one pump, and whether its start has completed,
// in the library's own memory.
struct Corse {
  uint16_t battuta;          // next place in the ring, 0 to 9
  double tempo_battute[10];  // the last half-stroke times, seconds
  double tempo_battuta_left, tempo_battuta_right;  // the half-strokes running now
  double tempo_battuta_medio;                      // mean of the ring
  bool first_cycle;        // the ring has wrapped once since the pump started running
  bool enable_check_time;  // ... and twice: the stroke checks are enabled
  bool fdd_solenoid_left, fdd_solenoid_right;    // one scan as a solenoid falls while running
  bool afdd_solenoid_left, afdd_solenoid_right;  // memories: the solenoid off
  // With a transducer: the pump has run ready since PompaOn came, and goes on
  // running and stroking while PompaOn lasts and no over-pressure is shown.
  bool avviata;
};
Corse corse_1, corse_2;

// One half-stroke that has just ended goes into the ring.
void registra(Corse& c, double& tempo) {
  c.tempo_battute[c.battuta < 10 ? c.battuta : 0] = tempo;
  tempo = 0.0;
  ++c.battuta;
  if (c.battuta > 9) {
    c.battuta = 0;
    c.enable_check_time = c.first_cycle;
    c.first_cycle = true;
  }
}

// The section of one pump. `serve`: pump 1 with one pump or with head 1
// active, pump 2 with head 2 active; `testa_servita`: a head that this pump
// feeds is active.
void sezione_pompa(const Pompa& p, Corse& c, bool serve, bool testa_servita) {
  const Bit* in = p.ingresso;
  // 1. The outputs of the frame. T38 runs with PompaOn (frame rung 6); T50
  // starts once T38 is done, or at once with one pump (rung 7).
  set(p.impulso_avvio, MacchinaAccesa && PompaOn && running(p.impulso) && !done(p.impulso) && serve);
  set(p.impulso_arresto, MacchinaAccesa && !PompaOn && off_delay(TimerImpulsoPompa1) && serve);
  set(p.in_marcia, MacchinaAccesa && PompaOn && (p.pronta || p.avvio || c.avviata) && running(p.impulso) && serve);
  const bool in_marcia = p.in_marcia;
  // 2. The start phase.
  run(p.fase_avvio_t, in_marcia);
  // 3. Water requested, the pump not confirmed running; the fault latch.
  set(p.acqua_senza_pompa,
      MacchinaAccesa && (TaglioWaterJet || AcquaTaglio) && testa_servita && !(p.stato && in_marcia));
  latch_alarm(p.allarme_guasto, p.guasto);
  // 4. Start phase, then run phase.
  set(p.fase_avvio, in_marcia && !done(p.fase_avvio_t));
  set(p.fase_marcia, in_marcia && !p.fase_avvio);
  set(p.msg_fase_avvio, p.fase_avvio);
  // 5, 6. The right solenoid is set by stroke end 0 and held until stroke end
  // 1, the left one is its opposite; both only while the pump is ready and
  // runs. With a transducer the pump is ready only once it holds its
  // pressure, and it can build the pressure only by stroking: the solenoids
  // then also stroke while it starts, or it would never be ready, and after
  // its start, or a dip below the working pressure (a head opening its
  // water) would stop it for good with PompaOn still set.
  const bool transduttore = p.fondo_scala != 0.0;
  const bool pronta = p.pronta || (transduttore && (p.avvio || c.avviata));
  set(p.destra, pronta && in_marcia && (in[0] || (p.destra && !in[1])));
  set(p.sinistra, pronta && in_marcia && !p.destra);
  // 7. The fall of each solenoid while running.
  c.fdd_solenoid_right = !c.afdd_solenoid_right && !p.destra && in_marcia;
  c.afdd_solenoid_right = !p.destra;
  c.fdd_solenoid_left = !c.afdd_solenoid_left && !p.sinistra && in_marcia;
  c.afdd_solenoid_left = !p.sinistra;
  // 8. The auxiliary output once the pump has run 5 s (the latch of the scan
  // before).
  set(p.uscita_ausiliaria, in_marcia && p.regime);
  set(p.abilitazione_uscite, MacchinaAccesa);
  set(p.marcia_uscita, in_marcia);
  // 9. Once the pump has run 5 s the latch holds itself until machine off.
  run(p.regime_t, p.abilitazione_uscite && (in_marcia || p.regime));
  set(p.regime, done(p.regime_t));
  // 10, 11. Each half-stroke that ends goes into the ring, the left one
  // first; a half-stroke counts the scan period on each scan its solenoid
  // is on. A scan period that is not a number counts as none: the strokes
  // then read as too short and the checks stop the pump, rather than never
  // judging them.
  const double scansione = TempoScansione;
  const double periodo = scansione == scansione ? scansione : 0.0;
  if (c.fdd_solenoid_left) registra(c, c.tempo_battuta_left);
  c.tempo_battuta_left = p.sinistra ? c.tempo_battuta_left + periodo : 0.0;
  if (c.fdd_solenoid_right) registra(c, c.tempo_battuta_right);
  c.tempo_battuta_right = p.destra ? c.tempo_battuta_right + periodo : 0.0;
  // 12. Each start begins a fresh count.
  if (!in_marcia) {
    c.first_cycle = false;
    c.battuta = 0;
    c.enable_check_time = false;
    for (double& t : c.tempo_battute) t = 0.0;
  }
  // 13. The mean of the last ten, once the checks are enabled.
  if (in_marcia && c.enable_check_time) {
    double somma = 0.0;
    for (double t : c.tempo_battute) somma += t;
    c.tempo_battuta_medio = somma / 10.0;
  }
  const bool disponibile = !p.non_disponibile;
  if (!transduttore) {
    // 14. Without a transducer: ready once the screens' start countdown has
    // run out, until machine off; the pressure switch; two alarm inputs.
    if (p.avvio && p.ritardo_avvio < 1) {
      set(p.avvio, false);
      set(p.pronta, true);
    }
    set(p.pronta, p.pronta && MacchinaAccesa);
    set(p.pressione_raggiunta, MacchinaAccesa && !in[7]);
    c.avviata = false;
    latch_alarm_past_reset(p.ingresso2, in_marcia && disponibile && !in[2]);
    latch_alarm_past_reset(p.sovrapressione, in_marcia && disponibile && !in[3]);
  } else {
    // 15. With a transducer: the scaled pressure; ready while neither
    // pressure message of the scan before is on. A pressure or a threshold
    // that is not a number reads as low pressure: the pump is not ready and
    // shows no pressure reached.
    set(p.pressione, p.pressione_grezza * (p.pressione_max - p.pressione_min) / p.fondo_scala + p.pressione_min);
    const double P = p.pressione;
    set(p.pronta, !p.pressione_alta && !p.pressione_bassa);
    // The start ends once the pump is ready at its working pressure, or is
    // off. At standstill neither message is on, so readiness alone would end
    // the start on its first scan, before any pressure: the low-pressure
    // message would then take readiness away and, with it, the running of a
    // pump that could never build its pressure.
    if (((p.pronta && P >= p.lavoro) || !PompaOn) && p.avvio) set(p.avvio, false);
    set(p.pressione_raggiunta,
        MacchinaAccesa && (P >= p.soglia || (p.pressione_raggiunta && P >= p.soglia - p.isteresi)));
    latch_alarm_past_reset(p.sovrapressione, in_marcia && disponibile && P >= p.massima);
    set(p.pressione_alta,
        MacchinaAccesa && (p.sovrapressione || (p.pressione_alta && P >= p.lavoro - p.tolleranza)));
    set(p.pressione_bassa, MacchinaAccesa && ((in_marcia && !(P >= p.lavoro)) ||
                                              (p.pressione_bassa && !(P >= p.lavoro + p.tolleranza))));
    // Once the pump has run ready, readiness still follows the two messages,
    // but the pump runs and strokes on through a low pressure until PompaOn
    // goes or an over-pressure is shown (its alarm also clears PompaOn).
    c.avviata = MacchinaAccesa && PompaOn && !p.pressione_alta && ((in_marcia && p.pronta) || c.avviata);
  }
  // 16. Strokes getting short: the warning, until the alarm.
  set(p.avviso_corsa, MacchinaAccesa && in_marcia && !p.corsa && c.enable_check_time &&
                          c.tempo_battuta_medio < kCorsaAvviso);
  // 17. The pump not available (in the waterjet technology).
  set(p.non_disponibile, MacchinaAccesa && TecnologiaAttiva == 4 && !in[9]);
  const bool disponibile_ora = !p.non_disponibile;
  // 18 to 23. The alarm inputs, both stroke ends at once, the stroke mean.
  latch_alarm_past_reset(p.ingresso4, in_marcia && disponibile_ora && !in[4]);
  run(p.ingresso5_t, MacchinaAccesa && p.fase_marcia && !in[5] && in_marcia);
  latch_alarm_past_reset(p.ingresso5, disponibile_ora && done(p.ingresso5_t));
  run(p.ingresso6_t, !in[6] && p.marcia_uscita);
  latch_alarm_past_reset(p.ingresso6, in_marcia && disponibile_ora && done(p.ingresso6_t));
  latch_alarm_past_reset(p.ingresso10, (in_marcia || !p.ingresso10_solo_in_marcia) && disponibile_ora && !in[10]);
  latch_alarm_past_reset(p.finecorsa, in_marcia && disponibile_ora && in[0] && in[1]);
  latch_alarm_past_reset(p.corsa, in_marcia && disponibile_ora && c.enable_check_time && c.tempo_battuta_medio < kCorsaAllarme);
  // 24. Input 8, delayed, whether the pump is available or not.
  run(p.ingresso8_t, MacchinaAccesa && !in[8] && (p.uscita_ausiliaria || p.ingresso8_senza_uscita_ausiliaria) &&
                         in_marcia);
  latch_alarm_past_reset(p.ingresso8, done(p.ingresso8_t));
  // 25. The alarms of the pump.
  set(p.allarmi, p.ingresso2 || p.sovrapressione || p.ingresso4 || p.ingresso5 || p.ingresso6 || p.ingresso10 ||
                     p.finecorsa || p.corsa || p.ingresso8);
}

}  // namespace

void PLC_PompaWaterJetTipo_1() {
  pump_frame_first_part(PumpTask::Tipo1);
  // Pump 1 serves both heads with one pump (DuePompe 0.0), else head 1.
  if (TipoPompa1 == 1.0)
    sezione_pompa(kPompa1, corse_1, DuePompe == 0.0 || TestaWj1Attiva,
                  TestaWj1Attiva || (TestaWj2Attiva && DuePompe == 0.0));
  // Pump 2 only with two pumps, for head 2.
  if (DuePompe == 1.0 && TipoPompa2 == 1.0) sezione_pompa(kPompa2, corse_2, TestaWj2Attiva, TestaWj2Attiva);
  pump_frame_final_part(PumpTask::Tipo1);
}

}  // namespace plc
