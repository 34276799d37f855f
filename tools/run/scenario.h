// Scenario files and machine configurations of the run command, parsed.
//
// A scenario is plain text, one step a line, '#' starts a comment. Header
// lines (period, init-scans, machine, watch, show, cnc-jog) come before the first
// step. Only run and wait advance the simulated time; every other step takes
// effect on the next scan. The forms of the steps are in steps.h.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "field_registry.h"

namespace run {

// A length of simulated time: a number of scans or of microseconds.
struct Duration {
  bool in_scans = true;
  int64_t n = 0;
  // Whole scans it takes at a scan period (time rounded up).
  int64_t scans(int64_t period_us) const { return in_scans ? n : (n + period_us - 1) / period_us; }
};

// A host call as a scenario checks it: the service, its arguments, and the
// call as the timeline shows it.
struct ArgSeen {
  enum Kind { Int, Real, Pointer, Text, Bytes } kind = Int;
  int64_t i = 0;
  double d = 0;
  bool null = false;  // Pointer, Text: no place given
  std::string text;   // Text
};
struct CallSeen {
  int slot = 0;
  std::string shown;  // as the timeline shows it: name(arguments), what it saw
  std::vector<ArgSeen> args;
  int64_t times = 1;  // calls that were shown the same
};

class Play;
struct StepForm;

struct Step {
  int line = 0;
  std::string text;  // the step as written, blanks collapsed
  const StepForm* form = nullptr;
  // What the step does when it is taken; false when a check fails.
  std::function<bool(Play&)> play;
  bool scans = false;        // it runs scans (run, wait)
  bool expectation = false;  // counted among the expectations met
  bool bounded = false;      // run, wait, reset: duration is at most kMaxScans scans
  Duration duration;
  // What the step writes or checks, for the tools that look into steps: a
  // field and its value, a service (its slot).
  std::optional<host::FieldRef> field;
  double value = 0;
  int service = -1;
  bool keeps_calls = false;  // the calls of its service are kept for it
  std::string reads;         // a file beside the scenario that it reads, before the first scan
};

// One line of a machine configuration: a field and its value.
struct Setting {
  host::FieldRef field;
  double value = 0;
};

struct Machine {
  std::string name;  // shown in the timeline's header
  std::vector<Setting> settings;
};

struct Scenario {
  std::string file;  // as it was given
  int64_t period_us = 10000;
  int init_scans = 2;
  std::string machine;  // machine file named by the scenario, as written; empty: none
  int machine_line = 0;
  std::map<std::string, int> header_lines;  // period, init-scans, machine: the line that gave it
  std::vector<host::FieldRef> watch;  // fields the scenario names, in order
  std::vector<int> show;              // slots of the services whose calls are shown
  bool cnc_jog = false;               // the host plays the CNC's jog from the jog keys
  std::vector<Step> steps;
};

// The most scans that one run, wait or reset may take, whether given as a
// count or as a time.
inline constexpr int64_t kMaxScans = 1000000000;

// Both parsers read a text buffer (any bytes) and need no host. They return
// false with "file:line: what is wrong" in error.
bool parse_scenario(const std::string& text, const std::string& file, Scenario& out, std::string& error);
bool parse_machine(const std::string& text, const std::string& file, Machine& out, std::string& error);
// The durations of a parsed scenario at the scan period it runs at: false,
// with "file:line: what is wrong" in error, when one takes more than
// kMaxScans scans.
bool check_durations(const Scenario& sc, int64_t period_us, std::string& error);

// Scenarios and machine files are small: anything larger is not one.
inline constexpr size_t kMaxFileBytes = 1 << 20;
// Reads a scenario, a machine file or a file a step names (what: "" or
// "machine file "): a regular file of at most kMaxFileBytes. Returns what is
// wrong ("cannot read FILE: no such file", "... is a folder, not a file"),
// or nothing.
std::string read_text(const std::string& path, const std::string& what, std::string& text);

// The machine the run command uses unless told otherwise: a plasma cutting
// machine with one torch of process type 1.
extern const char* const kBuiltinMachine;

// Parsers of single words, shared with the command line.
bool parse_period(const std::string& word, int64_t& us);
bool parse_count(const std::string& word, int64_t& n);

// A value as the timeline prints it: integers in decimal, doubles in their
// shortest exact form.
std::string format_value(const host::FieldRef& f, double v);
// Seconds with three decimals, or with six when millis is false.
std::string format_seconds(int64_t us, bool millis);
// A double in its shortest exact form.
std::string format_double(double v);
// A value written into the field and read back (what the field would hold).
double as_stored(const host::FieldRef& f, double v);

}  // namespace run
