// Retrace and the feeds of the CNC. The retrace phase (fasertrc) has bit 0,
// retrace armed, following plcrtrc(1) and plcrtrc(0) after arm_scans scans,
// and the bits a test sets in `phase` (2 the message, 4 a retrace running);
// plcrtrc(4), the stop of a retrace motion, answers from stop_results (0,
// taken, when none is left); assirtrc keeps the axis list it is handed, and
// plcrtrcf the feed. ValueFeed writes `feed` (or leaves its double as it is
// with write_feed false); SetLimFeedOn and SetLimFeedOff answer from their
// results (0, accepted, when none is left) and keep the limit in force. The
// scale of the actual feed, FattoreVelocita, is written before every scan.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "peripheral.h"

namespace host {

class Retrace : public Peripheral {
 public:
  explicit Retrace(Host& host);

  uint16_t phase = 0;   // the bits of the phase word other than bit 0
  int arm_scans = 1;    // scans after plcrtrc(1) or (0) until bit 0 follows
  std::deque<int16_t> stop_results;
  int16_t cut_result = 0;  // what cutrtrc answers
  std::vector<uint8_t> axes;  // the last axis list handed over
  double retrace_feed = 0;
  bool on() const { return armed_; }  // bit 0 of the phase

  double feed = 0;        // what ValueFeed writes
  bool write_feed = true;
  double factor = 1.0;    // FattoreVelocita
  std::deque<int16_t> limit_on_results, limit_off_results;
  bool limited = false;   // a feed limit in force
  double limit = 0;       // and its value

  void before_scan() override;
  void after_scan() override;

 private:
  bool armed_ = false;
  bool wanted_ = false;  // the last plcrtrc(1) or (0)
  int scans_to_follow_ = 0;
};

}  // namespace host
