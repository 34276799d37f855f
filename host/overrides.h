// The CNC's feed and rapid override percentages (DATI_PLC bytes 0x1ca1 and
// 0x1ca0). While OverrideDaHmi is clear the CNC owns them: the host writes
// them before every scan (100 % unless a test sets other values), so a task
// that scales the feed override in place starts from the CNC's value on every
// scan. While OverrideDaHmi is set the screen logic writes them and the host
// leaves them alone.
#pragma once
#include <cstdint>

#include "peripheral.h"

namespace host {

class Overrides : public Peripheral {
 public:
  explicit Overrides(Host& host) : Peripheral(host) {}

  uint8_t feed = 100;
  uint8_t rapid = 100;

  void before_scan() override;
};

}  // namespace host
