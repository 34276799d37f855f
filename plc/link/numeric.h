// Conversions with one defined result for every input. Values converted to
// integers come from machine variables, screens and peers, so a NaN, an
// infinity or a value out of range must not be undefined behaviour: it gives
// what the 32-bit x86 truncating conversion gives (the "integer indefinite",
// the lowest value of the type), on every platform alike. Narrower targets
// take the low bits of the 32-bit result.
#pragma once
#include "types.h"

namespace plc {

// Double to 32-bit integer, truncated toward zero.
constexpr int32_t to_i32(double d) {
  if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;  // NaN too
  return static_cast<int32_t>(d);
}

// Double to 64-bit integer, truncated toward zero.
constexpr int64_t to_i64(double d) {
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
  if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
  // Beyond 2^31 a double holds an integer already; split it exactly so that
  // no 64-bit conversion routine of the compiler's run-time is needed.
  const bool neg = d < 0;
  double a = neg ? -d : d;
  const double hi = static_cast<double>(static_cast<uint32_t>(a / 4294967296.0));
  const double lo = a - hi * 4294967296.0;
  const uint64_t u = (static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32) |
                     static_cast<uint32_t>(lo);
  return neg ? static_cast<int64_t>(0 - u) : static_cast<int64_t>(u);
}

constexpr int16_t to_i16(double d) { return static_cast<int16_t>(to_i32(d)); }
constexpr uint16_t to_u16(double d) { return static_cast<uint16_t>(to_i32(d)); }
constexpr uint8_t to_u8(double d) { return static_cast<uint8_t>(to_i32(d)); }
constexpr uint32_t to_u32(double d) { return static_cast<uint32_t>(to_i64(d)); }
// Double to 16-bit integer, truncated toward zero and held within the 16-bit
// range: a count or a set-point that cannot wrap; a NaN gives 0.
constexpr int16_t sat_i16(double d) {
  if (!(d == d)) return 0;
  if (d > 32767.0) return 32767;
  if (d < -32768.0) return -32768;
  return to_i16(d);
}

// Integer division and remainder that never trap: a zero divisor gives 0,
// and the one overflowing quotient (lowest value / -1) wraps.
constexpr int32_t div_i32(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
  return a / b;
}
constexpr uint32_t div_u32(uint32_t a, uint32_t b) { return b == 0 ? 0 : a / b; }
constexpr uint32_t mod_u32(uint32_t a, uint32_t b) { return b == 0 ? 0 : a % b; }

// Neither a NaN nor an infinity.
constexpr bool is_finite(double d) { return __builtin_isfinite(d); }
// The magnitude and the square root of a double, computed inline (the
// library has no errno: a negative or NaN argument gives a NaN).
constexpr double magnitude(double d) { return __builtin_fabs(d); }
inline double square_root(double d) { return __builtin_sqrt(d); }

}  // namespace plc
