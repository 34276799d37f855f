// What the second machine's link (PLC_ComLanRemoteCnc) and the zone task
// (PLC_GestZone), which runs right after it, share.
#pragma once
#include "link/types.h"

namespace plc {

// Scans of an unchanged heartbeat that raise the link alarm; a link whose
// watchdog has counted them is not live.
inline constexpr uint16_t kWatchdogRemoto = 401;

// The zone task took the other side's data (its limit and zone bits, from a
// live link) on its last scan. The link echoes the other side's data request
// only then: a request seen while the link was dead, or before the data were
// taken, is not echoed, so the other side keeps asking until this side has
// taken them.
inline bool DatiRemotiPresi;

}  // namespace plc
