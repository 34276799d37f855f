// A peripheral of the substitute host: one part of the CNC runtime's work,
// with its own state, its work between scans and the services it answers.
// Constructing one joins it to its host's list; the host runs the work of its
// peripherals in the order they are listed in Host.
#pragma once
#include <cstdint>
#include <deque>

#include "calls.h"
#include "link/bytes.h"

namespace host {

class Host;

class Peripheral {
 public:
  explicit Peripheral(Host& host);
  virtual ~Peripheral() = default;
  Peripheral(const Peripheral&) = delete;
  Peripheral& operator=(const Peripheral&) = delete;

  // The host's work before a scan (shared memory as the library will see it)
  // and after it (what the library left there).
  virtual void before_scan() {}
  virtual void after_scan() {}

 protected:
  // Answers the service of that name with built-in behaviour.
  void serve(const char* name, Handler handler);

  Host& host_;
};

// The next of a service's scripted results, or `otherwise` once none is left.
inline int16_t next_result(std::deque<int16_t>& results, int16_t otherwise = 0) {
  if (results.empty()) return otherwise;
  const int16_t r = results.front();
  results.pop_front();
  return r;
}

// A double written where a call points, byte by byte: the library's places
// need not be aligned. Nothing is written without a place.
inline void store_double(const void* place, double v) {
  if (place) plc::bytes::store64(static_cast<uint8_t*>(const_cast<void*>(place)), __builtin_bit_cast(uint64_t, v));
}

}  // namespace host
