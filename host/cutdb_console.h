// The console program of the cut database, as it answers the PLC through the
// user words and doubles (the words and doubles of `vars`). It plays once
// its program has been started (IOPLCRunFileExeEx, while CutDbWithConsole is
// set), or at once while the link runs on CutDbEnable alone; until then it
// writes nothing, and a test may write the user variables itself.
//
// After each scan it reads the command words the PLC wrote and writes its
// status for the next scan:
// - the heartbeat: status bit 15 follows command bit 15, `latency` scans late;
// - a record request (command bit 6): busy (status bit 1) for `busy_scans`,
//   then the record of the process and number asked (user words 22 and 23)
//   delivered with status bit 6, withdrawn when command bit 6 drops; the
//   ready bit of the torch's power source (word 44) is dropped from the
//   request until `ready_scans` after the withdrawal;
// - a pushed record with status bit 13, until the PLC echoes it (command bit
//   13);
// - the reset request (command bit 12) answered with status bit 12 while it
//   lasts;
// - an error code per channel (words 45, 46, 49, 50) held until the PLC
//   acknowledges it (user words 25, 26, 29, 30), then cleared.
// - a command number (command_number) in word 43 until the PLC echoes it.
// Faults on request: a silent console (it answers nothing), always busy, records of the wrong
// process, error codes that never clear; odd field values go in a record.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "peripheral.h"

namespace host {

class CutDbConsole : public Peripheral {
 public:
  explicit CutDbConsole(Host& host) : Peripheral(host) {}

  struct Record {
    int16_t process = 1;           // 0 oxy-fuel, 1 torch 1, 2 torch 2, 5 waterjet
    uint16_t number = 0;
    uint16_t type = 1;             // user word 51: low byte the interface type; bits 14, 15
    std::map<int, double> fields;  // user doubles
  };

  bool present = true;  // false: no console program at all
  int latency = 1;      // scans before the heartbeat answer comes back (1 to 64)
  int busy_scans = 2;   // busy before a requested record is delivered
  int ready_scans = 2;  // the power source's ready bit comes back this many scans after the record
  uint16_t ready = 3;   // word 44 when no request drops a bit
  uint16_t status = 0;  // more status bits, as given (bit 14 is echoed by the PLC)
  // Faults.
  bool silent = false;       // answers nothing: its words stay as they are
  bool always_busy = false;  // busy bit 1 for ever
  bool wrong_process = false;  // requested records come with the process plus one
  bool sticky_errors = false;  // error codes stay after the acknowledgement
  // A command number delivered in user word 43 (below 10000, for the
  // XPR300), withdrawn once the PLC echoes it in user word 23; then 0.
  uint16_t command_number = 0;

  // Records by process and number; a request for a record not held gets an
  // empty record of that process and number with the type `type`.
  std::map<std::pair<int, int>, Record> records;
  uint16_t type = 1;
  void add(const Record& r) { records[{r.process, r.number}] = r; }
  // Pushes a record (status bit 13) from the next scan.
  void push(const Record& r) { pushed_ = r; }
  // The error code of a channel: 0 torch 1, 1 torch 2, 2 oxy-fuel, 3 waterjet.
  void error(int channel, int16_t code) { errors_[channel & 3] = code; }
  int16_t error_code(int channel) const { return errors_[channel & 3]; }

  std::vector<Record> delivered;  // records delivered on request, in order (the latest 256)

  // Reads a record from a text file of the sandbox: lines "process P",
  // "number N", "type T" and "f N VALUE"; false if the file cannot be read.
  bool load(const std::string& sandbox_path, Record& out) const;

  void after_scan() override;

 private:
  void deliver(const Record& r);
  bool started_ = false;
  bool heartbeat_[64] = {};  // command bit 15 of the latest scans, a ring
  uint64_t beats_ = 0;
  bool hb_ = false;
  enum class State { Idle, Busy, Delivered } state_ = State::Idle;
  int busy_left_ = 0;
  int requested_process_ = -1;
  int ready_left_[2] = {0, 0};
  uint16_t ready_now_ = 3;
  std::optional<Record> pushed_;
  bool pushing_ = false;
  bool reset_ack_ = false;
  int16_t errors_[4] = {0, 0, 0, 0};
};

}  // namespace host
