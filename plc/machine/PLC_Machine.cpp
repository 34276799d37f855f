// Machine state: whether the machine is on and ready for a cycle, the blink
// bit and the 100 ms pulse, the status outputs, the alarm output with its
// acknowledge, the machine's own alarms and messages, and two CNC variables
// copied for the other tasks. It runs first after the input hook, so every
// later task of the scan sees the machine state of this scan.
//
// The rungs read MacchinaAccesa as it stands when they run: before rung 4
// that is the previous scan's value.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_Machine.fields"

void PLC_Machine() {
  // 1. Blink bit: one second on, one second off.
  if (SecondPulse) set(Lampeggio, !Lampeggio);

  // 2. Machine off, as the previous scan left it. Only a CNC reset clears
  // the alarm, not the reset key.
  latch(AllarmeMacchinaSpenta, !MacchinaAccesa, cnc_reset());

  // 3-4. The machine is on once its input has lasted 2 s. The timer does
  // not run on the init scans: the input then reads its preset, closed,
  // whatever the machine's own input is, and the timer's off-delay output
  // would keep drive power and the spindle enable on for 2 s after every
  // start with the input open.
  run(TimerMacchinaAccesa, IngressoMacchinaAccesa && PrimoCiclo == 0);
  set(MacchinaAccesa, done(TimerMacchinaAccesa));

  // 5.
  set(MacchinaAccesaCnc, MacchinaAccesa);

  // 6. Ready for a cycle: on, no reset, no hold, no routine request pending
  // (SegnaleRichiestaCnc as the previous scan's closing logic left it) and
  // none of the CNC's own signals against it.
  set(MacchinaPronta, MacchinaAccesa && !cnc_reset() && !CncInHold && !SegnaleRichiestaCnc && SegnaleCnc5A == 0 &&
                          !Word1c74Bit3 && SegnaleCnc5C == 0 && !Word1c74Bit1 && SegnaleCnc58 == 0);

  // 7. A pulse of one scan every 100 ms: the timer restarts itself.
  set(Impulso100ms, done(TimerImpulso100ms));
  run(TimerImpulso100ms, !Impulso100ms);

  // 8. Status outputs.
  set(UscitaPlcAttivo, true);
  set(UscitaCncInLavoro, CncInLavoro);
  set(UscitaCncInHold, CncInHold);

  // 9-10. Alarm output, on a CNC alarm or the PLC alarm of the previous scan.
  // An acknowledge silences it; it comes back only when every alarm has gone
  // and a new one arrives.
  const bool allarme = AllarmeCnc != 0 || AllarmePlc != 0;
  set(UscitaAllarme, !AllarmeTacitato && allarme);
  set(AllarmeTacitato, (UscitaAllarme && (PulsanteTacitaAllarme || TastoStart || reset_key_or_cnc())) ||
                           (allarme && AllarmeTacitato));

  // 11. Process permission missing outside a cut: a message that holds the
  // CNC until a reset, unless the alarm of rung 12 (as the previous scan
  // left it) has taken its place.
  set(MessaggioConsensoProcesso,
      MacchinaAccesa && !AllarmeConsensoProcesso &&
          ((!ConsensoProcesso && !TaglioOn) || (MessaggioConsensoProcesso && !reset_key_or_cnc())));

  // 12. Process permission lost during a cut.
  latch_alarm_past_reset(AllarmeConsensoProcesso, !ConsensoProcesso && TaglioOn);

  // 13. Input 7 missing: a message at once, and its delay runs.
  set(MancaIngresso7, MacchinaAccesa && !Ingresso7);
  run(TimerIngresso7, MancaIngresso7);

  // 14. ... and an alarm once the delay has elapsed; a negative delay
  // disables the alarm (a NaN compares false and disables it too).
  latch_alarm_past_reset(AllarmeIngresso7, RitardoAllarmeIngresso7 >= 0.0 && done(TimerIngresso7));

  // 15.
  set(MancaIngressoEsterno1, MacchinaAccesa && !IngressoEsterno1);

  // 16. Two CNC variables (class 1, 16-bit words) straight into their words;
  // a read that fails leaves the last value there.
  read_var(1, 1912, -1, -1, address_of(VariabileCnc1912));
  read_var(1, 1057, -1, -1, address_of(VariabileCnc1057));

  // 17. The CNC's state alarm, from bit 10 of variable 1057. Unlike the other
  // alarms of the machine it stays latched with the machine off.
  latch(AllarmeStatoCnc,
        MacchinaAccesa && DisabilitaAllarmeStatoCnc == 0.0 && (VariabileCnc1057 & (1 << 10)) != 0,
        reset_key_or_cnc());
}

}  // namespace plc
