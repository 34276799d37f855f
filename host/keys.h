// The CNC keyboard: the key mailbox (a task posts a key in CodiceTasto with
// RichiestaTasto; the host takes it, TastoOccupato, while its keyboard is
// ready) and key events of the CNC (TastoCncPremuto, CodiceTastoCnc).
#pragma once
#include <cstdint>
#include <vector>

#include "peripheral.h"

namespace host {

class Keys : public Peripheral {
 public:
  explicit Keys(Host& host) : Peripheral(host) {}

  bool keyboard_ready = true;  // TastieraCncPronta, and the host takes keys
  // Scans a posted key waits before the host takes it; negative: never taken.
  int take_delay = 0;
  std::vector<uint8_t> taken;  // every key the host took, in order
  // Of the keys taken only the latest are kept (between kTakenKept and twice
  // as many), so that a key posted over and over, as the cut control's idle
  // key is, does not grow the host on a long run.
  static constexpr size_t kTakenKept = 1024;
  // A key event of the CNC for a number of scans.
  void cnc_key(int16_t code, int scans = 1);

  void before_scan() override;
  void after_scan() override;

 private:
  int cnc_key_scans_ = 0;
  int16_t cnc_key_code_ = 0;
  int waited_ = 0;  // scans the pending key has waited
};

}  // namespace host
