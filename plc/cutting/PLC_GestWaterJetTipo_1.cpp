// Waterjet head process type 1.
// Not written yet: its dispatcher will call it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_GestWaterJetTipo_1() {}

}  // namespace plc
