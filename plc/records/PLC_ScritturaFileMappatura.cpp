// Height-map recording into the height-map text file.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_ScritturaFileMappatura() {}

}  // namespace plc
