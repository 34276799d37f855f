/*
 * Times two groups of request bits by the host's clock, and answers a group through function_b
 * once it has been shown without a break for the delay.
 */
#include "routines.h"

#include "host.h"
#include "shared/DATI_PLC.h"

namespace host {

void Routines::after_scan() {
  constexpr uint16_t kBit10 = 1u << 10;
  constexpr uint16_t kAnswer[2] = {1001, 1121};
  const uint16_t a = host_.get(plc::RichiesteVersoCncA);
  const bool shown[2] = {(a & ~kBit10) != 0 || host_.get(plc::RichiesteVersoCncB) != 0 ||
                             host_.get(plc::RichiesteVersoCncC) != 0,
                         (a & kBit10) != 0};
  const int64_t now = host_.clock.now_us();
  bool answered = false;
  for (int k = 0; k < 2; ++k) {
    if (!shown[k]) {
      shown_since_us_[k] = -1;
      continue;
    }
    if (shown_since_us_[k] < 0) shown_since_us_[k] = now;
    // A group held back by answered keeps its start time, so it is still due on the next scan.
    if (!delay_us || answered || now - shown_since_us_[k] < *delay_us) continue;
    host_.function_b(kAnswer[k], 1);
    if (answers.size() >= 2048) answers.erase(answers.begin(), answers.end() - 1024);
    answers.push_back(kAnswer[k]);
    // A request still shown after its answer waits a full delay again.
    shown_since_us_[k] = -1;
    answered = true;
  }
}

}  // namespace host
