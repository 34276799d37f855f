/*
 * Keeps the first two pointer arguments of the latest set_canaddr call.
 */
#include "can_buffers.h"

namespace host {

CanBuffers::CanBuffers(Host& host) : Peripheral(host) {
  serve("set_canaddr", [this](const Call& c) {
    input_ = c.p(0);
    output_ = c.p(1);
    return reply();
  });
}

}  // namespace host
