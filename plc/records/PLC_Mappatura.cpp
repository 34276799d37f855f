// Height-map loading and height following.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_Mappatura() {}

}  // namespace plc
