// The host's height-map service and the servo axis of the height following.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

// Results R ... from word i, each a short.
bool results_from(StepLine& l, size_t i, std::vector<int16_t>& out) {
  // An empty list is refused, because a step that queues nothing would have no effect.
  if (l.n() <= i) return l.usage();
  for (; i < l.n(); ++i) {
    int64_t r = 0;
    if (!l.p.integer(l.w[i], "result", -32768, 32767, r)) return false;
    // Results before a bad one are already in the list when this fails, so callers must drop the
    // list on false, as those below do by returning at once.
    out.push_back(static_cast<int16_t>(r));
  }
  return true;
}

// The closures append their results to the host's queues and clear nothing, so several steps in a
// row build one longer sequence.
const StepForm kForms[] = {
    {"cnc map read", {"cnc map read R ...", "cnc map read pending N"},
     "the next calls of `ReadHmap` answer R ... in turn, without reading the file, or N calls answer 1 (not yet) "
     "before the file is read; then it loads the file (0), or answers -1 for a missing one and -2 for a malformed one",
     [](StepLine& l) {
       // Tried before the list of results, where `pending` would be rejected as a number.
       if (l.n() == 5 && l.w[3] == "pending") {
         int64_t n = 0;
         if (!l.p.integer(l.w[4], "calls", 0, 1000000, n)) return false;
         l.s.play = [n](Play& p) {
           // Assigned, not added: a second `pending` step replaces the calls still left from the
           // first.
           p.host().maps.read_pending = static_cast<int>(n);
           return true;
         };
         return true;
       }
       std::vector<int16_t> r;
       if (!results_from(l, 3, r)) return false;
       l.s.play = [r](Play& p) {
         for (int16_t x : r) p.host().maps.read_results.push_back(x);
         return true;
       };
       return true;
     }},
    {"cnc map value", {"cnc map value R ..."},
     "the next calls of `ValueHmap` answer R ... in turn (a negative one writes nothing; any other gives the map value)",
     [](StepLine& l) {
       std::vector<int16_t> r;
       // Words 0 to 2 are the step's own name, so the results begin at word 3.
       if (!results_from(l, 3, r)) return false;
       l.s.play = [r](Play& p) {
         for (int16_t x : r) p.host().maps.value_results.push_back(x);
         return true;
       };
       return true;
     }},
    {"cnc smv", {"cnc smv SERVICE R ..."},
     "the next calls of `SetAxesSmv`, `SetVelSmv`, `OnSmv`, `OffSmv`, `StartMovSmv` or `StopMovSmv` answer R ... in "
     "turn, then 0 (taken)",
     [](StepLine& l) {
       // Makes sure of the service name and one result before word 2 is read.
       if (l.n() < 4) return l.usage();
       // An unknown service is refused while parsing; otherwise its results would be queued under
       // a name that is not one of the six.
       if (!host::HeightMaps::is_smv(l.w[2]))
         return l.p.fail("'cnc smv' takes SetAxesSmv, SetVelSmv, OnSmv, OffSmv, StartMovSmv or StopMovSmv, not " +
                         quote_word(l.w[2]));
       std::vector<int16_t> r;
       if (!results_from(l, 3, r)) return false;
       l.s.play = [service = l.w[2], r](Play& p) {
         // Each service has its own queue under its name, so answers for one do not use up those
         // of another.
         for (int16_t x : r) p.host().maps.results[service].push_back(x);
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> height_map_forms() { return kForms; }

}  // namespace run
