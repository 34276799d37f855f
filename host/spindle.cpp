#include "spindle.h"

#include "link/bytes.h"

namespace host {

namespace {
// Writes a speed where the library asks; an error without a place.
Reply write_speed(const Call& c, double v, bool fails) {
  if (fails || c.p(0) == nullptr) return reply(-1);
  store_double(c.p(0), v);
  return reply(0);
}
}  // namespace

Spindle::Spindle(Host& host) : Peripheral(host) {
  serve("ValueTarSpeed", [this](const Call& c) { return write_speed(c, target, target_fails); });
  serve("ValueSpeed", [this](const Call& c) { return write_speed(c, speed, speed_fails); });
  serve("aggmnd", [this](const Call&) {
    ++updates;
    return reply();
  });
}

}  // namespace host
