// The PLC timers: presets loaded by lotime_kelvo (the timer bank of DATI_PLC)
// and lotime (the first bank, kept only as received), and the bank's done
// and off-delay words, worked out after every scan from its run bits, with
// the event bank that marks the scan on which each done bit rises.
#pragma once
#include <cstdint>
#include <map>

#include "link/banks.h"
#include "peripheral.h"

namespace host {

class Timers : public Peripheral {
 public:
  static constexpr int kPresets = 128;

  explicit Timers(Host& host);

  double preset(int t) const { return t >= 0 && t < kPresets ? presets_[t] : 0; }
  bool preset_loaded(int t) const { return t >= 0 && t < kPresets && preset_loaded_[t]; }
  void set_preset(int t, double s);
  double first_bank_preset(int t) const;

  void after_scan() override;

 private:
  double presets_[kPresets] = {};
  int64_t preset_us_[kPresets] = {};  // presets_ in whole microseconds, for the update
  bool preset_loaded_[kPresets] = {};
  std::map<int, double> first_bank_;
  static constexpr unsigned kWords = plc::kTimerCount / 16;
  int64_t run_since_[plc::kTimerCount] = {};
  int64_t off_since_[plc::kTimerCount] = {};
  uint16_t was_running_[kWords] = {};  // one bit per timer, as in the banks
  uint16_t off_out_[kWords] = {};
  uint16_t done_out_[kWords] = {};  // the done words as last written
};

}  // namespace host
