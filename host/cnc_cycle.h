// The CNC's own cycle, as the PLC drives it with keys and commands. Once a
// test or scenario switches it on, it acts on the keys that the keyboard
// takes from the key mailbox: 0x92 puts it into MDI and 0x91 out of it again
// (the other mode words back as they were), and the start key 0xb2 runs the
// line that qalcmd handed over in MDI, or in automatic the selected program:
// CicloAttivo and its working state (is_cnc_work) for run_us, then both
// drop. A CNC reset stops a run. Switched off, it writes nothing.
//
// Its services answer whether it is on or not: qalcmd records every line and
// answers from qalcmd_results, or, when none is left, 1 while ModoMdi is set
// and 0 otherwise (a line it takes in MDI is the one the next start runs);
// SaveProgramStatus and RestoreProgramStatus answer from their results, 0
// (done) when none is left; is_cnc_work answers 1 while a run lasts.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "peripheral.h"

namespace host {

class CncCycle : public Peripheral {
 public:
  explicit CncCycle(Host& host);

  bool on = false;
  int64_t run_us = 500000;  // how long a started line or program runs
  std::deque<int16_t> qalcmd_results, save_results, restore_results;
  // The lines handed over by qalcmd, in order: the latest of them (between
  // kKept and twice as many), so that a line refused on every scan does not
  // grow the host on a long run.
  std::vector<std::string> lines;
  static constexpr size_t kKept = 1024;

  // The results in turn of a service that answers from them; nullptr for
  // any other service.
  std::deque<int16_t>* results(const std::string& service);
  static bool answers_in_turn(const std::string& service);
  bool working() const { return run_scans_left_ > 0; }

  void after_scan() override;

 private:
  void take(uint8_t key);
  void stop();

  bool occupied_ = false;    // TastoOccupato as the last scan left it
  bool line_taken_ = false;  // a line accepted in MDI waits for the start key
  int64_t run_scans_left_ = 0;
  int16_t modes_[4] = {};    // the other mode words, kept while in MDI
};

}  // namespace host
