/*
 * Answers the retrace and feed calls from fields that a test sets, and keeps what the calls hand
 * over. The constructor registers the handlers, which capture this object and so need it to stay
 * in place. A command to arm or disarm only sets a countdown, which after_scan finishes.
 */
#include "retrace.h"

#include "host.h"
#include "link/bytes.h"
#include "shared/DATI_PLC.h"

namespace host {


Retrace::Retrace(Host& host) : Peripheral(host) {
  // Bit 0 comes from armed_ alone; a bit 0 set in phase is masked out.
  serve("fasertrc", [this](const Call&) { return reply((phase & ~1u) | (armed_ ? 1u : 0u)); });
  serve("plcrtrc", [this](const Call& c) {
    const int64_t command = c.i(0);
    if (command == 4) return reply(next_result(stop_results));
    if (command == 0 || command == 1) {
      const bool want = command == 1;
      // Only a changed command starts the count, so repeating the same one every scan does not put
      // off the arming.
      if (want != wanted_) scans_to_follow_ = arm_scans > 0 ? arm_scans : 0;
      wanted_ = want;
      if (arm_scans <= 0) armed_ = want;
    }
    return reply(0);
  });
  serve("plcrtrcf", [this](const Call& c) {
    retrace_feed = c.d(0);
    return reply(0);
  });
  serve("cutrtrc", [this](const Call&) { return reply(cut_result); });
  serve("assirtrc", [this](const Call& c) {
    const auto* list = static_cast<const uint8_t*>(c.p(0));
    const int64_t n = c.i(1);
    // The count is held to 0 to 16, and a null list leaves axes empty.
    axes.assign(list, list ? list + (n < 0 ? 0 : n > 16 ? 16 : n) : list);
    return reply(0);
  });
  serve("ValueFeed", [this](const Call& c) {
    if (write_feed) store_double(c.p(0), feed);
    return reply(0);
  });
  serve("SetLimFeedOn", [this](const Call& c) {
    const int16_t r = next_result(limit_on_results);
    if (r == 0) {
      limited = true;
      limit = c.d(0);
    }
    return reply(r);
  });
  serve("SetLimFeedOff", [this](const Call&) {
    const int16_t r = next_result(limit_off_results);
    if (r == 0) limited = false;
    return reply(r);
  });
}

void Retrace::before_scan() { host_.set(plc::FattoreVelocita, factor); }

// Bit 0 of the phase follows the last command once its scans have passed.
void Retrace::after_scan() {
  if (scans_to_follow_ > 0 && --scans_to_follow_ == 0) armed_ = wanted_;
}

}  // namespace host
