// Shared fields of ARETPLC.
#pragma once
#include "link/fields.h"

namespace plc {
#include "ARETPLC.fields"
}  // namespace plc
