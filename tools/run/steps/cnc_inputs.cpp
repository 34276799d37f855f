// What the CNC hands the library for a scan: auxiliary functions, keys,
// events and the CNC reset.
#include "host.h"
#include "steps.h"

namespace run {

namespace {

const StepForm kForms[] = {
    {"function A", {"function A CODE [param P] [in cycle | out of cycle]"},
     "auxiliary function of channel A with its parameter (0 unless given) for one scan; `in cycle` sets `CicloAttivo` "
     "first, `out of cycle` clears it, neither leaves it as it is",
     [](StepLine& l) {
       const size_t n = l.n();
       int64_t code = 0, parameter = 0;
       // -1 stands for a line that names no cycle; both the watch and the write below depend on
       // it.
       int cycle = -1;
       if (n < 3) return l.usage();
       if (!l.p.integer(l.w[2], "function code", 0, 255, code)) return false;
       // i moves past each optional part, which must come in this order. For `function A 5 param 7
       // in cycle`, n is 7 and i goes from 3 to 5 and then to 7.
       size_t i = 3;
       if (i < n && l.w[i] == "param") {
         if (i + 1 >= n) return l.p.fail("'param' needs a value");
         // The range covers a word written signed or unsigned; the cast in the play folds both
         // into 16 bits, so 65535 is handed over as -1.
         if (!l.p.integer(l.w[i + 1], "parameter", -32768, 65535, parameter)) return false;
         i += 2;
       }
       // The cycle words count only when they end the line. Anything after them leaves i short of
       // n, and the usage is reported.
       if (i + 2 == n && l.w[i] == "in" && l.w[i + 1] == "cycle") {
         cycle = 1;
         i += 2;
       } else if (i + 3 == n && l.w[i] == "out" && l.w[i + 1] == "of" && l.w[i + 2] == "cycle") {
         cycle = 0;
         i += 3;
       }
       if (i != n) return l.usage();
       host::FieldRef cycle_field;
       // The field is looked up, and watched by the timeline, only when the line sets it.
       // Otherwise cycle_field stays unbound, so the play must test cycle before writing.
       if (cycle >= 0 && !l.watched("CicloAttivo", cycle_field)) return false;
       l.s.play = [=](Play& p) {
         // Written before the function is handed over, so that the function's scan already sees
         // the new cycle state.
         if (cycle >= 0) cycle_field.write(p.host().shm(), cycle);
         p.host().function_a(static_cast<uint8_t>(code), static_cast<int16_t>(parameter), 1);
         return true;
       };
       return true;
     }},
    {"function B", {"function B CODE"}, "extended function of channel B for one scan",
     [](StepLine& l) {
       int64_t code = 0;
       if (l.n() != 3) return l.usage();
       if (!l.p.integer(l.w[2], "function code", 0, 0xffff, code)) return false;
       l.s.play = [code](Play& p) {
         p.host().function_b(static_cast<uint16_t>(code), 1);
         return true;
       };
       return true;
     }},
    {"key", {"key CODE"},
     "a key of the CNC keyboard (`TastoCncPremuto`, `CodiceTastoCnc`) for one scan; the code as a signed or unsigned "
     "word (`key -145` is `key 0xff6f`)",
     [](StepLine& l) {
       int64_t code = 0;
       if (l.n() != 2) return l.p.fail("'key' needs a key code");
       // Both spellings of a word are let in and meet in the cast: 0xffff and -1 give the same
       // key.
       if (!l.p.integer(l.w[1], "key code", -32768, 0xffff, code)) return false;
       l.s.play = [code](Play& p) {
         p.host().cnc_key(static_cast<int16_t>(code), 1);
         return true;
       };
       return true;
     }},
    {"event", {"event GROUP CHANNEL"}, "the host raises its event channel (`tst_out` reports it until `zero_out` clears it)",
     [](StepLine& l) {
       int64_t group = 0, channel = 0;
       if (l.n() != 3) return l.p.fail("'event' needs a group and a channel");
       // The group is checked first, so with two bad numbers only the group is reported.
       if (!l.p.integer(l.w[1], "event group", 0, 0xffff, group) ||
           !l.p.integer(l.w[2], "event channel", 0, 0xffff, channel))
         return false;
       l.s.play = [group, channel](Play& p) {
         p.host().events.raise(static_cast<uint16_t>(group), static_cast<uint16_t>(channel));
         return true;
       };
       return true;
     }},
    {"reset", {"reset [DURATION]"}, "CNC reset: `ResetCnc` for one scan or for the time given",
     [](StepLine& l) {
       // One scan is the default, and a duration on the line overwrites it.
       l.s.duration = {true, 1};
       if (l.n() > 1 && !l.duration_at(1, "'reset'")) return false;
       // Zero is refused before any conversion. A time above zero cannot become zero scans later,
       // as scans rounds up: 1 us at a period of 10000 us is one scan.
       if (l.s.duration.n == 0) return l.p.fail("'reset' lasts at least one scan");
       host::FieldRef f;
       if (!l.watched("ResetCnc", f)) return false;
       // Field, value and duration are kept in the step besides the closure, so they can be read
       // without playing it.
       l.s.field = f;
       l.s.value = 1;
       l.s.bounded = true;
       l.s.play = [f, d = l.s.duration](Play& p) {
         // The length in scans is worked out at the period of the play: 25 ms at 10000 us force
         // the field for three scans.
         p.host().force(f, 1, d.scans(p.period_us()));
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> cnc_input_forms() { return kForms; }

}  // namespace run
