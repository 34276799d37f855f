// The simulated clock and the host's pulses: SecondPulse on the first scan of
// each simulated second, PrimoCiclo on the init scans after each binding.
#pragma once
#include <cstdint>

#include "peripheral.h"

namespace host {

class Clock : public Peripheral {
 public:
  explicit Clock(Host& host);

  uint64_t scan_count() const { return scan_count_; }
  int64_t now_us() const { return now_us_; }
  int64_t period_us() const { return period_us_; }
  // Calendar seconds of the current scan.
  int64_t calendar_seconds() const { return epoch_ + now_us_ / 1000000; }
  // The calendar from now on: this scan at `secs` (the date of a test or
  // scenario), the clock running on from there.
  void set_calendar(int64_t secs) { epoch_ = secs - now_us_ / 1000000; }

  // A binding: the init scans start again with the next scan.
  void restart_init_scans() { bound_at_scan_ = scan_count_; }
  void before_scan() override;
  // The end of a scan, once every peripheral has done its work after it.
  void advance();

 private:
  int64_t period_us_;
  uint64_t init_scans_;
  int64_t epoch_;
  uint64_t scan_count_ = 0;
  uint64_t bound_at_scan_ = 0;  // scan count at the last binding
  int64_t now_us_ = 0;
};

}  // namespace host
