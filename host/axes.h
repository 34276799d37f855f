// The CNC's axes as the library reads them: the position and the reference
// of each axis (the CNC variables 6003 and 5004 that read_var gives, and the
// position that qvax gives, or the results queued for it), the travel limits in force and the calibrated
// ones, the travel limits the library sets and releases, and the handwheel
// set-up calls.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>

#include "peripheral.h"

namespace host {

class Axes : public Peripheral {
 public:
  explicit Axes(Host& host);

  using Pair = std::pair<double, double>;  // in the order SetAxTravelLimitOn takes them

  // The position (variable 6003, and qvax) and the reference (5004) of an
  // axis, kept as the CNC variables that read_var answers.
  void position(int axis, double v);
  double position(int axis) const;
  void reference(int axis, double v);

  // What the next calls of qvax for an axis answer, in turn: a result, and
  // whether the position is written with it. Once none is left, qvax writes
  // the position and answers 0.
  struct QvaxAnswer {
    int16_t result = 0;
    bool writes_position = true;
  };
  std::map<int, std::deque<QvaxAnswer>> qvax_answers;

  // The travel of each axis as ValueAxTravelLimit gives it, and the
  // calibrated travel of ValueAxTarTravelLimit; an axis with no pair
  // answers -1 and writes nothing.
  std::map<int, Pair> travel;
  std::map<int, Pair> calibrated;

  // What SetAxTravelLimitOn and SetAxTravelLimitOff answer (0: taken); the
  // limit a taken SetAxTravelLimitOn puts in force, until a taken
  // SetAxTravelLimitOff.
  int16_t limit_result = 0;
  std::map<int, Pair> in_force;
  std::optional<Pair> limit_in_force(int axis) const;
};

}  // namespace host
