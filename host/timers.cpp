#include "timers.h"

#include <cmath>

#include "host.h"

namespace host {

Timers::Timers(Host& host) : Peripheral(host) {
  serve("lotime", [this](const Call& c) {
    first_bank_[static_cast<int>(c.i(0))] = c.d(1);
    return reply();
  });
  serve("lotime_kelvo", [this](const Call& c) {
    set_preset(static_cast<int>(c.i(0)), c.d(1));
    return reply();
  });
}

void Timers::set_preset(int t, double s) {
  if (t < 0 || t >= kPresets) return;
  presets_[t] = s;
  preset_us_[t] = std::isfinite(s) && s > 0 ? static_cast<int64_t>(std::llround(std::fmin(s, 1e9) * 1e6)) : 0;
  preset_loaded_[t] = true;
}

double Timers::first_bank_preset(int t) const {
  auto it = first_bank_.find(t);
  return it == first_bank_.end() ? 0 : it->second;
}

// On-delay and off-delay of the PLC timer bank. A run bit first seen set
// after scan k started at the time of scan k; the done bit is set for the
// next scan once the preset has elapsed by then. The off-delay output follows
// the run bit up and stays for the preset after it drops. The event bank
// holds, for the next scan only, the done bits that have just risen.
void Timers::after_scan() {
  const int64_t now = host_.clock.now_us();
  const int64_t next = now + host_.clock.period_us();
  uint8_t* d = host_.shm().area(plc::Area::DATI_PLC);
  // A bank word holds sixteen timers, and the done and off-delay words are
  // the host's alone: each is worked out whole and stored once. A timer that
  // neither runs, nor ran on the last scan, nor holds its off-delay output
  // has both bits clear.
  for (unsigned w = 0; w < kWords; ++w) {
    const uint16_t run = plc::bytes::load16(d + plc::kTimerRunBank + 2 * w);
    uint16_t done = 0, off = 0;
    for (unsigned busy = run | was_running_[w] | off_out_[w]; busy != 0; busy &= busy - 1) {
      const unsigned b = static_cast<unsigned>(__builtin_ctz(busy));
      const unsigned t = 16 * w + b;
      const bool running = (run >> b) & 1u, was = (was_running_[w] >> b) & 1u, was_off = (off_out_[w] >> b) & 1u;
      if (running && !was) run_since_[t] = now;
      if (!running && was) off_since_[t] = now;
      if (running && next - run_since_[t] >= preset_us_[t]) done = static_cast<uint16_t>(done | 1u << b);
      if (running || (was_off && next - off_since_[t] < preset_us_[t])) off = static_cast<uint16_t>(off | 1u << b);
    }
    was_running_[w] = run;
    off_out_[w] = off;
    plc::bytes::store16(d + plc::kTimerDoneBank + 2 * w, done);
    plc::bytes::store16(d + plc::kTimerOffDelayBank + 2 * w, off);
    plc::bytes::store16(d + plc::kTimerEventBank + 2 * w, static_cast<uint16_t>(done & ~done_out_[w]));
    done_out_[w] = done;
  }
}

}  // namespace host
