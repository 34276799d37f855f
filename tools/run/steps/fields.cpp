// Shared memory: fields written, held, pulsed and checked, and the simulated
// time: run and wait.
#include <cmath>
#include <cstring>

#include "host.h"
#include "steps.h"

namespace run {

namespace {

// What the field holds is what writing the value would store (nan: any NaN).
bool holds(const host::FieldRef& f, const host::SharedArea& shm, double v) {
  // The wanted value is passed through the field's own conversion first, so both sides have the
  // field's precision. The comparison is on bits, so 0.0 and -0.0 differ.
  const double found = f.read(shm), want = f.stored(v);
  return std::memcmp(&found, &want, sizeof found) == 0 || (std::isnan(found) && std::isnan(want));
}

// set, hold, expect: a field and a value.
bool field_and_value(StepLine& l) {
  if (l.n() != 3) return l.p.fail("'" + l.w[0] + "' needs a field and a value");
  host::FieldRef f;
  // The field has to be resolved first, because the value is parsed for that field. The short
  // circuit also keeps a failed field from being used.
  if (!l.p.field(l.w[1], f) || !l.p.value(l.w[2], f, l.s.value)) return false;
  add_watch(l.sc, f);
  // Callers dereference this optional right after a true return, so it must be set on every
  // successful path.
  l.s.field = f;
  return true;
}

// The writing steps share the host's list of forced fields: `hold` enters one without a limit,
// `pulse` one for a single scan, and `set` takes the field out again.
const StepForm kFields[] = {
    {"set", {"set FIELD VALUE"}, "write a field once (and end a hold of it)",
     [](StepLine& l) {
       if (!field_and_value(l)) return false;
       l.s.play = [f = *l.s.field, v = l.s.value](Play& p) {
         // The release comes before the write; a hold left in place would put its old value back
         // before the next scan.
         p.host().release(f);
         f.write(p.host().shm(), v);
         return true;
       };
       return true;
     }},
    {"hold", {"hold FIELD VALUE"},
     "write it now and again before every scan, after the host's own work, until the next `set` of it",
     [](StepLine& l) {
       if (!field_and_value(l)) return false;
       l.s.play = [f = *l.s.field, v = l.s.value](Play& p) {
         p.host().force(f, v);
         return true;
       };
       return true;
     }},
    {"pulse", {"pulse FIELD [VALUE]"}, "write it (1 unless given) for the next scan, then clear it",
     [](StepLine& l) {
       if (l.n() != 2 && l.n() != 3) return l.p.fail("'pulse' needs a field and, if not 1, a value");
       host::FieldRef f;
       // The default is set before parsing, so a two-word line leaves 1 and a three-word line
       // overwrites it.
       l.s.value = 1;
       if (!l.p.field(l.w[1], f) || (l.n() == 3 && !l.p.value(l.w[2], f, l.s.value))) return false;
       add_watch(l.sc, f);
       l.s.field = f;
       l.s.play = [f, v = l.s.value](Play& p) {
         p.host().force(f, v, 1);
         return true;
       };
       return true;
     }},
    {"expect", {"expect FIELD VALUE"}, "the field must have the value now (`nan`: any NaN)",
     [](StepLine& l) {
       if (!field_and_value(l)) return false;
       l.s.expectation = true;
       l.s.play = [f = *l.s.field, v = l.s.value](Play& p) {
         if (holds(f, p.host().shm(), v)) return true;
         // Shows the value as the field would store it, which is what was compared, not the value
         // as typed.
         return p.fail("expect " + f.name + ": expected " + format_value(f, f.stored(v)) + ", found " +
                       format_value(f, f.read(p.host().shm())));
       };
       return true;
     }},
};

const StepForm kClock[] = {
    {"run", {"run DURATION"}, "advance the simulated time",
     [](StepLine& l) {
       if (!l.duration_at(1, "'run'")) return false;
       l.s.scans = l.s.bounded = true;
       l.s.play = [d = l.s.duration](Play& p) {
         // The duration becomes a number of scans only now, with the period in force: 1 s at 10 ms
         // is 100 scans. A count of zero scans nothing.
         for (int64_t k = d.scans(p.period_us()); k > 0; --k) p.scan();
         return true;
       };
       return true;
     }},
    {"wait", {"wait FIELD VALUE [within DURATION]"},
     "scan until the field has the value; fails after the time given (10 s unless given); ends at once if it has it "
     "already",
     [](StepLine& l) {
       // Four words are refused, since `within` without a time says nothing; the time starts at
       // the fifth word.
       if (l.n() != 3 && !(l.n() >= 5 && l.w[3] == "within"))
         return l.p.fail("'wait' needs a field, a value and, if not 10s, 'within' a time");
       // The default is 10 s in microseconds, not a number of scans; a `within` time replaces it.
       l.s.duration = {false, 10000000};
       host::FieldRef f;
       if (!l.p.field(l.w[1], f) || !l.p.value(l.w[2], f, l.s.value)) return false;
       if (l.n() > 3 && !l.duration_at(4, "'within'")) return false;
       add_watch(l.sc, f);
       l.s.field = f;
       l.s.scans = l.s.bounded = l.s.expectation = true;
       l.s.play = [f, v = l.s.value, d = l.s.duration](Play& p) {
         // The field is tested before the count, so it gets a last look after the final scan. With
         // a limit of 3 there are up to three scans and four looks, and the wait fails only when
         // the fourth finds k at 0.
         for (int64_t k = d.scans(p.period_us()); !holds(f, p.host().shm(), v); --k) {
           if (k == 0) {
             // The limit is reported in the unit it was given in, scans or seconds.
             const std::string within =
                 d.in_scans ? std::to_string(d.n) + " scans" : format_seconds(d.n, d.n % 1000 == 0) + " s";
             return p.fail("wait " + f.name + ": expected " + format_value(f, f.stored(v)) + " within " + within +
                           ", found " + format_value(f, f.read(p.host().shm())));
           }
           p.scan();
         }
         return true;
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> field_forms() { return kFields; }
std::span<const StepForm> clock_forms() { return kClock; }

}  // namespace run
