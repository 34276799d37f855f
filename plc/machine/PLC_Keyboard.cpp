// Operator keys of the CNC keyboard and their key events.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_Keyboard() {}

}  // namespace plc
