// The milling spindle's speeds as the CNC reports them.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

const StepForm kForms[] = {
    {"cnc spindle", {"cnc spindle target VALUE", "cnc spindle speed VALUE"},
     "the target or the actual spindle speed that `ValueTarSpeed` or `ValueSpeed` reports from now on (any number); "
     "`fail` for VALUE makes its reports fail (an error, nothing written) until it is set again",
     [](StepLine& l) {
       if (l.n() != 4 || (l.w[2] != "target" && l.w[2] != "speed")) return l.usage();
       // `fail` is recognised before the number is parsed, as it would not be read as one; `v`
       // then stays 0 and goes unused.
       const bool fails = l.w[3] == "fail";
       double v = 0;
       if (!fails && !l.p.number(l.w[3], v)) return false;
       l.s.play = [target = l.w[2] == "target", fails, v](Play& p) {
         host::Spindle& s = p.host().spindle;
         (target ? s.target_fails : s.speed_fails) = fails;
         // Target and actual speed each have their own value and fail flag, so setting one leaves
         // the other alone. `fail` raises the flag and keeps the stored speed; a number clears the
         // flag and replaces the speed.
         if (!fails) (target ? s.target : s.speed) = v;
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> spindle_forms() { return kForms; }

}  // namespace run
