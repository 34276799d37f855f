// Shared fields of _synvis_dat.
#pragma once
#include "link/fields.h"

namespace plc {
#include "synvis_dat.fields"
}  // namespace plc
