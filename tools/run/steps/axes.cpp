// The CNC's axes: positions, references and travel limits.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

const StepForm kForms[] = {
    {"axis",
     {"axis AXIS position V", "axis AXIS reference V", "axis AXIS travel FIRST SECOND", "axis AXIS calibrated FIRST SECOND"},
     "a CNC axis (0 to 15): its position (`read_var` 6003 and `qvax`), its reference (5004), or the pair of its travel "
     "or calibrated travel limits, as the host serves them from now on",
     [](StepLine& l) {
       const std::string what = l.n() > 2 ? l.w[2] : "";
       const bool pair = what == "travel" || what == "calibrated";
       if ((what != "position" && what != "reference" && !pair) || l.n() != (pair ? 5u : 4u)) return l.usage();
       int64_t axis = 0;
       double first = 0, second = 0;
       if (!l.p.integer(l.w[1], "axis", 0, 15, axis) || !l.p.number(l.w[3], first) ||
           (pair && !l.p.number(l.w[4], second)))
         return false;
       l.s.play = [what, a = static_cast<int>(axis), first, second](Play& p) {
         host::Axes& axes = p.host().axes;
         if (what == "position") axes.position(a, first);
         else if (what == "reference") axes.reference(a, first);
         else (what == "travel" ? axes.travel : axes.calibrated)[a] = {first, second};
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> axis_forms() { return kForms; }

}  // namespace run
