/*
 * Plays the other side of a handshake held in numbered user words. after_scan() samples the
 * command word once, advances the heartbeat ring, the record request, the ready counters, the
 * pushed record, the reset answer and the error codes, and only then composes the status word from
 * their results. deliver() serves both requested and pushed records. The command number goes last
 * because it takes over word 43, which deliver() also writes.
 */
#include "cutdb_console.h"

#include <fstream>
#include <sstream>

#include "host.h"
#include "shared/DATI_PLC.h"

namespace host {

namespace {
// Status bits.
constexpr uint16_t kBusy = 1u << 1, kRecordReady = 1u << 6, kResetAck = 1u << 12, kPushed = 1u << 13,
                   kHeartbeat = 1u << 15;
// Error codes and their acknowledgements, by channel.
constexpr int kErrorWord[4] = {45, 46, 49, 50};
constexpr int kAckWord[4] = {25, 26, 29, 30};
}  // namespace

// Parses into a local record, so out is left alone when the file cannot be opened; lines with an
// unknown keyword are skipped.
bool CutDbConsole::load(const std::string& sandbox_path, Record& out) const {
  std::ifstream in(host_.files.sandbox() / sandbox_path);
  if (!in) return false;
  Record r;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string what;
    if (!(s >> what) || what[0] == '#') continue;
    if (what == "process") s >> r.process;
    else if (what == "number") s >> r.number;
    else if (what == "type") s >> r.type;
    else if (what == "f") {
      int n = 0;
      double v = 0;
      if (s >> n >> v) r.fields[n] = v;
    }
  }
  out = r;
  return true;
}

void CutDbConsole::deliver(const Record& r) {
  auto& v = host_.vars;
  v.user_words[42] = r.process;
  v.user_words[43] = static_cast<int16_t>(r.number);
  v.user_words[51] = static_cast<int16_t>(r.type);
  // Doubles that the record does not name keep their present values.
  for (const auto& [n, value] : r.fields) v.user_doubles[n] = value;
}

void CutDbConsole::after_scan() {
  if (!present) return;
  if (!started_) {
    const bool enable = host_.get(plc::CutDbEnable), with_console = host_.get(plc::CutDbWithConsole);
    // Latches: once started, later changes of the enable bits no longer matter.
    started_ = (enable && !with_console) || (with_console && host_.count("IOPLCRunFileExeEx") > 0);
    if (!started_) return;
  }
  if (silent) return;  // its words stay as they were
  auto& v = host_.vars;
  auto word = [&](int n) -> uint16_t {
    auto it = v.user_words.find(n);
    return it == v.user_words.end() ? 0 : static_cast<uint16_t>(it->second);
  };
  const uint16_t command = word(20);

  // The heartbeat.
  const uint64_t late = static_cast<uint64_t>(latency < 1 ? 1 : latency > 64 ? 64 : latency);
  heartbeat_[beats_ % 64] = (command & kHeartbeat) != 0;
  ++beats_;
  // With latency 1 this is the bit stored just above; with latency 3 and beats_ at 10 it is slot
  // 7, stored two scans earlier. At 64 it is the oldest slot, which the next scan overwrites.
  if (beats_ >= late) hb_ = heartbeat_[(beats_ - late) % 64];

  // The record request.
  const bool asked = (command & kRecordReady) != 0;
  switch (state_) {
    case State::Idle:
      if (asked && !always_busy) {
        requested_process_ = static_cast<int16_t>(word(22));
        if (requested_process_ == 1 || requested_process_ == 2) {
          ready_now_ &= static_cast<uint16_t>(~(1u << (requested_process_ - 1)));
          // Cancels a return still pending from an earlier request, which would otherwise raise
          // the bit in the middle of this one.
          ready_left_[requested_process_ - 1] = 0;
        }
        busy_left_ = busy_scans;
        state_ = State::Busy;
      }
      break;
    case State::Busy:
      if (!asked) {
        state_ = State::Idle;
        break;
      }
      // A busy_scans of 2 waits one scan at 1 and delivers on the next; 0 and 1 both deliver on
      // the first scan after the request.
      if (busy_left_ > 0 && --busy_left_ > 0) break;
      {
        // The number is read only now, while the process was fixed when the request came.
        const int number = word(23);
        auto it = records.find({requested_process_, number});
        Record r = it != records.end() ? it->second : Record{static_cast<int16_t>(requested_process_),
                                                            static_cast<uint16_t>(number), type, {}};
        if (wrong_process) r.process = static_cast<int16_t>(r.process + 1);
        deliver(r);
        if (delivered.size() >= 512) delivered.erase(delivered.begin(), delivered.end() - 256);
        delivered.push_back(r);
      }
      state_ = State::Delivered;
      break;
    case State::Delivered:
      if (!asked) {
        if (requested_process_ == 1 || requested_process_ == 2)
          ready_left_[requested_process_ - 1] = ready_scans < 1 ? 1 : ready_scans;
        state_ = State::Idle;
      }
      break;
  }
  // A count set above already drops by one here: ready_scans 2 gives 1 now and restores the bit
  // after the next scan.
  for (int k = 0; k < 2; ++k)
    if (ready_left_[k] > 0 && --ready_left_[k] == 0) ready_now_ |= static_cast<uint16_t>(1u << k);

  // A pushed record, until the PLC has taken it.
  if (pushed_ && !pushing_) {
    deliver(*pushed_);
    pushing_ = true;
  } else if (pushing_ && (command & kPushed) != 0) {
    pushing_ = false;
    pushed_.reset();
  }

  // The reset request.
  reset_ack_ = (command & (1u << 12)) != 0;

  // Error codes.
  for (int k = 0; k < 4; ++k) {
    if (!sticky_errors && errors_[k] != 0 && static_cast<int16_t>(word(kAckWord[k])) == errors_[k]) errors_[k] = 0;
    v.user_words[kErrorWord[k]] = errors_[k];
  }

  uint16_t s = status;
  if (hb_) s |= kHeartbeat;
  if (always_busy || state_ == State::Busy) s |= kBusy;
  if (state_ == State::Delivered) s |= kRecordReady;
  if (reset_ack_) s |= kResetAck;
  if (pushing_) s |= kPushed;
  v.user_words[40] = static_cast<int16_t>(s);
  // Only bits 0 and 1 are masked: ready 7 with ready_now_ 2 gives 6.
  v.user_words[44] = static_cast<int16_t>(ready & (~3u | ready_now_));

  // A command number for the power source, in place of a record number,
  // withdrawn once the PLC echoes it (user word 23).
  if (command_number != 0) {
    if (word(23) == command_number) {
      v.user_words[43] = 0;
      command_number = 0;
    } else {
      v.user_words[43] = static_cast<int16_t>(command_number);
    }
  }
}

}  // namespace host
