// Scenario files and machine configurations of the run command, parsed.
//
// A scenario is plain text, one step a line, '#' starts a comment. Header
// lines (period, init-scans, machine, watch, show, cnc-jog) come before the first
// step. Only run and wait advance the simulated time; every other step takes
// effect on the next scan.
#pragma once
#include <cstdint>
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

struct Step {
  enum Kind { Set, Hold, Pulse, FunctionA, FunctionB, Key, Reset, Run, Wait, Expect, Variable, Event, Cnc, Answer, Pump, Axis, File, Console } kind = Set;
  int line = 0;
  std::string text;  // the step as written, blanks collapsed
  host::FieldRef field;   // set, hold, pulse, wait, expect; ResetCnc for reset
  double value = 0;
  int64_t code = 0;       // function or key code
  int64_t parameter = 0;  // parameter of a channel-A function
  int64_t element = -1;   // variable: the element of a table variable, or -1
  // event: code is the group, parameter the channel
  // answer: code is the slot of the service, parameter its result
  int cycle = -1;         // channel A: 1 in cycle, 0 out of cycle, -1 CicloAttivo left alone
  Duration duration;      // run; wait's time-out; reset's length
  bool fails = false;     // variable: its reads fail from now on
  // cnc: what it sets on the substitute CNC (its cycle and its routines);
  // duration is the run time or the routines' delay
  enum CncSetting { CncOn, CncOff, CncRuns, CncAnswers, RoutinesAfter, RoutinesNever, DrivesFit, DriveFault, DriveRefuse, DriveAccept, HeadSensor, SpindleSpeed, TorchAxis, PowerSource, Peer, InputWord, InputsUnmapped,
                    VarSets, Program, Date } cnc = CncOn;
  // cnc vars: the setting in words; cnc program: the name in service; cnc
  // date: the calendar seconds in code
  // cnc spindle: code 0 the target speed, 1 the actual speed; value, or fails
  // cnc inputs: code the word's offset, results its inputs and the mask mapped
  std::string service;          // cnc answers: the service
  std::vector<int64_t> results;  // cnc answers: its next results, in turn
  std::vector<std::string> words;  // cnc torch, cnc hqc: the setting of a peripheral, as written
  // pump: what the host plays of pump `code` (1 or 2): its piston (parameter
  // scans a half-stroke), its inputs 2 to 10 (parameter the mask), its
  // transducer (parameter the raw value), its lamp (parameter scans lit,
  // dark scans dark), its control or fault input (parameter 0 or 1); `off`:
  // left alone from now on
  enum PumpSetting { PumpPiston, PumpInputs, PumpTransducer, PumpLamp, PumpControl, PumpFault } pump = PumpPiston;
  int64_t dark = 0;
  bool off = false;
  // axis: code is the axis, parameter what is set (AxisSetting), value and
  // second the value or the pair
  enum AxisSetting { AxisPosition, AxisReference, AxisTravel, AxisCalibrated };
  double second = 0;
  // file: the CNC path of a file of the file services, and the file beside
  // the scenario that it must equal
  std::string cnc_path, expected;
  double gain = 0;               // cnc head: the sensor's gain (value: the sheet's count)
  // console: what it sets on the cut database's console (service names it);
  // a record's process, number and type in results, its fields here; a user
  // word or double by its number in code and its value in value
  std::vector<std::pair<int, double>> fields;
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

// The machine the run command uses unless told otherwise: a plasma cutting
// machine with one torch of process type 1.
extern const char* const kBuiltinMachine;

// Parsers of single words, shared with the command line.
bool parse_period(const std::string& word, int64_t& us);
bool parse_count(const std::string& word, int64_t& n);

// A value as the timeline prints it: integers in decimal, doubles in their
// shortest exact form.
std::string format_value(const host::FieldRef& f, double v);
// A double in its shortest exact form.
std::string format_double(double v);
// A value written into the field and read back (what the field would hold).
double as_stored(const host::FieldRef& f, double v);

}  // namespace run
