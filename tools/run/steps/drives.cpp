// The axis drives.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

// Turns the drive steps into closures on the host's drives, either fitting a set of axes at once
// or changing one axis. Axes run from 0 to 13, which is why the mask allows fourteen bits, up to
// 0x3fff.
const StepForm kForms[] = {
    {"cnc drives|drive", {"cnc drives fit MASK", "cnc drive AXIS fault", "cnc drive AXIS refuse", "cnc drive AXIS accept"},
     "the drives of the axes of the mask are fitted (the others report ready); a drive faults until its fault reset, "
     "refuses its enable, or accepts it again",
     [](StepLine& l) {
       int64_t v = 0;
       if (l.w[1] == "drives" && l.n() == 4 && l.w[2] == "fit") {
         if (!l.p.integer(l.w[3], "axis mask", 0, 0x3fff, v)) return false;
         l.s.play = [v](Play& p) {
           p.host().drives.fit(static_cast<uint16_t>(v));
           return true;
         };
         return true;
       }
       // Any other word count leaves this empty, so the test below gives the usage without reading
       // a missing word.
       const std::string what = l.n() == 4 ? l.w[3] : "";
       if (l.w[1] != "drive" || (what != "fault" && what != "refuse" && what != "accept")) return l.usage();
       if (!l.p.integer(l.w[2], "axis", 0, 13, v)) return false;
       l.s.play = [what, a = static_cast<int>(v)](Play& p) {
         host::Drives& d = p.host().drives;
         if (what == "fault") d.fail(a);
         else d.drive[a].refuse = what == "refuse";
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> drive_forms() { return kForms; }

}  // namespace run
