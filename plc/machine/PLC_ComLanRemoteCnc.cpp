// Second-machine link: thirteen values each way every scan with the PLC of
// the other machine on the track, through the EL6692 bridge terminal; a
// heartbeat with its watchdog, the other side's stop request and the loss
// of the link as alarms.
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "machine/second_machine.h"
#include "shared/N_CANCEL.h"

namespace plc {
#include "PLC_ComLanRemoteCnc.fields"

namespace {

constexpr uint16_t kValori = 13;

int16_t IDPLC6692;
double ScritturaRemoto[kValori];
double LetturaRemoto[kValori];
short EsitoEL6692_WriteDouble;
short EsitoEL6692_ReadDouble;

inline constexpr Double kVersoRemoto[kValori - 3] = {
    ValoreVersoRemoto3, ValoreVersoRemoto4, ValoreVersoRemoto5,  ValoreVersoRemoto6,  ValoreVersoRemoto7,
    ValoreVersoRemoto8, ValoreVersoRemoto9, ValoreVersoRemoto10, ValoreVersoRemoto11, ValoreVersoRemoto12,
};
inline constexpr Double kDaRemoto[kValori - 3] = {
    ValoreDaRemoto3, ValoreDaRemoto4, ValoreDaRemoto5,  ValoreDaRemoto6,  ValoreDaRemoto7,
    ValoreDaRemoto8, ValoreDaRemoto9, ValoreDaRemoto10, ValoreDaRemoto11, ValoreDaRemoto12,
};

// A status word received: a 32-bit value as a double, truncated. A value
// that is no such number (not a number, infinite, out of range) is not
// taken, as a failed read is not: the word keeps what it held, and a link
// that sends nothing else freezes the heartbeat.
void stato(Long f, double v) {
  if (is_finite(v) && v > -2147483649.0 && v < 2147483648.0) set(f, to_i32(v));
}

}  // namespace

void PLC_ComLanRemoteCnc() {
  // 1.
  if (PrimoCiclo != 0) IDPLC6692 = DispositivoEL6692;

  // 2.
  set(LinkRemotoAttivo, true);

  // 3. The heartbeat: with both sides applying it, bit 0 inverts once per
  // round trip.
  set(HeartbeatVersoRemoto, !EcoHeartbeatRemoto);
  set(EcoHeartbeatVersoRemoto, HeartbeatRemoto);

  // 4. The watchdog counts the scans the heartbeat has not changed (it stays
  // at its top rather than wrapping), and is held at 0 under the alarm.
  if (HeartbeatVersoRemoto == MemHeartbeat && LinkRemotoAttivo) {
    if (ContatoreWatchdogRemoto < 0xffff) set(ContatoreWatchdogRemoto, static_cast<uint16_t>(ContatoreWatchdogRemoto + 1));
  } else {
    set(ContatoreWatchdogRemoto, uint16_t{0});
  }
  if (AllarmeLinkRemoto) set(ContatoreWatchdogRemoto, uint16_t{0});
  set(MemHeartbeat, HeartbeatVersoRemoto);

  // 5-6.
  const bool acceso = MacchinaAccesa && !reset_key_or_cnc();
  set(AllarmeRemoto, acceso && (LinkEsclusoDaRemoto || AllarmeRemoto));
  set(AllarmeLinkRemoto,
      acceso && (AllarmeLinkRemoto || (!LinkRemotoEscluso && ContatoreWatchdogRemoto >= kWatchdogRemoto)));

  // 7.
  set(ResetCncVersoRemoto, (ResetCnc & 1) != 0);
  set(AllarmeCncVersoRemoto, (AllarmeCnc & 1) != 0);

  // 8.
  set(LimiteInviato, LimiteAntiCollisione);

  // 9. The thirteen values out, then the thirteen in. A read that fails
  // leaves its value as it was.
  ScritturaRemoto[0] = StatoVersoRemoto;
  ScritturaRemoto[1] = StatoVersoRemoto2;
  ScritturaRemoto[2] = LimiteInviato;
  for (uint16_t i = 3; i < kValori; ++i) ScritturaRemoto[i] = kVersoRemoto[i - 3];
  const uint16_t id = static_cast<uint16_t>(IDPLC6692);
  for (uint16_t i = 0; i < kValori; ++i) EsitoEL6692_WriteDouble = EL6692_WriteDouble(id, i, ScritturaRemoto[i]);
  bool letto[kValori];
  for (uint16_t i = 0; i < kValori; ++i) {
    EsitoEL6692_ReadDouble = EL6692_ReadDouble(id, i, LetturaRemoto[i]);
    letto[i] = EsitoEL6692_ReadDouble >= 0;
  }
  if (letto[0]) stato(StatoRemoto, LetturaRemoto[0]);
  if (letto[1]) stato(StatoRemoto2, LetturaRemoto[1]);
  if (letto[2]) set(LimiteDaRemoto, LetturaRemoto[2]);
  for (uint16_t i = 3; i < kValori; ++i)
    if (letto[i]) set(kDaRemoto[i - 3], LetturaRemoto[i]);

  // 10. The other side's data request echoed, once this side has taken the
  // data (the zone task, on the scan before): a request the zone task
  // refused from a dead link stays unanswered, and the other side keeps
  // asking until the link is live and its alarm reset. This side's request
  // is held until the other side echoes it.
  set(EcoDatiZonaVersoRemoto, RichiestaDatiDaRemoto && DatiRemotiPresi);
  set(InviaDatiZona, InviaDatiZona && !EcoDatiZonaRemoto);
}

}  // namespace plc
