// The end of the CNC's current path, as the process tasks watch it to slow
// down, switch off or hold the height control before it.
#pragma once
#include "link/shm.h"
#include "shared/N_IOSIGNAL.h"

namespace plc {

// The remaining path within a positive distance of the end of the path. A
// distance or a remaining path that is not a number is never within it.
inline bool entro_fine_percorso(double distanza) {
  const double residuo = PercorsoResiduo;
  return distanza > 0.0 && residuo >= 0.0 && residuo <= distanza;
}

}  // namespace plc
