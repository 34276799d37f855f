// Milling spindle. The spindle of a milling or drilling head is CNC axis 9:
// the task enables its drive, reports it ready to the CNC a second after the
// drive is powered, switches it on at the CNC's command, has the host update
// it and publishes its speeds; it drives the coolant with functions 8 and 9
// and the tool clamp with its push-button, copies three CNC variables into
// machine variables, counts the spindle's running time and raises the
// spindle's alarms and messages.
//
// The scan calls it while PresenzaFresa is not 0.0; with a negative value it
// runs but never asks the host to update the spindle.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"
#include "shared/N_XIN.h"

namespace plc {
#include "PLC_GestMill.fields"

namespace {

// The bits of the spindle's drive: the enable in its CNC command word, power
// and OK in the status byte that the axes task builds.
inline constexpr Bit AbilitaAzionamentoMandrino = make_bit_of(ComandoAsse9, 10);
inline constexpr Bit MandrinoAlimentato = make_bit_of(StatoAzionamento9, 5);
inline constexpr Bit AzionamentoMandrinoOk = make_bit_of(StatoAzionamento9, 6);

// Where a machine variable lies, for a host service that writes a double
// there.
double* posto(Double v) { return static_cast<double*>(address_of(v)); }

// One second more of spindle time. Each byte is carried once it is above 59,
// the minutes whether or not the seconds carried on this pulse, so a value
// above 59 found in the retentive memory is carried on the next pulse. The
// hours wrap past the top of their 32 bits.
void un_secondo() {
  const unsigned secondi = SecondiMandrino + 1u;
  unsigned minuti = MinutiMandrino;
  if (secondi > 59) {
    set(SecondiMandrino, 0);
    ++minuti;
  } else {
    set(SecondiMandrino, static_cast<uint8_t>(secondi));
  }
  if (minuti > 59) {
    set(MinutiMandrino, 0);
    set(OreMandrino, static_cast<int32_t>(static_cast<uint32_t>(OreMandrino) + 1u));
  } else {
    set(MinutiMandrino, static_cast<uint8_t>(minuti));
  }
}

}  // namespace

void PLC_GestMill() {
  // 1. The spindle drive enable: the machine on (the off-delay output of its
  // input timer), the process permitted, no spindle alarm.
  set(AbilitaMandrino, !AllarmeConsensoProcesso && !MessaggioConsensoProcesso && off_delay(TimerMacchinaAccesa) &&
                           !AllarmeMandrino);

  // 2. Ready once the drive has been powered for the delay.
  run(TimerMandrinoPronto, AbilitaMandrino && !AllarmeMandrino && MandrinoAlimentato);
  set(MandrinoPronto, done(TimerMandrinoPronto));
  set(MandrinoProntoCnc, MandrinoPronto);

  // 3. The drive timer follows the enable of the previous scan.
  run(TimerAsse9, AbilitaAzionamentoMandrino);

  // 4. The host updates the spindle.
  if (PresenzaFresa > 0.0) aggmnd();

  // 5. The spindle on at the CNC's command, unless the CNC is in feed hold.
  const bool acceso = RichiestaMandrino && !CncInHold;
  set(UscitaMandrino, acceso);
  set(AbilitaAzionamentoMandrino, acceso);

  // 6. Speeds: the actual speed reported no higher than the target, and
  // scaled by the spindle override.
  ValueTarSpeed(posto(VelocitaTargetMandrino));
  ValueSpeed(posto(VelocitaMandrino));
  if (VelocitaTargetMandrino < VelocitaMandrino) set(VelocitaMandrino, VelocitaTargetMandrino);
  set(VelocitaMandrinoOverride, OverrideMandrino * VelocitaMandrino / 100.0);

  // 7. A milling routine lamp while the spindle runs in automatic.
  set(MsgMandrinoRoutine, ModoManuale == 0 && RichiestaMandrino && SegnaleCnc0E != 0 && !SegnaleRoutineFresa15 &&
                              (SpiaRoutineFresa1 || SpiaRoutineFresa2));

  // 8. The spindle not ready with the machine on.
  set(MsgMandrinoNonPronto, MacchinaAccesa && !MandrinoPronto && PresenzaFresa > 0.0);

  // 9. The drive not OK.
  latch_alarm(AllarmeAzionamento9, !AzionamentoMandrinoOk);

  // 10. The spindle requested without the process permission.
  latch_alarm(AllarmeConsensoMandrino, RichiestaMandrino && MessaggioConsensoProcesso);

  // 11. The summary, which removes the enable on the next scan.
  set(AllarmeMandrino, AllarmeConsensoMandrino || AllarmeAzionamento9);

  // 12. Coolant, from function 8 to function 9.
  if (funzione_in_ciclo(8)) set(RefrigeranteOn, true);
  if (funzione_in_ciclo(9)) set(RefrigeranteOn, false);
  set(UscitaRefrigerante, MacchinaAccesa && RefrigeranteOn);

  // 13. Tool clamp: the push-button toggles it with the spindle stopped, the
  // machine on and the axes at rest; the outputs follow it always.
  set(AbilitaBloccaggio, MacchinaAccesa && !RichiestaMandrino && AssiFermi != 0);
  set(FrontePulsanteBloccaggio, edge(PulsanteBloccaggio, MemPulsanteBloccaggio));
  if (AbilitaBloccaggio && FrontePulsanteBloccaggio) set(StatoBloccaggio, !StatoBloccaggio);
  set(UscitaSbloccaggio, StatoBloccaggio);
  set(UscitaBloccaggio, !StatoBloccaggio);

  // 14. CNC variables and their copies. A read that fails leaves its field
  // as it was, and the copy repeats it.
  read_var(2, 4091, -1, -1, address_of(VariabileCnc4091));
  read_var(4, 4089, -1, -1, address_of(VariabileCnc4089));
  read_var(4, 4090, -1, -1, address_of(VariabileCnc4090));
  set(V1120, VariabileCnc4091);
  set(V1121, VariabileCnc4089);
  set(V1122, VariabileCnc4090);

  // 15. The spindle requested with the tool not clamped.
  latch_alarm(AllarmeBloccaggio, RichiestaMandrino && (!UtensileBloccato || StatoBloccaggio));

  // 16. Running time.
  if (RichiestaMandrino && SecondPulse) un_secondo();
}

}  // namespace plc
