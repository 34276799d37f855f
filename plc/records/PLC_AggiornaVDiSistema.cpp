// System-variable update after a bevel calibration.
// Not written yet: its dispatcher will call it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_AggiornaVDiSistema() {}

}  // namespace plc
