// Joystick set-up of the operator panel.
// Not written yet: the scan already calls it in its place.
#include "link/tasks.h"

namespace plc {

void PLC_GestKeyboard_Vexa_Mirtel() {}

}  // namespace plc
