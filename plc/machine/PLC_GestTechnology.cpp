// Technology selection and usage counters.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_GestTechnology() {}

}  // namespace plc
