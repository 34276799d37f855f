// Runs scans on a bound host and measures the library call alone: the host's
// work before and after it is not timed, and allocations are counted only
// during it. Every scan's host calls are counted and the call log is cleared,
// so that it does not grow over a long run.
//
// Allocations and calls of slots that are not services count over every
// scan; the host calls per scan (calls, max_calls, calls_per_scan) count over
// the scans since the last restart_call_count(), so that a benchmark shows
// those of its timed scans alone.
#pragma once
#include <cstdint>
#include <vector>

#include "host.h"

namespace bench {

class Meter {
 public:
  explicit Meter(host::Host& h) : h_(h) {}

  // One scan; returns the nanoseconds of the library call.
  int64_t scan();
  // n scans, their times appended to out (reserve beforehand to keep the
  // vector's growth out of the way).
  void scans(int64_t n, std::vector<int64_t>* out = nullptr);

  // From the next scan on, host calls are counted afresh.
  void restart_call_count();

  uint64_t scan_count() const { return scans_; }
  uint64_t allocations() const { return allocations_; }
  uint64_t calls() const { return calls_; }
  uint64_t max_calls() const { return max_calls_; }
  uint64_t unexpected_calls() const { return unexpected_; }
  double calls_per_scan() const {
    return counted_scans_ ? static_cast<double>(calls_) / static_cast<double>(counted_scans_) : 0;
  }

 private:
  host::Host& h_;
  uint64_t scans_ = 0;
  uint64_t counted_scans_ = 0;  // scans whose host calls are counted
  uint64_t allocations_ = 0;
  uint64_t calls_ = 0;
  uint64_t max_calls_ = 0;
  uint64_t unexpected_ = 0;
};

// Order statistics of scan times in nanoseconds (the samples are reordered).
struct Summary {
  int64_t median = 0;
  int64_t p99 = 0;
  int64_t worst = 0;
  double mean = 0;
};
Summary summarize(std::vector<int64_t>& ns);

// The cost of reading the clock twice, the floor of every figure above.
int64_t clock_floor_ns();

}  // namespace bench
