// The EL6692 bridge terminal to the PLC of a second machine on the track:
// thirteen doubles each way, served by device number. The other side is
// either a peer model that applies the same rules as this side's PLC (the
// heartbeat, the echo of a data request), with its own status bits and
// limit, or the bridge of another host, wired to this one.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "peripheral.h"

namespace host {

class Bridge : public Peripheral {
 public:
  static constexpr int kValues = 13;
  explicit Bridge(Host& host);

  uint16_t device = 0;             // the terminal's device number; calls for another fail
  std::array<double, kValues> sent{};      // what the library last wrote
  std::array<double, kValues> received{};  // what the library reads
  bool fail_reads = false;         // reads answer -1 and write nothing
  bool frozen = false;             // the other side stopped: what is received stays as it is

  // The peer model (on unless wired): its status bits other than those
  // the rules write (0, 1, 9, 10), its data request (bit 9, dropped when
  // echoed), its limit and values; a value it sends in place of the one
  // the model builds (not a number, infinite, huge).
  bool peer = true;
  uint32_t peer_status = 0;
  bool peer_request = false;
  double peer_limit = 0;
  std::map<int, double> peer_sends;

  // A scenario's setting of the peer (cnc peer ...): status MASK, request
  // 0|1, limit V, sends INDEX V, freeze, thaw, fail-reads 0|1.
  static bool check(const std::vector<std::string>& words);
  void apply(const std::vector<std::string>& words);

  // Two bridges wired together: each reads what the other last wrote.
  static void wire(Bridge& a, Bridge& b);

  void after_scan() override;

 private:
  Bridge* other_ = nullptr;
};

}  // namespace host
