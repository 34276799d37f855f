// The scan period that the host reports to the library: TempoScansione, in
// seconds, written before every scan; the clock's period unless a test sets
// another value.
#pragma once
#include <optional>

#include "peripheral.h"

namespace host {

class ScanPeriod : public Peripheral {
 public:
  explicit ScanPeriod(Host& host) : Peripheral(host) {}

  // Another value for TempoScansione (any double); nullopt: the clock's period.
  std::optional<double> reported;

  void before_scan() override;
};

}  // namespace host
