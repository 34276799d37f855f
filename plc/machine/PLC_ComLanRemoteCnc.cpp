// Link to the second machine on the same track over the EL6692 bridge.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_ComLanRemoteCnc() {}

}  // namespace plc
