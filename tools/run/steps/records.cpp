// The host's variable sets, the name of the selected part program and the
// calendar: what the saved variables and the production log meet.
#include <cstdio>

#include "host.h"
#include "steps.h"

namespace run {

namespace {

const StepForm kForms[] = {
    {"cnc vars",
     {"cnc vars save|load|csv R ...", "cnc vars status after SCANS", "status ends R", "status never", "cnc vars silent",
      "talks", "cnc vars set NAME ..."},
     "the host's variable sets (`var_sets` in [host.md](host.md)): the next results of `var_save`, `var_load` or "
     "`var_save_csv`, the scans an operation runs and how `var_status` ends it (or never), a host that answers "
     "nothing, the fields that make up the set",
     [](StepLine& l) {
       // Drops `cnc` and `vars`, so the line must hold at least those two words. The same list
       // goes to `check` now and to `apply` when the step plays, so a bad line is refused with the
       // reason from `why` before the host is touched.
       std::vector<std::string> words(l.w.begin() + 2, l.w.end());
       std::string why;
       if (!host::VariableSets::check(words, why)) return l.p.fail(why);
       l.s.play = [words](Play& p) {
         p.host().var_sets.apply(words);
         return true;
       };
       return true;
     }},
    {"cnc program", {"cnc program NAME"}, "the name of the selected part program that `GetPPSel` gives",
     [](StepLine& l) {
       // Exactly three words, so the program name is a single word.
       if (l.n() != 3) return l.usage();
       l.s.play = [name = l.w[2]](Play& p) {
         p.host().hmi.program = name;
         return true;
       };
       return true;
     }},
    {"cnc date", {"cnc date YYYY-MM-DD HH:MM:SS"},
     "the host's calendar (the time block) from the next scan, the clock running on from there",
     [](StepLine& l) {
       int y = 0, mo = 0, d = 0, hh = 0, mi = 0, ss = 0;
       char tail = 0;
       // `%c` catches trailing characters: `2024-05-01x` converts four items instead of three and
       // is refused. `%2d` accepts a sign, hence the tests for negative hours, minutes and
       // seconds; the lower bounds on year, month and day cover theirs.
       if (l.n() != 4 || std::sscanf(l.w[2].c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail) != 3 ||
           std::sscanf(l.w[3].c_str(), "%2d:%2d:%2d%c", &hh, &mi, &ss, &tail) != 3 || y < 1970 || mo < 1 ||
           mo > 12 || d < 1 || d > 31 || hh > 23 || mi > 59 || ss > 59 || hh < 0 || mi < 0 || ss < 0)
         return l.p.fail("a date step is: cnc date YYYY-MM-DD HH:MM:SS (from 1970)");
       // Days from 1970-01-01 to the date, by the civil calendar.
       const int yy = y - (mo <= 2);
       // Years are counted from 1 March, which puts the leap day last, and grouped in eras of 400
       // years or 146097 days. For 1970-01-01, `yy` is 1969, `era` 4, `yoe` 369 and `doy` 306,
       // which adds up to 719468 days; subtracting 719468 gives day 0.
       const int era = yy / 400, yoe = yy - era * 400;
       const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
       const int64_t days = static_cast<int64_t>(era) * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
       // `days` is 64-bit, so the product does not overflow an int for late years. No time zone is
       // applied: 1970-01-01 01:00:00 gives 3600.
       const int64_t seconds = days * 86400 + hh * 3600 + mi * 60 + ss;
       l.s.play = [seconds](Play& p) {
         p.host().clock.set_calendar(seconds);
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> record_forms() { return kForms; }

}  // namespace run
