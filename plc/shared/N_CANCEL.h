// Shared fields of N_CANCEL.
#pragma once
#include "link/fields.h"

namespace plc {
#include "N_CANCEL.fields"
}  // namespace plc
