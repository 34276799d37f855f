// Axes and drives: enables, alarms, limits, homing, positions, retrace and feed.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_Axes() {}

}  // namespace plc
