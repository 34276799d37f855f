// The torch axes 5 and 6 of plasma process type 2, as the host plays them
// once a test or scenario fits one: the hand-over to the PLC (ConfermaAssePlc
// some scans after RichiestaAssePlc), the PLC's moves at feed or at rapid
// (word 0 bit 12 of the axis status while it moves; a rapid move repeated to
// the same target goes on), the cancel, the origin, the position, reference
// and travel limits of the axis (played through the axes service, h.axes,
// which the axes task reads), the homed bit, a sheet that closes the
// plate-contact input while the torch is down on it, the collision sensor
// (closed unless hit), and the height control of the axis (HcsAttivoAsse
// some scans after OnHcsControl, the arc-voltage sample while it is on, else
// 10000.0). Moves may be refused a number of times. An axis not fitted is
// left alone and its services answer 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "peripheral.h"

namespace host {

class TorchAxes : public Peripheral {
 public:
  explicit TorchAxes(Host& host);

  struct Axis {
    bool fitted = false;
    bool homed = true;
    double position = 0.0;    // in the axis' own coordinates (set by the origin)
    double shift = 0.0;       // machine position = position + shift
    double reference = 0.0;   // RiferimentoAsse
    double park = 0.0;        // Limite1Asse: the park end
    double probe_end = -200.0;  // Limite2Asse: the probing end
    bool sheet = false;       // a sheet under the torch
    double sheet_at = -100.0;  // its surface, as a machine position
    bool collision = false;   // the collision sensor opened
    int confirm_delay = 2;    // scans from the request to the hand-over; negative: never
    int refuse = 0;           // the next moves answered -1
    int hcs_delay = 2;        // scans from OnHcsControl to HcsAttivoAsse
    double sample = 10000.0;  // arc-voltage sample while the height control is on
    double rapid_feed = 12000.0;  // units a minute
    double jog_step = 0.1;    // per scan of a PLC jog
    // The state.
    bool moving = false, rapid = false;
    double target = 0.0, feed = 0.0;
    int requested = 0;        // scans the request has lasted
    bool hcs_wanted = false;
    int hcs_count = 0;
    int busy = 0;             // scans AssePlcOccupato stays set after an origin
    int moves = 0, rapid_moves = 0;  // moves started (a repeated rapid move is not counted)
  };
  Axis axis5, axis6;
  Axis* of(int64_t number) { return number == 5 ? &axis5 : number == 6 ? &axis6 : nullptr; }

  // A scenario's setting, "AXIS WHAT [VALUE ...]": fit, at P, limits L1 L2,
  // reference R, sheet P | sheet none, sample V, collision on|off,
  // refuse N, confirm N|never, unhomed. check() tells whether the words are
  // one; apply() applies them.
  static bool check(const std::vector<std::string>& words);
  void apply(const std::vector<std::string>& words);

  void before_scan() override;

 private:
  void play(int number, Axis& a);
};

}  // namespace host
