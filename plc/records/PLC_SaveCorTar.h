// The table writer's own state, restarted when PLC_SaveCor abandons a point.
#pragma once

namespace plc {

// The point is abandoned: every table starts again from its head line, and
// a write still awaited is forgotten.
void PLC_SaveCorTarAbbandona();

}  // namespace plc
