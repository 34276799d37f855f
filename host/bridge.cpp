#include "bridge.h"

#include <cmath>

#include "host.h"

namespace host {

Bridge::Bridge(Host& host) : Peripheral(host) {
  serve("EL6692_WriteDouble", [this](const Call& c) {
    const int index = static_cast<int>(c.i(1));
    if (static_cast<uint16_t>(c.i(0)) != device || index < 0 || index >= kValues) return reply(-1);
    sent[static_cast<size_t>(index)] = c.d(2);
    return reply(0);
  });
  serve("EL6692_ReadDouble", [this](const Call& c) {
    const int index = static_cast<int>(c.i(1));
    double* value = static_cast<double*>(const_cast<void*>(c.p(2)));
    if (static_cast<uint16_t>(c.i(0)) != device || index < 0 || index >= kValues || fail_reads || !value)
      return reply(-1);
    *value = received[static_cast<size_t>(index)];
    return reply(0);
  });
}

void Bridge::wire(Bridge& a, Bridge& b) {
  a.other_ = &b;
  b.other_ = &a;
  a.peer = b.peer = false;
}

// What the other side sends, seen by the next scan.
void Bridge::after_scan() {
  if (frozen) return;
  if (other_) {
    received = other_->sent;
    if (!other_->frozen) other_->received = sent;
    return;
  }
  if (!peer) return;
  const double s = sent[0];
  const uint32_t ours = std::isfinite(s) && std::fabs(s) < 2147483648.0 ? static_cast<uint32_t>(static_cast<int32_t>(s)) : 0u;
  if (ours >> 10 & 1u) peer_request = false;  // our echo of its request
  uint32_t status = peer_status & ~0x0603u;
  if (!(ours >> 1 & 1u)) status |= 1u;
  if (ours & 1u) status |= 2u;
  if (ours >> 9 & 1u) status |= 1u << 10;
  if (peer_request) status |= 1u << 9;
  received.fill(0.0);
  received[0] = static_cast<double>(static_cast<int32_t>(status));
  received[2] = peer_limit;
  for (const auto& [i, v] : peer_sends)
    if (i >= 0 && i < kValues) received[static_cast<size_t>(i)] = v;
}

}  // namespace host
