// The console program of the cut database, on the user variables.
#include <cmath>
#include <cstring>

#include "host.h"
#include "steps.h"

namespace run {

namespace {

// Checks the words of each console step while the scenario is read and leaves in l.s.play a
// closure that later acts on the host's console or its user variables. A malformed line fails
// before anything is played. Values reach the closures as copies already narrowed or
// range-checked, so playing only assigns, queues or compares. A user word must be whole and from
// -32768 to 65535, which admits both the signed and the unsigned way of writing 16 bits; 1.5 and
// NaN fail the floor test, infinity the range.
bool user_word(StepLine& l, const std::string& value, double v) {
  if (v == std::floor(v) && v >= -32768 && v <= 65535) return true;
  return l.p.fail("value " + value + " does not fit a user word");
}

const StepForm kForms[] = {
    {"console on|off|silent|talks|busy|free|wrong-process|sticky-errors",
     {"console on|off|silent|talks|busy|free|wrong-process|sticky-errors"},
     "the cut database's console (host peripheral `console`) plays or not, answers nothing or again, is busy for ever "
     "or not, delivers records of the wrong process, keeps its error codes",
     [](StepLine& l) {
       if (l.n() != 2) return l.usage();
       // The word is copied into the closure, so playing does not depend on the line object still
       // being there.
       l.s.play = [w = l.w[1]](Play& p) {
         host::CutDbConsole& c = p.host().console;
         // Each pair of words shares one flag, and the comparison gives its value: `off` enters
         // this branch and stores false. The last two words have no opposite here and only ever
         // set their flag.
         if (w == "on" || w == "off") c.present = w == "on";
         else if (w == "silent" || w == "talks") c.silent = w == "silent";
         else if (w == "busy" || w == "free") c.always_busy = w == "busy";
         else if (w == "wrong-process") c.wrong_process = true;
         else c.sticky_errors = true;
         return true;
       };
       return true;
     }},
    {"console latency|error", {"console latency N", "console error CHANNEL CODE"},
     "the scans before the heartbeat comes back (1 to 64); an error code of channel 0 torch 1, 1 torch 2, 2 oxy-fuel, "
     "3 waterjet",
     [](StepLine& l) {
       int64_t a = 0, b = 0;
       // A latency line with the wrong number of words skips this branch and ends in the usage
       // message below, because its second word is not `error`.
       if (l.w[1] == "latency" && l.n() == 3) {
         if (!l.p.integer(l.w[2], "console latency", 1, 64, a)) return false;
         l.s.play = [a](Play& p) {
           p.host().console.latency = static_cast<int>(a);
           return true;
         };
         return true;
       }
       if (l.w[1] != "error" || l.n() != 4) return l.usage();
       if (!l.p.integer(l.w[2], "console error channel", 0, 3, a) ||
           !l.p.integer(l.w[3], "console error code", -32768, 32767, b))
         return false;
       l.s.play = [a, b](Play& p) {
         p.host().console.error(static_cast<int>(a), static_cast<int16_t>(b));
         return true;
       };
       return true;
     }},
    {"console record|push", {"console record PROCESS NUMBER TYPE [fN=VALUE ...]", "console push ..."},
     "a record the console delivers when asked for it, or pushes from the next scan",
     [](StepLine& l) {
       if (l.n() < 5) return l.usage();
       int64_t process = 0, number = 0, type = 0;
       // The ranges are those of the casts below: the process is signed, number and type are
       // unsigned, so no accepted value changes when narrowed.
       if (!l.p.integer(l.w[2], "record process", -32768, 32767, process) ||
           !l.p.integer(l.w[3], "record number", 0, 65535, number) || !l.p.integer(l.w[4], "record type", 0, 65535, type))
         return false;
       host::CutDbConsole::Record r{static_cast<int16_t>(process), static_cast<uint16_t>(number),
                                    static_cast<uint16_t>(type), {}};
       // Fields start at the sixth word and may be absent altogether; the record then goes out
       // with an empty field list.
       for (size_t i = 5; i < l.n(); ++i) {
         const std::string& w = l.w[i];
         const size_t eq = w.find('=');
         int64_t field = 0;
         double value = 0;
         // Four characters is the shortest possible field, as in `f1=2`. The `=` must be known to
         // exist before the cuts below use its position: for `f28=120` it is at 3, giving field 28
         // from two characters and value 120 from the rest.
         if (w.size() < 4 || w[0] != 'f' || eq == std::string::npos)
           return l.p.fail("a record field is fN=VALUE, for example f28=120");
         if (!l.p.integer(w.substr(1, eq - 1), "record field", 0, 65535, field) || !l.p.real(w.substr(eq + 1), value))
           return false;
         // A field given twice keeps its last value, since the assignment replaces the earlier
         // one.
         r.fields[static_cast<int>(field)] = value;
       }
       // Which of the two deliveries is meant is settled here, so the closure carries a bool and
       // the finished record, not the words.
       l.s.play = [r, push = l.w[1] == "push"](Play& p) {
         if (push) p.host().console.push(r);
         else p.host().console.add(r);
         return true;
       };
       return true;
     }},
    {"console word|double|expect",
     {"console word N VALUE", "console double N VALUE", "console expect word N VALUE", "console expect double N VALUE"},
     "write a user word or double, or check one",
     [](StepLine& l) {
       const bool check = l.w[1] == "expect";
       // `expect` moves everything one word to the right: the number is word 2 in `console word N
       // VALUE` and word 3 in `console expect word N VALUE`. The line must then have exactly at +
       // 2 words.
       const size_t at = check ? 3 : 2;
       // The length test keeps a bare `console expect` from reading past the words; it falls back
       // to `expect`, which is neither kind and so gives the usage.
       const std::string what = check && l.n() > 2 ? l.w[2] : l.w[1];
       if (l.n() != at + 2 || (what != "word" && what != "double")) return l.usage();
       int64_t number = 0;
       double v = 0;
       if (!l.p.integer(l.w[at], "user variable number", 0, 65535, number)) return false;
       if (!(what == "word" ? l.p.number(l.w[at + 1], v) && user_word(l, l.w[at + 1], v) : l.p.real(l.w[at + 1], v)))
         return false;
       const int n = static_cast<int>(number);
       if (what == "word") {
         // The cast goes through 32 bits because converting a double outside the short range
         // straight to int16_t is undefined. 65535 becomes -1 and 40000 becomes -25536, the same
         // bits read as signed.
         const int16_t word = static_cast<int16_t>(static_cast<int32_t>(v));
         l.s.play = [check, n, word](Play& p) {
           auto& words = p.host().vars.user_words;
           if (!check) {
             words[n] = word;
             return true;
           }
           // Looked up with find, so that checking a word never creates it. A word nobody wrote
           // counts as 0, and expecting 0 of it passes.
           const auto it = words.find(n);
           const int16_t found = it == words.end() ? 0 : it->second;
           // Both sides are signed by now, so a word written as -1 meets an expected 65535.
           if (found == word) return true;
           return p.fail("expect user word " + std::to_string(n) + ": expected " + std::to_string(word) + ", found " +
                         std::to_string(found));
         };
       } else {
         l.s.play = [check, n, v](Play& p) {
           auto& doubles = p.host().vars.user_doubles;
           if (!check) {
             doubles[n] = v;
             return true;
           }
           const auto it = doubles.find(n);
           const double found = it == doubles.end() ? 0.0 : it->second;
           // Compares the bits, which tells 0.0 from -0.0; an unwritten double counts as +0.0. NaN
           // has many bit patterns, so any NaN matches any other.
           if (std::memcmp(&found, &v, sizeof v) == 0 || (std::isnan(found) && std::isnan(v))) return true;
           return p.fail("expect user double " + std::to_string(n) + ": expected " + format_double(v) + ", found " +
                         format_double(found));
         };
       }
       return true;
     }},
};

}  // namespace

std::span<const StepForm> console_forms() { return kForms; }

}  // namespace run
