// The table writer's own state, restarted when PLC_SaveCor abandons a point,
// and the widest grid it writes.
#pragma once
#include "link/types.h"

namespace plc {

// The point is abandoned: every table starts again from its head line, and
// a write still awaited is forgotten.
void PLC_SaveCorTarAbbandona();

// The most columns a grid may have: the A line of the head holds this many
// positions at the widest number the tables write (PLC_SaveCorTar.cpp
// checks it against its text buffer).
inline constexpr int16_t kColonneCorMax = 182;

}  // namespace plc
