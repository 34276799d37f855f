// Height-map recording into the height-map text file.
// Not written yet: the scan already calls it in its place, and the writer
// will call PLC_TestFile.
#include "link/tasks.h"

namespace plc {

void PLC_ScritturaFileMappatura() {}

bool PLC_TestFile() { return false; }

}  // namespace plc
