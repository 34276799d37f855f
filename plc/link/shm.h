// Access to shared memory through the field constants. Words are 16-bit
// little-endian, doubles 8-byte IEEE; nothing relies on alignment. A bit is
// changed by a read-modify-write of its own byte, which leaves every other bit
// of its word as it was.
#pragma once
#include "bytes.h"
#include "fields.h"
#include "numeric.h"

namespace plc {

// Base of each area, set by the binding.
extern uint8_t* g_area[kAreaCount];

inline uint8_t* area_base(Area a) { return g_area[static_cast<int>(a)]; }
inline uint8_t* at(Area a, uint32_t offset) { return area_base(a) + offset; }

template <class F>
inline auto get(F f) {
  return bytes::read(area_base(f.area), f);
}
template <class F, class V>
inline void set(F f, V v) {
  bytes::write(area_base(f.area), f, v);
}

// Rung idioms.
// Latch: bit := set-condition OR (bit AND NOT reset-condition).
inline void latch(Bit f, bool set_condition, bool reset_condition) {
  set(f, set_condition || (get(f) && !reset_condition));
}
// Edge with a memory bit in shared memory: true for one scan when the input
// rises; the memory takes the input after the edge is formed.
inline bool edge(bool input, Bit memory) {
  const bool e = input && !get(memory);
  set(memory, input);
  return e;
}
// Edge with a memory of the task's own (a static of its file).
inline bool edge(bool input, bool& memory) {
  const bool e = input && !memory;
  memory = input;
  return e;
}

}  // namespace plc
