#include "scenario.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstdlib>

#include "bridge.h"
#include "variable_sets.h"
#include "cnc_cycle.h"
#include "function_table.h"
#include "inputs.h"
#include "power_sources.h"
#include "torch_axes.h"

namespace run {

const char* const kBuiltinMachine =
    "# A plasma cutting machine with one torch of process type 1.\n"
    "TipoPlasma1   = 1\n"
    "TipoPlasma2   = 0\n"
    "TipoOssi      = 0\n"
    "TipoWaterJet  = 0\n"
    "PresenzaFresa = 0\n"
    "TipoMarcatura = 0\n";

namespace {

using Words = std::vector<std::string>;

// The words of a line, without its comment.
Words split(const std::string& line) {
  Words w;
  std::string cur;
  for (char c : line) {
    if (c == '#') break;
    if (c == ' ' || c == '\t' || c == '\r') {
      if (!cur.empty()) w.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) w.push_back(cur);
  return w;
}

std::string join(const Words& w) {
  std::string s;
  for (const std::string& x : w) s += (s.empty() ? "" : " ") + x;
  return s;
}

bool parse_number(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(v);
}

// A number followed by an optional unit, in one word ("2.5s") or two
// ("2.5 s"). Returns the words used, 0 when they are not a duration.
size_t parse_duration(const Words& w, size_t i, Duration& d) {
  if (i >= w.size()) return 0;
  const std::string& s = w[i];
  size_t k = 0;
  while (k < s.size() && (std::isdigit(static_cast<unsigned char>(s[k])) || s[k] == '.')) ++k;
  double v = 0;
  if (!parse_number(s.substr(0, k), v) || v < 0) return 0;
  std::string unit = s.substr(k);
  size_t used = 1;
  if (unit.empty() && i + 1 < w.size()) {
    const std::string& next = w[i + 1];
    if (next == "s" || next == "ms" || next == "us" || next == "scan" || next == "scans") {
      unit = next;
      used = 2;
    }
  }
  if (unit.empty() || unit == "scan" || unit == "scans") {
    if (v != std::floor(v) || v > static_cast<double>(kMaxScans)) return 0;
    d = {true, static_cast<int64_t>(v)};
  } else {
    const double scale = unit == "s" ? 1e6 : unit == "ms" ? 1e3 : unit == "us" ? 1 : 0;
    if (scale == 0 || v * scale > 1e15) return 0;
    d = {false, std::llround(v * scale)};
  }
  return used;
}

// Values that a field can take: bits 0 or 1, integers within the field's
// width (signed or unsigned), doubles any finite value.
bool fits(const host::FieldRef& f, double v) {
  using K = host::FieldRef;
  if (f.kind == K::Double) return true;
  if (v != std::floor(v)) return false;
  switch (f.kind) {
    case K::Bit: case K::SetBit: return v == 0 || v == 1;
    case K::Byte: case K::SByte: return v >= -128 && v <= 255;
    case K::Word: case K::UWord: return v >= -32768 && v <= 65535;
    case K::DWord: case K::Long: return v >= -2147483648.0 && v <= 4294967295.0;
    case K::Double: break;
  }
  return true;
}

const char* kind_name(const host::FieldRef& f) {
  using K = host::FieldRef;
  switch (f.kind) {
    case K::Bit: return "bit";
    case K::Byte: return "byte";
    case K::SByte: return "signed byte";
    case K::Word: return "word";
    case K::UWord: return "unsigned word";
    case K::DWord: return "double word";
    case K::Double: return "double";
    case K::Long: return "signed double word";
    case K::SetBit: return "bit of a set";
  }
  return "field";
}

// Parsing of one file, with its error reporting.
struct Parser {
  const std::string& file;
  std::string& error;
  int line = 0;
  bool failed = false;  // next_line met a line that is not text

  bool fail(const std::string& what) {
    error = file + ":" + std::to_string(line) + ": " + what;
    return false;
  }
  // The words of the next line that has any, from start on; false at the end.
  bool next_line(const std::string& text, size_t& start, Words& w) {
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      ++line;
      const std::string text_of_line = text.substr(start, end - start);
      if (text_of_line.find('\0') != std::string::npos) {
        fail("a NUL byte in the line");
        failed = true;
        return false;
      }
      w = split(text_of_line);
      start = end + 1;
      if (!w.empty()) return true;
    }
    return false;
  }
  bool field(const std::string& name, host::FieldRef& f) {
    auto found = host::find_field(name);
    if (!found) {
      for (const std::string& a : host::ambiguous_names())
        if (a == name) return fail("'" + name + "' names two different fields in the field lists");
      return fail("no field named '" + name + "'");
    }
    f = *found;
    return true;
  }
  bool value(const std::string& s, const host::FieldRef& f, double& v) {
    if (!parse_number(s, v)) return fail("'" + s + "' is not a number");
    if (!fits(f, v)) return fail("value " + s + " does not fit " + f.name + " (a " + kind_name(f) + ")");
    return true;
  }
  bool integer(const std::string& s, const char* what, int64_t lo, int64_t hi, int64_t& out) {
    double v = 0;
    if (!parse_number(s, v) || v != std::floor(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi)) {
      char range[64];
      std::snprintf(range, sizeof range, " (%lld to %lld)", static_cast<long long>(lo), static_cast<long long>(hi));
      return fail(std::string(what) + " '" + s + "' is not a whole number" + range);
    }
    out = static_cast<int64_t>(v);
    return true;
  }
};

void add_watch(Scenario& sc, const host::FieldRef& f) {
  for (const host::FieldRef& w : sc.watch)
    if (w.same_place(f)) return;
  sc.watch.push_back(f);
}

}  // namespace

bool parse_period(const std::string& word, int64_t& us) {
  Duration d;
  if (parse_duration({word}, 0, d) != 1 || d.in_scans || d.n < 1 || d.n > 10000000) return false;
  us = d.n;
  return true;
}

bool parse_count(const std::string& word, int64_t& n) {
  double v = 0;
  if (!parse_number(word, v) || v != std::floor(v) || v < 0 || v > 1000000) return false;
  n = static_cast<int64_t>(v);
  return true;
}

double as_stored(const host::FieldRef& f, double v) { return f.stored(v); }

std::string format_double(double v) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string format_value(const host::FieldRef& f, double v) {
  if (f.kind == host::FieldRef::Double) return format_double(v);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  return buf;
}

bool parse_scenario(const std::string& text, const std::string& file, Scenario& sc, std::string& error) {
  Parser p{file, error};
  sc.file = file;
  size_t start = 0;
  Words w;
  while (p.next_line(text, start, w)) {
    const std::string& op = w[0];
    const size_t n = w.size();

    // Header lines.
    if (op == "cnc-jog") {
      if (!sc.steps.empty()) return p.fail("'cnc-jog' must come before the first step");
      if (n != 1) return p.fail("'cnc-jog' takes nothing after it");
      sc.cnc_jog = true;
      continue;
    }
    if (op == "period" || op == "init-scans" || op == "machine" || op == "watch" || op == "show") {
      if (!sc.steps.empty()) return p.fail("'" + op + "' must come before the first step");
      if (op == "period") {
        if (n != 2 || !parse_period(w[1], sc.period_us))
          return p.fail("'period' needs a time from 1us to 10s, for example 10ms");
      } else if (op == "init-scans") {
        int64_t v = 0;
        if (n != 2 || !parse_count(w[1], v)) return p.fail("'init-scans' needs a whole number of scans");
        sc.init_scans = static_cast<int>(v);
      } else if (op == "machine") {
        if (n != 2) return p.fail("'machine' needs one file name");
        sc.machine = w[1];
        sc.machine_line = p.line;
      } else if (op == "watch") {
        if (n < 2) return p.fail("'watch' needs one or more fields");
        for (size_t i = 1; i < n; ++i) {
          host::FieldRef f;
          if (!p.field(w[i], f)) return false;
          add_watch(sc, f);
        }
      } else {
        if (n < 2) return p.fail("'show' needs one or more host services");
        for (size_t i = 1; i < n; ++i) {
          const int slot = host::slot_of(w[i]);
          if (slot < 0 || !host::is_service(slot)) return p.fail("no host service named '" + w[i] + "'");
          sc.show.push_back(slot);
        }
      }
      continue;
    }

    Step s;
    s.line = p.line;
    s.text = join(w);
    auto duration_at = [&](size_t i, const char* what) {
      const size_t used = parse_duration(w, i, s.duration);
      if (used == 0 || i + used != n)
        return p.fail(std::string(what) + " needs a number of scans or a time, for example 10, 2.5s or 500ms");
      return true;
    };
    if (op == "set" || op == "hold" || op == "expect") {
      if (n != 3) return p.fail("'" + op + "' needs a field and a value");
      s.kind = op == "set" ? Step::Set : op == "hold" ? Step::Hold : Step::Expect;
      if (!p.field(w[1], s.field) || !p.value(w[2], s.field, s.value)) return false;
      add_watch(sc, s.field);
    } else if (op == "pulse") {
      if (n != 2 && n != 3) return p.fail("'pulse' needs a field and, if not 1, a value");
      s.kind = Step::Pulse;
      s.value = 1;
      if (!p.field(w[1], s.field) || (n == 3 && !p.value(w[2], s.field, s.value))) return false;
      add_watch(sc, s.field);
    } else if (op == "wait") {
      if (n != 3 && !(n >= 5 && w[3] == "within"))
        return p.fail("'wait' needs a field, a value and, if not 10s, 'within' a time");
      s.kind = Step::Wait;
      s.duration = {false, 10000000};
      if (!p.field(w[1], s.field) || !p.value(w[2], s.field, s.value)) return false;
      if (n > 3 && !duration_at(4, "'within'")) return false;
      add_watch(sc, s.field);
    } else if (op == "run") {
      s.kind = Step::Run;
      if (!duration_at(1, "'run'")) return false;
    } else if (op == "reset") {
      s.kind = Step::Reset;
      s.duration = {true, 1};
      if (n > 1 && !duration_at(1, "'reset'")) return false;
      if (s.duration.n == 0) return p.fail("'reset' lasts at least one scan");
      if (!p.field("ResetCnc", s.field)) return false;
      add_watch(sc, s.field);
    } else if (op == "event") {
      s.kind = Step::Event;
      if (n != 3) return p.fail("'event' needs a group and a channel");
      if (!p.integer(w[1], "event group", 0, 0xffff, s.code) ||
          !p.integer(w[2], "event channel", 0, 0xffff, s.parameter))
        return false;
    } else if (op == "key") {
      s.kind = Step::Key;
      if (n != 2) return p.fail("'key' needs a key code");
      if (!p.integer(w[1], "key code", -32768, 0xffff, s.code)) return false;
    } else if (op == "answer") {
      // A host service answers with this result from now on.
      s.kind = Step::Answer;
      if (n != 3) return p.fail("'answer' needs a host service and its result");
      const int slot = host::slot_of(w[1]);
      if (slot < 0 || !host::is_service(slot)) return p.fail("no host service named '" + w[1] + "'");
      s.code = slot;
      if (!p.integer(w[2], "result", -2147483648LL, 4294967295LL, s.parameter)) return false;
    } else if (op == "function") {
      if (n < 3 || (w[1] != "A" && w[1] != "B"))
        return p.fail("'function' needs a channel, A or B, and a code");
      if (w[1] == "B") {
        s.kind = Step::FunctionB;
        if (n != 3) return p.fail("a function of channel B takes only its code");
        if (!p.integer(w[2], "function code", 0, 0xffff, s.code)) return false;
      } else {
        s.kind = Step::FunctionA;
        if (!p.integer(w[2], "function code", 0, 255, s.code)) return false;
        size_t i = 3;
        if (i < n && w[i] == "param") {
          if (i + 1 >= n) return p.fail("'param' needs a value");
          if (!p.integer(w[i + 1], "parameter", -32768, 65535, s.parameter)) return false;
          i += 2;
        }
        if (i + 2 == n && w[i] == "in" && w[i + 1] == "cycle") {
          s.cycle = 1;
          i += 2;
        } else if (i + 3 == n && w[i] == "out" && w[i + 1] == "of" && w[i + 2] == "cycle") {
          s.cycle = 0;
          i += 3;
        }
        if (i != n) return p.fail("a function of channel A is: function A CODE [param P] [in cycle | out of cycle]");
        if (s.cycle >= 0) {
          host::FieldRef cycle;
          if (!p.field("CicloAttivo", cycle)) return false;
          add_watch(sc, cycle);
        }
      }
    } else if (op == "variable") {
      // A CNC variable of the whole machine (read_var), by class and number,
      // or one element of a table variable: its value from now on, or
      // "fail" for reads that fail.
      s.kind = Step::Variable;
      const bool table = n == 6 && w[3] == "element";
      if (n != 4 && !table)
        return p.fail("'variable' needs a class (1, 2 or 4), a number, optionally 'element E', and a value or 'fail'");
      if (!p.integer(w[1], "variable class", 1, 4, s.code) || s.code == 3)
        return p.fail("a CNC variable is of class 1 (word), 2 (long) or 4 (double)");
      if (!p.integer(w[2], "variable number", 0, 65535, s.parameter)) return false;
      if (table && !p.integer(w[4], "variable element", 0, 32767, s.element)) return false;
      const std::string& value = w[n - 1];
      if (value == "fail") {
        s.fails = true;
      } else {
        if (!parse_number(value, s.value)) return p.fail("'" + value + "' is not a number");
        const bool whole = s.value == std::floor(s.value);
        if ((s.code == 1 && !(whole && s.value >= -32768 && s.value <= 65535)) ||
            (s.code == 2 && !(whole && s.value >= -2147483648.0 && s.value <= 4294967295.0)))
          return p.fail("value " + value + " does not fit a CNC variable of class " + w[1]);
      }
    } else if (op == "axis") {
      // A CNC axis: its position (read_var 6003 and qvax), its reference
      // (5004), or the pair of its travel or calibrated travel limits.
      s.kind = Step::Axis;
      const std::string what = n > 2 ? w[2] : "";
      const bool pair = what == "travel" || what == "calibrated";
      if ((what != "position" && what != "reference" && !pair) || n != (pair ? 5u : 4u))
        return p.fail("an axis step is: axis AXIS position V, axis AXIS reference V,"
                      " axis AXIS travel FIRST SECOND, axis AXIS calibrated FIRST SECOND");
      if (!p.integer(w[1], "axis", 0, 15, s.code)) return false;
      s.parameter = what == "position" ? Step::AxisPosition : what == "reference" ? Step::AxisReference
                    : what == "travel" ? Step::AxisTravel : Step::AxisCalibrated;
      if (!parse_number(w[3], s.value)) return p.fail("'" + w[3] + "' is not a number");
      if (pair && !parse_number(w[4], s.second)) return p.fail("'" + w[4] + "' is not a number");
    } else if (op == "file") {
      // A file that the library wrote through the file services, as the
      // CNC names it, must equal a file beside the scenario.
      s.kind = Step::File;
      if (n != 4 || w[2] != "equals") return p.fail("a file step is: file CNC-PATH equals FILE");
      s.cnc_path = w[1];
      s.expected = w[3];
    } else if (op == "console") {
      // The console program of the cut database, on the user variables.
      s.kind = Step::Console;
      const std::string what = n > 1 ? w[1] : "";
      s.service = what;
      const bool flag = what == "on" || what == "off" || what == "silent" || what == "talks" || what == "busy" ||
                        what == "free" || what == "wrong-process" || what == "sticky-errors";
      if (flag && n == 2) {
      } else if (what == "latency" && n == 3) {
        if (!p.integer(w[2], "console latency", 1, 64, s.code)) return false;
      } else if (what == "error" && n == 4) {
        if (!p.integer(w[2], "console error channel", 0, 3, s.code)) return false;
        if (!p.integer(w[3], "console error code", -32768, 32767, s.parameter)) return false;
      } else if ((what == "record" || what == "push") && n >= 5) {
        int64_t v = 0;
        if (!p.integer(w[2], "record process", -32768, 32767, v)) return false;
        s.results.push_back(v);
        if (!p.integer(w[3], "record number", 0, 65535, v)) return false;
        s.results.push_back(v);
        if (!p.integer(w[4], "record type", 0, 65535, v)) return false;
        s.results.push_back(v);
        for (size_t i = 5; i < n; ++i) {
          const size_t eq = w[i].find('=');
          int64_t field = 0;
          double value = 0;
          if (w[i].size() < 4 || w[i][0] != 'f' || eq == std::string::npos)
            return p.fail("a record field is fN=VALUE, for example f28=120");
          if (!p.integer(w[i].substr(1, eq - 1), "record field", 0, 65535, field)) return false;
          if (!parse_number(w[i].substr(eq + 1), value)) return p.fail("'" + w[i].substr(eq + 1) + "' is not a number");
          s.fields.push_back({static_cast<int>(field), value});
        }
      } else if ((what == "word" || what == "double") && n == 4) {
        if (!p.integer(w[2], "user variable number", 0, 65535, s.code)) return false;
        if (!parse_number(w[3], s.value)) return p.fail("'" + w[3] + "' is not a number");
        if (what == "word" && !(s.value == std::floor(s.value) && s.value >= -32768 && s.value <= 65535))
          return p.fail("value " + w[3] + " does not fit a user word");
      } else if (what == "expect" && n == 5 && (w[2] == "word" || w[2] == "double")) {
        s.service = "expect " + w[2];
        if (!p.integer(w[3], "user variable number", 0, 65535, s.code)) return false;
        if (!parse_number(w[4], s.value)) return p.fail("'" + w[4] + "' is not a number");
        if (w[2] == "word" && !(s.value == std::floor(s.value) && s.value >= -32768 && s.value <= 65535))
          return p.fail("value " + w[4] + " does not fit a user word");
      } else {
        return p.fail("a console step is: console on|off|silent|talks|busy|free|wrong-process|sticky-errors,"
                      " console latency N, console error CHANNEL CODE, console record|push PROCESS NUMBER TYPE"
                      " [fN=VALUE ...], console word|double N VALUE, console expect word|double N VALUE");
      }
    } else if (op == "cnc") {
      s.kind = Step::Cnc;
      const std::string what = n > 1 ? w[1] : "";
      if (what == "on" || what == "off") {
        if (n != 2) return p.fail("'cnc " + what + "' takes nothing more");
        s.cnc = what == "on" ? Step::CncOn : Step::CncOff;
      } else if (what == "runs") {
        s.cnc = Step::CncRuns;
        if (!duration_at(2, "'cnc runs'")) return false;
      } else if (what == "answers") {
        s.cnc = Step::CncAnswers;
        if (n < 4) return p.fail("'cnc answers' needs a service and one or more results");
        if (!host::CncCycle::answers_in_turn(w[2]))
          return p.fail("'cnc answers' takes qalcmd, SaveProgramStatus or RestoreProgramStatus, not '" + w[2] + "'");
        s.service = w[2];
        for (size_t i = 3; i < n; ++i) {
          int64_t r = 0;
          if (!p.integer(w[i], "result", -32768, 32767, r)) return false;
          s.results.push_back(r);
        }
      } else if (what == "routines" && n == 3 && w[2] == "never") {
        s.cnc = Step::RoutinesNever;
      } else if (what == "routines" && n > 2 && w[2] == "after") {
        s.cnc = Step::RoutinesAfter;
        if (!duration_at(3, "'cnc routines after'")) return false;
      } else if (what == "drives" && n == 4 && w[2] == "fit") {
        // The drives of the axes of a mask fitted; the others report ready.
        s.cnc = Step::DrivesFit;
        if (!p.integer(w[3], "axis mask", 0, 0x3fff, s.code)) return false;
      } else if (what == "drive" && n == 4 && (w[3] == "fault" || w[3] == "refuse" || w[3] == "accept")) {
        // A fault of a drive (until its fault reset), or its enable refused
        // or accepted again.
        s.cnc = w[3] == "fault" ? Step::DriveFault : w[3] == "refuse" ? Step::DriveRefuse : Step::DriveAccept;
        if (!p.integer(w[2], "axis", 0, 13, s.code)) return false;
      } else if (what == "head" && n == 7 && w[3] == "sheet" && w[5] == "gain") {
        // A waterjet head's height sensor over a sheet.
        s.cnc = Step::HeadSensor;
        if (!p.integer(w[2], "head", 1, 2, s.code)) return false;
        if (!parse_number(w[4], s.value)) return p.fail("'" + w[4] + "' is not a number");
        if (!parse_number(w[6], s.gain)) return p.fail("'" + w[6] + "' is not a number");
      } else if (what == "spindle" && n == 4 && (w[2] == "target" || w[2] == "speed")) {
        // The spindle speed the CNC reports (ValueTarSpeed, ValueSpeed) from
        // now on, or "fail" for reports that fail.
        s.cnc = Step::SpindleSpeed;
        s.code = w[2] == "target" ? 0 : 1;
        if (w[3] == "fail") s.fails = true;
        else if (!parse_number(w[3], s.value)) return p.fail("'" + w[3] + "' is not a number");
      } else if (what == "inputs" && n == 3 && w[2] == "unmapped") {
        // The host's input mapping writes none of the input image.
        s.cnc = Step::InputsUnmapped;
      } else if (what == "inputs" && (n == 4 || n == 5)) {
        // A word of the input image as the host's mapping writes it after
        // the init scans: its inputs, on the bits of the mask (all of them
        // unless given), which it maps from then on.
        s.cnc = Step::InputWord;
        if (!p.integer(w[2], "input word", host::Inputs::kFirst, host::Inputs::kFirst + 2 * host::Inputs::kWords - 2, s.code))
          return false;
        if ((s.code - host::Inputs::kFirst) % 2 != 0) return p.fail("an input word has an even offset, 0x16780 to 0x167a0");
        int64_t v = 0, mask = 0xffff;
        if (!p.integer(w[3], "inputs", 0, 0xffff, v)) return false;
        if (n == 5 && !p.integer(w[4], "input mask", 0, 0xffff, mask)) return false;
        s.results = {v, mask};
      } else if (what == "torch") {
        // A torch axis of plasma process type 2 as the host plays it.
        s.cnc = Step::TorchAxis;
        s.words.assign(w.begin() + 2, w.end());
        std::string why;
        if (!host::TorchAxes::check(s.words, why)) return p.fail(why);
      } else if (what == "hqc") {
        // The HQC power sources and the CoE transfers as the host plays them.
        s.cnc = Step::PowerSource;
        s.words.assign(w.begin() + 2, w.end());
        std::string why;
        if (!host::PowerSources::check(s.words, why)) return p.fail(why);
      } else if (what == "peer") {
        // The second machine's PLC at the other end of the EL6692 bridge.
        s.cnc = Step::Peer;
        s.words.assign(w.begin() + 2, w.end());
        std::string why;
        if (!host::Bridge::check(s.words, why)) return p.fail(why);
      } else if (what == "vars") {
        // The host's variable sets: the results of its services.
        s.cnc = Step::VarSets;
        s.words.assign(w.begin() + 2, w.end());
        std::string why;
        if (!host::VariableSets::check(s.words, why)) return p.fail(why);
      } else if (what == "program" && n == 3) {
        // The name of the selected part program (GetPPSel).
        s.cnc = Step::Program;
        s.service = w[2];
      } else if (what == "date" && n == 4) {
        // The host's calendar from the next scan: YYYY-MM-DD HH:MM:SS.
        s.cnc = Step::Date;
        int y = 0, mo = 0, d = 0, hh = 0, mi = 0, ss = 0;
        char tail = 0;
        if (std::sscanf(w[2].c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail) != 3 ||
            std::sscanf(w[3].c_str(), "%2d:%2d:%2d%c", &hh, &mi, &ss, &tail) != 3 || y < 1970 || mo < 1 ||
            mo > 12 || d < 1 || d > 31 || hh > 23 || mi > 59 || ss > 59 || hh < 0 || mi < 0 || ss < 0)
          return p.fail("a date step is: cnc date YYYY-MM-DD HH:MM:SS (from 1970)");
        // Days from 1970-01-01 to the date, by the civil calendar.
        const int yy = y - (mo <= 2);
        const int era = yy / 400, yoe = yy - era * 400;
        const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int64_t days = static_cast<int64_t>(era) * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
        s.code = days * 86400 + hh * 3600 + mi * 60 + ss;
      } else {
        return p.fail("a cnc step is: cnc on, cnc off, cnc runs TIME, cnc answers SERVICE RESULT ...,"
                      " cnc routines after TIME, cnc routines never, cnc drives fit MASK,"
                      " cnc drive AXIS fault|refuse|accept, cnc head N sheet COUNT gain G,"
                      " cnc spindle target|speed VALUE|fail, cnc torch AXIS SETTING ..., cnc hqc SETTING ...,"
                      " cnc peer SETTING ..., cnc inputs WORD VALUE [MASK], cnc inputs unmapped");
      }
    } else if (op == "pump") {
      // What the host plays of a pump of the waterjet machine.
      s.kind = Step::Pump;
      const std::string what = n > 2 ? w[2] : "";
      const char* usage =
          "a pump step is: pump 1|2 piston SCANS, pump 1|2 inputs MASK, pump 1|2 transducer RAW,"
          " pump 1|2 lamp ON OFF, pump 1|2 control 0|1, pump 1|2 fault 0|1 (or 'off' for the value: left alone)";
      if (n < 4 || !p.integer(w[1], "pump", 1, 2, s.code)) return p.fail(usage);
      s.off = n == 4 && w[3] == "off";
      if (what == "piston" && n == 4) {
        s.pump = Step::PumpPiston;
        if (!s.off && !p.integer(w[3], "scans a half-stroke", 1, 1000000, s.parameter)) return false;
      } else if (what == "inputs" && n == 4) {
        s.pump = Step::PumpInputs;
        if (!s.off && !p.integer(w[3], "input mask", 0, 0xffff, s.parameter)) return false;
      } else if (what == "transducer" && n == 4) {
        s.pump = Step::PumpTransducer;
        if (!s.off && !p.integer(w[3], "raw value", -32768, 32767, s.parameter)) return false;
      } else if (what == "lamp" && (n == 5 || s.off)) {
        s.pump = Step::PumpLamp;
        if (!s.off && (!p.integer(w[3], "scans lit", 0, 1000000, s.parameter) ||
                       !p.integer(w[4], "scans dark", 0, 1000000, s.dark)))
          return false;
      } else if ((what == "control" || what == "fault") && n == 4) {
        s.pump = what == "control" ? Step::PumpControl : Step::PumpFault;
        if (!s.off && !p.integer(w[3], what.c_str(), 0, 1, s.parameter)) return false;
      } else {
        return p.fail(usage);
      }
    } else {
      return p.fail("unknown step '" + op +
                    "' (steps: set, hold, pulse, function, key, variable, event, answer, reset, run, wait, expect, cnc,"
                    " pump, axis, file, console;"
                    " before them: period, init-scans, machine, watch, show)");
    }
    sc.steps.push_back(std::move(s));
  }
  return !p.failed;
}

bool check_durations(const Scenario& sc, int64_t period_us, std::string& error) {
  for (const Step& s : sc.steps) {
    if (s.kind != Step::Run && s.kind != Step::Wait && s.kind != Step::Reset) continue;
    if (s.duration.scans(period_us) <= kMaxScans) continue;
    char period[32];
    if (period_us % 1000 == 0) std::snprintf(period, sizeof period, "%lld ms", static_cast<long long>(period_us / 1000));
    else std::snprintf(period, sizeof period, "%lld us", static_cast<long long>(period_us));
    error = sc.file + ":" + std::to_string(s.line) + ": '" + s.text + "' takes more than " +
            std::to_string(kMaxScans) + " scans at a scan period of " + period;
    return false;
  }
  return true;
}

bool parse_machine(const std::string& text, const std::string& file, Machine& m, std::string& error) {
  Parser p{file, error};
  size_t start = 0;
  Words w;
  while (p.next_line(text, start, w)) {
    if (w.size() != 3 || w[1] != "=") return p.fail("a machine setting is: FIELD = VALUE");
    Setting s;
    if (!p.field(w[0], s.field) || !p.value(w[2], s.field, s.value)) return false;
    m.settings.push_back(s);
  }
  return !p.failed;
}

}  // namespace run
