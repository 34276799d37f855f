// High-pressure pump dispatcher, and the common frame of the pump tasks.
//
// The waterjet head task in use calls the dispatcher once per scan. It runs
// the task of each type that the two pumps have, in a fixed order; several
// may run in one scan (pump 1 of type 1 with pump 2 left at type 0 runs types
// 0 and 1), and each evaluates the whole frame again in its turn around the
// sections of its own pumps.
#include "cutting/pump_frame.h"
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {

// Pump types are compared exactly: a fractional or NaN type runs no task.
void PLC_PompaWaterJet() {
  const double tipo1 = TipoPompa1, tipo2 = TipoPompa2;
  // A later task of the scan evaluates rung 4 of the frame after an earlier
  // one has taken the fall of PompaOn into MemPompaFerma, and so would clear
  // the pulse that the earlier one raised. The pulse is kept for the scan,
  // so that the head task sees the pump stopped and releases the pressure.
  bool appena_fermata = false;
  if (tipo1 == 0.0 || tipo1 == 2.0 || tipo2 == 0.0 || tipo2 == 2.0) {
    PLC_PompaWaterjetTipo_0();
    appena_fermata = PompaAppenaFermata;
  }
  if (tipo1 == 1.0 || tipo2 == 1.0) {
    PLC_PompaWaterJetTipo_1();
    appena_fermata = appena_fermata || PompaAppenaFermata;
  }
  if (tipo1 == 3.0 || tipo2 == 3.0) {
    PLC_PompaWaterJetTipo_3();
    appena_fermata = appena_fermata || PompaAppenaFermata;
  }
  if (appena_fermata) set(PompaAppenaFermata, true);
}

namespace {

// The start after M70 is complete when T52 is done, or, with pump 1 of type
// 3, when the status lamp of pump 1 blinks. The rule follows the type of
// pump 1 in every task that evaluates the frame, so that a task run before
// the type-3 task in the same scan does not end its start on T52 first.
bool avvio_completato() { return TipoPompa1 == 3.0 ? LampeggioPompa1 : done(TimerAvvioPompaWj); }

}  // namespace

void pump_frame_first_part(PumpTask task) {
  // 1. M70, in or out of cycle.
  if (funzione(70)) {
    set(PompaOn, true);
    set(ArrestoPompa1, false);
    set(AvvioPompaInCorso, true);
  }
  // 2. The start ends when it is complete, and also when the pump is off
  // again before that (M71, an alarm, the screens): T52 runs only while
  // PompaOn, so the start would otherwise hold the CNC until a reset.
  set(AvvioPompaInCorso, MacchinaAccesa && !cnc_reset() && AvvioPompaInCorso && PompaOn && !avvio_completato());
  // 3. M71, only while the pump is on.
  if (funzione(71) && PompaOn) {
    set(PompaOn, false);
    set(ArrestoPompaInCorso, true);
  }
  // 4. One scan when PompaOn falls.
  set(PompaAppenaFermata, edge(!PompaOn, MemPompaFerma));
  // 5. The stop holds the CNC while the stop pulses last.
  set(ArrestoPompaInCorso, ArrestoPompaInCorso && off_delay(TimerImpulsoPompa1));
  // 6. T38: the start pulse of pump 1 until done, the stop pulses while its
  // off-delay output lasts.
  run(TimerImpulsoPompa1, PompaOn);
  // 7. T52 (the length of the start) and T50 (the start pulse of pump 2)
  // follow T38; with types 1 and 3 and one pump, T52 starts with T38.
  const bool dopo_impulso_1 =
      PompaOn && (done(TimerImpulsoPompa1) || (task != PumpTask::Tipo0 && DuePompe == 0.0));
  run(TimerAvvioPompaWj, dopo_impulso_1);
  run(TimerImpulsoPompa2, dopo_impulso_1);
}

void pump_frame_final_part(PumpTask task) {
  // 8. A pump at pressure, ready for an active head that has no water: the
  // idle time-out (TempoPompaInattiva 0 disables it).
  run(TimerPompaInattiva, TempoPompaInattiva != 0 && PompaOn && !AcquaTesta1 && !AcquaTesta2 &&
                              ((PompaPronta1 && TestaWj1Attiva) || (PompaPronta2 && TestaWj2Attiva)) &&
                              !AvvioPompa1 && !AvvioPompa2);
  // 9, 10. Outside automatic mode the time-out gives the message, in
  // automatic mode the alarm; a change of mode moves one into the other.
  // Both last while the pump stays off and end when it is switched on again;
  // the alarm also ends with a CNC reset. Rung 10 sees rung 9 of this scan.
  const bool tecnologia_4 = TecnologiaAttiva == 4;
  set(AvvisoPompaInattiva,
      MacchinaAccesa && ((ModoAutomatico == 0 && tecnologia_4 && (done(TimerPompaInattiva) || AllarmePompaInattiva)) ||
                         (AvvisoPompaInattiva && !PompaOn && !AllarmePompaInattiva)));
  set(AllarmePompaInattiva,
      MacchinaAccesa &&
          ((ModoAutomatico != 0 && tecnologia_4 && (done(TimerPompaInattiva) || AvvisoPompaInattiva)) ||
           (AllarmePompaInattiva && !PompaOn && !cnc_reset() && !AvvisoPompaInattiva)));
  // 11. The fault latch of pump 1, in the type-1 task.
  if (task == PumpTask::Tipo1)
    latch_alarm(AllarmeGuastoPompa1, GuastoPompa1);
  // 12. The pump alarm summary.
  set(AllarmePompa, AllarmeGuastoPompa2 || AllarmePompaInattiva || AvvisoPompaInattiva || AllarmeGuastoPompa1 ||
                        AllarmiPompa1 || AllarmiPompa2);
  // 13. Machine off or a pump alarm switches the pumps off.
  if (!MacchinaAccesa || AllarmePompa) set(PompaOn, false);
}

}  // namespace plc
