// Cut-database link and the networked power sources.
// Not written yet but for the call of the HQC power-source link.
#include "link/conventions.h"
#include "link/tasks.h"

namespace plc {

void PLC_CutDataBase() {
  if (static_cast<uint8_t>(CutDbProcessType) == 8) PLC_Cebora();
}

}  // namespace plc
