// Shared fields of _syn_dat.
#pragma once
#include "link/fields.h"

namespace plc {
#include "syn_dat.fields"
}  // namespace plc
