#include "corr_files.h"

#include "host.h"

namespace host {

CorrFiles::CorrFiles(Host& host) : Peripheral(host) {
  serve("open_CorrFile", [this](const Call& c) {
    const int16_t r = next_result(open_results, 0);
    if (r == 0) {
      switching_ = static_cast<uint16_t>(c.i(0));
      working_ = working_scans < 0 ? 0 : working_scans;
      ended_ = false;
      ++opens;
    }
    return reply(r);
  });
  serve("get_CorrFileCode", [this](const Call&) {
    if (!ended_) return reply(-1);
    return reply(last_code_);
  });
  serve("get_CorrFileNumber", [this](const Call&) { return reply(wrong_number ? *wrong_number : number); });
}

// A switch under way ends after its scans: the file in use is the new one
// when it ends well.
void CorrFiles::after_scan() {
  if (ended_) return;
  if (working_ > 0) {
    --working_;
    return;
  }
  ended_ = true;
  last_code_ = code;
  if (code == 0) number = switching_;
}

}  // namespace host
