// Working zones and anti-collision with the second machine: the zone
// request of M120, the zone routine asked of the CNC (M121 or the other
// side's request), the other side's limit and zone bits taken over on its
// request, and the two zone messages that hold the CNC.
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "machine/second_machine.h"
#include "shared/N_CANCEL.h"
#include "shared/N_XOUT.h"

namespace plc {
#include "PLC_GestZone.fields"

void PLC_GestZone() {
  // 1-2.
  if (funzione_in_ciclo(120)) set(RichiestaZona, true);
  if (StatoAsse1Remoto || cnc_reset() || !MacchinaAccesa) set(RichiestaZona, false);
  if (ResetCncRemoto) set(RichiestaZona, false);

  // 3.
  set(FronteZonaRemota, edge(RichiestaZonaRemota, MemZonaRemota));

  // 4. The other side's rising request asks the CNC for routine 10; M121
  // alone sets only the latch.
  if ((funzione_in_ciclo(121) || FronteZonaRemota) && !ZonaRichiestaDaRemoto) {
    set(ZonaRichiestaDaRemoto, true);
    set(RichiestaRoutineA10, static_cast<bool>(FronteZonaRemota));
  }

  // 5.
  if (funzione_estesa(1121) || cnc_reset()) set(ZonaRichiestaDaRemoto, false);

  // 6.
  set(RichiestaZonaVersoRemoto, static_cast<bool>(RichiestaZona));
  set(StatoAsse1VersoRemoto, static_cast<bool>(StatoAsse1Bit1));

  // 7. The other side's data, while it asks this side to take them: taken
  // only from a live link (no link alarm, the heartbeat changing), and the
  // limit only as a number; the axes task keeps it within the calibrated
  // travel when it applies it. The link echoes the request on its next scan
  // only once the data are taken, limit included.
  const bool link_vivo = !AllarmeLinkRemoto && ContatoreWatchdogRemoto < kWatchdogRemoto;
  DatiRemotiPresi = false;
  if (RichiestaDatiDaRemoto && link_vivo) {
    const double limite = (ParametroPistaA - ParametroPistaB) - LimiteDaRemoto;
    if (is_finite(limite)) set(LimiteAntiCollisione, limite);
    set(ZonaCondivisa1, static_cast<bool>(Zona1Remota));
    set(ZonaCondivisa2, static_cast<bool>(Zona2Remota));
    DatiRemotiPresi = is_finite(limite);
  }

  // 8-9.
  set(Zona1VersoRemoto, static_cast<bool>(ZonaCondivisa1));
  set(Zona2VersoRemoto, static_cast<bool>(ZonaCondivisa2));
  set(EntroLimiteVersoRemoto, AsseAzzerato1 && QuotaAsse1 <= LimiteAntiCollisione + 1.0);

  // 10-11.
  set(AttesaZona1, ZonaCondivisa1 && !StatoAsse1Remoto && ModoAzzeramento == 0);
  set(AttesaZona2,
      MacchinaAccesa && ModoAzzeramento == 0 && !ZonaCondivisa2 && !ZonaCondivisa1 && !EntroLimiteRemoto);
}

}  // namespace plc
