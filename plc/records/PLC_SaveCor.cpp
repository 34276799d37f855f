// Axis compensation table files.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_SaveCor() {}

}  // namespace plc
