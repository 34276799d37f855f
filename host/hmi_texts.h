// The HMI text slots that the PLC writes and reads (WrASWCSstr,
// RdASWCSstr), kept by the host across a reload of the library, and the
// name of the selected part program (GetPPSel), settable; written into the
// PLC's buffer as the longest path the CNC names (259 characters and a
// terminator) at most.
#pragma once
#include <map>
#include <string>

#include "peripheral.h"

namespace host {

class HmiTexts : public Peripheral {
 public:
  explicit HmiTexts(Host& host);

  std::map<int, std::string> slots;
  std::string program = "PEZZO.CNC";
  static constexpr size_t kProgramBuffer = 260;
};

}  // namespace host
