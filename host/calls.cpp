/*
 * These methods read a call's record back through its offsets into the kept bytes. The views they
 * return own nothing, so they hold only while the log keeps those bytes. A wrong index or kind
 * gives an empty view, which lets a service ask without testing first.
 */
#include "calls.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace host {

std::string_view Call::text_view(size_t k) const {
  if (k >= args.size() || args[k].kind != Arg::Text) return {};
  return std::string_view(reinterpret_cast<const char*>(kept) + args[k].at, args[k].size);
}

std::span<const uint8_t> Call::bytes(size_t k) const {
  if (k >= args.size() || args[k].kind != Arg::Bytes) return {};
  return std::span<const uint8_t>(kept + args[k].at, args[k].size);
}

std::span<const Seen> Call::seen() const {
  if (seen_count == 0) return {};
  // The cast relies on note having stored the first field at the alignment of Seen.
  return std::span<const Seen>(reinterpret_cast<const Seen*>(kept + seen_at), seen_count);
}

double Call::saw(const std::string& field) const {
  // If a field was noted twice, the first value is the one returned.
  for (const Seen& x : seen())
    if (field == x.field) return x.value;
  return std::nan("");
}

std::string Call::str() const {
  std::string s = name;
  s += '(';
  char buf[64];
  for (size_t k = 0; k < args.size(); ++k) {
    if (k) s += ", ";
    const Arg& a = args[k];
    switch (a.kind) {
      case Arg::Int: std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(a.i)); s += buf; break;
      // Seventeen digits restore any double exactly, but 0.1 shows as 0.10000000000000001.
      case Arg::Real: std::snprintf(buf, sizeof buf, "%.17g", a.d); s += buf; break;
      // Only null or not is shown, as an address can differ between runs.
      case Arg::Pointer: s += a.p ? "&" : "null"; break;
      case Arg::Text:
        if (a.p) {
          s += '"';
          s += text_view(k);
          s += '"';
        } else {
          s += "null";
        }
        break;
      case Arg::Bytes:
        s += '{';
        for (size_t j = 0; j < a.size; ++j) {
          std::snprintf(buf, sizeof buf, j ? " %02x" : "%02x", kept[a.at + j]);
          s += buf;
        }
        s += '}';
        break;
    }
  }
  s += ')';
  const std::span<const Seen> looked = seen();
  for (size_t k = 0; k < looked.size(); ++k) {
    s += k ? ", " : " saw ";
    s += looked[k].field;
    s += ' ';
    // The shortest form that reads back as the same double.
    const auto r = std::to_chars(buf, buf + sizeof buf, looked[k].value);
    // to_chars writes no terminator, so r.ptr marks the end.
    s.append(buf, r.ptr);
  }
  return s;
}

}  // namespace host
