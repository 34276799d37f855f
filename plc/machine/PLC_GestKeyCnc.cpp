// CNC routine requests and the MDI command sequence.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_GestKeyCnc() {}

}  // namespace plc
