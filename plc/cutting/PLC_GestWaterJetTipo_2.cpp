// Waterjet head process type 2.
// Not written yet: its dispatcher will call it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_GestWaterJetTipo_2() {}

}  // namespace plc
