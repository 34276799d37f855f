// High-pressure pumps of types 0 and 2 in the common pump frame.
// Not written yet: its dispatcher will call it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_PompaWaterjetTipo_0() {}

}  // namespace plc
