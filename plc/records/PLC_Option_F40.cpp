// Production event log.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_Option_F40() {}

}  // namespace plc
