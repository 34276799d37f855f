// Shared fields of N_VERRE.
#pragma once
#include "link/fields.h"

namespace plc {
#include "N_VERRE.fields"
}  // namespace plc
