// Fixed-width types of the host interface. The library is freestanding: only
// the compiler's own headers are used.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace plc {

// The host's "long" is 32 bits on both platforms the library is built for.
using long32 = int32_t;
using ulong32 = uint32_t;

}  // namespace plc
