// Shared fields of N_VISPLC.
#pragma once
#include "link/fields.h"

namespace plc {
#include "N_VISPLC.fields"
}  // namespace plc
