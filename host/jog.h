// Jog and handwheels of the CNC: the services modijog, aggvol and Joystick,
// each recorded with what it saw, and, when switched on, the CNC's jog played
// from the jog keys it takes from the key mailbox.
#pragma once
#include <cstddef>

#include "peripheral.h"

namespace host {

class Jog : public Peripheral {
 public:
  explicit Jog(Host& host);

  // Plays the CNC's jog: the axes stand (AssiFermi 1) until the keyboard
  // takes a start key, 0xa3 (plus) or 0xa4 (minus); then the CNC jogs its jog
  // axis (JogPiuCnc or JogMenoCnc 1, AssiFermi 0) until the keyboard takes a
  // stop key, 0xb5 or 0xb4, or the CNC is reset.
  bool cnc_jog = false;

  // The CNC's jog axis: AsseJog as modijog last saw it.
  int axis() const { return axis_; }
  // What the CNC does: +1 jogs plus, -1 minus, 0 the axes stand; and the axis
  // it jogs.
  int direction() const { return direction_; }
  int jogged_axis() const { return jogged_axis_; }

  void before_scan() override;
  void after_scan() override;

 private:
  int axis_ = 0;
  int direction_ = 0;
  int jogged_axis_ = 0;
  size_t keys_seen_ = 0;  // keys of the keyboard's list already played
};

}  // namespace host
