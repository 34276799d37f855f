// Axis compensation tables: one piece of table n for the current point.
// Not written yet: its dispatcher will call it in its place.
#include "link/tasks.h"

namespace plc {

bool PLC_SaveCorTar(short) { return false; }

}  // namespace plc
