// Bit sets held in doubles. The operator screens of the machine line keep
// their window, key and status sets as doubles of up to 32 bits. A set is
// read by truncating the double toward zero to a 64-bit integer and keeping
// its low 32 bits; a bit is changed in that value and the unsigned result is
// stored back. So a set that the screen wrote as 1024.5 reads bit 10 and is
// stored back as 1024.0, -1.0 reads as all 32 bits set, and a NaN, an
// infinity or a value beyond 64 bits reads as the empty set (numeric.h).
// Shared by the library and the substitute host, so that both read a set the
// same way.
#pragma once
#include "numeric.h"

namespace plc::bitset {

inline constexpr unsigned kBits = 32;

// The bits of a set.
constexpr uint32_t bits(double set) { return to_u32(set); }

// Bit n of a set (bits 0 to 31; any other n is clear).
constexpr bool test(double set, unsigned n) { return n < kBits && ((bits(set) >> n) & 1u) != 0; }

// The set with bit n changed, as it is stored back: never negative, never
// above the largest unsigned 32-bit number, without a fraction.
constexpr double with(double set, unsigned n, bool on) {
  uint32_t b = bits(set);
  if (n < kBits) b = on ? (b | (1u << n)) : (b & ~(1u << n));
  return static_cast<double>(b);
}

// The set with the bits of mask replaced by those of value, stored back as
// with() stores it.
constexpr double with_bits(double set, uint32_t mask, uint32_t value) {
  return static_cast<double>((bits(set) & ~mask) | (value & mask));
}

// The set of bit n alone.
constexpr double only(unsigned n) { return n < kBits ? static_cast<double>(1u << n) : 0.0; }

}  // namespace plc::bitset
