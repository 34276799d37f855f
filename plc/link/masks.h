// Masks of the bits of a 16-bit flag word, for tables that list bits as the
// machine's documentation does: bit(5) | bits(7, 15).
#pragma once
#include "types.h"

namespace plc::mask {

// Bit b (0 to 15).
constexpr uint16_t bit(unsigned b) { return static_cast<uint16_t>(1u << b); }
// Bits first to last (0 <= first <= last <= 15).
constexpr uint16_t bits(unsigned first, unsigned last) {
  return static_cast<uint16_t>((0xffffu >> (15 - last)) & (0xffffu << first));
}

// Bit n (0 to 15) of a word's value.
constexpr bool has(uint16_t word, unsigned n) { return ((word >> n) & 1u) != 0; }
// Bit n (0 to 31) of a double word's value.
constexpr bool has32(uint32_t value, unsigned n) { return n < 32 && ((value >> n) & 1u) != 0; }

}  // namespace plc::mask
