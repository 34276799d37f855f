// Cut-database link and the networked power sources.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_CutDataBase() {}

}  // namespace plc
