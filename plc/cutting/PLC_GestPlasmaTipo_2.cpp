// Plasma process type 2: torch sequence, height sensing and control.
// Not written yet: its dispatcher will call it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_GestPlasmaTipo_2() {}

}  // namespace plc
