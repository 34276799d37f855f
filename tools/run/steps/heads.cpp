// The height sensors of the waterjet heads.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

// Reads the sheet's position and gain for one waterjet head and later hands them to the host's
// height sensors. A sheet of 1000 with gain 2 reads 1100 at a correction word of 50.
const StepForm kForms[] = {
    {"cnc head", {"cnc head N sheet COUNT gain G"},
     "waterjet head N (1 or 2) stands over a sheet: its height sensor reads COUNT plus G times the head's correction "
     "word before every scan",
     [](StepLine& l) {
       int64_t head = 0;
       double count = 0, gain = 0;
       // The count is tested first, so the two keywords can be read without running past the line.
       if (l.n() != 7 || l.w[3] != "sheet" || l.w[5] != "gain") return l.usage();
       if (!l.p.integer(l.w[2], "head", 1, 2, head) || !l.p.number(l.w[4], count) || !l.p.number(l.w[6], gain))
         return false;
       l.s.play = [h = static_cast<int>(head), count, gain](Play& p) {
         p.host().heights.fit(h, count, gain);
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> head_forms() { return kForms; }

}  // namespace run
