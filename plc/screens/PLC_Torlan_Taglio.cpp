// Machine-line screens: pages, windows and parameter editors of the cutting machine.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_Torlan_Taglio() {}

}  // namespace plc
