/*
 * Imitates the machine's cycle control as the PLC sees it. The service handlers answer calls and
 * note an accepted MDI line in line_taken_; after_scan() then ages a running cycle and passes a
 * newly taken key to take(). take() changes the mode words and starts runs, and stop() ends them.
 */
#include "cnc_cycle.h"

#include <algorithm>
#include <iterator>

#include "host.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"

namespace host {

namespace {

// The mode words that MDI replaces.
const plc::Word kOtherModes[] = {plc::ModoAutomatico, plc::ModoManuale, plc::ModoRiposizionamento,
                                 plc::ModoAzzeramento};

}  // namespace

CncCycle::CncCycle(Host& host) : Peripheral(host) {
  serve("qalcmd", [this](const Call& c) {
    // At 2048 lines the oldest 1024 go at once, before the new line is added.
    if (lines.size() >= 2 * kKept) lines.erase(lines.begin(), lines.end() - kKept);
    lines.push_back(c.text(0));
    const bool mdi = host_.get(plc::ModoMdi) != 0;
    const int16_t r = next_result(qalcmd_results, mdi ? 1 : 0);
    if (r == 1 && mdi) line_taken_ = true;
    return reply(r);
  });
  serve("SaveProgramStatus", [this](const Call&) { return reply(next_result(save_results, 0)); });
  serve("RestoreProgramStatus", [this](const Call&) { return reply(next_result(restore_results, 0)); });
  serve("is_cnc_work", [this](const Call&) { return reply(working() ? 1 : 0); });
}

bool CncCycle::answers_in_turn(const std::string& service) {
  return service == "qalcmd" || service == "SaveProgramStatus" || service == "RestoreProgramStatus";
}

std::deque<int16_t>* CncCycle::results(const std::string& service) {
  if (service == "qalcmd") return &qalcmd_results;
  if (service == "SaveProgramStatus") return &save_results;
  if (service == "RestoreProgramStatus") return &restore_results;
  return nullptr;
}

void CncCycle::stop() {
  run_scans_left_ = 0;
  host_.set(plc::CicloAttivo, int16_t{0});
}

void CncCycle::take(uint8_t key) {
  const bool mdi = host_.get(plc::ModoMdi) != 0;
  switch (key) {
    case 0x92:
      // A second 0x92 must not save the words again: the zeroed words would overwrite the kept
      // modes.
      if (mdi) break;
      for (size_t k = 0; k < std::size(kOtherModes); ++k) {
        modes_[k] = host_.get(kOtherModes[k]);
        host_.set(kOtherModes[k], int16_t{0});
      }
      host_.set(plc::ModoMdi, int16_t{1});
      break;
    case 0x91:
      if (!mdi) break;
      host_.set(plc::ModoMdi, int16_t{0});
      for (size_t k = 0; k < std::size(kOtherModes); ++k) host_.set(kOtherModes[k], modes_[k]);
      line_taken_ = false;
      break;
    case 0xb2:
      if (working() || !((mdi && line_taken_) || host_.get(plc::ModoAutomatico) != 0)) break;
      line_taken_ = false;
      // Rounds up to whole scans: 500000 us at a 300000 us period gives 799999 / 300000 = 2, and a
      // run_us of 0 still runs one scan.
      run_scans_left_ = std::max<int64_t>(1, (run_us + host_.clock.period_us() - 1) / host_.clock.period_us());
      host_.set(plc::CicloAttivo, int16_t{1});
      break;
  }
}

// A run lasts its scans; then the keys the keyboard took after this scan.
void CncCycle::after_scan() {
  const bool occupied = host_.get(plc::TastoOccupato);
  // Only the rise counts. The previous state is kept even while switched off, so a key already
  // held at switch-on is not taken.
  const bool key_taken = occupied && !occupied_;
  occupied_ = occupied;
  if (!on) return;
  // Ages the run before take(), so a run started below keeps its full count for the scans that
  // follow.
  if (working() && (host_.get(plc::ResetCnc) != 0 || --run_scans_left_ == 0)) stop();
  if (key_taken) take(host_.get(plc::CodiceTasto));
}

}  // namespace host
