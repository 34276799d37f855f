// Synchronisation summary: hold request, alarm summary and all-clear flag.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_SyncroCnc() {}

}  // namespace plc
