// The CNC's routines behind the request bits. A request that the library
// shows in the mirror words (RichiesteVersoCncA to C) is answered with the
// extended function 1001, bit 10 of RichiesteVersoCncA with 1121, once it has
// been shown for delay_us; while delay_us is unset (at first) the CNC never
// answers. One answer at a time: when both are due, 1001 goes first and 1121
// follows on the next scan.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "peripheral.h"

namespace host {

class Routines : public Peripheral {
 public:
  explicit Routines(Host& host) : Peripheral(host) {}

  std::optional<int64_t> delay_us;  // unset: the CNC never answers
  std::vector<uint16_t> answers;    // the functions given, in order (the latest 1024 to 2048)

  void after_scan() override;

 private:
  int64_t shown_since_us_[2] = {-1, -1};  // the requests answered by 1001, by 1121
};

}  // namespace host
