// Waterjet head process type 2.
// Only the call of the pump dispatcher is written yet; the rungs of the head
// process come before it, the height sensing and correction after it.
#include "link/tasks.h"

namespace plc {

void PLC_GestWaterJetTipo_2() {
  // Rungs 1 to 18 of the head process come here.
  PLC_PompaWaterJet();
  // Height sensing and correction, and the end-of-path slow-down, come here.
}

}  // namespace plc
