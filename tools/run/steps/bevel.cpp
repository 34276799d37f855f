// The bevel head's services: the origin result, the lever angles, the
// answers of the calibration computations and the head's parameter list.
#include <cmath>
#include <cstring>

#include "host.h"
#include "steps.h"

namespace run {

namespace {

bool step_service(const std::string& name) {
  return name == "TarTwtStep1" || name == "TarTwtStep2" || name == "TarTwt45Step1" || name == "TarTwt45Step2";
}
// The second computation of each kind writes up to three values instead of two and takes the two
// values of step 1 as further input, so both the limit on outputs and the word count of an
// expectation hang on this.
bool second_step(const std::string& name) { return name == "TarTwtStep2" || name == "TarTwt45Step2"; }

// Doubles (nan and inf too) from word i to the end of the line.
bool doubles(StepLine& l, size_t i, std::vector<double>& v) {
  // Values are added behind what v already holds. With i at the end of the line nothing is added
  // and the parse still succeeds, which lets callers treat the values as optional.
  for (size_t k = i; k < l.n(); ++k) {
    double x = 0;
    if (!l.p.real(l.w[k], x)) return false;
    v.push_back(x);
  }
  return true;
}

// The comparison is by bits, so no tolerance applies and 0 differs from -0. Two nans count as
// equal whatever their bits, since a plain == would make an expected nan fail every time.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// The doubles found against those wanted, as a check of the step.
bool check(Play& p, const std::string& what, const std::vector<double>& want, const std::vector<double>& found) {
  // The loop runs over want, so found must hold at least as many values; the callers ensure this
  // by fixing the word count of the line. Only the first difference is reported, and its number
  // counts from 0.
  for (size_t k = 0; k < want.size(); ++k) {
    if (same(want[k], found[k])) continue;
    return p.fail(what + " value " + std::to_string(k) + ": expected " + format_double(want[k]) + ", found " +
                  format_double(found[k]));
  }
  return true;
}

const StepForm kForms[] = {
    {"bevel origin", {"bevel origin RESULT"},
     "what `AxOrgm` answers from now on (0, the built-in answer: the origin is set)",
     [](StepLine& l) {
       int64_t r = 0;
       if (l.n() != 3) return l.usage();
       if (!l.p.integer(l.w[2], "result", -32768, 32767, r)) return false;
       l.s.play = [r](Play& p) {
         p.host().bevel.origin_result = static_cast<int16_t>(r);
         return true;
       };
       return true;
     }},
    {"bevel angles", {"bevel angles COUNT [C1 C2 [C3 C4]]"},
     "what `AngTwt` answers from now on: the number of solutions, and the corrections it writes (0 to 360 degrees; "
     "those not given are 0)",
     [](StepLine& l) {
       int64_t count = 0;
       std::vector<double> c;
       // Three words lead the line and at most four corrections follow, hence seven. The bound
       // also keeps the copy into the corrections below from running past the fourth.
       if (l.n() < 3 || l.n() > 7) return l.usage();
       if (!l.p.integer(l.w[2], "count", -32768, 32767, count) || !doubles(l, 3, c)) return false;
       host::BevelHead::Angles a;
       a.count = static_cast<int16_t>(count);
       for (size_t k = 0; k < c.size(); ++k) a.corrections[k] = c[k];
       l.s.play = [a](Play& p) {
         // The list is replaced by this single entry, so nothing set by an earlier step remains in
         // it.
         p.host().bevel.angles.assign(1, a);
         return true;
       };
       return true;
     }},
    {"bevel step", {"bevel step SERVICE RESULT [V ...]"},
     "what a calibration computation (`TarTwtStep1`, `TarTwtStep2`, `TarTwt45Step1`, `TarTwt45Step2`) answers from "
     "now on, and the values it writes: two for step 1, three for step 2 (nan and inf too)",
     [](StepLine& l) {
       int64_t r = 0;
       std::vector<double> v;
       if (l.n() < 4) return l.usage();
       const std::string name = l.w[2];
       if (!step_service(name)) return l.p.fail(quote_word(name) + " is not a calibration computation of the head");
       if (!l.p.integer(l.w[3], "result", -32768, 32767, r) || !doubles(l, 4, v)) return false;
       // Fewer values than the service writes are accepted, even none: `bevel step TarTwtStep1 0`
       // leaves outputs empty.
       if (v.size() > (second_step(name) ? 3u : 2u)) return l.p.fail(name + " writes at most " +
                                                                     (second_step(name) ? "three" : "two") + " values");
       l.s.play = [name, r, v](Play& p) {
         // Only the result and the outputs change. The inputs that `bevel expect input` compares
         // live in the same entry and are left as they are.
         host::BevelHead::Step& s = p.host().bevel.steps[name];
         s.result = static_cast<int16_t>(r);
         s.outputs = v;
         return true;
       };
       return true;
     }},
    {"bevel list", {"bevel list V0 ... V9", "bevel list busy N", "bevel list read|write RESULT"},
     "the head's parameter list that `tartwt` reads out (mode 21) and takes in (22): its ten values; the next N calls "
     "not done yet (0); or what a read or a write answers from now on (1 done, negative refused)",
     [](StepLine& l) {
       const std::string what = l.n() > 2 ? l.w[2] : "";
       // Any other word here is taken as the first of the ten values, so a misspelt setting ends
       // in a usage or number message further down.
       if (what == "busy" || what == "read" || what == "write") {
         int64_t v = 0;
         if (l.n() != 4) return l.usage();
         // The two ranges differ because a number of calls cannot be negative, while a result may
         // be any signed 16-bit value.
         if (what == "busy" ? !l.p.integer(l.w[3], "calls", 0, 1000000, v)
                            : !l.p.integer(l.w[3], "result", -32768, 32767, v))
           return false;
         l.s.play = [what, v](Play& p) {
           host::BevelHead& b = p.host().bevel;
           if (what == "busy") b.busy = static_cast<int>(v);
           else (what == "read" ? b.read_result : b.write_result) = static_cast<int16_t>(v);
           return true;
         };
         return true;
       }
       std::vector<double> v;
       // Two leading words and ten values; the exact count also bounds the index k in the play
       // below.
       if (l.n() != 12) return l.usage();
       if (!doubles(l, 2, v)) return false;
       l.s.play = [v](Play& p) {
         for (size_t k = 0; k < v.size(); ++k) p.host().bevel.list[k] = v[k];
         return true;
       };
       return true;
     }},
    {"bevel expect list", {"bevel expect list V0 ... V9"},
     "the head's parameter list holds these ten values now, as the host holds it or the library wrote it",
     [](StepLine& l) {
       std::vector<double> v;
       if (l.n() != 13) return l.usage();
       if (!doubles(l, 3, v)) return false;
       // The play of this step changes nothing on the host: it compares and returns what check
       // returns.
       l.s.expectation = true;
       l.s.play = [v](Play& p) {
         const auto& list = p.host().bevel.list;
         return check(p, "bevel expect list:", v, std::vector<double>(list.begin(), list.end()));
       };
       return true;
     }},
    {"bevel expect input", {"bevel expect input SERVICE D1 D2 D3 A1 A2 ANGLE [S1 S2]"},
     "the last call of the calibration computation handed over these measured differences, angles and angle, and "
     "for step 2 the two values of step 1",
     [](StepLine& l) {
       std::vector<double> v;
       if (l.n() < 4) return l.usage();
       const std::string name = l.w[3];
       if (!step_service(name)) return l.p.fail(quote_word(name) + " is not a calibration computation of the head");
       // The count can be tested only once the service is known: four leading words and six values
       // make 10, and the two values of step 1 make 12.
       if (l.n() != (second_step(name) ? 12u : 10u)) return l.usage();
       if (!doubles(l, 4, v)) return false;
       l.s.expectation = true;
       l.s.play = [name, v](Play& p) {
         // The values are gathered in the order in which the line gives them, since check compares
         // by position. A report of value 3 thus means A1, and value 5 the angle.
         const host::BevelHead::Step& s = p.host().bevel.steps[name];
         std::vector<double> found(s.differences.begin(), s.differences.end());
         found.insert(found.end(), s.angles.begin(), s.angles.end());
         found.push_back(s.angle);
         // For a first step v has six values, and found stops at six as well.
         if (second_step(name)) found.insert(found.end(), s.step1.begin(), s.step1.end());
         return check(p, "bevel expect input " + name + ":", v, found);
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> bevel_forms() { return kForms; }

}  // namespace run
