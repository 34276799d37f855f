// Bevel-head calibration at 90 degrees (head kind 2.0): the step machine of
// the two calibrations with the host's services of the 90-degree head.
#include "link/stfunplc.h"
#include "link/tasks.h"
#include "records/bevel_steps.h"

namespace plc {

void PLC_BevelCalibrationNovanta() {
  static constexpr bevel::Calibrazione kNovanta{TarTwtStep1, TarTwtStep2, false};
  bevel::calibrazione(kNovanta);
}

}  // namespace plc
