// Shared fields of N_XIN.
#pragma once
#include "link/fields.h"

namespace plc {
#include "N_XIN.fields"
}  // namespace plc
