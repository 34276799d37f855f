/*
 * Writes the scan time in seconds before each scan: 10000 microseconds become 0.01.
 */
#include "scan_period.h"

#include "host.h"
#include "shared/DATI_PLC.h"

namespace host {

void ScanPeriod::before_scan() {
  host_.set(plc::TempoScansione, reported.value_or(static_cast<double>(host_.clock.period_us()) / 1e6));
}

}  // namespace host
