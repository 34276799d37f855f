// Bevel-head calibration: dispatch, probe inputs and phase codes.
// Not written yet: its dispatcher will call it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_BevelCalibration() {}

}  // namespace plc
