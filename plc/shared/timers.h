// The host timers, each named once with its number (timers.fields). A number
// outside the banks fails to compile; a number named twice fails the check
// below.
#pragma once
#include "link/fields.h"

namespace plc {
#include "timers.fields"

namespace timer_list {
#undef PLC_TIMER
#define PLC_TIMER(name, n) n,
inline constexpr unsigned kNumbers[] = {
#include "timers.fields"
};
#undef PLC_TIMER
#define PLC_TIMER(name, n) inline constexpr ::plc::Timer name = ::plc::make_timer(n);

template <size_t N>
consteval bool each_once(const unsigned (&numbers)[N]) {
  bool seen[kTimerCount] = {};
  for (unsigned n : numbers) {
    if (n >= kTimerCount || seen[n]) return false;
    seen[n] = true;
  }
  return true;
}
static_assert(each_once(kNumbers), "a timer number is named twice in timers.fields");
}  // namespace timer_list

}  // namespace plc
