// The step forms of the scenario language, each owned by the peripheral of
// the substitute host that plays it: its first words, its usage, what it
// does, and its parser, which gives the step what it does when it is taken.
//
// The run command chooses a step's form by its first words (the form whose
// words match most of them), and prints the form's usage when a step is
// malformed, or the usages of every form that begins with its first word
// when none matches further. docs/scenarios.md shows the same table, row by
// row (a test holds them together).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scenario.h"

namespace host {
class Host;
}

namespace run {

using Words = std::vector<std::string>;

// A word as a message shows it: in quotes, a control character as \xNN and
// a byte-order mark as <BOM>.
std::string quote_word(const std::string& word);

// A number as a scenario writes it: decimal or hexadecimal (0x9d), finite.
bool parse_number(const std::string& s, double& v);
// The same, or nan, inf or -inf: a value for a double.
bool parse_double(const std::string& s, double& v);
// A number followed by an optional unit, in one word ("2.5s") or two
// ("2.5 s"). Returns the words used, 0 when they are not a duration.
size_t parse_duration(const Words& w, size_t i, Duration& d);

// Parsing of one file, with its error reporting.
struct Parser {
  const std::string& file;
  std::string& error;
  int line = 0;
  bool failed = false;  // next_line met a line that is not text

  bool fail(const std::string& what);
  // The words of the next line that has any, from start on; false at the end.
  bool next_line(const std::string& text, size_t& start, Words& w);
  bool field(const std::string& name, host::FieldRef& f);
  // A value that fits the field: a number, or for a double nan and inf too.
  bool value(const std::string& s, const host::FieldRef& f, double& v);
  bool number(const std::string& s, double& v);  // finite
  bool real(const std::string& s, double& v);    // finite, nan or inf
  bool integer(const std::string& s, const char* what, int64_t lo, int64_t hi, int64_t& out);
};

// What a step plays on: the host, and the run command around it.
class Play {
 public:
  virtual ~Play() = default;
  virtual host::Host& host() = 0;
  virtual int64_t period_us() const = 0;
  // One scan, and the report of its calls and changes.
  virtual void scan() = 0;
  // A failed check of the step: "file:line: what" on the error output, and
  // the timeline's FAILED line. Returns false.
  virtual bool fail(const std::string& what) = 0;
  // The calls of the services that the scenario checks, made since the last
  // run or wait began (before the first, at binding).
  virtual const std::vector<CallSeen>& calls() const = 0;
  // The text of the file that the step reads, read before the first scan.
  virtual const std::string& file_read(int line) const = 0;
};

// The parse of one line against its form.
struct StepLine {
  Parser& p;
  const Words& w;
  Step& s;
  Scenario& sc;
  const struct StepForm& form;
  size_t n() const { return w.size(); }
  // The form's usage, as the message of a malformed step.
  bool usage();
  // A duration from word i to the end of the line.
  bool duration_at(size_t i, const char* what);
  // A field of the line, which the timeline then watches.
  bool watched(const std::string& name, host::FieldRef& f);
};

struct StepForm {
  // The first words that choose the form: blanks between words, '|' between
  // the words that may stand in one place ("console latency|error").
  const char* words;
  // The forms of the step, as the docs show them (uppercase: what the user
  // gives; "a|b": one of them; [..]: may be left out).
  std::vector<const char*> usage;
  // What it does, as the docs say it (markdown).
  const char* what;
  // Parses the line into the step; false with the error set.
  bool (*parse)(StepLine& line);
  bool header = false;  // a header line, before the first step
};

// The forms by peripheral, in the order of the docs.
std::span<const StepForm> header_forms();     // the scenario's headers
std::span<const StepForm> field_forms();      // shared memory: set, hold, pulse, expect
std::span<const StepForm> clock_forms();      // the simulated time: run, wait
std::span<const StepForm> cnc_input_forms();  // what the CNC hands over: functions, keys, events, reset
std::span<const StepForm> service_forms();    // the host services: answers and calls
std::span<const StepForm> variable_forms();   // the CNC variables
std::span<const StepForm> axis_forms();       // the axes
std::span<const StepForm> file_forms();       // the file services
std::span<const StepForm> cnc_forms();        // the CNC's cycle
std::span<const StepForm> routine_forms();    // the CNC's routines
std::span<const StepForm> input_forms();      // the input mapping
std::span<const StepForm> drive_forms();      // the axis drives
std::span<const StepForm> head_forms();       // the waterjet heads' height sensors
std::span<const StepForm> spindle_forms();    // the milling spindle
std::span<const StepForm> pump_forms();       // the waterjet pumps
std::span<const StepForm> torch_axis_forms(); // the torch axes of plasma type 2
std::span<const StepForm> power_source_forms();  // the HQC and XPR300 power sources
std::span<const StepForm> bridge_forms();     // the second machine's PLC over the bridge
std::span<const StepForm> console_forms();    // the cut database's console
std::span<const StepForm> record_forms();     // the variable sets, the selected program, the calendar
std::span<const StepForm> station_forms();    // the CNC's PC and the screen program
std::span<const StepForm> bevel_forms();      // the bevel head's services
std::span<const StepForm> corr_file_forms();  // the CNC's axis-compensation files
std::span<const StepForm> height_map_forms(); // the height-map service and the following's servo axis

// Every form, headers first, in the order of the docs.
const std::vector<const StepForm*>& step_forms();

// "a|b c" matches the words "b c ..."; the number of words it takes, or 0.
size_t form_matches(const StepForm& f, const Words& w);

// Helpers the forms share.
void add_watch(Scenario& sc, const host::FieldRef& f);
const char* kind_name(const host::FieldRef& f);
bool fits(const host::FieldRef& f, double v);

}  // namespace run
