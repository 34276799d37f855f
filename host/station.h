// The CNC's own PC as the screens see it: the CNC status word that GetStsCnc
// hands out, and the shutdown of the PC, which the substitute host records
// and answers but never carries out.
#pragma once
#include <cstdint>

#include "peripheral.h"

namespace host {

class Station : public Peripheral {
 public:
  explicit Station(Host& host);

  uint32_t status = 0;          // the CNC status word that GetStsCnc returns
  int16_t shutdown_result = 0;  // what IOPLCShutDown answers (0: accepted)
  int shutdown_requests = 0;    // IOPLCShutDown calls so far, accepted or not
};

}  // namespace host
