// Jog axis choice, CNC jog keys, handwheels and the PLC's direct jog.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_Jog_Handwheel() {}

}  // namespace plc
