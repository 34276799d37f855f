#include "station.h"

namespace host {

Station::Station(Host& host) : Peripheral(host) {
  // The two out-parameters are the host's own; the library does not use them.
  serve("GetStsCnc", [this](const Call&) { return Reply{static_cast<int64_t>(status), 0, nullptr}; });
  serve("IOPLCShutDown", [this](const Call&) {
    ++shutdown_requests;
    return reply(shutdown_result);
  });
}

}  // namespace host
