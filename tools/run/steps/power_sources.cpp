// The HQC and XPR300 power sources and the CoE transfers, as the host plays
// them.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

// Hands the words of a power-source step to the host in two stages: they are checked while the
// scenario is read and applied when the step is played. Both forms share this one function, and
// the grammar behind them is the host's, so this code knows only the usage texts. What apply
// receives has passed check, word for word, as the closure holds its own copy.
bool power_source(StepLine& l) {
  // Leaves out `cnc hqc` only. For the second form `xpr` stays as the first word, which lets the
  // host tell an XPR300 step from an HQC one.
  std::vector<std::string> words(l.w.begin() + 2, l.w.end());
  if (!host::PowerSources::check(words)) return l.usage();
  l.s.play = [words](Play& p) {
    p.host().power_sources.apply(words);
    return true;
  };
  return true;
}

const StepForm kForms[] = {
    {"cnc hqc",
     {"cnc hqc NODE fit", "NODE error CODE", "NODE rx RESULT", "NODE status V", "NODE value V", "NODE marking N",
      "NODE marking never", "coe latency N", "coe fail N", "coe never", "coe normal", "coe release-refuse N",
      "coe sticky", "coe afresh", "user-double N V"},
     "an HQC power source at a node and the CoE transfers: fitted, its error code, the next receive result, its "
     "machine status, its first receive value, the transmit records it takes to follow the marking bit (bit 10 of "
     "word 3) with diagnosis bit 10 and its parameters applied (2 unless set), or never confirming them; transfers "
     "running N scans, failing, never ending, channel releases refused, a failed CoE command id failing until its "
     "channel is released, or each call afresh; a user double of the console",
     power_source},
    {"cnc hqc xpr",
     {"cnc hqc xpr NODE fit", "xpr NODE status V", "xpr NODE info V", "xpr NODE arc V", "xpr NODE fail SERVICE RESULT",
      "xpr NODE result COMMAND SUBINDEX V", "xpr refresh 0|1", "xpr command N"},
     "an XPR300 at a node: fitted, its status word, system information and arc voltage, the next result of one of its "
     "services (`index`, `status`, `info`, `arc`, `control`) failing, a result of its mailbox (object 0x3000) for a "
     "command; the host's bit asking for the information again; a command number the console delivers until echoed",
     power_source},
};

}  // namespace

// The span refers to the table above without copying it; the table has static storage, so the span
// stays valid while the program runs.
std::span<const StepForm> power_source_forms() { return kForms; }

}  // namespace run
