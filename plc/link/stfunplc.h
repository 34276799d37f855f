// The host function table and the forwarding functions. The tasks never call
// a slot themselves: each service they use has a forwarding function of the
// same name and signature, which widens the arguments the way the host's
// 32-bit calling convention passes them, calls its own slot of F and hands
// the result back.
#pragma once
#include "types.h"

namespace plc {

inline constexpr int kSlotCount = 835;

using HostFunction = void (*)();

// The library's copy of the host table, filled once by the binding.
struct StFunPlc {
  HostFunction slot[kSlotCount];
};
extern StFunPlc F;

// Slot numbers by name.
enum Slot : uint16_t {
#define PLC_SLOT(n, name) slot_##name = n,
#define PLC_SLOT_UNNAMED(n)
#include "slots.def"
#undef PLC_SLOT
#undef PLC_SLOT_UNNAMED
};

// Records that cross the host interface by reference or by value.
struct StCeboraHQCRxData {
  uint8_t bytes[20];
};
struct StCeboraHQCTxData {
  uint8_t bytes[24];
};
// The host's axis-information record; the tasks read a few words of it, the
// rest is the host's.
struct StCncAxisInfo {
  uint8_t bytes[64];
};

// How a value of each type of a signature is passed to the host: every
// argument occupies at least 32 bits.
template <class T> struct Wide { using type = T; };
template <> struct Wide<unsigned short> { using type = uint32_t; };
template <> struct Wide<unsigned char> { using type = uint32_t; };
template <> struct Wide<short> { using type = int32_t; };
template <> struct Wide<char> { using type = int32_t; };
template <> struct Wide<signed char> { using type = int32_t; };
template <> struct Wide<bool> { using type = int32_t; };
template <class T> struct Wide<T&> { using type = T*; };
template <> struct Wide<void> { using type = void; };
template <class T> using wide_t = typename Wide<T>::type;

template <class T> constexpr wide_t<T> widen(T v) { return static_cast<wide_t<T>>(v); }
template <> constexpr int32_t widen<bool>(bool v) { return v ? 1 : 0; }

// The caller takes the low bits of a narrow integer result; a bool result is
// the low byte, turned into 0 or 1.
template <class R> constexpr R narrow(wide_t<R> r) { return static_cast<R>(r); }
template <> constexpr bool narrow<bool>(int32_t r) { return (r & 0xff) != 0; }

// A reference is passed as the address of its object.
template <class A> struct Pass {
  static constexpr wide_t<A> on(A a) { return widen<A>(a); }
};
template <class T> struct Pass<T&> {
  static constexpr T* on(T& a) { return &a; }
};

template <uint16_t S, class Sig> struct Forward;
template <uint16_t S, class R, class... A> struct Forward<S, R(A...)> {
  using Host = wide_t<R> (*)(wide_t<A>...);
  static R call(A... a) {
    const Host fn = reinterpret_cast<Host>(F.slot[S]);
    if constexpr (__is_same(R, void)) fn(Pass<A>::on(a)...);
    else return narrow<R>(fn(Pass<A>::on(a)...));
  }
};
// The forwarding functions.
#define PLC_SERVICE(result, name, ...) \
  inline constexpr auto& name = Forward<slot_##name, result(__VA_ARGS__)>::call;
#include "services.def"
#undef PLC_SERVICE

}  // namespace plc
