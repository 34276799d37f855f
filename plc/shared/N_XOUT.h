// Shared fields of N_XOUT.
#pragma once
#include "link/fields.h"

namespace plc {
#include "N_XOUT.fields"
}  // namespace plc
