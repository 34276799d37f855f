#include "spindle.h"

#include "link/bytes.h"

namespace host {

namespace {
// Writes a speed where the library asks; an error without a place.
Reply write_speed(const Call& c, double v, bool fails) {
  auto* dst = static_cast<uint8_t*>(const_cast<void*>(c.p(0)));
  if (fails || dst == nullptr) return reply(-1);
  plc::bytes::store64(dst, __builtin_bit_cast(uint64_t, v));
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
