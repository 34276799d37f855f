// The Cebora HQC power sources on the EtherCAT network and the host's CoE
// transfers, as the host plays them once a test or scenario fits a source.
//
// A source is found by its node (CeboraHQC_GetIndex answers its handle, else
// -1). Its receive record: status byte 0 (bit 1 once the control word of its
// transmit record asked it to take the parameters over, bit 5 then, ready with
// them), the error code in byte 1 (cleared by control bit 11, the
// acknowledge), diagnosis byte 2 (bit 5 the parameters applied, after the
// take-over; bit 6 the arc, from control bit 0, the torch on), and the first
// of its eight values. Receive results may be scripted (then 0); the last
// transmit record is kept. The CoE objects 0x2800 to 0x2803 of each source
// are read, the download objects written are kept in order.
//
// CoE transfers (ECAT_Read, ECAT_Write): the command id is the caller's, by
// reference; -1 gets a new one. A transfer answers 1 (running) for `latency`
// scans, then 3 (done) or, while failures are asked for, -1; `never` keeps
// them running. ECAT_ResetChannel may be refused a number of times.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "peripheral.h"

namespace host {

class PowerSources : public Peripheral {
 public:
  explicit PowerSources(Host& host);

  struct Source {
    int16_t handle = 0;
    uint8_t error = 0;          // error code reported
    int16_t value0 = 0;         // the first of the eight receive values
    uint16_t machine_status = 0;  // object 0x2802
    uint32_t info[4] = {0x28000000, 0x28010000, 0, 0x28030000};  // objects 0x2800 to 0x2803
    std::deque<int16_t> rx_results;  // the next results of CeboraHQC_GetRxData; then 0
    std::vector<uint8_t> last_tx;    // the last transmit record
    int tx_count = 0;
    bool take_over = false;     // control bit 2 seen
    bool applied = false;       // the parameters taken over
    // The marking mode (bit 10 of transmit word 3): a change is taken over
    // `marking_delay` transmit records later, then reported in diagnosis
    // bit 10 with the parameters applied (status and diagnosis bit 5), which
    // drop while it changes; a source that never confirms takes the mode but
    // never reports its parameters applied.
    int marking_delay = 2;
    bool confirms = true;
    bool marking_asked = false;
    bool marking = false;       // diagnosis bit 10
    bool mode_applied = false;  // the parameters of the mode taken over
    int marking_left = -1;      // records until the mode asked is taken; -1 none
  };
  std::map<uint16_t, Source> sources;  // by node
  Source* at_node(uint16_t node);

  struct Write {
    int16_t id;
    uint16_t node, index, subindex, size;
    uint32_t value;  // the bytes sent, low byte first
  };
  // An XPR300 on the network, by node (XPR300_GetIndex answers its index,
  // else -1): the status word whose bits the test sets (0 arc OK, 2 and 5 a
  // record taken, 8 the contact, 10 a fault), the system information, the
  // arc voltage, the control word last written. Each service fails by
  // script (the next results, negative), leaving the word as it was. Its
  // mailbox object 0x3000: subindex 1 the command, 3 the argument, 1 into
  // 11 executes; subindices 13 to 18 then answer the results set for that
  // command. Executing 608 after 609 raises status bits 2 and 5.
  struct Xpr {
    int16_t index = 0;
    uint16_t status = 0;
    uint16_t info = 0;
    uint32_t arc = 0;
    uint16_t control = 0;
    int control_count = 0;
    std::map<std::string, std::deque<int16_t>> fails;  // by service: "index", "status", "info", "arc", "control"
    uint32_t command = 0, argument = 0;
    std::map<uint32_t, std::map<uint16_t, uint32_t>> results;  // by command, by subindex 13 to 18
    std::vector<std::pair<uint32_t, uint32_t>> executed;       // command and argument, in order
    bool after_609 = false;
  };
  std::map<uint16_t, Xpr> xprs;  // by node
  Xpr* xpr_at(uint16_t node);
  bool xpr_refresh = false;  // DATI_PLC word 0x21388 bit 12 set before each scan

  std::vector<Write> writes;   // every object written, in order
  int latency = 0;            // scans a transfer answers 1 before its result
  int fail = 0;               // the next transfers that end answer -1
  bool never = false;         // transfers never end
  bool sticky = false;        // a failed command id fails until ECAT_ResetChannel releases it
  int release_refusals = 0;   // the next ECAT_ResetChannel calls answer false
  int16_t next_id = 1;

  // A scenario's setting: "NODE fit", "NODE error CODE", "NODE rx RESULT",
  // "NODE status V", "NODE value V", "coe latency N", "coe fail N",
  // "coe never", "coe normal", "coe release-refuse N", "coe sticky",
  // "coe afresh", "user-double N V" (a user double of the console, as u_rdf
  // reads it), and for an XPR300: "xpr NODE fit", "xpr NODE status|info|arc
  // V", "xpr NODE fail SERVICE RESULT", "xpr NODE result COMMAND SUBINDEX V",
  // "xpr refresh 0|1", "xpr command N" (the console's command number).
  static bool check(const std::vector<std::string>& words);
  void apply(const std::vector<std::string>& words);
  void before_scan() override;

 private:
  static bool check_hqc(const std::vector<std::string>& words);
  static bool check_xpr(const std::vector<std::string>& words);
  void apply_xpr(const std::vector<std::string>& words);
  bool mailbox(bool write, uint16_t node, uint16_t subindex, uint32_t& value);
  std::set<int16_t> failed_;  // command ids that failed, while sticky
  // A transfer in progress, by command id: the scans it has been asked.
  std::map<int16_t, int> running_;
  int transfer(const Call& c);
};

}  // namespace host
