// High-pressure pump type 3 with blinking status lamp, in the common pump
// frame.
// The frame is in place; the sections of the pumps are not written yet.
#include "cutting/pump_frame.h"
#include "link/tasks.h"

namespace plc {

void PLC_PompaWaterJetTipo_3() {
  pump_frame_first_part(PumpTask::Tipo3);
  // The sections of pump 1 (TipoPompa1 0.0 or 3.0) and of pump 2 (DuePompe
  // 0.0, or DuePompe 1.0 and TipoPompa2 3.0) come here, with the blink
  // decoders of the status lamps.
  pump_frame_final_part(PumpTask::Tipo3);
}

}  // namespace plc
