// High-pressure pump type 1 with stroke-time supervision, in the common pump
// frame.
// The frame is in place; the sections of the pumps are not written yet.
#include "cutting/pump_frame.h"
#include "link/tasks.h"

namespace plc {

void PLC_PompaWaterJetTipo_1() {
  pump_frame_first_part(PumpTask::Tipo1);
  // The pump-1 section (TipoPompa1 1.0) and the pump-2 section (DuePompe 1.0
  // and TipoPompa2 1.0) come here.
  pump_frame_final_part(PumpTask::Tipo1);
}

}  // namespace plc
