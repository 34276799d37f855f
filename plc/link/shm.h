// Access to shared memory through the field constants. Words are 16-bit
// little-endian, doubles 8-byte IEEE; nothing relies on alignment. A bit is
// changed by a read-modify-write of its own byte, which leaves every other bit
// of its word as it was.
//
// set() is the one way to write a field, and it takes only the field's own
// type: a bool (or another bit) for a bit; for an integer field a value of
// exactly its type, another field of that type, or a constant that fits it
// (a constant that does not fit fails to compile); for a double any number
// of up to 32 bits. A double reaches an integer field only through the
// conversions of numeric.h, and a bool only a bit.
#pragma once
#include "bytes.h"
#include "fields.h"
#include "numeric.h"

namespace plc {

// Base of each area, set by the binding.
extern uint8_t* g_area[kAreaCount];

inline uint8_t* area_base(Area a) { return g_area[static_cast<int>(a)]; }
inline uint8_t* at(Area a, uint32_t offset) { return area_base(a) + offset; }

// A field's value now. Inside an expression a field reads as its value by
// itself; get() is for where the value's type must be deduced.
inline bool get(Bit f) { return bytes::read(area_base(f.area), f); }
template <class T>
inline T get(Value<T> f) {
  return bytes::read(area_base(f.area), f);
}
inline Bit::operator bool() const { return get(*this); }
template <class T>
inline Value<T>::operator T() const {
  return get(*this);
}

// Where a field lies, for a host service that writes it in place.
template <class T>
inline void* address_of(Value<T> f) {
  return at(f.area, f.offset);
}

namespace checked {

template <class A, class B> inline constexpr bool same = false;
template <class A> inline constexpr bool same<A, A> = true;
template <class T> struct Identity { using type = T; };

template <class T> inline constexpr bool integer = false;
template <> inline constexpr bool integer<signed char> = true;
template <> inline constexpr bool integer<unsigned char> = true;
template <> inline constexpr bool integer<char> = true;
template <> inline constexpr bool integer<short> = true;
template <> inline constexpr bool integer<unsigned short> = true;
template <> inline constexpr bool integer<int> = true;
template <> inline constexpr bool integer<unsigned> = true;
template <> inline constexpr bool integer<long> = true;
template <> inline constexpr bool integer<unsigned long> = true;
template <> inline constexpr bool integer<long long> = true;
template <> inline constexpr bool integer<unsigned long long> = true;

template <class T> constexpr bool is_signed() { return static_cast<T>(-1) < static_cast<T>(0); }
template <class T> constexpr long long lowest() {
  return is_signed<T>() ? -(1ll << (8 * sizeof(T) - 1)) : 0;
}
template <class T> constexpr unsigned long long highest() {
  return is_signed<T>() ? (1ull << (8 * sizeof(T) - 1)) - 1 : ~0ull >> (64 - 8 * sizeof(T));
}
template <class T, class I> constexpr bool fits(I i) {
  if constexpr (is_signed<I>()) {
    const long long v = i;
    return v >= lowest<T>() && (v < 0 || static_cast<unsigned long long>(v) <= highest<T>());
  } else {
    return static_cast<unsigned long long>(i) <= highest<T>();
  }
}

// Named in the compiler's message when a constant does not fit its field.
void constant_does_not_fit_the_field();

// A constant written into an integer field: checked when it is compiled.
template <class T>
struct Constant {
  T value;
  template <class I>
    requires(integer<T> && integer<I>)
  consteval Constant(I i) : value(static_cast<T>(i)) {
    if (!fits<T>(i)) constant_does_not_fit_the_field();
  }
};

// What a double field takes: numbers of up to 32 bits, which it holds
// exactly, as values or as fields.
template <class V>
inline constexpr bool exact_number = same<V, double> || same<V, float> || (integer<V> && sizeof(V) <= 4);
template <class V> inline constexpr bool exact_in_double = exact_number<V>;
template <class T> inline constexpr bool exact_in_double<Value<T>> = exact_number<T>;

}  // namespace checked

inline void set(Bit f, bool v) { bytes::write(area_base(f.area), f, v); }
inline void set(Bit f, Bit v) { set(f, get(v)); }
// Only a bool or a bit reaches a bit.
template <class V>
void set(Bit, V) = delete;

template <class T, class V>
  requires(!checked::same<T, double> && (checked::same<V, T> || checked::same<V, Value<T>>))
inline void set(Value<T> f, V v) {
  bytes::write(area_base(f.area), f, static_cast<T>(v));
}
template <class T>
  requires(!checked::same<T, double>)
inline void set(Value<T> f, typename checked::Identity<checked::Constant<T>>::type c) {
  bytes::write(area_base(f.area), f, c.value);
}
template <class V>
  requires checked::exact_in_double<V>
inline void set(Double f, V v) {
  bytes::write(area_base(f.area), f, static_cast<double>(v));
}

// Rung idioms.
// Latch: bit := set-condition OR (bit AND NOT reset-condition).
inline void latch(Bit f, bool set_condition, bool reset_condition) {
  set(f, set_condition || (f && !reset_condition));
}
// Edge with a memory bit in shared memory: true for one scan when the input
// rises; the memory takes the input after the edge is formed.
inline bool edge(bool input, Bit memory) {
  const bool e = input && !memory;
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
