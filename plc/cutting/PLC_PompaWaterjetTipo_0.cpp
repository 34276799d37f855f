// High-pressure pumps of types 0 and 2, in the common pump frame.
//
// Type 0 is a pump that is always ready; type 2 is ready once the start
// countdown of the screens has run out during a start, and stays ready until
// the machine switches off. The same sections serve pump 1 and pump 2; pump 2
// has one only with two pumps (DuePompe 1.0).
#include "cutting/pump_frame.h"
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {

namespace {

// The fields of one pump.
struct Pompa {
  Bit allarmi_tipo_1[9];  // the alarms of a pump of type 1
  Timer impulso;          // the start pulse: T38 for pump 1, T50 for pump 2
  Bit impulso_avvio, impulso_arresto, in_marcia, acqua_senza_pompa;
  Bit stato, guasto, allarme_guasto;
  Bit allarmi, avvio, pronta, uscita_ausiliaria, abilitazione_uscite;
  Word ritardo_avvio;
  // Pump 2 of type 2 becomes ready when its countdown has run out, whether
  // or not PompaOn is set; pump 1 only with PompaOn.
  bool pronta_anche_spenta;
};

inline constexpr Pompa kPompa1{
    {AllarmeIngresso2Pompa1, AllarmeSovrapressionePompa1, AllarmeIngresso4Pompa1, AllarmeIngresso5Pompa1,
     AllarmeIngresso6Pompa1, AllarmeIngresso10Pompa1, AllarmeFinecorsaPompa1, AllarmeCorsaPompa1,
     AllarmeIngresso8Pompa1},
    TimerImpulsoPompa1,
    ImpulsoAvvioPompa1, ImpulsoArrestoPompa1, Pompa1InMarcia, AcquaSenzaPompa1,
    StatoPompa1, GuastoPompa1, AllarmeGuastoPompa1,
    AllarmiPompa1, AvvioPompa1, PompaPronta1, UscitaAusiliariaPompa1, AbilitazioneUscitePompa1,
    RitardoAvvioPompa1,
    false,
};

inline constexpr Pompa kPompa2{
    {AllarmeIngresso2Pompa2, AllarmeSovrapressionePompa2, AllarmeIngresso4Pompa2, AllarmeIngresso5Pompa2,
     AllarmeIngresso6Pompa2, AllarmeIngresso10Pompa2, AllarmeFinecorsaPompa2, AllarmeCorsaPompa2,
     AllarmeIngresso8Pompa2},
    TimerImpulsoPompa2,
    ImpulsoAvvioPompa2, ImpulsoArrestoPompa2, Pompa2InMarcia, AcquaSenzaPompa2,
    StatoPompa2, GuastoPompa2, AllarmeGuastoPompa2,
    AllarmiPompa2, AvvioPompa2, PompaPronta2, UscitaAusiliariaPompa2, AbilitazioneUscitePompa2,
    RitardoAvvioPompa2,
    true,
};

// The section of one pump. `serve`: the pump serves a head (pump 1 with one
// pump or with head 1 active, pump 2 with head 2 active); `testa_servita`:
// a head that this pump feeds is active.
void sezione_pompa(const Pompa& p, bool tipo_2, bool serve, bool testa_servita) {
  // 1. The alarms of type 1 do not belong to this pump, the input-8 alarm
  // included: left latched after a change of type, no reset would clear it.
  for (const Bit& a : p.allarmi_tipo_1) set(a, false);
  // 2. The start pulse while its timer runs and is not done. T38 runs with
  // PompaOn (frame rung 6); T50 starts once T38 is done (rung 7).
  set(p.impulso_avvio, MacchinaAccesa && PompaOn && running(p.impulso) && !done(p.impulso) && serve);
  // 3. The stop pulse while the off-delay output of T38 lasts.
  set(p.impulso_arresto, MacchinaAccesa && !PompaOn && off_delay(TimerImpulsoPompa1) && serve);
  // 4.
  set(p.in_marcia, MacchinaAccesa && PompaOn && (p.pronta || p.avvio) && running(p.impulso) && serve);
  // 5. Water requested, the pump not confirmed running.
  set(p.acqua_senza_pompa,
      MacchinaAccesa && (TaglioWaterJet || AcquaTaglio) && testa_servita && !(p.stato && p.in_marcia));
  // 6. The fault input latches its alarm until the reset key or a CNC reset
  // with the input gone.
  latch_alarm(p.allarme_guasto, p.guasto);
  // 7. Readiness.
  if (!tipo_2) {
    set(p.allarmi, false);
    set(p.pronta, true);
    return;
  }
  set(p.uscita_ausiliaria, p.in_marcia && !p.pronta);
  set(p.abilitazione_uscite, MacchinaAccesa);
  if (p.avvio && p.ritardo_avvio < 1 && (PompaOn || p.pronta_anche_spenta)) {
    set(p.avvio, false);
    set(p.pronta, true);
  } else if (p.avvio && !PompaOn) {
    set(p.avvio, false);
  }
  set(p.pronta, p.pronta && MacchinaAccesa);
}

}  // namespace

void PLC_PompaWaterjetTipo_0() {
  pump_frame_first_part(PumpTask::Tipo0);
  const double tipo1 = TipoPompa1, tipo2 = TipoPompa2;
  // Pump 1 serves both heads with one pump (DuePompe 0.0), else head 1.
  if (tipo1 == 0.0 || tipo1 == 2.0)
    sezione_pompa(kPompa1, tipo1 == 2.0, DuePompe == 0.0 || TestaWj1Attiva,
                  TestaWj1Attiva || (TestaWj2Attiva && DuePompe == 0.0));
  // Pump 2 only with two pumps, for head 2.
  if (DuePompe == 1.0 && (tipo2 == 0.0 || tipo2 == 2.0))
    sezione_pompa(kPompa2, tipo2 == 2.0, TestaWj2Attiva, TestaWj2Attiva);
  pump_frame_final_part(PumpTask::Tipo0);
}

}  // namespace plc
