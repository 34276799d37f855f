// The CNC's two axis-compensation files: open_CorrFile asks for a switch,
// get_CorrFileCode tells how it goes (-1 while the CNC works on it, then 0
// or an error code), get_CorrFileNumber the file in use. The file in use is
// the CNC's own, kept across a reload of the library.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>

#include "peripheral.h"

namespace host {

class CorrFiles : public Peripheral {
 public:
  explicit CorrFiles(Host& host);

  std::deque<int16_t> open_results;  // next answers of open_CorrFile (0 taken, 1 refused, other: not now); 0 when none is left
  int working_scans = 2;             // scans on which the code reads -1 after a switch is taken
  int16_t code = 0;                  // the code once the switch has ended (0 done, else an error)
  std::optional<uint16_t> wrong_number;  // the number answered instead of the file switched to
  uint16_t number = 0;               // the file in use
  int opens = 0;                     // switches taken

  void after_scan() override;

 private:
  int working_ = 0;        // scans the switch still works
  uint16_t switching_ = 0; // the file being switched to
  bool ended_ = true;      // no switch under way
  int16_t last_code_ = 0;  // the code of the last switch
};

}  // namespace host
