/*
 * Sets both pulses from counters that advance() moves once the scan is over.
 */
#include "clock.h"

#include "host.h"
#include "shared/DATI_PLC.h"
#include "shared/N_PLCINI.h"

namespace host {

Clock::Clock(Host& host)
    : Peripheral(host),
      period_us_(host.options().scan_period_us),
      init_scans_(static_cast<uint64_t>(host.options().init_scans)),
      epoch_(host.options().epoch) {}

void Clock::before_scan() {
  host_.set(plc::PrimoCiclo, static_cast<uint8_t>(scan_count_ - bound_at_scan_ < init_scans_ ? 1 : 0));
  const int64_t prev = now_us_ - period_us_;
  // At 300000 us per scan, scan 4 goes from second 0 (900000) to second 1 (1200000) and pulses;
  // scan 0 does not.
  host_.set(plc::SecondPulse, scan_count_ > 0 && now_us_ / 1000000 != (prev < 0 ? -1 : prev / 1000000));
}

void Clock::advance() {
  now_us_ += period_us_;
  ++scan_count_;
}

}  // namespace host
