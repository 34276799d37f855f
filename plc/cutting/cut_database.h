// The record mirror of the cut database: the console's user doubles as the
// link copies them into DATI_PLC every scan, in seven runs of numbers, each
// run at its own place.
#pragma once
#include "link/fields.h"

namespace plc {

struct MirrorRun {
  uint16_t first, last;  // user doubles, both included
  uint32_t offset;       // DATI_PLC place of the first
};

inline constexpr MirrorRun kCutDbMirrorRuns[] = {
    {20, 36, 0x178e0}, {40, 52, 0x179d0}, {60, 92, 0x17ac0}, {100, 114, 0x17c00},
    {115, 116, 0x17f98}, {120, 125, 0x17fc0}, {170, 188, 0x180b0},
};

void user_double_is_not_mirrored();

// User double n as mirrored (f n of a record).
consteval Double CutDbRecordMirror(unsigned n) {
  for (const MirrorRun& r : kCutDbMirrorRuns)
    if (n >= r.first && n <= r.last) return make_value<double>(Area::DATI_PLC, r.offset + 8u * (n - r.first));
  user_double_is_not_mirrored();
  return make_value<double>(Area::DATI_PLC, 0);
}

// The arc voltage of a parameter set handed to the height control of a torch
// axis, over the torch's factor; a factor that gives no set-point (0.0, or a
// quotient that is not a number) leaves the height control as it is. Used by
// the record load and by the marking sets.
void tensione_hcs_del_set(Double tensione_hcs, double tensione_arco, double fattore, uint16_t asse);

}  // namespace plc
