// Field descriptors: every field of shared memory is named once, as a typed
// constant that carries its structure, its byte offset and, for a bit, its bit
// number in the 16-bit word at that offset. The descriptors hold no pointer,
// so the same definitions serve the library, the substitute host and the
// tools that name fields.
#pragma once
#include "types.h"

namespace plc {

enum class Area : uint8_t {
#define PLC_AREA(name, entry, bytes) name,
#include "areas.def"
#undef PLC_AREA
};

inline constexpr int kAreaCount = 0
#define PLC_AREA(name, entry, bytes) +1
#include "areas.def"
#undef PLC_AREA
    ;

// Offset-table entry of each area.
inline constexpr uint8_t kAreaEntry[kAreaCount] = {
#define PLC_AREA(name, entry, bytes) entry,
#include "areas.def"
#undef PLC_AREA
};

// Bytes that each area holds.
inline constexpr uint32_t kAreaSize[kAreaCount] = {
#define PLC_AREA(name, entry, bytes) bytes,
#include "areas.def"
#undef PLC_AREA
};

inline constexpr const char* kAreaName[kAreaCount] = {
#define PLC_AREA(name, entry, bytes) #name,
#include "areas.def"
#undef PLC_AREA
};

constexpr uint32_t area_size(Area a) { return kAreaSize[static_cast<int>(a)]; }

// Bit k of the word at offset o: bit k mod 8 of byte o + k div 8.
// Inside an expression a bit reads as its value now, so that a rung reads
// as its logic: set(TaglioOn, StrobeFunzione && !CncFermo). The reading is
// defined with the access to shared memory (shm.h), in the library only.
struct Bit {
  using type = bool;
  Area area;
  uint32_t offset;
  uint8_t bit;
  constexpr uint32_t byte() const { return offset + bit / 8u; }
  constexpr uint8_t mask() const { return static_cast<uint8_t>(1u << (bit % 8u)); }
  inline operator bool() const;
};

// A value of type T at a byte offset (little-endian, no alignment assumed).
// T is an integer type, double, or the enumeration of a step sequence; inside
// an expression the field reads as its value now, as a bit does.
template <class T>
struct Value {
  using type = T;
  Area area;
  uint32_t offset;
  inline operator T() const;
};

using Byte = Value<uint8_t>;
using SByte = Value<int8_t>;
using Word = Value<int16_t>;
using UWord = Value<uint16_t>;
using DWord = Value<uint32_t>;
using Long = Value<int32_t>;
using Double = Value<double>;

// Compile-time checks of a field against its structure: a field that fails
// one names one of these functions in the compiler's message.
void bit_number_is_not_0_to_15();
void field_lies_outside_its_structure();

consteval Bit make_bit(Area a, uint32_t offset, unsigned bit) {
  if (bit > 15u) bit_number_is_not_0_to_15();
  if (offset + 2u > area_size(a)) field_lies_outside_its_structure();
  return Bit{a, offset, static_cast<uint8_t>(bit)};
}

template <class T>
consteval Value<T> make_value(Area a, uint32_t offset) {
  if (offset + sizeof(T) > area_size(a)) field_lies_outside_its_structure();
  return Value<T>{a, offset};
}

// Machine variable V[n]: the double at byte 8n of N_VERRE.
consteval Double make_var(uint32_t n) { return make_value<double>(Area::N_VERRE, 8u * n); }

// A bit of a named word or byte: a view of the same place.
template <class T>
consteval Bit make_bit_of(Value<T> word, unsigned bit) {
  if (bit >= 8u * sizeof(T)) bit_number_is_not_0_to_15();
  return make_bit(word.area, word.offset, bit);
}

// Bit n of a word or byte, for a bit number known only at run time (below
// the width of the field).
template <class T>
constexpr Bit bit_of(Value<T> word, unsigned n) {
  return Bit{word.area, word.offset, static_cast<uint8_t>(n)};
}

// A step of a step sequence: one byte whose values are the named steps of
// the enumeration S (0 = idle). Any byte value is a valid S, so a step number
// that no step handles is read without harm and does nothing.
template <class S>
consteval Value<S> make_step(Area a, uint32_t offset) {
  static_assert(sizeof(S) == 1, "a step is one byte");
  return make_value<S>(a, offset);
}

// A byte field read as the steps of S: a step byte declared as a plain byte
// (in a shared list, or because two step sequences read it, each with steps
// of its own).
template <class S>
consteval Value<S> make_step_of(Byte b) {
  return make_step<S>(b.area, b.offset);
}

// A host timer, by its number in the banks (0 to 95).
struct Timer {
  uint8_t number;
};
inline constexpr unsigned kTimerCount = 96;
void timer_number_is_outside_the_banks();
consteval Timer make_timer(unsigned n) {
  if (n >= kTimerCount) timer_number_is_outside_the_banks();
  return Timer{static_cast<uint8_t>(n)};
}

}  // namespace plc

// The declaring form of the field lists (*.fields). A list file holds only
// these lines; the field registry of the tools includes the same files with
// other definitions of the macros.
#define PLC_BIT(name, area, offset, bit) \
  inline constexpr ::plc::Bit name = ::plc::make_bit(::plc::Area::area, offset, bit);
#define PLC_BYTE(name, area, offset) \
  inline constexpr ::plc::Byte name = ::plc::make_value<uint8_t>(::plc::Area::area, offset);
#define PLC_SBYTE(name, area, offset) \
  inline constexpr ::plc::SByte name = ::plc::make_value<int8_t>(::plc::Area::area, offset);
#define PLC_WORD(name, area, offset) \
  inline constexpr ::plc::Word name = ::plc::make_value<int16_t>(::plc::Area::area, offset);
#define PLC_UWORD(name, area, offset) \
  inline constexpr ::plc::UWord name = ::plc::make_value<uint16_t>(::plc::Area::area, offset);
#define PLC_DWORD(name, area, offset) \
  inline constexpr ::plc::DWord name = ::plc::make_value<uint32_t>(::plc::Area::area, offset);
#define PLC_LONG(name, area, offset) \
  inline constexpr ::plc::Long name = ::plc::make_value<int32_t>(::plc::Area::area, offset);
#define PLC_DOUBLE(name, area, offset) \
  inline constexpr ::plc::Double name = ::plc::make_value<double>(::plc::Area::area, offset);
#define PLC_VAR(name, n) inline constexpr ::plc::Double name = ::plc::make_var(n);
// A bit of a named word (a view of the same place), and a second name that
// the machine's documentation gives to a place already named.
#define PLC_BIT_OF(name, word, bit) inline constexpr ::plc::Bit name = ::plc::make_bit_of(word, bit);
#define PLC_ALIAS(name, other) inline constexpr auto name = other;
// A step byte whose values are the steps of the enumeration `steps`.
#define PLC_STEP(name, steps, area, offset) \
  inline constexpr ::plc::Value<steps> name = ::plc::make_step<steps>(::plc::Area::area, offset);
// A host timer by name (timers.fields).
#define PLC_TIMER(name, n) inline constexpr ::plc::Timer name = ::plc::make_timer(n);
