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
  set(PlcAttivoCnc, 1);
  set(SpiaComune201, !MacchinaAccesa || TastoComune201Premuto);
  set(SpiaAccensione, IngressoMacchinaAccesa);
  set(TastieraHmiAttiva, !AbilitaGestCncKey);
  set(TastieraPannelloAttiva, !AbilitaGestCncKey || (PanelKeyboardEnable && Word1d88Bit10));
  set(MandrinoNonInUso, !(TecnologiaAttiva == 5 || RichiestaMandrino));
  set(OverrideAvanzamentoMax, 120);
  set(OverrideRapidoMax, 100);
  set(OverrideMandrinoMin, 30);
  set(OverrideMandrinoMax, 150);
  set(Word1e22Bit0, false);
  set(OverrideDaHmi, !AbilitaGestCncKey);
  // The axes task's message is not shown in this build, and so never holds
  // the CNC either.
  set(AssiNonAzzerati, false);
  set(CustomerWarning, false);
  set(CustomerHold, false);
  set(CustomerAlarm, false);
  set(CustomerEnable, true);
}

}  // namespace plc
