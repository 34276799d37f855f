// One PLC scan.
#include "binding.h"

namespace plc {

void qal() {}

}  // namespace plc
