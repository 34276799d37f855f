/*
 * Looks up parts of a recorded call and prints it as one line. Lookups have a fallback instead of
 * failing: text() gives an empty string for an absent argument, and saw() gives NaN for a field
 * not looked at.
 */
#include "calls.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace host {

const std::string& Call::text(size_t k) const {
  static const std::string empty;
  return k < args.size() ? args[k].text : empty;
}

double Call::saw(const std::string& field) const {
  // The first match wins when a service looked at the same field twice.
  for (const Seen& x : seen)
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
      // Seventeen significant digits tell any two doubles apart, so 0.1 prints as
      // 0.10000000000000001.
      case Arg::Real: std::snprintf(buf, sizeof buf, "%.17g", a.d); s += buf; break;
      case Arg::Pointer: s += a.p ? "&" : "null"; break;
      case Arg::Text: s += a.p ? '"' + a.text + '"' : std::string("null"); break;
      case Arg::Bytes:
        s += '{';
        for (size_t j = 0; j < a.bytes.size(); ++j) {
          std::snprintf(buf, sizeof buf, j ? " %02x" : "%02x", a.bytes[j]);
          s += buf;
        }
        s += '}';
        break;
    }
  }
  s += ')';
  for (size_t k = 0; k < seen.size(); ++k) {
    s += k ? ", " : " saw ";
    s += seen[k].field;
    s += ' ';
    // The shortest form that reads back as the same double.
    const auto r = std::to_chars(buf, buf + sizeof buf, seen[k].value);
    // to_chars writes no terminating zero, so the text ends at r.ptr.
    s.append(buf, r.ptr);
  }
  return s;
}

}  // namespace host
