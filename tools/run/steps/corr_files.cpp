// The CNC's axis-compensation files: how it answers a switch.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

// Parses the `corr-file` steps and stores, for each, a closure that sets one property of the
// host's compensation-file service. The second word chooses the property, and its number is
// range-checked before the closure is made. Queued answers are added to, while the other settings
// replace what was there.
const StepForm kForms[] = {
    {"corr-file", {"corr-file open R ...", "corr-file working SCANS", "corr-file code C", "corr-file number N",
                   "corr-file number follows"},
     "the CNC's compensation files (`corr_files` in [host.md](host.md)): the next answers of `open_CorrFile` (0 "
     "taken, 1 refused, other: not now), the scans on which `get_CorrFileCode` reads -1 after a switch is taken (2 "
     "unless set), the code a switch ends with (0 done, else an error), a number `get_CorrFileNumber` answers "
     "whatever the file, or the file switched to again",
     [](StepLine& l) {
       const size_t n = l.n();
       if (n < 3) return l.usage();
       const std::string& what = l.w[1];
       int64_t v = 0;
       if (what == "open") {
         std::vector<int16_t> answers;
         // Takes as many answers as the line has, at least one by the length test above. The range
         // covers signed and unsigned notation, so 65535 is stored as -1.
         for (size_t i = 2; i < n; ++i) {
           if (!l.p.integer(l.w[i], "answer", -32768, 65535, v)) return false;
           answers.push_back(static_cast<int16_t>(v));
         }
         l.s.play = [answers](Play& p) {
           // Appends without clearing, so a second `open` step adds its answers behind those still
           // in the list.
           for (int16_t a : answers) p.host().corr_files.open_results.push_back(a);
           return true;
         };
         return true;
       }
       // `open` had to be handled before this, being the one form of variable length.
       if (n != 3) return l.usage();
       // Must come before the numeric `number` branch, which would reject `follows` as not being
       // an integer.
       if (what == "number" && l.w[2] == "follows") {
         l.s.play = [](Play& p) {
           // Emptying the override differs from `number 0`, which sets an override whose value is
           // 0.
           p.host().corr_files.wrong_number.reset();
           return true;
         };
         return true;
       }
       if (what == "working") {
         if (!l.p.integer(l.w[2], "scans", 0, 10000000, v)) return false;
         l.s.play = [v](Play& p) {
           p.host().corr_files.working_scans = static_cast<int>(v);
           return true;
         };
       } else if (what == "code") {
         if (!l.p.integer(l.w[2], "code", -32768, 65535, v)) return false;
         l.s.play = [v](Play& p) {
           p.host().corr_files.code = static_cast<int16_t>(v);
           return true;
         };
       } else if (what == "number") {
         if (!l.p.integer(l.w[2], "number", 0, 65535, v)) return false;
         l.s.play = [v](Play& p) {
           p.host().corr_files.wrong_number = static_cast<uint16_t>(v);
           return true;
         };
       } else {
         return l.usage();
       }
       return true;
     }},
};

}  // namespace

std::span<const StepForm> corr_file_forms() { return kForms; }

}  // namespace run
