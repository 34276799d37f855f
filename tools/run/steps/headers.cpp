// The scenario's headers: the lines before the first step.
#include "function_table.h"
#include "steps.h"

namespace run {

namespace {

// period, init-scans and machine are given once.
bool once(StepLine& l) {
  const auto [at, fresh] = l.sc.header_lines.emplace(l.w[0], l.p.line);
  if (fresh) return true;
  return l.p.fail("'" + l.w[0] + "' is given twice (first on line " + std::to_string(at->second) + ")");
}

// These forms set no play closure: they write straight into the scenario while it is being read.
// Each entry ends with a true that the tables of steps leave out.
const StepForm kForms[] = {
    {"period", {"period TIME"}, "scan period, 1 µs to 10 s (`10ms`, `250us`)",
     [](StepLine& l) {
       // The period is parsed directly into the scenario, and once is asked last, so a malformed
       // repeat is reported as malformed and not as a repeat.
       if (l.n() != 2 || !parse_period(l.w[1], l.sc.period_us))
         return l.p.fail("'period' needs a time from 1us to 10s, for example 10ms");
       return once(l);
     },
     true},
    {"init-scans", {"init-scans N"}, "number of init scans",
     [](StepLine& l) {
       int64_t v = 0;
       if (l.n() != 2 || !parse_count(l.w[1], v)) return l.p.fail("'init-scans' needs a whole number of scans");
       // Parsed into 64 bits first and stored as an int.
       l.sc.init_scans = static_cast<int>(v);
       return once(l);
     },
     true},
    {"machine", {"machine FILE"}, "machine configuration, relative to the scenario's folder",
     [](StepLine& l) {
       if (l.n() != 2) return l.p.fail("'machine' needs one file name");
       l.sc.machine = l.w[1];
       // The line is kept with the name, so the scenario knows where its machine file was asked
       // for.
       l.sc.machine_line = l.p.line;
       return once(l);
     },
     true},
    {"watch", {"watch FIELD ..."}, "more fields for the timeline",
     [](StepLine& l) {
       if (l.n() < 2) return l.p.fail("'watch' needs one or more fields");
       host::FieldRef f;
       // Stops at the first word that is not a field; the ones before it have been handled by
       // then.
       for (size_t i = 1; i < l.n(); ++i)
         if (!l.watched(l.w[i], f)) return false;
       return true;
     },
     true},
    {"show", {"show SERVICE ..."}, "print the host calls of these services (`show lotime_kelvo IOPLCRunFileExeEx`)",
     [](StepLine& l) {
       if (l.n() < 2) return l.p.fail("'show' needs one or more host services");
       for (size_t i = 1; i < l.n(); ++i) {
         const int slot = host::slot_of(l.w[i]);
         // The sign is tested first, so is_service is never asked about a negative slot. A known
         // slot that is not a service gets the same message as an unknown name.
         if (slot < 0 || !host::is_service(slot)) return l.p.fail("no host service named " + quote_word(l.w[i]));
         l.sc.show.push_back(slot);
       }
       return true;
     },
     true},
    {"cnc-jog", {"cnc-jog"}, "the host plays the CNC's jog from the jog keys it takes (`jog` in [host.md](host.md))",
     [](StepLine& l) {
       if (l.n() != 1) return l.p.fail("'cnc-jog' takes nothing after it");
       // Giving this header again is harmless, as it sets the same flag, so it does not go through
       // once.
       l.sc.cnc_jog = true;
       return true;
     },
     true},
};

}  // namespace

std::span<const StepForm> header_forms() { return kForms; }

}  // namespace run
