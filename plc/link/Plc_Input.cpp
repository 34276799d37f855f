// Customer hook at the start of the scan, before the tasks: a machine builder
// adapts the inputs here. Nothing to do in the standard build.
#include "tasks.h"

namespace plc {

void PLC_Input() {}

}  // namespace plc
