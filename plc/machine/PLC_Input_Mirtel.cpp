// Presets of the panel input image on the init scans.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_Input_Mirtel() {}

}  // namespace plc
