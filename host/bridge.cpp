/*
 * The two handlers move single doubles between the library and the arrays sent and received, and
 * after_scan alone carries values from one side to the other. A wired bridge swaps whole arrays;
 * otherwise the peer model builds received from sent[0] and the peer fields. Scenario words must
 * pass check before apply, which indexes them without testing their number.
 */
#include "bridge.h"

#include <cmath>
#include <cstdlib>

#include "host.h"

namespace host {

Bridge::Bridge(Host& host) : Peripheral(host) {
  serve("EL6692_WriteDouble", [this](const Call& c) {
    const int index = static_cast<int>(c.i(1));
    // The device number is compared in 16 bits, so 0x8001 matches even if it was widened with its
    // sign to 0xFFFF8001.
    if (static_cast<uint16_t>(c.i(0)) != device || index < 0 || index >= kValues) return reply(-1);
    sent[static_cast<size_t>(index)] = c.d(2);
    return reply(0);
  });
  serve("EL6692_ReadDouble", [this](const Call& c) {
    const int index = static_cast<int>(c.i(1));
    if (static_cast<uint16_t>(c.i(0)) != device || index < 0 || index >= kValues || fail_reads || !c.p(2))
      return reply(-1);
    store_double(c.p(2), received[static_cast<size_t>(index)]);
    return reply(0);
  });
}

namespace {
bool number(const std::string& w, double& v) {
  char* end = nullptr;
  v = std::strtod(w.c_str(), &end);
  // The whole word must be consumed: "12x" stops strtod at the x and is refused.
  return !w.empty() && end && *end == '\0';
}
}  // namespace

bool Bridge::check(const std::vector<std::string>& w) {
  double v = 0, i = 0;
  if (w.size() == 1) return w[0] == "freeze" || w[0] == "thaw";
  if (w.size() == 2 && (w[0] == "request" || w[0] == "fail-reads")) return w[1] == "0" || w[1] == "1";
  // NaN fails these comparisons, and the upper bound keeps the cast to uint32_t in apply defined.
  if (w.size() == 2 && w[0] == "status") return number(w[1], v) && v >= 0 && v <= 4294967295.0 && v == std::floor(v);
  if (w.size() == 2 && w[0] == "limit") return number(w[1], v);
  if (w.size() == 3 && w[0] == "sends")
    return number(w[1], i) && i >= 0 && i < kValues && i == std::floor(i) && (number(w[2], v) || w[2] == "nan");
  return false;
}

void Bridge::apply(const std::vector<std::string>& w) {
  double v = 0, i = 0;
  if (w[0] == "freeze") frozen = true;
  else if (w[0] == "thaw") frozen = false;
  else if (w[0] == "request") peer_request = w[1] == "1";
  else if (w[0] == "fail-reads") fail_reads = w[1] == "1";
  else if (w[0] == "status" && number(w[1], v)) peer_status = static_cast<uint32_t>(v);
  else if (w[0] == "limit" && number(w[1], v)) peer_limit = v;
  else if (w[0] == "sends" && number(w[1], i)) {
    if (!number(w[2], v)) v = std::nan("");
    peer_sends[static_cast<int>(i)] = v;
  }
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
    // The far side is served as well, so it sees our values without a scan of its own, unless it
    // is frozen.
    if (!other_->frozen) other_->received = sent;
    return;
  }
  if (!peer) return;
  const double s = sent[0];
  // Converting a double beyond the int32_t range is undefined, so NaN, infinite and huge values
  // count as 0. Going through the signed type lets -1.0 give 0xFFFFFFFF.
  const uint32_t ours = std::isfinite(s) && std::fabs(s) < 2147483648.0 ? static_cast<uint32_t>(static_cast<int32_t>(s)) : 0u;
  if (ours >> 10 & 1u) peer_request = false;  // our echo of its request
  uint32_t status = peer_status & ~0x0603u;
  // Bit 0 answers our bit 1 inverted, and bit 1 copies our bit 0. With no other peer bits or
  // request, ours = 0x201 gives 0x403.
  if (!(ours >> 1 & 1u)) status |= 1u;
  if (ours & 1u) status |= 2u;
  if (ours >> 9 & 1u) status |= 1u << 10;
  if (peer_request) status |= 1u << 9;
  received.fill(0.0);
  received[0] = static_cast<double>(static_cast<int32_t>(status));
  received[2] = peer_limit;
  // Applied last, so that an entry also replaces the status at 0 or the limit at 2.
  for (const auto& [i, v] : peer_sends)
    if (i >= 0 && i < kValues) received[static_cast<size_t>(i)] = v;
}

}  // namespace host
