// The CNC's system variables of the bevel head, from its parameter list:
// the list read from the host once per load, while the CNC does not work;
// the first four values written into the system variables 4243 (elements 0,
// 2, 4) and 4244 after the read and again after each calibration; and system
// variable 4245 kept equal to value 4 plus the waterjet height offset.
//
// Nothing is written while a calibration runs: one started by function 193,
// one started from the screens (its step), or phase 4 of the measuring
// program.
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "records/bevel_steps.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_AggiornaVDiSistema.fields"

namespace {

bool FattoSpctar = false;
bool ScriviVSistema = false;
bool UpdateVSistema = false;
int16_t Esito_RD_Twt = 0;
double Lista_Parametri[bevel::kValoriLista];

void scrivi(uint16_t numero, int16_t elemento, Double valore) { write_var(4, numero, elemento, -1, address_of(valore)); }

void scrivi_v_sistema() {
  scrivi(4243, 0, ListaParametriBevel0);
  scrivi(4243, 2, ListaParametriBevel1);
  scrivi(4243, 4, ListaParametriBevel2);
  scrivi(4244, -1, ListaParametriBevel3);
}

}  // namespace

void PLC_AggiornaVDiSistema() {
  // 1.
  if (CalibrazioneInCorso || FaseCalibrazioneBevel4 || PassoCalibrazioneBevel != 0) {
    ScriviVSistema = false;
    UpdateVSistema = false;
    return;
  }
  // 2.
  ScriviVSistema = true;

  // 3. The list, once.
  if (!FattoSpctar && !CncInLavoro) {
    Esito_RD_Twt = tartwt(Lista_Parametri, bevel::LetturaV);
    if (Esito_RD_Twt == 1) {
      for (int k = 0; k < bevel::kValoriLista; ++k) set(bevel::kListaParametriBevel[k], Lista_Parametri[k]);
      scrivi_v_sistema();
      FattoSpctar = true;
    } else if (Esito_RD_Twt < 0) {
      set(AllarmeLetturaParametriBevel, true);
    }
  }
  // 4.
  if (!FattoSpctar) return;

  // 5. After a calibration.
  if (ScriviVSistema && !UpdateVSistema) {
    scrivi_v_sistema();
    UpdateVSistema = true;
  }

  // 6. Variable 4245; a target that is not a number is not written.
  read_var(4, 4245, -1, -1, address_of(VariabileSistema4245));
  const double x = ListaParametriBevel4 + OffsetAltezzaWj;
  if (is_finite(x) && x != VariabileSistema4245) {
    set(VariabileSistema4245, x);
    write_var(4, 4245, -1, -1, address_of(VariabileSistema4245));
  }
}

}  // namespace plc
