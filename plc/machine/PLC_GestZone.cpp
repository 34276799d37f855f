// Working zones and anti-collision with the second machine.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_GestZone() {}

}  // namespace plc
