// Waterjet dispatcher: the head process of the waterjet type (1 or 2); any
// other type runs nothing.
#include "link/tasks.h"

namespace plc {

void PLC_GestWaterJet(short tipo) {
  if (tipo == 1) PLC_GestWaterJetTipo_1();
  else if (tipo == 2) PLC_GestWaterJetTipo_2();
}

}  // namespace plc
