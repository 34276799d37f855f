// Machine state: switch-on, blink bit, machine alarms and messages.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_Machine() {}

}  // namespace plc
