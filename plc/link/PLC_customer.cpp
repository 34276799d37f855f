// Customer hook near the end of the scan, after every process task and before
// the synchronisation summary: the fixed bits of the standard build, the
// override limits and the customer bits that the closing logic of the scan
// folds into the CNC signals.
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/synvis_dat.h"
#include "shm.h"
#include "tasks.h"

namespace plc {
#include "PLC_customer.fields"

void PLC_customer() {
  set(PlcAttivoCnc, int16_t{1});
  set(SpiaComune201, !get(MacchinaAccesa) || get(TastoComune201Premuto));
  set(SpiaAccensione, get(IngressoMacchinaAccesa));
  set(TastieraHmiAttiva, !get(AbilitaGestCncKey));
  set(TastieraPannelloAttiva, !get(AbilitaGestCncKey) || (get(PanelKeyboardEnable) && get(Word1d88Bit10)));
  set(MandrinoNonInUso, !(get(TecnologiaAttiva) == 5 || get(RichiestaMandrino)));
  set(OverrideAvanzamentoMax, uint8_t{120});
  set(OverrideRapidoMax, uint8_t{100});
  set(OverrideMandrinoMin, uint8_t{30});
  set(OverrideMandrinoMax, uint8_t{150});
  set(Word1e22Bit0, false);
  set(OverrideDaHmi, !get(AbilitaGestCncKey));
  // The axes task's message is not shown in this build, and so never holds
  // the CNC either.
  set(AssiNonAzzerati, false);
  set(CustomerWarning, false);
  set(CustomerHold, false);
  set(CustomerAlarm, false);
  set(CustomerEnable, true);
}

}  // namespace plc
