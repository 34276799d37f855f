// The host's event channels, by group and channel: a test or a scenario
// raises one, tst_out reports it (1) until zero_out clears it, and a cleared
// channel can be raised again at once.
#pragma once
#include <cstdint>
#include <set>
#include <utility>

#include "peripheral.h"

namespace host {

class EventChannels : public Peripheral {
 public:
  explicit EventChannels(Host& host);

  void raise(uint16_t group, uint16_t channel) { raised_.insert({group, channel}); }
  bool raised(uint16_t group, uint16_t channel) const { return raised_.count({group, channel}) != 0; }

 private:
  std::set<std::pair<uint16_t, uint16_t>> raised_;
};

}  // namespace host
