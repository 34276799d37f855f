// Constants of the customer hooks that other tasks copy from: a machine
// builder who changes them changes every preset that copies them.
#pragma once
#include "types.h"

namespace plc {

// Sources of the input image presets: bit 0 of each is copied into an input,
// the whole word into an analogue input. Nothing writes them.
inline constexpr uint16_t FixToOne = 1;
inline constexpr uint16_t NotPresent = 0;

}  // namespace plc
