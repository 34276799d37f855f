// High-pressure pump type 3 with blinking status lamp.
// Not written yet: its dispatcher will call it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_PompaWaterJetTipo_3() {}

}  // namespace plc
