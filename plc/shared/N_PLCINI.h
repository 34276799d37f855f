// Shared fields of N_PLCINI.
#pragma once
#include "link/fields.h"

namespace plc {
#include "N_PLCINI.fields"
}  // namespace plc
