#include "station.h"

#include "host.h"
#include "shared/DATI_PLC.h"
#include "shared/N_VISPLC.h"

namespace host {

Station::Station(Host& host) : Peripheral(host) {
  // The two out-parameters are the host's own; the library does not use them.
  serve("GetStsCnc", [this](const Call&) { return Reply{static_cast<int64_t>(status), 0, nullptr}; });
  serve("IOPLCShutDown", [this](const Call&) {
    ++shutdown_requests;
    return reply(shutdown_result);
  });
  serve("InvStopOpzionale", [this](const Call&) {
    optional_stop = !optional_stop;
    return reply();
  });
  serve("InvSkipEnne", [this](const Call&) {
    block_skip = !block_skip;
    return reply();
  });
}

namespace {

// A flag the screen program clears once it has seen it set for `scans`
// scans after the first; it counts again when the flag drops.
template <class F>
void clear_after(F flag, bool set_now, int scans, int& waited) {
  if (!set_now) {
    waited = 0;
  } else if (scans >= 0 && waited >= scans) {
    flag();
    waited = 0;
  } else {
    ++waited;
  }
}

}  // namespace

void Station::after_scan() {
  clear_after([this] { host_.set(plc::RichiestaAggiornaHmi, uint8_t{0}); },
              host_.get(plc::RichiestaAggiornaHmi) != 0, refresh_scans, request_waited_);
  clear_after([this] { host_.set(plc::FinestraServizioAperta, false); },
              host_.get(plc::FinestraServizioAperta), refresh_scans, window_waited_);
}

}  // namespace host
