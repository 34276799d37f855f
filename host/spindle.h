// The milling spindle as the CNC reports it: the target and the actual speed
// that ValueTarSpeed and ValueSpeed write where the library asks, each of
// which can be made to fail (an error, nothing written), and the spindle
// updates that aggmnd asks for, counted.
#pragma once
#include "peripheral.h"

namespace host {

class Spindle : public Peripheral {
 public:
  explicit Spindle(Host& host);

  double target = 0.0;       // what ValueTarSpeed writes
  double speed = 0.0;        // what ValueSpeed writes
  bool target_fails = false;  // ValueTarSpeed answers -1 and writes nothing
  bool speed_fails = false;   // ValueSpeed answers -1 and writes nothing
  int updates = 0;           // aggmnd calls so far
};

}  // namespace host
