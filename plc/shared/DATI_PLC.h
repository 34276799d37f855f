// Shared fields of DATI_PLC.
#pragma once
#include "link/fields.h"

namespace plc {
#include "DATI_PLC.fields"
}  // namespace plc
