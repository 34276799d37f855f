// The substitute CNC's cycle (the lines and programs it runs, the results of
// its services in turn) and its routines.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

const StepForm kCycle[] = {
    {"cnc on|off", {"cnc on", "cnc off"},
     "the substitute CNC follows the keys it takes (MDI, start) or not (`cnc` in [host.md](host.md))",
     [](StepLine& l) {
       // The form matches only with on or off as the second word, so comparing with "on" is enough
       // to tell them apart.
       if (l.n() != 2) return l.p.fail("'cnc " + l.w[1] + "' takes nothing more");
       l.s.play = [on = l.w[1] == "on"](Play& p) {
         p.host().cnc.on = on;
         return true;
       };
       return true;
     }},
    {"cnc runs", {"cnc runs DURATION"}, "how long a line or program that the CNC starts runs (500 ms unless set)",
     [](StepLine& l) {
       if (!l.duration_at(2, "'cnc runs'")) return false;
       // A count of scans becomes time only when the step is taken, because the period comes from
       // the play: 3 scans at 10000 us make 30000 us. A time is passed on as given, without
       // rounding to whole scans.
       l.s.play = [d = l.s.duration](Play& p) {
         p.host().cnc.run_us = d.in_scans ? d.n * p.period_us() : d.n;
         return true;
       };
       return true;
     }},
    {"cnc answers", {"cnc answers SERVICE R ..."},
     "the next calls of `qalcmd`, `SaveProgramStatus` or `RestoreProgramStatus` answer R ... in turn, then as built in",
     [](StepLine& l) {
       if (l.n() < 4) return l.p.fail("'cnc answers' needs a service and one or more results");
       // The name is settled here because the play dereferences the pointer that results returns
       // for it without a test.
       if (!host::CncCycle::answers_in_turn(l.w[2]))
         return l.p.fail("'cnc answers' takes qalcmd, SaveProgramStatus or RestoreProgramStatus, not " + quote_word(l.w[2]));
       std::vector<int16_t> results;
       for (size_t i = 3; i < l.n(); ++i) {
         int64_t r = 0;
         if (!l.p.integer(l.w[i], "result", -32768, 32767, r)) return false;
         results.push_back(static_cast<int16_t>(r));
       }
       l.s.play = [service = l.w[2], results](Play& p) {
         // Results join the end of the service's queue, so two such steps in a row answer one
         // after the other.
         for (int16_t r : results) p.host().cnc.results(service)->push_back(r);
         return true;
       };
       return true;
     }},
};

const StepForm kRoutines[] = {
    {"cnc routines", {"cnc routines after DURATION", "cnc routines never"},
     "the CNC answers a request shown in the mirror words after the time given (1001, or 1121 for bit 10 of "
     "`RichiesteVersoCncA`), or never (at first)",
     [](StepLine& l) {
       // Tested with its exact length first. With a word too many, `never` falls through to the
       // test for `after` and gives the usage.
       if (l.n() == 3 && l.w[2] == "never") {
         l.s.play = [](Play& p) {
           // An empty delay means no answer at all, which differs from a delay of 0.
           p.host().routines.delay_us.reset();
           return true;
         };
         return true;
       }
       if (l.n() < 3 || l.w[2] != "after") return l.usage();
       if (!l.duration_at(3, "'cnc routines after'")) return false;
       // Converted as for `cnc runs`, at the period in force when the step is taken.
       l.s.play = [d = l.s.duration](Play& p) {
         p.host().routines.delay_us = d.in_scans ? d.n * p.period_us() : d.n;
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> cnc_forms() { return kCycle; }
std::span<const StepForm> routine_forms() { return kRoutines; }

}  // namespace run
