// Bevel-head lever calibration.
// Not written yet: its dispatcher will call it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_BevelCalibrationLeve() {}

}  // namespace plc
