// The torch axes 5 and 6 of plasma process type 2, as the host plays them.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

const StepForm kForms[] = {
    {"cnc torch",
     {"cnc torch AXIS fit", "at P", "limits PARK END", "reference R", "sheet P", "sheet none", "sample V",
      "collision on", "collision off", "refuse N", "confirm N", "confirm never", "unhomed"},
     "a torch axis of plasma type 2 (5 or 6) as the host plays it: fitted, its position, travel limits and reference, "
     "a sheet whose surface closes the plate contact, the arc-voltage sample of its height control, the collision "
     "sensor, moves refused, the scans before the hand-over",
     [](StepLine& l) {
       // Leaves out `cnc` and `torch`, so the axis number comes first in the list, followed by its
       // settings. The line must hold at least those two words.
       std::vector<std::string> words(l.w.begin() + 2, l.w.end());
       // `check` sees the very list that `apply` gets later, so a line it refuses leaves the axes
       // untouched. The closure keeps its own copy because the parsed words are local to this
       // call.
       if (!host::TorchAxes::check(words)) return l.usage();
       l.s.play = [words](Play& p) {
         p.host().torch_axes.apply(words);
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> torch_axis_forms() { return kForms; }

}  // namespace run
