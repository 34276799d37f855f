// XPR300 power-source link of torch 1: the status, system-information and
// arc-voltage words read every scan, the control word written, the status
// mapped into the torch inputs, the alarms of the source and of its
// transfers, and the console's command numbers handed to the command
// mailbox (PLC_ECatRW).
//
// The cut-database link calls it at the start of each scan on which its
// data are of interface type 10, before it works out PowerSourceReset: the
// reset edge seen here is that of the scan before.
#include "link/conventions.h"
#include "link/masks.h"
#include "link/tasks.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace plc {

namespace {

// The next call configures the link.
bool first_loop = true;

// Steps of the command handshake.
enum : uint8_t { Attesa = 0, Preso = 200, Ritiro = 201 };

// The console's command numbers: the mailbox request each sets in
// EcatRwRequestA and the step that waits for it.
struct Comando {
  uint16_t numero;
  uint8_t bit;
  uint8_t passo;
};
inline constexpr Comando kComandi[] = {
    {672, 2, 10}, {673, 4, 20}, {674, 6, 30}, {675, 8, 40}, {676, 14, 50}, {768, 10, 60}, {769, 12, 70},
};
// The seven request bits of the commands.
inline constexpr uint16_t kBitComandi = (1u << 2) | (1u << 4) | (1u << 6) | (1u << 8) | (1u << 10) | (1u << 12) | (1u << 14);
// The information reads: all five after start, three on the console's asking.
inline constexpr uint16_t kLettureAvvio = (1u << 2) | (1u << 4) | (1u << 6) | (1u << 8) | (1u << 10);
inline constexpr uint16_t kLettureRichieste = (1u << 2) | (1u << 4) | (1u << 10);

using mask::has;

// Torch 1 alone or both torches: the source of torch 1 is in use.
bool tecnologia_torcia1() { return TecnologiaAttiva == 1 || TecnologiaAttiva == 6; }

bool modo_allarme() {
  const double m = PowerSourceAlarmMode;
  return m == 0.0 || m == 1.0 || m == 2.0;
}

// 1. The node in use and the source's index. After an init scan has cleared
// them (the configured bit with them), and after a reset while the source is
// missing, the source is looked up again, as the Cebora link does.
void configura() {
  set(PowerSource1Node, PowerSource1NodeCfg);
  set(PowerSource1Index, static_cast<int16_t>(XPR300_GetIndex(PowerSource1Node)));
  set(PowerSource1Configured, true);
}

// 9. The command handshake.
void comandi() {
  switch (StepXprCmd) {
    case Attesa: {
      const uint16_t numero = CutDbRecordNumber;
      if (numero >= 10000 || !tecnologia_torcia1()) break;
      for (const Comando& c : kComandi)
        if (c.numero == numero) {
          set(EcatRwRequestA, static_cast<uint16_t>(EcatRwRequestA | (1u << c.bit)));
          set(StepXprCmd, c.passo);
          break;
        }
      break;
    }
    case 10:
    case 20:
    case 30:
    case 40:
    case 50:
    case 60:
    case 70:
      for (const Comando& c : kComandi)
        if (c.passo == StepXprCmd && !has(EcatRwRequestA, c.bit)) set(StepXprCmd, uint8_t{Preso});
      break;
    case Preso:
      set(CutDbRequestedRecord, CutDbRecordNumber);
      set(StepXprCmd, uint8_t{Ritiro});
      break;
    case Ritiro:
      if (CutDbRecordNumber == 0) {
        set(CutDbRequestedRecord, uint16_t{0});
        set(StepXprCmd, uint8_t{Attesa});
      }
      break;
    default:
      // No step of the handshake: back to idle.
      set(StepXprCmd, uint8_t{Attesa});
      break;
  }
}

}  // namespace

