// The technologies that can be chosen: function 20 of the part program and
// the technology window of the machine-line screens choose only these.
#pragma once
#include "link/types.h"

namespace plc {

// Technology 1 to 7 while its process is fitted (6 and 7 on the same
// variable); any other number never.
bool tecnologia_selezionabile(int16_t tecnologia);

}  // namespace plc
