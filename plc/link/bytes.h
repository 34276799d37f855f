// Little-endian loads and stores at any byte address, and bit changes by a
// read-modify-write of the bit's own byte. Shared by the library and the
// substitute host, so that both read shared memory the same way.
#pragma once
#include "fields.h"

namespace plc::bytes {

inline uint16_t load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void store16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint32_t load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void store32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint64_t load64(const uint8_t* p) {
  return static_cast<uint64_t>(load32(p)) | static_cast<uint64_t>(load32(p + 4)) << 32;
}
inline void store64(uint8_t* p, uint64_t v) {
  store32(p, static_cast<uint32_t>(v));
  store32(p + 4, static_cast<uint32_t>(v >> 32));
}

// A field's value at the start of its structure.
inline bool read(const uint8_t* area, Bit f) { return (area[f.byte()] & f.mask()) != 0; }
inline void write(uint8_t* area, Bit f, bool v) {
  uint8_t& b = area[f.byte()];
  b = v ? static_cast<uint8_t>(b | f.mask()) : static_cast<uint8_t>(b & ~f.mask());
}

template <unsigned N> struct Raw;
template <> struct Raw<1> { using type = uint8_t; };
template <> struct Raw<2> { using type = uint16_t; };
template <> struct Raw<4> { using type = uint32_t; };
template <> struct Raw<8> { using type = uint64_t; };

template <class T>
inline T read(const uint8_t* area, Value<T> f) {
  const uint8_t* p = area + f.offset;
  if constexpr (sizeof(T) == 1) return __builtin_bit_cast(T, p[0]);
  else if constexpr (sizeof(T) == 2) return __builtin_bit_cast(T, load16(p));
  else if constexpr (sizeof(T) == 4) return __builtin_bit_cast(T, load32(p));
  else return __builtin_bit_cast(T, load64(p));
}
template <class T> struct Same { using type = T; };
// The value is converted to the field's type (not deduced from it).
template <class T>
inline void write(uint8_t* area, Value<T> f, typename Same<T>::type v) {
  uint8_t* p = area + f.offset;
  const auto raw = __builtin_bit_cast(typename Raw<sizeof(T)>::type, v);
  if constexpr (sizeof(T) == 1) p[0] = raw;
  else if constexpr (sizeof(T) == 2) store16(p, raw);
  else if constexpr (sizeof(T) == 4) store32(p, raw);
  else store64(p, raw);
}

}  // namespace plc::bytes
