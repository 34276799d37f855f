// The CNC's axes: positions, references, travel limits and the answers of
// qvax.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

// axis AXIS qvax R ... [without position]
bool qvax_answers(StepLine& l) {
  size_t last = l.n();
  // The two closing words come off before the results are counted. In `axis 3 qvax 1 2 without
  // position` there are seven words, last drops from 7 to 5, and the results are words 3 and 4.
  const bool without = last >= 2 && l.w[last - 2] == "without" && l.w[last - 1] == "position";
  if (without) last -= 2;
  // Three words lead the line, so fewer than four left means no result was given.
  if (last < 4) return l.usage();
  int64_t axis = 0;
  if (!l.p.integer(l.w[1], "axis", 0, 15, axis)) return false;
  std::vector<int16_t> results;
  for (size_t i = 3; i < last; ++i) {
    int64_t r = 0;
    if (!l.p.integer(l.w[i], "result", -32768, 32767, r)) return false;
    results.push_back(static_cast<int16_t>(r));
  }
  // The host is touched only when the step is taken, so the closure keeps copies. Results go to
  // the end of the axis's queue, behind those an earlier step left unused.
  l.s.play = [a = static_cast<int>(axis), results, without](Play& p) {
    for (int16_t r : results) p.host().axes.qvax_answers[a].push_back({r, !without});
    return true;
  };
  return true;
}

const StepForm kForms[] = {
    {"axis",
     {"axis AXIS position V", "axis AXIS reference V", "axis AXIS travel FIRST SECOND", "axis AXIS calibrated FIRST SECOND",
      "axis AXIS qvax R ... [without position]"},
     "a CNC axis (0 to 15): its position (`read_var` 6003 and `qvax`), its reference (5004), or the pair of its travel "
     "or calibrated travel limits, as the host serves them from now on; or the results R ... that its next calls of "
     "`qvax` answer in turn, each writing the position or not, before it answers 0 again",
     [](StepLine& l) {
       const std::string what = l.n() > 2 ? l.w[2] : "";
       if (what == "qvax") return qvax_answers(l);
       const bool pair = what == "travel" || what == "calibrated";
       // A pair needs one word more than a single value: five against four.
       if ((what != "position" && what != "reference" && !pair) || l.n() != (pair ? 5u : 4u)) return l.usage();
       int64_t axis = 0;
       double first = 0, second = 0;
       if (!l.p.integer(l.w[1], "axis", 0, 15, axis) || !l.p.number(l.w[3], first) ||
           (pair && !l.p.number(l.w[4], second)))
         return false;
       l.s.play = [what, a = static_cast<int>(axis), first, second](Play& p) {
         host::Axes& axes = p.host().axes;
         // The range check on the axis keeps the index a within 0 to 15 here. Position and
         // reference go through calls, while a pair of limits replaces both ends at once.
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
