// Bevel-head calibration at 90 degrees.
// Not written yet: its dispatcher will call it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_BevelCalibrationNovanta() {}

}  // namespace plc
