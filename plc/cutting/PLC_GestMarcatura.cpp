// Marking: cutting and marking parameter sets of the plasma torches.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_GestMarcatura() {}

}  // namespace plc
