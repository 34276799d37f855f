#include "keys.h"

#include "host.h"
#include "shared/DATI_PLC.h"

namespace host {

void Keys::cnc_key(int16_t code, int scans) {
  cnc_key_code_ = code;
  cnc_key_scans_ = scans < 1 ? 1 : scans;
}

void Keys::before_scan() {
  if (taken.size() >= 2 * kTakenKept) taken.erase(taken.begin(), taken.end() - kTakenKept);
  host_.set(plc::TastieraCncPronta, keyboard_ready);
  host_.set(plc::TastoCncPremuto, cnc_key_scans_ > 0);
  if (cnc_key_scans_ > 0) host_.set(plc::CodiceTastoCnc, cnc_key_code_);
}

// The host takes a posted key while its keyboard is ready, as the scan saw
// it (a held TastieraCncPronta counts), once the key has waited its scans,
// and lets go of it when the request is withdrawn.
void Keys::after_scan() {
  if (!host_.get(plc::RichiestaTasto)) {
    host_.set(plc::TastoOccupato, false);
    waited_ = 0;
  } else if (keyboard_ready && host_.get(plc::TastieraCncPronta) && !host_.get(plc::TastoOccupato) &&
             take_delay >= 0) {
    if (waited_ < take_delay) {
      ++waited_;
    } else {
      host_.set(plc::TastoOccupato, true);
      taken.push_back(host_.get(plc::CodiceTasto));
      waited_ = 0;
    }
  }
  if (cnc_key_scans_ > 0) --cnc_key_scans_;
}

}  // namespace host
