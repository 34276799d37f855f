// The axis drives and their wiring. GetAxisInfo answers from a record per
// axis (negative for an axis with none: no such axis). In idddrive the host
// writes the status byte (bit 5 power, 6 OK, 7 enabled) of every drive that
// the library does not serve itself (neither of kind 300 nor forced OK), and
// enables the drives it is asked to enable after enable_delay scans. An axis
// with no drive fitted reports powered, OK and enabled. hldfre and aggax are
// recorded with the mask they hand over.
#pragma once
#include <cstdint>

#include "peripheral.h"

namespace host {

class Drives : public Peripheral {
 public:
  explicit Drives(Host& host);

  // What GetAxisInfo answers for an axis (0 to 14).
  struct Info {
    int16_t result = -1;  // negative: no such axis, nothing written
    int16_t tipo_azionamento = 0;  // byte 2 of the record
    int16_t tipo_asse = 0;         // byte 6
    bool fill = true;              // false: answer without writing the record
  };
  Info info[15];

  // A fitted drive (axes 0 to 13).
  struct Drive {
    bool fitted = false;
    bool power = true;    // reports power while the library powers the drives
    bool ok = true;       // reports OK unless it has a fault
    bool fault = false;   // a fault: OK lost until a fault reset (ComandoAzionamento bit 6) with ok set
    bool refuse = false;  // never enables
  };
  Drive drive[14];
  int enable_delay = 1;  // scans a request must last before the drive enables

  // The axes 0, 1, ... of `mask` fitted.
  void fit(uint16_t mask);
  // A fault of the drive of an axis.
  void fail(int axis) { drive[axis].fault = true; }

  void on_bind();

 private:
  void serve_drives();
  int requested_[14] = {};
};

}  // namespace host
