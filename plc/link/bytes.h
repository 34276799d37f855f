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
inline uint8_t read(const uint8_t* area, Byte f) { return area[f.offset]; }
inline void write(uint8_t* area, Byte f, uint8_t v) { area[f.offset] = v; }
inline int8_t read(const uint8_t* area, SByte f) { return static_cast<int8_t>(area[f.offset]); }
inline void write(uint8_t* area, SByte f, int8_t v) { area[f.offset] = static_cast<uint8_t>(v); }
inline int16_t read(const uint8_t* area, Word f) { return static_cast<int16_t>(load16(area + f.offset)); }
inline void write(uint8_t* area, Word f, int16_t v) { store16(area + f.offset, static_cast<uint16_t>(v)); }
inline uint16_t read(const uint8_t* area, UWord f) { return load16(area + f.offset); }
inline void write(uint8_t* area, UWord f, uint16_t v) { store16(area + f.offset, v); }
inline uint32_t read(const uint8_t* area, DWord f) { return load32(area + f.offset); }
inline void write(uint8_t* area, DWord f, uint32_t v) { store32(area + f.offset, v); }
inline double read(const uint8_t* area, Double f) {
  return __builtin_bit_cast(double, load64(area + f.offset));
}
inline void write(uint8_t* area, Double f, double v) {
  store64(area + f.offset, __builtin_bit_cast(uint64_t, v));
}

}  // namespace plc::bytes
