// High-pressure pump type 3 with blinking status lamp, in the common pump
// frame.
//
// A pump of type 3 has its own controller: the PLC powers its control with a
// timed command pulse, starts and stops it with pulses, and learns that it
// works from its status lamp, which blinks while it runs. The task decodes
// the blinking into a steady flag and supervises the pump's fault input
// outside the masking windows that follow each start and stop pulse. A pump
// of type 3 is always ready; a pump 1 of type 0 and a single pump 2 get the
// same readiness here. Pump 2 has a section only with two pumps.
#include "cutting/pump_frame.h"
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_PompaWaterJetTipo_3.fields"

namespace {

// The fields of one pump.
struct Pompa {
  Bit allarmi_tipo_1[9];  // the alarms of a pump of type 1
  Bit allarmi, pronta;
  Bit stato, guasto, consenso, comando;  // status lamp, fault, control on; command output
  Timer comando_t;                       // T77, T78: the control power pulse
  Timer impulso;                         // the start pulse: T38 for pump 1, T50 for pump 2
  Bit impulso_avvio, impulso_arresto, in_marcia, avvio, acqua_senza_pompa, allarme_guasto;
  Bit lampeggio;
  Word conta_acceso, conta_spento;
  Double durata, finestra;  // shortest valid lamp phase, width of the valid window
  Bit finestra_arresto, finestra_avvio;
  Timer finestra_arresto_t, finestra_avvio_t;
};

inline constexpr Pompa kPompa1{
    {AllarmeIngresso2Pompa1, AllarmeSovrapressionePompa1, AllarmeIngresso4Pompa1, AllarmeIngresso5Pompa1,
     AllarmeIngresso6Pompa1, AllarmeIngresso10Pompa1, AllarmeFinecorsaPompa1, AllarmeCorsaPompa1,
     AllarmeIngresso8Pompa1},
    AllarmiPompa1, PompaPronta1,
    StatoPompa1, GuastoPompa1, ConsensoPompa1, ComandoPompa1,
    TimerComandoPompa1,
    TimerImpulsoPompa1,
    ImpulsoAvvioPompa1, ImpulsoArrestoPompa1, Pompa1InMarcia, AvvioPompa1, AcquaSenzaPompa1, AllarmeGuastoPompa1,
    LampeggioPompa1,
    ContaAccesoPompa1, ContaSpentoPompa1,
    DurataLampeggioPompa1, FinestraLampeggioPompa1,
    FinestraArrestoPompa1, FinestraAvvioPompa1,
    TimerFinestraArrestoPompa1, TimerFinestraAvvioPompa1,
};

inline constexpr Pompa kPompa2{
    {AllarmeIngresso2Pompa2, AllarmeSovrapressionePompa2, AllarmeIngresso4Pompa2, AllarmeIngresso5Pompa2,
     AllarmeIngresso6Pompa2, AllarmeIngresso10Pompa2, AllarmeFinecorsaPompa2, AllarmeCorsaPompa2,
     AllarmeIngresso8Pompa2},
    AllarmiPompa2, PompaPronta2,
    StatoPompa2, GuastoPompa2, ConsensoPompa2, ComandoPompa2,
    TimerComandoPompa2,
    TimerImpulsoPompa2,
    ImpulsoAvvioPompa2, ImpulsoArrestoPompa2, Pompa2InMarcia, AvvioPompa2, AcquaSenzaPompa2, AllarmeGuastoPompa2,
    LampeggioPompa2,
    ContaAccesoPompa2, ContaSpentoPompa2,
    DurataLampeggioPompa2, FinestraLampeggioPompa2,
    FinestraArrestoPompa2, FinestraAvvioPompa2,
    TimerFinestraArrestoPompa2, TimerFinestraAvvioPompa2,
};

// A double rounded to single precision, and back; beyond the range of single
// precision, an infinity of its sign.
double singola(double d) {
  constexpr double kOltre = 3.4028235677973366e38;  // half a step beyond the largest single
  if (d >= kOltre) return __builtin_inf();
  if (d <= -kOltre) return -__builtin_inf();
  return static_cast<float>(d);
}

// Counts in scans reach this and start again from 0.
constexpr int kFineConteggio = 10000;

// Not a type-1 pump: its alarms cleared, no alarm, always ready.
void sempre_pronta(const Pompa& p) {
  for (const Bit& a : p.allarmi_tipo_1) set(a, false);
  set(p.allarmi, false);
  set(p.pronta, true);
}

// The phase of the lamp that goes on (`fase`) counts one more scan; the one
// that has just ended (`finita`) is judged and cleared: a phase of at least
// the shortest valid length and shorter than that plus the window is a
// blink. The phase going on reaching the upper limit is steady: no blink.
void fase_lampada(const Pompa& p, Word fase, Word finita, double lo, double w, double limite) {
  const int16_t n = static_cast<int16_t>(fase + 1);
  set(fase, n);
  if (lo <= finita && finita < lo + w) set(p.lampeggio, true);
  set(finita, int16_t{0});
  // A limit that is not a number is reached at once.
  if (!(n < limite)) {
    set(finita, int16_t{0});
    set(p.lampeggio, false);
  }
  // A phase of 10000 scans is steady, whatever the limits (an infinite
  // limit, with a scan period of 0.0, is never reached); a count that has
  // wrapped or was written negative starts again too.
  if (n >= kFineConteggio || n < 0) {
    set(fase, int16_t{0});
    set(finita, int16_t{0});
    set(p.lampeggio, false);
  }
}

// The blink decoder of the status lamp. The shortest valid phase in scans is
// rounded to single precision; the window and the upper limit are not.
void decodifica_lampeggio(const Pompa& p) {
  const double scansione = TempoScansione;
  const double durata = p.durata / scansione;
  const double lo = singola(durata);
  const double w = p.finestra / scansione;
  const double limite = durata + w;
  if (p.stato)
    fase_lampada(p, p.conta_acceso, p.conta_spento, lo, w, limite);
  else
    fase_lampada(p, p.conta_spento, p.conta_acceso, lo, w, limite);
}

// The section of a pump of type 3. `serve`: pump 1 with one pump or with
// head 1 active, pump 2 with head 2 active; `testa_servita`: a head that
// this pump feeds is active.
void sezione_pompa(const Pompa& p, bool serve, bool testa_servita) {
  sempre_pronta(p);
  decodifica_lampeggio(p);
  // Switched on with its control off, the control is powered by a 1.5 s
  // pulse; a CNC reset while the pump reports a fault passes through as its
  // acknowledge.
  run(p.comando_t, MacchinaAccesa && PompaOn);
  set(p.comando, (!p.consenso && MacchinaAccesa && PompaOn && !done(p.comando_t)) ||
                     (cnc_reset() && p.guasto && p.consenso));
  // The start pulse with the control on and the lamp lit, while its timer
  // runs and is not done (T38 runs with PompaOn, T50 once T38 is done or at
  // once with one pump); the stop pulse while the off-delay output of T38
  // lasts.
  set(p.impulso_avvio, MacchinaAccesa && PompaOn && running(p.impulso) && !done(p.impulso) && p.consenso &&
                           p.stato && serve);
  set(p.impulso_arresto, MacchinaAccesa && !PompaOn && off_delay(TimerImpulsoPompa1) && serve);
  set(p.in_marcia, MacchinaAccesa && PompaOn && (p.pronta || p.avvio) && running(p.impulso) && serve);
  // Water requested while the lamp does not blink.
  set(p.acqua_senza_pompa, MacchinaAccesa && (TaglioWaterJet || AcquaTaglio) && testa_servita &&
                               !(p.lampeggio && p.in_marcia));
  // The stop window: opened by the stop pulse unless the pump reports a
  // fault, closed when done, at machine off or with the control lost. A
  // window opened closes the other one whole, its flag with its timer: a
  // flag left on with its timer stopped would never close and would mask
  // the fault input for the whole run.
  if (p.impulso_arresto && !p.guasto) {
    run(p.finestra_avvio_t, false);
    set(p.finestra_avvio, false);
    run(p.finestra_arresto_t, true);
    set(p.finestra_arresto, true);
  }
  if (done(p.finestra_arresto_t) || !MacchinaAccesa || !p.consenso) {
    run(p.finestra_arresto_t, false);
    set(p.finestra_arresto, false);
  }
  // The start window: opened by the start pulse, closed when done or at
  // machine off.
  if (p.impulso_avvio) {
    run(p.finestra_arresto_t, false);
    set(p.finestra_arresto, false);
    run(p.finestra_avvio_t, true);
    set(p.finestra_avvio, true);
  }
  if (done(p.finestra_avvio_t) || !MacchinaAccesa) {
    run(p.finestra_avvio_t, false);
    set(p.finestra_avvio, false);
  }
  // The fault latches only with the control on and outside both windows.
  set(p.allarme_guasto, MacchinaAccesa && !reset_key_or_cnc() && p.consenso && !p.finestra_avvio &&
                            !p.finestra_arresto && (p.guasto || p.allarme_guasto));
}

}  // namespace

void PLC_PompaWaterJetTipo_3() {
  pump_frame_first_part(PumpTask::Tipo3);
  const double tipo1 = TipoPompa1, due_pompe = DuePompe;
  // 1, 2. Pump 1: of type 0 only ready; of type 3 its section, serving both
  // heads with one pump, else head 1.
  if (tipo1 == 0.0) sempre_pronta(kPompa1);
  if (tipo1 == 3.0)
    sezione_pompa(kPompa1, due_pompe == 0.0 || TestaWj1Attiva, TestaWj1Attiva || (TestaWj2Attiva && due_pompe == 0.0));
  // 3, 4. Pump 2: with one pump only ready; with two and of type 3 its
  // section, for head 2.
  if (due_pompe == 0.0) sempre_pronta(kPompa2);
  if (due_pompe == 1.0 && TipoPompa2 == 3.0) sezione_pompa(kPompa2, TestaWj2Attiva, TestaWj2Attiva);
  pump_frame_final_part(PumpTask::Tipo3);
}

}  // namespace plc
