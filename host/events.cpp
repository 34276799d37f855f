#include "events.h"

namespace host {

namespace {
// The arguments as the host received them, widened: their low 16 bits.
uint16_t word_arg(const Call& c, size_t k) { return static_cast<uint16_t>(c.i(k)); }
}  // namespace

EventChannels::EventChannels(Host& host) : Peripheral(host) {
  serve("tst_out", [this](const Call& c) { return reply(raised(word_arg(c, 0), word_arg(c, 1)) ? 1 : 0); });
  serve("zero_out", [this](const Call& c) {
    raised_.erase({word_arg(c, 0), word_arg(c, 1)});
    return reply();
  });
}

}  // namespace host
