/*
 * Turns scenario and machine text into the steps and settings that a run applies, and formats
 * values for its messages. Parser::next_line feeds both parsers one non-empty line at a time and
 * counts lines for the error texts. For a scenario line, parse_scenario picks the step form that
 * matches the most leading words and lets that form's own parse function fill in the step, using
 * the helpers of Parser and StepLine. Errors travel as a false return with the message already
 * stored, so the first one stops the parse.
 */
#include "scenario.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "steps.h"

namespace run {

// Goes through parse_machine like a file does, so each name here must exist in the field lists or
// a run without a machine file stops with an error.
const char* const kBuiltinMachine =
    "# A plasma cutting machine with one torch of process type 1.\n"
    "TipoPlasma1   = 1\n"
    "TipoPlasma2   = 0\n"
    "TipoOssi      = 0\n"
    "TipoWaterJet  = 0\n"
    "PresenzaFresa = 0\n"
    "TipoMarcatura = 0\n";

namespace {

// The words of a line, without its comment. A word that begins with a
// double quote runs to the next one, blanks and '#' included (a text).
Words split(const std::string& line) {
  Words w;
  std::string cur;
  bool text = false;
  for (char c : line) {
    // Inside a text every character is kept, both quotes included. The line SET "a # b" # note
    // gives two words: SET and "a # b".
    if (text) {
      cur += c;
      text = c != '"';
      continue;
    }
    // Outside a text a # ends the line even in the middle of a word, so 5#x is read as 5.
    if (c == '#') break;
    // The carriage return counts as a blank, so files with Windows line ends parse the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      if (!cur.empty()) w.push_back(cur);
      cur.clear();
    } else {
      // A quote opens a text only as the first character of a word; further in it is an ordinary
      // character.
      text = cur.empty() && c == '"';
      cur += c;
    }
  }
  // Also keeps a text whose closing quote is missing, as a word without that quote.
  if (!cur.empty()) w.push_back(cur);
  return w;
}

std::string join(const Words& w, const char* between = " ") {
  std::string s;
  for (const std::string& x : w) s += (s.empty() ? "" : between) + x;
  return s;
}

// Keeps empty pieces, so a||b gives three, and returns at least one piece even for an empty
// string. Callers may therefore use element 0 without a check.
Words split_on(const std::string& s, char sep) {
  Words out;
  size_t k = 0;
  while (true) {
    const size_t e = s.find(sep, k);
    out.push_back(s.substr(k, e == std::string::npos ? std::string::npos : e - k));
    if (e == std::string::npos) return out;
    k = e + 1;
  }
}

const char* const kBom = "\xef\xbb\xbf";

}  // namespace

