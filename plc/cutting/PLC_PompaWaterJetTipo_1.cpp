// High-pressure pump type 1 with stroke-time supervision.
// Not written yet: its dispatcher will call it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_PompaWaterJetTipo_1() {}

}  // namespace plc
