// Customer hook at the end of the scan, after the closing logic: a machine
// builder adapts the outputs here. Nothing to do in the standard build.
#include "tasks.h"

namespace plc {

void PLC_Output() {}

}  // namespace plc
