// The CNC's own PC as the screens see it: the CNC status word that GetStsCnc
// hands out, the optional stop and the block skip that the screens toggle,
// the shutdown of the PC, which the substitute host records and answers but
// never carries out, and the screen program's side of its refresh.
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
  bool optional_stop = false;   // the CNC's optional stop, toggled by InvStopOpzionale
  bool block_skip = false;      // its block skip, toggled by InvSkipEnne
  // The screen program clears the refresh request (RichiestaAggiornaHmi)
  // and the service-window flag (FinestraServizioAperta) this many scans
  // after the scan that left each set (0: at once, before the next scan);
  // negative: never, as when no screen program runs.
  int refresh_scans = -1;

  void after_scan() override;

 private:
  int request_waited_ = 0, window_waited_ = 0;
};

}  // namespace host
