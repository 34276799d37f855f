// The host's number formatting: _dtoa(value, width, decimals, buffer) writes
// the value rounded to the decimals, right-aligned in the width, or its full
// text when that is wider, and answers the buffer; atof and itoa as the C
// library does them.
#pragma once
#include "peripheral.h"

namespace host {

class Numbers : public Peripheral {
 public:
  explicit Numbers(Host& host);
};

}  // namespace host
