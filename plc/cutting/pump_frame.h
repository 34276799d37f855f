// The common frame of the high-pressure pump tasks (PLC_PompaWaterJet.cpp).
// Each pump task evaluates the whole frame in its turn: the first part before
// the sections of its pumps, the final part after them.
#pragma once
#include "link/types.h"

namespace plc {

// The pump task that evaluates the frame: the few rules that differ between
// the types depend on it.
enum class PumpTask : uint8_t { Tipo0, Tipo1, Tipo3 };

// M70 and M71, the start and the stop pending, the pulse of a pump that has
// just stopped, and the pulse timers T38, T50 and T52.
void pump_frame_first_part(PumpTask task);
// The idle time-out, the pump alarm summary and the switch-off.
void pump_frame_final_part(PumpTask task);

}  // namespace plc
