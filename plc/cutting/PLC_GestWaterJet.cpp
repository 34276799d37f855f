// Waterjet dispatcher: the head process of the waterjet type (1 or 2).
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_GestWaterJet(short /*tipo*/) {}

}  // namespace plc
