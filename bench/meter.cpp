/*
 * Times one library call per scan and reduces the samples to order statistics. Meter::scan() puts
 * lnk_qal() between the host's begin_scan() and end_scan(), then folds the call log into running
 * totals; summarize() works on the times that scans() or a caller collected.
 */
#include "meter.h"

#include <algorithm>
#include <chrono>
#include <numeric>

#include "alloc_count.h"

namespace bench {

namespace {
using Clock = std::chrono::steady_clock;

int64_t ns_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count();
}
}  // namespace

int64_t Meter::scan() {
  h_.begin_scan();
  const uint64_t before = bench::allocations();
  // Arming and disarming stay outside the two clock reads, so their cost is not in the time.
  // Adding the difference of the counter leaves out what was counted before this scan.
  arm_allocations();
  const Clock::time_point t0 = Clock::now();
  h_.lnk_qal();
  const Clock::time_point t1 = Clock::now();
  disarm_allocations();
  allocations_ += bench::allocations() - before;
  h_.end_scan();

  const auto& log = h_.calls();
  calls_ += log.size();
  max_calls_ = std::max<uint64_t>(max_calls_, log.size());
  for (const host::Call& c : log) unexpected_ += c.unexpected;
  // The totals above must be taken first, because this empties the log they are read from.
  h_.clear_calls();
  ++scans_;
  ++counted_scans_;
  return ns_between(t0, t1);
}

void Meter::restart_call_count() {
  counted_scans_ = 0;
  calls_ = 0;
  max_calls_ = 0;
}

void Meter::scans(int64_t n, std::vector<int64_t>* out) {
  for (int64_t i = 0; i < n; ++i) {
    const int64_t ns = scan();
    if (out) out->push_back(ns);
  }
}

Summary summarize(std::vector<int64_t>& ns) {
  Summary s;
  if (ns.empty()) return s;
  const auto at = [&](double q) {
    // The rank is cut down to a whole index: with 10 samples, 0.99 * 9 = 8.91 picks index 8, the
    // second largest.
    auto k = ns.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(ns.size() - 1));
    std::nth_element(ns.begin(), k, ns.end());
    return *k;
  };
  s.mean = static_cast<double>(std::accumulate(ns.begin(), ns.end(), int64_t{0})) / static_cast<double>(ns.size());
  s.worst = *std::max_element(ns.begin(), ns.end());
  s.p99 = at(0.99);
  s.median = at(0.5);
  return s;
}

int64_t clock_floor_ns() {
  std::vector<int64_t> ns(10001);
  for (int64_t& v : ns) {
    const Clock::time_point t0 = Clock::now();
    const Clock::time_point t1 = Clock::now();
    v = ns_between(t0, t1);
  }
  return summarize(ns).median;
}

}  // namespace bench
