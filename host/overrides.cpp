/*
 * Rewrites both override percentages before a scan, undoing in-place scaling, unless OverrideDaHmi
 * is set.
 */
#include "overrides.h"

#include "host.h"
#include "shared/DATI_PLC.h"

namespace host {

void Overrides::before_scan() {
  if (host_.get(plc::OverrideDaHmi)) return;
  host_.set(plc::OverrideAvanzamento, feed);
  host_.set(plc::OverrideRapido, rapid);
}

}  // namespace host
