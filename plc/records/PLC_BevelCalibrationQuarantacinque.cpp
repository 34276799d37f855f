// Bevel-head calibration at 45 degrees (head kind 3.0): the step machine of
// the two calibrations with the host's services of the 45-degree head; the
// second value of step 1 is kept in V[5760] too.
#include "link/stfunplc.h"
#include "link/tasks.h"
#include "records/bevel_steps.h"

namespace plc {

void PLC_BevelCalibrationQuarantacinque() {
  static constexpr bevel::Calibrazione kQuarantacinque{TarTwt45Step1, TarTwt45Step2, true};
  bevel::calibrazione(kQuarantacinque);
}

}  // namespace plc