// Quotes a word for an error message and makes control characters visible: a tab shows as \x09.
// Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
std::string quote_word(const std::string& word) {
  std::string s = "'";
  for (size_t k = 0; k < word.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(word[k]);
    if (word.compare(k, 3, kBom) == 0) {
      s += "<BOM>";
      // Together with the loop's own step this skips the three bytes of the mark.
      k += 2;
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      s += buf;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s + "'";
}

bool parse_number(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  // The whole word must be used up, so 12x is refused. The finite test refuses what overflows,
  // such as 1e999, and also the inf and nan that strtod itself accepts. Note that v is written
  // even when the result is false.
  return end == s.c_str() + s.size() && std::isfinite(v);
}

// Adds three exact lower-case spellings to parse_number, for places where a double may be special.
bool parse_double(const std::string& s, double& v) {
  if (s == "nan") v = std::numeric_limits<double>::quiet_NaN();
  else if (s == "inf") v = std::numeric_limits<double>::infinity();
  else if (s == "-inf") v = -std::numeric_limits<double>::infinity();
  else return parse_number(s, v);
  return true;
}

// Reads a duration at word i and returns how many words it took, or 0 if there is none; d changes
// only on success. For example, 2.5s takes one word and gives 2500000 us, 10 ms takes two and
// gives 10000 us, and a bare 10 means 10 scans.
size_t parse_duration(const Words& w, size_t i, Duration& d) {
  if (i >= w.size()) return 0;
  const std::string& s = w[i];
  size_t k = 0;
  while (k < s.size() && (std::isdigit(static_cast<unsigned char>(s[k])) || s[k] == '.')) ++k;
  double v = 0;
  // Only digits and dots belong to the number, so a sign leaves it empty and is refused, and 1e3
  // fails because e3 is no unit.
  if (!parse_number(s.substr(0, k), v) || v < 0) return 0;
  std::string unit = s.substr(k);
  size_t used = 1;
  // A number without a unit looks at the next word, but takes it only if it is a unit; other words
  // are left to the caller.
  if (unit.empty() && i + 1 < w.size()) {
    const std::string& next = w[i + 1];
    if (next == "s" || next == "ms" || next == "us" || next == "scan" || next == "scans") {
      unit = next;
      used = 2;
    }
  }
  if (unit.empty() || unit == "scan" || unit == "scans") {
    // Scans must be whole and within kMaxScans. Times have no such limit here, because their
    // number of scans depends on the period; check_durations looks at that later.
    if (v != std::floor(v) || v > static_cast<double>(kMaxScans)) return 0;
    d = {true, static_cast<int64_t>(v)};
  } else {
    const double scale = unit == "s" ? 1e6 : unit == "ms" ? 1e3 : unit == "us" ? 1 : 0;
    // The upper bound keeps the rounded value well inside 64 bits.
    if (scale == 0 || v * scale > 1e15) return 0;
    d = {false, std::llround(v * scale)};
  }
  return used;
}

// Values that a field can take: bits 0 or 1, integers within the field's
// width (signed or unsigned), doubles any value (nan and inf too).
bool fits(const host::FieldRef& f, double v) {
  using K = host::FieldRef;
  // Doubles must leave first: a NaN differs from its own floor and would be refused by the next
  // test, as it is for the integer kinds.
  if (f.kind == K::Double) return true;
  if (v != std::floor(v)) return false;
  switch (f.kind) {
    case K::Bit: case K::SetBit: return v == 0 || v == 1;
    // The range joins the signed and the unsigned reading of the width, so a byte takes both -1
    // and 255 but not 256.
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

// Stores the message as file:line: text and returns false, so callers can return its result
// directly.
bool Parser::fail(const std::string& what) {
  error = file + ":" + std::to_string(line) + ": " + what;
  return false;
}

// Gives the words of the next line that has any. False means either the end of the text or a
// refused line, so callers must look at failed after their loop.
bool Parser::next_line(const std::string& text, size_t& start, Words& w) {
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    ++line;
    const std::string text_of_line = text.substr(start, end - start);
    // A byte-order mark is looked for on the first line only, a NUL byte on each line. Without
    // this check the mark would become part of the first word.
    if (text_of_line.find('\0') != std::string::npos || (line == 1 && text_of_line.compare(0, 3, kBom) == 0)) {
      fail(text_of_line.find('\0') != std::string::npos
               ? "a NUL byte in the line"
               : "the file begins with a byte-order mark (bytes EF BB BF): save it as plain text without one");
      failed = true;
      return false;
    }
    w = split(text_of_line);
    start = end + 1;
    if (!w.empty()) return true;
  }
  return false;
}

bool Parser::field(const std::string& name, host::FieldRef& f) {
  auto found = host::find_field(name);
  if (!found) {
    // A name that cannot be found may be one that stands for two fields, which gets its own
    // message.
    for (const std::string& a : host::ambiguous_names())
      if (a == name) return fail(quote_word(name) + " names two different fields in the field lists");
    return fail("no field named " + quote_word(name));
  }
  f = *found;
  return true;
}

bool Parser::value(const std::string& s, const host::FieldRef& f, double& v) {
  // The order gives the clearer message: first whether it is a number at all, then whether the
  // field can hold it.
  if (!parse_double(s, v)) return fail(quote_word(s) + " is not a number");
  if (!fits(f, v)) return fail("value " + s + " does not fit " + f.name + " (a " + kind_name(f) + ")");
  return true;
}

// Takes finite numbers only; real() also accepts nan, inf and -inf.
bool Parser::number(const std::string& s, double& v) {
  return parse_number(s, v) || fail(quote_word(s) + " is not a number");
}

bool Parser::real(const std::string& s, double& v) {
  return parse_double(s, v) || fail(quote_word(s) + " is not a number");
}

// Reads a whole number from lo to hi, both included. It goes through a double, so 1e3 is accepted
// as 1000, and out is left alone on failure.
bool Parser::integer(const std::string& s, const char* what, int64_t lo, int64_t hi, int64_t& out) {
  double v = 0;
  if (!parse_number(s, v) || v != std::floor(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi)) {
    char range[64];
    std::snprintf(range, sizeof range, " (%lld to %lld)", static_cast<long long>(lo), static_cast<long long>(hi));
    return fail(std::string(what) + " " + quote_word(s) + " is not a whole number" + range);
  }
  out = static_cast<int64_t>(v);
  return true;
}

void add_watch(Scenario& sc, const host::FieldRef& f) {
  // Compares places, not names, so the same field is added once and the first name stays.
  for (const host::FieldRef& w : sc.watch)
    if (w.same_place(f)) return;
  sc.watch.push_back(f);
}

namespace {
// The usages of forms, alternatives by " / ", forms by "; ".
std::string usages(const std::vector<const StepForm*>& forms) {
  std::string s;
  for (size_t i = 0; i < forms.size(); ++i) {
    if (i) s += "; ";
    for (size_t k = 0; k < forms[i]->usage.size(); ++k) s += (k ? " / " : "") + std::string(forms[i]->usage[k]);
  }
  return s;
}
}  // namespace

bool StepLine::usage() { return p.fail("usage: " + usages({&form})); }

// The duration must be the last thing on the line: a word left over after it is an error, not
// ignored.
bool StepLine::duration_at(size_t i, const char* what) {
  const size_t used = parse_duration(w, i, s.duration);
  if (used == 0 || i + used != w.size())
    return p.fail(std::string(what) + " needs a number of scans or a time, for example 10, 2.5s or 500ms");
  return true;
}

// Finds a field and also puts it on the scenario's watch list, so fields that steps name this way
// appear in the timeline.
bool StepLine::watched(const std::string& name, host::FieldRef& f) {
  if (!p.field(name, f)) return false;
  add_watch(sc, f);
  return true;
}

// Returns how many leading words of the line the form accepts, or 0 if one does not fit. Blanks
// separate the places and | the choices: the form a|b c matches the line b c d with 2. Words after
// that are left to the form's parse function.
size_t form_matches(const StepForm& f, const Words& w) {
  const Words places = split_on(f.words, ' ');
  if (places.size() > w.size()) return 0;
  for (size_t k = 0; k < places.size(); ++k) {
    bool any = false;
    for (const std::string& a : split_on(places[k], '|')) any = any || a == w[k];
    if (!any) return 0;
  }
  return places.size();
}

const std::vector<const StepForm*>& step_forms() {
  // Built once, at the first call. It keeps pointers to the forms, so the tables behind them must
  // live as long as the list is used. Their order matters when two forms match equally well, as
  // parse_scenario keeps the earlier.
  static const std::vector<const StepForm*> all = [] {
    std::vector<const StepForm*> v;
    for (auto list : {header_forms(), field_forms(), clock_forms(), cnc_input_forms(), service_forms(),
                      variable_forms(), axis_forms(), file_forms(), cnc_forms(), routine_forms(), input_forms(),
                      drive_forms(), head_forms(), spindle_forms(), pump_forms(), torch_axis_forms(),
                      power_source_forms(), bridge_forms(), console_forms(), record_forms(), station_forms(),
                      bevel_forms(), corr_file_forms(), height_map_forms()})
      for (const StepForm& f : list) v.push_back(&f);
    return v;
  }();
  return all;
}

bool parse_period(const std::string& word, int64_t& us) {
  Duration d;
  // The unit must be part of the word: 10ms passes, while a bare 10 would mean scans and is
  // refused. A time such as 0.4us rounds to 0 and fails the lower bound.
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
  // to_chars writes the shortest text that reads back as the same double, so 0.1 prints as 0.1. It
  // adds no terminating zero, hence the length taken from r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string format_value(const host::FieldRef& f, double v) {
  // The other kinds have at most 32 bits, which a double holds exactly, so the conversion below
  // loses nothing.
  if (f.kind == host::FieldRef::Double) return format_double(v);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  return buf;
}

std::string format_seconds(int64_t us, bool millis) {
  char buf[40];
  if (millis)
    std::snprintf(buf, sizeof buf, "%lld.%03lld", static_cast<long long>(us / 1000000),
                  static_cast<long long>(us / 1000 % 1000));
  else
    std::snprintf(buf, sizeof buf, "%lld.%06lld", static_cast<long long>(us / 1000000),
                  static_cast<long long>(us % 1000000));
  return buf;
}

bool parse_scenario(const std::string& text, const std::string& file, Scenario& sc, std::string& error) {
  Parser p{file, error};
  sc.file = file;
  size_t start = 0;
  Words w;
  while (p.next_line(text, start, w)) {
    // The form that takes the most of the line's first words.
    const StepForm* form = nullptr;
    size_t taken = 0;
    for (const StepForm* f : step_forms()) {
      const size_t k = form_matches(*f, w);
      // Strictly greater, so a longer match replaces a shorter one and the first of two equal ones
      // stays. A form with two fixed words thus beats one that shares just the first.
      if (k > taken) form = f, taken = k;
    }
    if (!form) {
      // No form fits. If some begin with the line's first word, their usages are the best help;
      // otherwise the known first words are listed, steps and headers apart and without repeats.
      std::vector<const StepForm*> begun;
      Words steps, headers;
      for (const StepForm* f : step_forms()) {
        for (const std::string& first : split_on(split_on(f->words, ' ')[0], '|')) {
          if (first == w[0]) begun.push_back(f);
          Words& list = f->header ? headers : steps;
          if (std::find(list.begin(), list.end(), first) == list.end()) list.push_back(first);
        }
      }
      if (!begun.empty()) return p.fail("usage: " + usages(begun));
      return p.fail("unknown step " + quote_word(w[0]) + " (steps: " + join(steps, ", ") +
                    "; before them: " + join(headers, ", ") + ")");
    }
    Step s;
    s.line = p.line;
    // The step's text for the timeline and for messages: comment gone and the blanks between words
    // reduced to one.
    s.text = join(w);
    s.form = form;
    // Header lines set up the whole run, so they are refused once a step has been read.
    if (form->header && !sc.steps.empty()) return p.fail("'" + w[0] + "' must come before the first step");
    // line refers to s, so s is moved into the scenario only after the form has filled it in.
    // Header forms write to the scenario itself and add no step.
    StepLine line{p, w, s, sc, *form};
    if (!form->parse(line)) return false;
    if (!form->header) sc.steps.push_back(std::move(s));
  }
  // The loop also ends at a refused line, which must not pass for the end of the file.
  return !p.failed;
}

namespace fs = std::filesystem;

namespace {
// Why a file cannot be read, in words that are the same on every platform.
std::string why(const std::error_code& ec) {
  // Errors outside this list fall back to the system's own text, which may differ between
  // platforms.
  if (ec == std::errc::no_such_file_or_directory) return "no such file";
  if (ec == std::errc::not_a_directory) return "a folder on its path is a file";
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) return "permission denied";
  if (ec == std::errc::too_many_symbolic_link_levels) return "a loop of symbolic links";
  if (ec == std::errc::filename_too_long) return "its name is too long";
  return ec.message();
}
}  // namespace

std::string read_text(const std::string& path, const std::string& what, std::string& text) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (!fs::exists(st))
    return "cannot read " + what + path + ": " + why(ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory));
  if (fs::is_directory(st)) return what + path + " is a folder, not a file";
  if (!fs::is_regular_file(st)) return what + path + " is not a regular file";
  // Cleared so that an old error is not blamed on this file; if the failed open sets none, a
  // general input error is reported.
  errno = 0;
  std::ifstream f(path, std::ios::binary);
  if (!f) return "cannot read " + what + path + ": " + why(std::error_code(errno ? errno : EIO, std::generic_category()));
  text.assign(kMaxFileBytes + 1, '\0');
  f.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (f.bad()) return "cannot read " + what + path + ": " + why(std::error_code(EIO, std::generic_category()));
  text.resize(static_cast<size_t>(f.gcount()));
  if (text.size() > kMaxFileBytes) return what + path + " is larger than 1 MiB";
  return {};
}

// Checks the steps marked as bounded against kMaxScans, now that the period is known. It must run
// before the scenario does, with the same period, and names the first step that is too long.
bool check_durations(const Scenario& sc, int64_t period_us, std::string& error) {
  for (const Step& s : sc.steps) {
    if (!s.bounded) continue;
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
    // The equals sign must be a word of its own: A = 1 is a setting, A=1 is a single word and is
    // refused.
    if (w.size() != 3 || w[1] != "=") return p.fail("a machine setting is: FIELD = VALUE");
    Setting s;
    if (!p.field(w[0], s.field) || !p.value(w[2], s.field, s.value)) return false;
    // Settings keep the order of the file, repeats included. After an error m still holds those
    // read before it, so it is of use only when the result is true.
    m.settings.push_back(s);
  }
  return !p.failed;
}

}  // namespace run
