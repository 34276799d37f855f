// The high-pressure pumps of a waterjet machine.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

// Each step line is handled in two stages: the lambda checks the words and returns false on a bad
// line, and the closure it leaves in `l.s.play` changes the host later. The closure captures by
// value, so it does not depend on the parsed line still existing.
const StepForm kForms[] = {
    {"pump",
     {"pump N piston SCANS", "pump N inputs MASK", "pump N transducer RAW", "pump N lamp LIT DARK",
      "pump N control 0|1", "pump N fault 0|1"},
     "what the host plays of pump 1 or 2 (`pumps` in [host.md](host.md)): a piston of that many scans a half-stroke, "
     "its inputs 2 to 10 (`0x77c`: healthy), its raw pressure, its status lamp, its control or fault input; `off` for "
     "the value leaves it alone again",
     [](StepLine& l) {
       const size_t n = l.n();
       const std::string what = n > 2 ? l.w[2] : "";
       int64_t pump = 0, v = 0, dark = 0;
       // The word count is tested first, so `l.w[1]` and `l.w[3]` are not read on a short line.
       if (n < 4 || !l.p.integer(l.w[1], "pump", 1, 2, pump)) return l.usage();
       // `off` counts only as the fourth and last word. That is why the lamp branch takes five
       // words or `off`: `pump 1 lamp off` passes with four, while `pump 1 lamp 5` ends in the
       // usage answer.
       const bool off = n == 4 && l.w[3] == "off";
       if (what == "piston" && n == 4) {
         if (!off && !l.p.integer(l.w[3], "scans a half-stroke", 1, 1000000, v)) return false;
       } else if (what == "inputs" && n == 4) {
         // The bounds here and for the transducer match the 16-bit types the closure casts to, so
         // those casts lose nothing.
         if (!off && !l.p.integer(l.w[3], "input mask", 0, 0xffff, v)) return false;
       } else if (what == "transducer" && n == 4) {
         if (!off && !l.p.integer(l.w[3], "raw value", -32768, 32767, v)) return false;
       } else if (what == "lamp" && (n == 5 || off)) {
         if (!off && (!l.p.integer(l.w[3], "scans lit", 0, 1000000, v) ||
                      !l.p.integer(l.w[4], "scans dark", 0, 1000000, dark)))
           return false;
       } else if ((what == "control" || what == "fault") && n == 4) {
         if (!off && !l.p.integer(l.w[3], what.c_str(), 0, 1, v)) return false;
       } else {
         return l.usage();
       }
       l.s.play = [what, pump, off, v, dark](Play& p) {
         // Pumps are written 1 and 2 but stored from 0, so pump 2 is `pump[1]`.
         host::Pumps::Pump& x = p.host().pumps.pump[pump - 1];
         if (what == "piston") {
           // Zero can stand for `off` because the parser takes no stroke below 1; the other values
           // are reset instead, as 0 is a valid setting for them.
           x.stroke_scans = off ? 0 : static_cast<int>(v);
         } else if (what == "inputs") {
           if (off) x.inputs.reset();
           else x.inputs = static_cast<uint16_t>(v);
         } else if (what == "transducer") {
           if (off) x.transducer.reset();
           else x.transducer = static_cast<int16_t>(v);
         } else if (what == "lamp") {
           if (off) x.lamp.reset();
           else x.lamp = host::Pumps::Lamp{static_cast<int>(v), static_cast<int>(dark)};
           // A new lamp pattern, or its removal, starts the lamp's scan count over.
           x.lamp_scan = 0;
         } else {
           // Only `control` and `fault` get this far, since the parser refused the rest; the
           // reference makes the write land in the pump itself.
           auto& input = what == "control" ? x.control : x.fault;
           if (off) input.reset();
           else input = v != 0;
         }
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> pump_forms() { return kForms; }

}  // namespace run
