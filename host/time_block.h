// The time block N_TIME, filled before every scan from the simulated clock:
// the broken-down time (as the C library's tm holds it), the calendar
// seconds and the date text of asctime.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "peripheral.h"

namespace host {

class TimeBlock : public Peripheral {
 public:
  explicit TimeBlock(Host& host) : Peripheral(host) {}

  void before_scan() override;

 private:
  static constexpr size_t kTextBytes = 26;  // asctime's text and its zero
  void work_out(int64_t secs);

  // The block changes once a second: it is worked out then and written
  // again on every scan.
  std::optional<int64_t> secs_;
  int16_t broken_[9] = {};  // seconds, minutes, ... as the block orders them
  char text_[kTextBytes] = {};
};

}  // namespace host