void PLC_Xpr_Eth() {
  // 1. Configuration.
  const bool configurazione = first_loop || !PowerSource1Configured || (PowerSourceReset && PowerSource1Index < 0);
  if (configurazione) {
    configura();
    // Found again after a reset: its alarm goes with the reset that found it.
    if (PowerSource1Index >= 0) set(AlmPowerSource1NotFound, false);
  }
  // The services are asked only of a source found: a negative index never
  // reaches them, and a source missing reports nothing.
  const bool trovata = PowerSource1Index >= 0;
  const uint16_t indice = static_cast<uint16_t>(static_cast<int16_t>(PowerSource1Index));

  // 2. The status word and the torch inputs. A status that could not be
  // read counts as none: a stale word would hold arc OK, the contact and the
  // end of a record request.
  int16_t r1 = 0;
  uint16_t stato = 0;
  if (trovata) {
    stato = XprStatusWord;
    r1 = XPR300_GetStatus(indice, stato);
    if (r1 < 0) stato = 0;
  }
  set(XprStatusWord, stato);
  set(ArcoOk1, has(stato, 0));
  set(ContattoAlternativo1, has(stato, 8));
  set(PowerSourceMachineState,
      static_cast<uint16_t>(has(stato, 2) ? (PowerSourceMachineState | 4u) : (PowerSourceMachineState & ~4u)));
  set(XprStatusCopy, static_cast<int16_t>(stato));

  // 3. The arc voltage while the torch burns.
  if (trovata && TorciaOn1) {
    ulong32 tensione = XprArcVoltage;
    XPR300_GetArcVoltage(indice, tensione);
    set(XprArcVoltage, tensione);
  }

  // 4. The system information.
  int16_t r2 = 0;
  if (trovata) {
    uint16_t info = XprSystemInfo;
    r2 = XPR300_GetSystemInfo(indice, info);
    set(XprSystemInfo, info);
  }
  set(XprSystemInfoCopy, static_cast<int16_t>(static_cast<uint16_t>(XprSystemInfo)));

  // 5. The control word.
  set(XprControlWord, static_cast<uint16_t>((TorciaOn1 ? 1u : 0u) | (UscitaAvvioAnticipato1 ? 2u : 0u)));
  int16_t r3 = 0;
  if (TorchEnabled1 && trovata) r3 = XPR300_SetControl(indice, XprControlWord);

  // 6. The information read once after start (and after a new look-up).
  if (configurazione) set(EcatRwRequestB, static_cast<uint16_t>(EcatRwRequestB | kLettureAvvio));

  // 7. The console asks for the information again.
  if (has(CutDbStatusWord, 14) && XprInfoRefresh)
    set(EcatRwRequestB, static_cast<uint16_t>(EcatRwRequestB | kLettureRichieste));

  // 8. A reset during a command withdraws the command requests and
  // acknowledges at once.
  if (StepXprCmd != 0 && PowerSourceReset) {
    set(EcatRwRequestA, static_cast<uint16_t>(EcatRwRequestA & ~kBitComandi));
    set(StepXprCmd, uint8_t{Preso});
  }

  // 9.
  comandi();

  // 10. The source not found, while its torch is in use: technology 1, and
  // 6 as well, where the record load would command it.
  latch_alarm_past_reset(AlmPowerSource1NotFound, PowerSource1Index < 0 && tecnologia_torcia1());

  // 11. A fault of the source: its system information as the parameter,
  // given once, as the alarm or the message rises.
  const double modo = PowerSourceAlarmMode;
  if (modo_allarme() && MacchinaAccesa && has(stato, 10) && tecnologia_torcia1() && !AlmPowerSource1RxError) {
    const Bit bersaglio = modo == 0.0 ? AlmPowerSource1 : WarnPowerSource1;
    if (!bersaglio) {
      as_addint(0, static_cast<int16_t>(static_cast<uint16_t>(XprSystemInfo)));
      set(bersaglio, true);
    }
  }

  // 12.
  if ((AlmPowerSource1 || WarnPowerSource1) &&
      (TastoReset || PowerSourceReset || !MacchinaAccesa || (modo == 2.0 && !has(stato, 10)))) {
    set(AlmPowerSource1, false);
    set(WarnPowerSource1, false);
  }

  // 13. The transfers that failed.
  const bool azzera = reset_key_or_cnc() || !MacchinaAccesa;
  if (r1 < 0) set(AlmPowerSource1StatusRead, true);
  if (azzera) set(AlmPowerSource1StatusRead, false);
  if (r2 < 0) set(AlmPowerSource1RxError, true);
  if (azzera) set(AlmPowerSource1RxError, false);
  if (r3 < 0) set(PowerSource1TxBlocked, true);
  if (azzera) set(PowerSource1TxBlocked, false);

  // 14.
  first_loop = false;
}

}  // namespace plc
