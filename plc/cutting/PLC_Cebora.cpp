// Cebora HQC power-source link.
// Not written yet: its dispatcher will call it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_Cebora() {}

}  // namespace plc
