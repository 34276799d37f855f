// Shared fields of N_IOSIGNAL.
#pragma once
#include "link/fields.h"

namespace plc {
#include "N_IOSIGNAL.fields"
}  // namespace plc
