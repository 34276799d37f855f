// The second machine's PLC at the other end of the EL6692 bridge.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

const StepForm kForms[] = {
    {"cnc peer",
     {"cnc peer status MASK", "request 0|1", "limit V", "sends INDEX V", "freeze", "thaw", "fail-reads 0|1"},
     "the second machine's PLC at the other end of the EL6692 bridge (host `bridge`): its own status bits, its data "
     "request (dropped once echoed), its limit, a value it sends in place of the model's (`nan` too), stopped or "
     "running again, reads that fail",
     [](StepLine& l) {
       // The words after `cnc peer` are handed over unparsed. The bridge itself judges them, so
       // this form needs no knowledge of the single settings.
       std::vector<std::string> words(l.w.begin() + 2, l.w.end());
       if (!host::Bridge::check(words)) return l.usage();
       // The same words go to apply when the step is taken, so whatever check accepts, apply must
       // understand.
       l.s.play = [words](Play& p) {
         p.host().bridge.apply(words);
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> bridge_forms() { return kForms; }

}  // namespace run
