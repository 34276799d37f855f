// The host services: an answer programmed in place of a service's built-in
// behaviour, and the checks of the calls the library made.
#include <cmath>
#include <cstring>

#include "function_table.h"
#include "host.h"
#include "steps.h"

namespace run {

namespace {

// Shared by the three forms below. It must succeed before `l.s.service` is read, because it stores
// the slot there; a name with no slot, or with a slot that is not a service, fails the line with
// the same message.
bool service(StepLine& l, const std::string& name) {
  const int slot = host::slot_of(name);
  if (slot < 0 || !host::is_service(slot)) return l.p.fail("no host service named " + quote_word(name));
  l.s.service = slot;
  return true;
}

// One argument of `expect call` as written: a number, a text in double
// quotes, & (a place), null (none) or * (any).
struct Wanted {
  // The parser below sets the kind from the way the word is written; `v` matters only for Number
  // and `text` only for Text.
  enum Kind { Any, Number, Text, Place, Null } kind = Any;
  double v = 0;
  std::string text;

  // Compares one written argument with one recorded argument, by the kind of both.
  bool matches(const ArgSeen& a) const {
    switch (kind) {
      case Any: return true;
      case Number:
        // An integer argument is compared as a double, so `5` and `5.0` both match a recorded 5.
        if (a.kind == ArgSeen::Int) return static_cast<double>(a.i) == v;
        // Doubles are compared bit by bit, so 0.0 does not match -0.0; a written NaN matches a
        // recorded NaN whatever its bits.
        return a.kind == ArgSeen::Real && (std::memcmp(&a.d, &v, sizeof v) == 0 || (std::isnan(a.d) && std::isnan(v)));
      case Text: return a.kind == ArgSeen::Text && !a.null && a.text == text;
      // A recorded text also counts as a place when it is not null, and as `null` when it is, so
      // neither form needs to know whether the call was recorded with a pointer or a text.
      case Place: return (a.kind == ArgSeen::Pointer || a.kind == ArgSeen::Text) && !a.null;
      case Null: return (a.kind == ArgSeen::Pointer || a.kind == ArgSeen::Text) && a.null;
    }
    return false;
  }
};

const StepForm kForms[] = {
    {"answer", {"answer SERVICE RESULT"},
     "the host service answers with this integer result from now on, in place of its built-in behaviour (`answer "
     "IOPLCShutDown -1`, `answer GetStsCnc 0x80000005`)",
     [](StepLine& l) {
       int64_t result = 0;
       if (l.n() != 3) return l.p.fail("'answer' needs a host service and its result");
       if (!service(l, l.w[1])) return false;
       // The range joins signed and unsigned 32-bit values, so both -1 and 0x80000005 pass. The
       // latter goes on to `answer` as the positive 2147483653; nothing is narrowed here.
       if (!l.p.integer(l.w[2], "result", -2147483648LL, 4294967295LL, result)) return false;
       l.s.play = [slot = l.s.service, result](Play& p) {
         p.host().answer(host::slot_name(slot), result);
         return true;
       };
       return true;
     }},
    {"expect calls", {"expect calls SERVICE N"},
     "the library called the service N times since the last `run` or `wait` began (before the first, at binding)",
     [](StepLine& l) {
       int64_t count = 0;
       if (l.n() != 4) return l.usage();
       if (!service(l, l.w[2]) || !l.p.integer(l.w[3], "count of calls", 0, kMaxScans, count)) return false;
       // Both flags are set while the line is parsed, ahead of the closure that reads `p.calls()`.
       l.s.keeps_calls = l.s.expectation = true;
       l.s.play = [slot = l.s.service, count](Play& p) {
         int64_t found = 0;
         // One record can stand for several calls, so `times` is summed instead of counting
         // records: two records of the slot with `times` 3 and 1 make 4 calls.
         for (const CallSeen& c : p.calls()) found += c.slot == slot ? c.times : 0;
         if (found == count) return true;
         return p.fail(std::string("expect calls ") + host::slot_name(slot) + ": expected " + std::to_string(count) +
                       ", found " + std::to_string(found));
       };
       return true;
     }},
    {"expect call", {"expect call SERVICE [ARG ...]"},
     "the library called the service since then with these arguments, the first ones of the call: a number (an "
     "integer or a double), a text in double quotes (`expect call WrParplcStr 0 \"\\WORK\\HMAP_1.12\"`), `&` a place, `null` none, `*` any",
     [](StepLine& l) {
       if (l.n() < 3) return l.usage();
       if (!service(l, l.w[2])) return false;
       std::vector<Wanted> args;
       std::string shown = std::string(host::slot_name(l.s.service)) + "(";
       // Arguments start after `expect`, `call` and the service. `shown` collects them as written,
       // for the failure message only.
       for (size_t i = 3; i < l.n(); ++i) {
         const std::string& a = l.w[i];
         Wanted x;
         if (a == "*") x.kind = Wanted::Any;
         else if (a == "&") x.kind = Wanted::Place;
         else if (a == "null") x.kind = Wanted::Null;
         else if (a[0] == '"') {
           // A lone double quote is both first and last character, so the length test is what
           // refuses it.
           if (a.size() < 2 || a.back() != '"') return l.p.fail("the text " + a + " has no closing double quote");
           x.kind = Wanted::Text;
           // Only the outer quotes are removed; backslashes inside stay as they are and are
           // compared literally.
           x.text = a.substr(1, a.size() - 2);
         } else {
           x.kind = Wanted::Number;
           if (!l.p.real(a, x.v)) return false;
         }
         args.push_back(x);
         shown += (i > 3 ? ", " : "") + a;
       }
       shown += ")";
       l.s.keeps_calls = l.s.expectation = true;
       l.s.play = [slot = l.s.service, args, shown](Play& p) {
         std::string found;
         int others = 0;
         for (const CallSeen& c : p.calls()) {
           if (c.slot != slot) continue;
           // The written arguments need only be the first ones of the call: with two written, a
           // call of five can match but a call of one cannot. With none written, one call of the
           // service is enough.
           bool all = args.size() <= c.args.size();
           for (size_t k = 0; all && k < args.size(); ++k) all = args[k].matches(c.args[k]);
           if (all) return true;
           // The message lists the first four records that did not match, and `others` goes on
           // counting. Six such records give four entries and `and 2 more`; these are records, not
           // calls, since a record with `times` above 1 shows its own count.
           if (others++ < 4)
             found += (found.empty() ? "" : ", ") + c.shown +
                      (c.times > 1 ? " (" + std::to_string(c.times) + " calls)" : "");
         }
         if (others > 4) found += " and " + std::to_string(others - 4) + " more";
         return p.fail(std::string("expect call ") + host::slot_name(slot) + ": expected " + shown + ", found " +
                       (found.empty() ? "no call" : found));
       };
       return true;
     }},
};

}  // namespace

std::span<const StepForm> service_forms() { return kForms; }

}  // namespace run
