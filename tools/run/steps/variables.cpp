// The CNC variables that read_var serves and write_var writes.
#include <cmath>
#include <cstring>

#include "host.h"
#include "steps.h"

namespace run {

namespace {

// CLASS NUMBER [element E | axis A] VALUE from word i: the variable, and
// its value word; false with the error set.
struct Variable {
  // -1 means that no element or axis was written. Both take part in the lookup key, so a plain
  // variable and its element 0 are different entries.
  int64_t cls = 0, number = 0, element = -1, axis = -1;
  std::string value;
};
// `i` is the index of the class word: 1 after `variable`, 2 after `expect variable`. In `variable
// 2 100 element 3 7` there are 6 words, so `n` equals `i + 5`, the element is `l.w[4]` and the
// value `l.w[5]`; without a qualifier `n` is `i + 3`.
bool variable(StepLine& l, size_t i, Variable& v, const char* needs) {
  const size_t n = l.n();
  const bool table = n == i + 5 && l.w[i + 2] == "element";
  const bool of_axis = n == i + 5 && l.w[i + 2] == "axis";
  if (n != i + 3 && !table && !of_axis) return l.p.fail(needs);
  // The range 1 to 4 still lets 3 through, so it is refused separately.
  if (!l.p.integer(l.w[i], "variable class", 1, 4, v.cls) || v.cls == 3)
    return l.p.fail("a CNC variable is of class 1 (word), 2 (long) or 4 (double)");
  if (!l.p.integer(l.w[i + 1], "variable number", 0, 65535, v.number)) return false;
  if (table && !l.p.integer(l.w[i + 3], "variable element", 0, 32767, v.element)) return false;
  if (of_axis && !l.p.integer(l.w[i + 3], "axis", 0, 15, v.axis)) return false;
  // The value stays text, because the caller decides whether `fail` is allowed or a number is
  // required.
  v.value = l.w[n - 1];
  return true;
}
// Needs `v` filled in by `variable()`, as the class selects both the number parser and the range.
bool value_of(StepLine& l, const Variable& v, double& x) {
  if (!(v.cls == 4 ? parse_double(v.value, x) : parse_number(v.value, x)))
    return l.p.fail(quote_word(v.value) + " is not a number");
  const bool whole = x == std::floor(x);
  // Signed and unsigned spellings are both accepted: class 1 takes -32768 to 65535. A fraction
  // such as 1.5 or a NaN fails the `whole` test, and infinity fails the range.
  if ((v.cls == 1 && !(whole && x >= -32768 && x <= 65535)) ||
      (v.cls == 2 && !(whole && x >= -2147483648.0 && x <= 4294967295.0)))
    return l.p.fail("value " + v.value + " does not fit a CNC variable of class " + std::to_string(v.cls));
  return true;
}

// A value as a variable of its class holds it.
double as_held(int64_t cls, double x) {
  // Goes through a wider integer first, since converting a double straight to a type that cannot
  // hold it is undefined. 65535 becomes -1 in class 1, just as 4294967295 does in class 2. The
  // argument must already be in the range `value_of` accepts.
  if (cls == 1) return static_cast<int16_t>(static_cast<int32_t>(x));
  if (cls == 2) return static_cast<int32_t>(static_cast<int64_t>(x));
  return x;
}

const StepForm kForms[] = {
    {"variable", {"variable CLASS NUMBER [element E] VALUE", "variable CLASS NUMBER axis A VALUE"},
     "a CNC variable of the whole machine (class 1 a word, 2 a long, 4 a double), element E of a table variable, or "
     "the variable of axis A (0 to 15), "
     "as `read_var` serves it from now on; `fail` for VALUE makes its reads fail (an error, nothing written) until it "
     "is set again",
     [](StepLine& l) {
       Variable v;
       if (!variable(l, 1, v,
                     "'variable' needs a class (1, 2 or 4), a number, optionally 'element E' or 'axis A', and a value or "
                     "'fail'"))
         return false;
       const bool fails = v.value == "fail";
       double x = 0;
       if (!fails && !value_of(l, v, x)) return false;
       l.s.play = [v, fails, x](Play& p) {
         const int c = static_cast<int>(v.cls), n = static_cast<int>(v.number), e = static_cast<int>(v.element);
         const int a = static_cast<int>(v.axis);
         // A failing read carries no value. Otherwise `x` is passed on as written, so 65535 is not
         // yet folded to -1; the expectation below does that on its side.
         if (fails) p.host().vars.fail_cnc(c, n, e, a);
         else p.host().vars.set_cnc(c, n, x, e, a);
         return true;
       };
       return true;
     }},
    {"expect variable", {"expect variable CLASS NUMBER [element E] VALUE"},
     "the CNC variable (or element) holds the value now, as the library wrote it (`write_var`) or `variable` set it; "
     "one that neither wrote holds 0",
     [](StepLine& l) {
       Variable v;
       double x = 0;
       // `fail` is refused here by `value_of`, as it is not a number.
       if (!variable(l, 2, v, "usage: expect variable CLASS NUMBER [element E] VALUE") || !value_of(l, v, x)) return false;
       l.s.expectation = true;
       // The wanted and the found value both pass through `as_held`, so an expected 65535 agrees
       // with a stored -1 in class 1.
       l.s.play = [v, want = as_held(v.cls, x)](Play& p) {
         const auto& cnc = p.host().vars.cnc;
         const auto it = cnc.find({static_cast<int>(v.cls), static_cast<int>(v.number), static_cast<int>(v.element),
                                  static_cast<int>(v.axis)});
         // A variable with no entry counts as 0, so expecting 0 passes before anything was
         // written.
         const double found = it == cnc.end() ? 0.0 : as_held(v.cls, it->second);
         // The comparison is by bits, so in class 4 an expected 0.0 does not match -0.0, while two
         // NaNs agree whatever their bits.
         if (std::memcmp(&found, &want, sizeof found) == 0 || (std::isnan(found) && std::isnan(want))) return true;
         // Classes 1 and 2 hold whole numbers by now, so they are printed without decimals.
         auto shown = [&](double d) { return v.cls == 4 ? format_double(d) : std::to_string(static_cast<int64_t>(d)); };
         return p.fail("expect variable " + std::to_string(v.cls) + " " + std::to_string(v.number) +
                       (v.element >= 0 ? " element " + std::to_string(v.element) : "") + ": expected " + shown(want) +
                       ", found " + shown(found));
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> variable_forms() { return kForms; }

}  // namespace run
