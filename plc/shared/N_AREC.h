// Shared fields of N_AREC.
#pragma once
#include "link/fields.h"

namespace plc {
#include "N_AREC.fields"
}  // namespace plc
