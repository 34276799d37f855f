// The run command: bad input, expectations, the timeline, machine files and
// the shared-memory image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "runner.h"
#include "steps.h"
#include "shared_area.h"

namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new object of this fixture for each test, so no folder, output or error text
// carries over from one test to the next. The command runs in the test's own process, with string
// streams in place of the terminal, which lets a test compare its return code and both outputs
// whole.
struct RunCommand : ::testing::Test {
  // Machine files and comparison files are written here too, because a scenario that names one by
  // its bare name gets the file beside itself.
  fs::path dir;
  // Both are replaced by each call of run_args, so a check must read them before the next run.
  // Within one EXPECT_EQ the call comes first and the text streamed after it is read only on
  // failure, which is why "<< err" shows the run just made.
  std::string out, err;

  // A folder of the test's own, which no other run of it shares.
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place. It needs a writable buffer that ends in a
    // NUL, which the data() of a non-const std::string gives; the length stays the same, so the
    // string is still right afterwards.
    std::string name = (fs::temp_directory_path() / "plcrun-test-XXXXXX").string();
    // A fatal failure here ends SetUp and keeps the test body from running, so no test writes its
    // files under an empty dir.
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir = name;
  }
  // remove_all deletes symbolic links themselves and does not follow them, so the looped links
  // some tests make do no harm. A file without permissions goes too, since deleting it needs
  // rights on the folder, not on the file.
  void TearDown() override { fs::remove_all(dir); }

  // Gives back the full path, ready to be used as an argument. A file of the same name is emptied
  // first, which is how several runs in one test each get their own s.scn.
  std::string write(const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    // Binary mode and the string's own length keep CR LF pairs and NUL bytes as given. The
    // temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command opens it.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  // Expects the arguments without a program name in front. Use it directly when the scenario must
  // not be rewritten or when it has another name; otherwise run() adds s.scn itself.
  int run_args(const std::vector<std::string>& args) {
    std::ostringstream o, e;
    const int rc = run::run_command(args, o, e);
    out = o.str();
    err = e.str();
    return rc;
  }
  // Runs a scenario written to s.scn; options go before it.
  int run(const std::string& scenario, std::vector<std::string> options = {}) {
    // The options are a copy, so the caller's list is not changed. With {"--period", "5ms"} the
    // command gets --period, 5ms and then the path of s.scn.
    options.push_back(write("s.scn", scenario));
    return run_args(options);
  }
  // The same path that write("s.scn", ...) returns. Errors about a scenario line begin with it, as
  // in "<dir>/s.scn:2: ...", so the expected texts are built from it.
  std::string scn() const { return (dir / "s.scn").string(); }
};

// The usage messages of the steps that take several forms, as their forms
// give them (usage: alternatives by " / ", forms by "; ").
constexpr const char* kCncUsage =
    "usage: cnc files refuse R / cnc files fail R / cnc files busy N / cnc files normal; cnc on / cnc off; cnc runs "
    "DURATION; cnc answers SERVICE R ...; cnc routines after DURATION / cnc "
    "routines never; cnc inputs WORD VALUE [MASK] / cnc inputs unmapped; cnc drives fit MASK / cnc drive AXIS fault / "
    "cnc drive AXIS refuse / cnc drive AXIS accept; cnc head N sheet COUNT gain G; cnc spindle target VALUE / cnc "
    "spindle speed VALUE; cnc torch AXIS fit / at P / limits PARK END / reference R / sheet P / sheet none / sample V "
    "/ collision on / collision off / refuse N / confirm N / confirm never / unhomed; cnc hqc NODE fit / NODE error "
    "CODE / NODE rx RESULT / NODE status V / NODE value V / NODE marking N / NODE marking never / coe latency N / coe "
    "fail N / coe never / coe normal / coe release-refuse N / coe sticky / coe afresh / user-double N V; cnc hqc xpr "
    "NODE fit / xpr NODE status V / xpr NODE info V / xpr NODE arc V / xpr NODE fail SERVICE RESULT / xpr NODE result "
    "COMMAND SUBINDEX V / xpr refresh 0|1 / xpr command N; cnc peer status MASK / request 0|1 / limit V / sends INDEX "
    "V / freeze / thaw / fail-reads 0|1; cnc vars save|load|csv R ... / cnc vars status after SCANS / status ends R / "
    "status never / cnc vars silent / talks / cnc vars set NAME ...; cnc program NAME; cnc date YYYY-MM-DD HH:MM:SS; cnc screen refresh after N / cnc screen refresh never; "
    "cnc map read R ... / cnc map read pending N; cnc map value R ...; cnc smv SERVICE R ...";
// The messages are compared whole, so a form added to the axis step or reworded there has to be
// changed here as well. The same holds for the other usage constants.
constexpr const char* kAxisUsage =
    "usage: axis AXIS position V / axis AXIS reference V / axis AXIS travel FIRST SECOND / "
    "axis AXIS calibrated FIRST SECOND / axis AXIS qvax R ... [without position]";
// A bad torch step is answered with the torch forms alone and not with the whole of kCncUsage. The
// same text comes for an axis that is not accepted (7) and for a position that is no number (nan).
constexpr const char* kTorchUsage =
    "usage: cnc torch AXIS fit / at P / limits PARK END / reference R / sheet P / sheet none / sample V / collision on "
    "/ collision off / refuse N / confirm N / confirm never / unhomed";
// The answer when the word after "console" is not known, as in "console loud". A known word with a
// bad value gets a message of its own, for example for a latency of 65.
constexpr const char* kConsoleUsage =
    "usage: console on|off|silent|talks|busy|free|wrong-process|sticky-errors; console latency N / console error "
    "CHANNEL CODE; console record PROCESS NUMBER TYPE [fN=VALUE ...] / console push ...; console word N VALUE / "
    "console double N VALUE / console expect word N VALUE / console expect double N VALUE";
// The last form of kConsoleUsage by itself: "console expect double 20" is recognised as a
// user-variable step that lacks its value, so only these forms are shown.
constexpr const char* kUserVariableUsage =
    "usage: console word N VALUE / console double N VALUE / console expect word N VALUE / console expect double N VALUE";

// The place cases guard the arithmetic behind a field's address. Elements of V are eight bytes
// apart, so index 2305843009213693952, which is 2^61, scales to 2^64 and would wrap to offset 0 in
// 64 bits. The time cases work the same way: 100000000s at 10 ms is 10^10 scans, and 1001s at 1 us
// is 1001000000, both above the limit of 10^9.
TEST_F(RunCommand, ABadLineIsReportedWithFileAndLineAndNothingRuns) {
  using namespace std::string_literals;
  struct Case {
    // A std::string and not a C string, because two cases hold a NUL byte and are written with the
    // s suffix to keep their full length. Where \x01 is followed by "Accesa" the literal is split,
    // since a hex escape would also take in the letters A, c, c and e as digits.
    std::string scenario;
    int line;
    // Only the text after the place; the loop puts the path and the line in front and the newline
    // behind.
    const char* message;
  } cases[] = {
      {"# fine\nsett MacchinaAccesa 1\n", 2,
       "unknown step 'sett' (steps: set, hold, pulse, expect, run, wait, function, key, event, reset, answer, variable, "
       "axis, file, root, program, viewer, cnc, pump, console, bevel, corr-file; before them: period, init-scans, "
       "machine, watch, show, cnc-jog)"},
      {"root", 1, "usage: root PATH / root empty / root none / root length N / root blanks"},
      {"root a b", 1, "usage: root PATH / root empty / root none / root length N / root blanks"},
      {"root length 2", 1, "root length '2' is not a whole number (3 to 100000)"},
      {"axis 0 speed 1", 1, kAxisUsage},
      {"axis 0 travel 1", 1, kAxisUsage},
      {"axis 16 position 1", 1, "axis '16' is not a whole number (0 to 15)"},
      {"axis 1 reference x", 1, "'x' is not a number"},
      {"axis 4 qvax", 1, kAxisUsage},
      {"axis 4 qvax without position", 1, kAxisUsage},
      {"axis 4 qvax -1 x", 1, "result 'x' is not a whole number (-32768 to 32767)"},
      {"file A is B", 1, "usage: file CNC-PATH equals FILE"},
      {"cnc", 1, kCncUsage},
      {"cnc torch 7 fit", 1, kTorchUsage},
      {"cnc torch 5 at nan", 1, kTorchUsage},
      {"cnc on now", 1, "'cnc on' takes nothing more"},
      {"cnc spindle speed fast", 1, "'fast' is not a number"},
      {"cnc spindle torque 1", 1, "usage: cnc spindle target VALUE / cnc spindle speed VALUE"},
      {"cnc inputs 0x16781 1", 1, "an input word has an even offset, 0x16780 to 0x167a0"},
      {"cnc inputs 0x167a2 1", 1, "input word '0x167a2' is not a whole number (92032 to 92064)"},
      {"cnc inputs 0x16780 0x10000", 1, "inputs '0x10000' is not a whole number (0 to 65535)"},
      {"cnc runs", 1, "'cnc runs' needs a number of scans or a time, for example 10, 2.5s or 500ms"},
      {"cnc answers qalcmd", 1, "'cnc answers' needs a service and one or more results"},
      {"cnc answers read_var 0", 1,
       "'cnc answers' takes qalcmd, SaveProgramStatus or RestoreProgramStatus, not 'read_var'"},
      {"cnc answers qalcmd 1 32768", 1, "result '32768' is not a whole number (-32768 to 32767)"},
      {"cnc routines after", 1, "'cnc routines after' needs a number of scans or a time, for example 10, 2.5s or 500ms"},
      {"cnc routines never 1", 1, "usage: cnc routines after DURATION / cnc routines never"},
      {"cnc frobnicate", 1, kCncUsage},
      {"console loud", 1, kConsoleUsage},
      {"console latency 65", 1, "console latency '65' is not a whole number (1 to 64)"},
      {"console error 4 1", 1, "console error channel '4' is not a whole number (0 to 3)"},
      {"console push 1 70000 1", 1, "record number '70000' is not a whole number (0 to 65535)"},
      {"console record 1 2 3 f28", 1, "a record field is fN=VALUE, for example f28=120"},
      {"console record 1 2 3 f28=x", 1, "'x' is not a number"},
      {"console word 40 65536", 1, "value 65536 does not fit a user word"},
      {"console expect double 20", 1, kUserVariableUsage},
      {"set MachinaAccesa 1", 1, "no field named 'MachinaAccesa'"},
      {"set MacchinaAccesa", 1, "'set' needs a field and a value"},
      {"set MacchinaAccesa 2", 1, "value 2 does not fit MacchinaAccesa (a bit)"},
      {"hold PassoPlasma1 256", 1, "value 256 does not fit PassoPlasma1 (a byte)"},
      {"expect HoldPlc 1.5", 1, "value 1.5 does not fit HoldPlc (a word)"},
      {"set TipoPlasma1 one", 1, "'one' is not a number"},
      {"set V[8192] 1", 1, "no field named 'V[8192]'"},
      {"expect TimerDone[96] 1", 1, "no field named 'TimerDone[96]'"},
      {"run", 1, "'run' needs a number of scans or a time, for example 10, 2.5s or 500ms"},
      {"run 2x", 1, "'run' needs a number of scans or a time, for example 10, 2.5s or 500ms"},
      {"run 1.5", 1, "'run' needs a number of scans or a time, for example 10, 2.5s or 500ms"},
      {"wait TaglioOn 1 within", 1, "'wait' needs a field, a value and, if not 10s, 'within' a time"},
      {"wait TaglioOn 1 within 2s 3", 1, "'within' needs a number of scans or a time, for example 10, 2.5s or 500ms"},
      {"reset 0", 1, "'reset' lasts at least one scan"},
      {"key 0x10000", 1, "key code '0x10000' is not a whole number (-32768 to 65535)"},
      {"key -32769", 1, "key code '-32769' is not a whole number (-32768 to 65535)"},
      {"answer IOPLCShutDown", 1, "'answer' needs a host service and its result"},
      {"answer IOPLCShutdown 0", 1, "no host service named 'IOPLCShutdown'"},
      {"answer GetStsCnc 0x100000000", 1, "result '0x100000000' is not a whole number (-2147483648 to 4294967295)"},
      {"expect FinestreAperte1.32 1", 1, "no field named 'FinestreAperte1.32'"},
      {"expect MacchinaAccesa.0 1", 1, "no field named 'MacchinaAccesa.0'"},
      {"set FinestreAperte1.3 2", 1, "value 2 does not fit FinestreAperte1.3 (a bit of a set)"},
      {"function A 256", 1, "function code '256' is not a whole number (0 to 255)"},
      {"function C 1", 1, "usage: function A CODE [param P] [in cycle | out of cycle]; function B CODE"},
      {"function A 50 in", 1, "usage: function A CODE [param P] [in cycle | out of cycle]"},
      {"function B 1001 in cycle", 1, "usage: function B CODE"},
      {"run 1\nperiod 5ms", 2, "'period' must come before the first step"},
      {"period 0ms", 1, "'period' needs a time from 1us to 10s, for example 10ms"},
      {"period 10", 1, "'period' needs a time from 1us to 10s, for example 10ms"},
      {"show no_such_service", 1, "no host service named 'no_such_service'"},
      // Places that lie outside their structure, however they are written:
      // negative, wrapping when scaled, beyond 64 bits, or not numbers of
      // the place syntax.
      {"set V[-1] 0", 1, "no field named 'V[-1]'"},
      {"set V[2305843009213693952] 1", 1, "no field named 'V[2305843009213693952]'"},
      {"set V[+1] 1", 1, "no field named 'V[+1]'"},
      {"set V[1e3] 1", 1, "no field named 'V[1e3]'"},
      {"set V[0x] 1", 1, "no field named 'V[0x]'"},
      {"set DATI_PLC+-2:w 0", 1, "no field named 'DATI_PLC+-2:w'"},
      {"set N_AREC+0x:w 0", 1, "no field named 'N_AREC+0x:w'"},
      {"watch N_AREC+99999999999999999999", 1, "no field named 'N_AREC+99999999999999999999'"},
      {"watch N_AREC+0x10000000000000000:b", 1, "no field named 'N_AREC+0x10000000000000000:b'"},
      {"expect DATI_PLC+0x1c76.16 1", 1, "no field named 'DATI_PLC+0x1c76.16'"},
      {"expect DATI_PLC+0x1c76.-1 1", 1, "no field named 'DATI_PLC+0x1c76.-1'"},
      {"expect TimerRun[-1] 1", 1, "no field named 'TimerRun[-1]'"},
      {"expect Allarmi[18446744073709551616] 1", 1, "no field named 'Allarmi[18446744073709551616]'"},
      // Anything after a NUL byte would be lost.
      {"set MacchinaAccesa 1\0junk\n"s, 1, "a NUL byte in the line"},
      {"run 1\n# \0\n"s, 2, "a NUL byte in the line"},
      // Times are bound as counts are, at the period the scenario runs at.
      {"run 1000000001", 1, "'run' needs a number of scans or a time, for example 10, 2.5s or 500ms"},
      {"run 100000000s", 1, "'run 100000000s' takes more than 1000000000 scans at a scan period of 10 ms"},
      {"wait TaglioOn 1 within 1000000000s", 1,
       "'wait TaglioOn 1 within 1000000000s' takes more than 1000000000 scans at a scan period of 10 ms"},
      {"period 1us\nreset 1001s", 2, "'reset 1001s' takes more than 1000000000 scans at a scan period of 1 us"},
      {"event 0", 1, "'event' needs a group and a channel"},
      {"event 0 65536", 1, "event channel '65536' is not a whole number (0 to 65535)"},
      {"event -1 2", 1, "event group '-1' is not a whole number (0 to 65535)"},
      {"cnc hqc 1001 marking soon", 1,
       "usage: cnc hqc NODE fit / NODE error CODE / NODE rx RESULT / NODE status V / NODE value V / NODE marking N / "
       "NODE marking never / coe latency N / coe fail N / coe never / coe normal / coe release-refuse N / coe sticky / "
       "coe afresh / user-double N V"},
      {"cnc hqc xpr 1001 status", 1,
       "usage: cnc hqc xpr NODE fit / xpr NODE status V / xpr NODE info V / xpr NODE arc V / xpr NODE fail SERVICE "
       "RESULT / xpr NODE result COMMAND SUBINDEX V / xpr refresh 0|1 / xpr command N"},
      {"cnc peer limit", 1,
       "usage: cnc peer status MASK / request 0|1 / limit V / sends INDEX V / freeze / thaw / fail-reads 0|1"},
      {"pump 3 piston 10", 1,
       "usage: pump N piston SCANS / pump N inputs MASK / pump N transducer RAW / pump N lamp LIT DARK / pump N control "
       "0|1 / pump N fault 0|1"},
      // A header is given once.
      {"period 10ms\nperiod 5ms", 2, "'period' is given twice (first on line 1)"},
      {"init-scans 2\n# more\ninit-scans 3", 3, "'init-scans' is given twice (first on line 1)"},
      {"machine a.machine\nmachine b.machine", 2, "'machine' is given twice (first on line 1)"},
      // Words shown as they are: a control character, a byte-order mark.
      {"set Macchina\x01" "Accesa 1", 1, "no field named 'Macchina\\x01Accesa'"},
      {"run 1\n\x1b[0m", 2, "unknown step '\\x1b[0m' (steps: set, hold, pulse, expect, run, wait, function, key, "
                           "event, reset, answer, variable, axis, file, root, program, viewer, cnc, pump, console, "
                           "bevel, corr-file; before them: period, init-scans, machine, watch, show, cnc-jog)"},
      {"\xef\xbb\xbfrun 1", 1, "the file begins with a byte-order mark (bytes EF BB BF): save it as plain text without one"},
      {"run 1\nset \xef\xbb\xbfTaglioOn 1", 2, "no field named '<BOM>TaglioOn'"},
      // Doubles take nan and inf; other fields do not.
      {"set HoldPlc nan", 1, "value nan does not fit HoldPlc (a word)"},
      {"set MacchinaAccesa inf", 1, "value inf does not fit MacchinaAccesa (a bit)"},
      {"set TipoOssi infinity", 1, "'infinity' is not a number"},
      // The checks of host calls and of CNC variables.
      {"expect calls lotime_kelvo", 1, "usage: expect calls SERVICE N"},
      {"expect calls lotime_kelvoo 1", 1, "no host service named 'lotime_kelvoo'"},
      {"expect calls lotime_kelvo -1", 1, "count of calls '-1' is not a whole number (0 to 1000000000)"},
      {"expect call", 1, "usage: expect call SERVICE [ARG ...]"},
      {"expect call WrParplcStr 0 \"\\WORK", 1, "the text \"\\WORK has no closing double quote"},
      {"expect call plcrtrc four", 1, "'four' is not a number"},
      {"expect variable 4 4245", 1, "usage: expect variable CLASS NUMBER [element E] VALUE"},
      {"expect variable 1 4245 1.5", 1, "value 1.5 does not fit a CNC variable of class 1"},
      // The host's variable sets and calendar.
      {"cnc vars save soon", 1, "a vars step is: cnc vars save|load|csv RESULT ..., cnc vars status after SCANS,"
                                " cnc vars status ends RESULT, cnc vars status never, cnc vars silent|talks,"
                                " cnc vars set NAME ..."},
      {"cnc program", 1, "usage: cnc program NAME"},
      {"cnc vars set V[1332] Nothing", 1, "no field named 'Nothing' for the variable set"},
      {"cnc date 2027-13-01 00:00:00", 1, "a date step is: cnc date YYYY-MM-DD HH:MM:SS (from 1970)"},
      {"cnc date 2027-01-01 24:00", 1, "a date step is: cnc date YYYY-MM-DD HH:MM:SS (from 1970)"},
  };
  // Each case replaces s.scn, so the cases do not depend on their order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(run(c.scenario), run::kBadInput);
    // Equality, not a search, so a second message after the first bad line would fail the case
    // too.
    EXPECT_EQ(err, scn() + ":" + std::to_string(c.line) + ": " + c.message + "\n");
    // Not even the heading "plcrun s.scn" is printed. That matters for cases whose first line is a
    // good step, such as "run 1" followed by "period 5ms": the bad line is found before that step
    // is carried out.
    EXPECT_EQ(out, "");
  }
}

TEST_F(RunCommand, ABadCommandLineGivesUsage) {
  // In order: no argument at all, an unknown option, a value the option cannot take, an option
  // whose value is lacking, and two scenarios.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"--frobnicate", "x.scn"}, {"--period", "fast", "x.scn"}, {"--image"}, {"a.scn", "b.scn"}};
  for (const auto& args : cases) {
    EXPECT_EQ(run_args(args), run::kBadInput);
    // Only the usage part is looked for, so the wording of the reason in front of it can change
    // without touching this test.
    EXPECT_NE(err.find("usage: plcrun"), std::string::npos);
  }
  // An option given twice, whatever the values, and before any file is read.
  for (const char* option : {"--machine", "--period", "--init-scans", "--image", "--sandbox"}) {
    SCOPED_TRACE(option);
    // The value has to be one that the option accepts, or at least one that is not refused by its
    // form, so that the repeat is the only thing to complain about.
    const std::string v = std::string(option) == "--period" ? "10ms" : std::string(option) == "--init-scans" ? "2" : "x";
    // The option stands once before and once after the scenario, so a repeat is found on either
    // side of it. No s.scn is written in this test, and the message still speaks of the repeat and
    // not of an unreadable file.
    EXPECT_EQ(run_args({option, v, "s.scn", option, v}), run::kBadInput);
    // rfind with position 0 can match only at the very start, so a result of 0 means that err
    // begins with this text. The rest of the usage is left open.
    EXPECT_EQ(err.rfind(std::string("plcrun: ") + option + " is given twice\nusage: plcrun", 0), 0u) << err;
    EXPECT_EQ(out, "");
  }
  // A well-formed command line with an absent scenario gets a plain message and no usage text,
  // which the whole comparison below makes sure of.
  EXPECT_EQ(run_args({(dir / "missing.scn").string()}), run::kBadInput);
  EXPECT_EQ(err, "plcrun: cannot read " + (dir / "missing.scn").string() + ": no such file\n");
}

// V[010] has to be element 10. Read as octal it would be element 8, and the check that V[8] is
// still 0 would fail. The second half reaches one word by several spellings: 0x1e50 is 7760 in
// decimal, and Allarmi[00] and Allarmi[0x0] both lie there.
TEST_F(RunCommand, NumbersInPlacesAreDecimalOrHexadecimalNeverOctal) {
  EXPECT_EQ(run("set V[010] 5\nexpect V[10] 5\nexpect V[8] 0\nexpect V[0x0A] 5\n"
                "set DATI_PLC+0x1e50:uw 7\nexpect Allarmi[00] 7\nexpect Allarmi[0x0] 7\nexpect DATI_PLC+7760:uw 7\n"),
            run::kPassed)
      << err;
}

TEST_F(RunCommand, OnlyRegularFilesOfAtMostOneMebibyteAreRead) {
  // Folders that carry the endings of ordinary input files, so the refusal must come from what
  // they are and not from how they are named.
  fs::create_directories(dir / "folder.scn");
  fs::create_directories(dir / "folder.machine");
  const std::string folder_scn = (dir / "folder.scn").string(), folder_machine = (dir / "folder.machine").string();
  // 1048577 bytes, one more than the limit of 2^20; exact.scn below has just 1048576. Newlines
  // alone make both of them scenarios without a step, so size is all that can decide.
  const std::string big = write("big.scn", std::string((1 << 20) + 1, '\n'));
  write("exact.scn", std::string(1 << 20, '\n'));
  // The bad place is on the second line, which shows that an error inside a machine file is
  // counted in that file and not in the scenario that names it.
  write("minus.machine", "TipoOssi = 1\nV[-1] = 1\n");
  // The length is given because the literal holds a NUL: twelve characters of text, the NUL and
  // the newline make 14. Built from the pointer alone, the string would end before the NUL and the
  // case would test nothing.
  write("nul.machine", std::string("TipoOssi = 1\0\n", 14));
  // /dev/zero never comes to an end and has no useful size, so the kind of file has to be checked
  // before reading; a limit on the size reported would let it through.
  struct Case {
    std::vector<std::string> args;  // the scenario is s.scn unless given
    std::string scenario;
    std::string error;
  } cases[] = {
      {{folder_scn}, "", "plcrun: " + folder_scn + " is a folder, not a file"},
      {{"/dev/zero"}, "", "plcrun: /dev/zero is not a regular file"},
      {{big}, "", "plcrun: " + big + " is larger than 1 MiB"},
      {{}, "machine folder.machine\n", scn() + ":1: machine file " + folder_machine + " is a folder, not a file"},
      {{}, "# zeros\nmachine /dev/zero\n", scn() + ":2: machine file /dev/zero is not a regular file"},
      {{"--machine", folder_machine}, "run 1\n", "plcrun: machine file " + folder_machine + " is a folder, not a file"},
      {{}, "machine minus.machine\n", (dir / "minus.machine").string() + ":2: no field named 'V[-1]'"},
      {{}, "machine nul.machine\n", (dir / "nul.machine").string() + ":1: a NUL byte in the line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> args = c.args;
    // An empty scenario means that args already names the file to run, so nothing is added.
    // Otherwise s.scn goes last, after the options of the case.
    if (!c.scenario.empty()) args.push_back(write("s.scn", c.scenario));
    EXPECT_EQ(run_args(args), run::kBadInput);
    // The prefix tells where the file was named: "plcrun: " for the command line, the scenario's
    // path and line for a machine header. Errors inside a machine file begin with the path of that
    // file.
    EXPECT_EQ(err, c.error + "\n");
    EXPECT_EQ(out, "");
  }
  // The limit itself is still accepted, and a scenario of empty lines passes, since it holds
  // nothing that could fail.
  EXPECT_EQ(run_args({(dir / "exact.scn").string()}), run::kPassed) << err;
}

// Why a file cannot be read: missing, behind a file, a loop of links, or
// (for a user other than root) not readable.
TEST_F(RunCommand, AFileThatCannotBeReadSaysWhy) {
  // An ordinary file that the second case uses as if it were a folder ("file/x.scn").
  write("file", "x");
  write("locked.scn", "run 1\n");
  // Write the file first, then take the rights away; in the other order the write would fail for a
  // user other than root.
  fs::permissions(dir / "locked.scn", fs::perms::none);
  // The first link points to a name that does not exist yet, which is allowed. With the second
  // link the two point at each other, and opening either one can never reach a file.
  fs::create_symlink(dir / "loop2.scn", dir / "loop1.scn");
  fs::create_symlink(dir / "loop1.scn", dir / "loop2.scn");
  struct Case {
    std::string path;
    const char* why;
  } cases[] = {
      {(dir / "none.scn").string(), "no such file"},
      {(dir / "file" / "x.scn").string(), "a folder on its path is a file"},
      {(dir / "loop1.scn").string(), "a loop of symbolic links"},
      {(dir / "locked.scn").string(), "permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (std::string(c.why) == "permission denied" && geteuid() == 0) continue;  // root reads it all the same
    EXPECT_EQ(run_args({c.path}), run::kBadInput);
    EXPECT_EQ(err, "plcrun: cannot read " + c.path + ": " + c.why + "\n");
  }
  // The machine file is looked for beside the scenario, and the error names the header's line as
  // well as the full path that was tried.
  EXPECT_EQ(run("machine none.machine\n"), run::kBadInput);
  EXPECT_EQ(err, scn() + ":1: cannot read machine file " + (dir / "none.machine").string() + ": no such file\n");
}

TEST_F(RunCommand, TheSandboxAndTheImageAreCheckedBeforeAnythingRuns) {
  // Nothing creates this image beforehand, so the check after the loop can tell whether a refused
  // run made it.
  const std::string file = write("file", "x"), image = (dir / "final.img").string();
  const std::string no_folder = (dir / "none" / "final.img").string();
  struct Case {
    std::vector<std::string> options;
    std::string error;
  } cases[] = {
      {{"--sandbox", file}, "plcrun: --sandbox " + file + " is not a folder"},
      {{"--sandbox", (dir / "file" / "sub").string()}, "plcrun: cannot make the sandbox folder " + file + "/sub"},
      {{"--image", no_folder}, "plcrun: cannot write " + no_folder},
      {{"--image", dir.string()}, "plcrun: cannot write " + dir.string()},
      {{"--image", image, "--sandbox", file}, "plcrun: --sandbox " + file + " is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(run("run 1\n", c.options), run::kBadInput);
    EXPECT_EQ(err, c.error + "\n");
    EXPECT_EQ(out, "");
  }
  // Finding out that the image can be written must not leave a file behind when the run is then
  // refused.
  EXPECT_FALSE(fs::exists(image));
  // The image never overwrites the scenario or the machine file, however
  // it is named; both are left as they were.
  const std::string machine = write("m.machine", "TipoOssi = 1\n");
  const std::string scenario = write("s.scn", "run 1\n");
  // Both names differ as text from the scenario's path but lead to the same file, one through a
  // "." in the path and one through a symbolic link. Comparing the strings would not find either
  // of them.
  const std::string again = (dir / "." / "s.scn").string(), link = (dir / "link.img").string();
  fs::create_symlink(scenario, link);
  // Full argument lists for run_args: run() would write s.scn again before each case and so hide
  // an overwrite.
  const std::pair<std::vector<std::string>, std::string> overwrites[] = {
      {{"--image", scenario, scenario}, "plcrun: --image " + scenario + " would overwrite the scenario " + scenario},
      {{"--image", again, scenario}, "plcrun: --image " + again + " would overwrite the scenario " + scenario},
      {{"--image", link, scenario}, "plcrun: --image " + link + " would overwrite the scenario " + scenario},
      {{"--machine", machine, "--image", machine, scenario},
       "plcrun: --image " + machine + " would overwrite the machine file " + machine},
  };
  for (const auto& [args, error] : overwrites) {
    SCOPED_TRACE(error);
    EXPECT_EQ(run_args(args), run::kBadInput);
    EXPECT_EQ(err, error + "\n");
    EXPECT_EQ(out, "");
  }
  // Read after all the refusals. A file opened for writing is emptied at once, so even an attempt
  // that wrote nothing more would show here.
  std::ifstream kept(scenario);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "run 1\n");
  // A sandbox that does not exist yet is made.
  EXPECT_EQ(run("run 1\n", {"--sandbox", (dir / "new" / "sandbox").string()}), run::kPassed) << err;
  // Neither "new" nor "sandbox" existed, so folders are made along the whole path and not only at
  // its last part.
  EXPECT_TRUE(fs::is_directory(dir / "new" / "sandbox"));
}

// The same step is fine or too long depending on the period: 2000s is 200000 scans at 10 ms, but
// 2000000000 at 1 us, above the limit of 1000000000. The bound can therefore be checked only once
// the options are known.
TEST_F(RunCommand, ATimeIsBoundAtThePeriodOfTheCommandLine) {
  EXPECT_EQ(run("run 2000s\n"), run::kPassed) << err;
  EXPECT_EQ(run("run 2000s\n", {"--period", "1us"}), run::kBadInput);
  EXPECT_EQ(err, scn() + ":1: 'run 2000s' takes more than 1000000000 scans at a scan period of 1 us\n");
  EXPECT_EQ(out, "");
}

TEST_F(RunCommand, AFailedExpectationStopsTheScenario) {
  // Failing is a result of its own, kFailed, apart from kBadInput: the scenario was well formed
  // and ran up to its second line.
  EXPECT_EQ(run("run 1\nexpect HoldPlc 1\nrun 100\n"), run::kFailed);
  EXPECT_EQ(err, scn() + ":2: expect HoldPlc: expected 1, found 0\n");
  // The failure is also shown in the timeline, with its time and scan: one scan of 10 ms has run,
  // hence 0.010 and 1. Its text is the same as in err but without the path.
  EXPECT_NE(out.find("     0.010        1  FAILED: expect HoldPlc: expected 1, found 0\n"), std::string::npos);
  // The step after the failure is not even echoed, and the closing summary is left out, so output
  // that has an "end:" line comes from a scenario that ran through.
  EXPECT_EQ(out.find("run 100"), std::string::npos);
  EXPECT_EQ(out.find("end:"), std::string::npos);
}

TEST_F(RunCommand, ExpectationsCompareWhatTheFieldHolds) {
  // A word given as its bit pattern, a double exactly.
  EXPECT_EQ(run("set ParametroFunzione 0xffff\nexpect ParametroFunzione -1\n"
                "set V[8191] 20220426.001\nexpect V[8191] 20220426.001\n"),
            run::kPassed)
      << err;
  // 0.10000000000000002 is the next double above 0.1, so a comparison with any tolerance would let
  // this pass. The message has to print enough digits to tell the two apart.
  EXPECT_EQ(run("set V[8191] 0.1\nexpect V[8191] 0.10000000000000002\n"), run::kFailed);
  EXPECT_EQ(err, scn() + ":2: expect V[8191]: expected 0.10000000000000002, found 0.1\n");
}

TEST_F(RunCommand, AWaitEndsWhenTheValueComesOrFailsAfterItsTime) {
  // HoldPlc is 0 already, so the wait ends without running a scan. It still counts as an
  // expectation met.
  EXPECT_EQ(run("wait HoldPlc 0\n"), run::kPassed);
  EXPECT_NE(out.find("end: 0.000 s, 0 scans, 1 expectations met\n"), std::string::npos);

  // The pulse lasts one scan, so the value comes after the first of the three scans allowed and
  // the wait stops there, at 0.010 s.
  EXPECT_EQ(run("pulse TaglioOn\nwait TaglioOn 0 within 3\n"), run::kPassed) << err;
  EXPECT_NE(out.find("end: 0.010 s, 1 scans"), std::string::npos);

  // 50ms at 10 ms a scan is five scans, and the failure is stamped with the time when they are
  // used up.
  EXPECT_EQ(run("wait TaglioOn 1 within 50ms\n"), run::kFailed);
  EXPECT_EQ(err, scn() + ":1: wait TaglioOn: expected 1 within 0.050 s, found 0\n");
  EXPECT_NE(out.find("     0.050        5  FAILED"), std::string::npos);
  // The limit is reported in the unit it was given in: seconds above, scans here.
  EXPECT_EQ(run("wait TaglioOn 1 within 2 scans\n"), run::kFailed);
  EXPECT_EQ(err, scn() + ":1: wait TaglioOn: expected 1 within 2 scans, found 0\n");
}

TEST_F(RunCommand, TheTimelineShowsEveryChangeWithTimeAndScan) {
  // pulse and reset run no scan themselves; they take effect in the scans of "run 5". The total is
  // therefore 5 scans of 20 ms, 0.100 s, and not 8 or 9.
  ASSERT_EQ(run("period 20ms\nshow set_canaddr\n"
                "pulse TaglioOn   # one scan\n"
                "reset 3\n"
                "run 5\n"),
            run::kPassed)
      << err;
  // A change made by a scan is stamped with the scans completed before it. TaglioOn falls in the
  // first scan, so at 0, while "reset 3" ends in the third, so at scan 2 and 0.040. The heading
  // shows the scenario's name without its folder, so the expected text does not depend on the
  // temporary path.
  EXPECT_EQ(out,
            "plcrun s.scn\n"
            "machine: built-in (plasma, one torch of process type 1)\n"
            "scan period 20 ms, 2 init scans\n"
            "showing calls of: set_canaddr\n"
            "      time     scan\n"
            "     0.000        0  call set_canaddr(&, &)\n"
            "     0.000        0  HoldPlc = 0\n"
            "     0.000        0  AllarmePlc = 0\n"
            "     0.000        0  ConsensoCnc = 0\n"
            "     0.000        0  SegnaleRichiestaCnc = 0\n"
            "     0.000        0  TaglioOn = 0\n"
            "     0.000        0  ResetCnc = 0\n"
            "     0.000        0  > pulse TaglioOn\n"
            "     0.000        0  TaglioOn 0 -> 1\n"
            "     0.000        0  > reset 3\n"
            "     0.000        0  ResetCnc 0 -> 1\n"
            "     0.000        0  > run 5\n"
            "     0.000        0  AllarmePlc 0 -> 1\n"
            "     0.000        0  ConsensoCnc 0 -> 1\n"
            "     0.000        0  TaglioOn 1 -> 0\n"
            "     0.040        2  ResetCnc 1 -> 0\n"
            "end: 0.100 s, 5 scans, 0 expectations met\n");
}

TEST_F(RunCommand, WhatTheHostHandsOverForOneScanIsShownAsItStartsAndEnds) {
  // The strobe and the key are handed over for a moment, while the code, the parameter and the
  // cycle state remain and can still be checked after two scans. Watching the first two adds them
  // to the fields shown by default.
  ASSERT_EQ(run("watch StrobeFunzione TastoCncPremuto\n"
                "function A 50 param 7 in cycle\nkey 0x94\nrun 2\n"
                "expect CodiceFunzione 50\nexpect ParametroFunzione 7\nexpect CicloAttivo 1\n"),
            run::kPassed)
      << err;
  // Drops the heading and the start values. If the echo of the step were absent, find would give
  // npos and substr would throw, which fails the test.
  const std::string scans = out.substr(out.find("> run 2"));
  // The cut is made at "> expect", in the middle of a line, so the expected text ends with the
  // time and scan columns of that step. The strobe falls within the scan that took it, at 0; the
  // key falls one scan later.
  EXPECT_EQ(scans.substr(0, scans.find("> expect")),
            "> run 2\n"
            "     0.000        0  StrobeFunzione 0 -> 1\n"
            "     0.000        0  TastoCncPremuto 0 -> 1\n"
            "     0.000        0  AllarmePlc 0 -> 1\n"
            "     0.000        0  StrobeFunzione 1 -> 0\n"
            "     0.010        1  TastoCncPremuto 1 -> 0\n"
            "     0.010        1  ConsensoCnc 0 -> 1\n"
            "     0.020        2  ");
}

// A set writes once, so three scans later the host's 0 is back, while a hold keeps its 1 through
// all three. The last part shows that a set after the hold has the last word: the held 1 does not
// come back.
TEST_F(RunCommand, AHeldFieldWinsOverTheHostAndASetOneDoesNot) {
  // The host writes PrimoCiclo before every scan.
  EXPECT_EQ(run("init-scans 1\n"
                "set PrimoCiclo 1\nrun 3\nexpect PrimoCiclo 0\n"
                "hold PrimoCiclo 1\nrun 3\nexpect PrimoCiclo 1\n"
                "set PrimoCiclo 0\nrun 1\nexpect PrimoCiclo 0\n"),
            run::kPassed)
      << err << out;
}

TEST_F(RunCommand, TimeRunsInWholeScans) {
  // Times are rounded up to whole scans: 10ms at 3 ms takes 4 scans and ends at 0.012 s. With a
  // period of 250 us the time gets six decimals. A unit may stand apart from its number, and 2.5
  // s, 3 scans and 1 scan add up to 254.
  struct Case {
    const char* scenario;
    const char* end;
  } cases[] = {
      {"period 3ms\nrun 10ms\n", "end: 0.012 s, 4 scans"},
      {"period 250us\nrun 1ms\n", "end: 0.001000 s, 4 scans"},
      {"run 2.5 s\nrun 3 scans\nrun 1 scan\n", "end: 2.540 s, 254 scans"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.scenario), run::kPassed) << err;
    EXPECT_NE(out.find(c.end), std::string::npos) << out;
  }
  // The period of the command line counts for the run: 10ms is two scans of 5 ms instead of one of
  // the usual 10.
  EXPECT_EQ(run("run 10ms\n", {"--period", "5ms"}), run::kPassed);
  EXPECT_NE(out.find("end: 0.010 s, 2 scans"), std::string::npos) << out;
}

TEST_F(RunCommand, TheMachineComesFromTheScenarioTheCommandLineOrTheBuiltIn) {
  // One file with a comment, a line that ends in CR LF and a value with a fraction, so that the
  // reading of all three is checked by the run that uses it.
  write("oxy.machine", "# oxy-fuel with a cutting table\nTipoOssi = 1\nTipoPlasma1 = 0\r\nBancoPresente = 2.5\n");
  write("two.machine", "TipoPlasma2 = 2\n");
  // Fixes the two built-in values that oxy.machine turns round, so the next run cannot pass unless
  // the file was really read.
  EXPECT_EQ(run("expect TipoPlasma1 1\nexpect TipoOssi 0\n"), run::kPassed) << err;
  EXPECT_NE(out.find("machine: built-in"), std::string::npos);

  EXPECT_EQ(run("machine oxy.machine\nexpect TipoOssi 1\nexpect TipoPlasma1 0\nexpect BancoPresente 2.5\n"),
            run::kPassed)
      << err;
  // The heading gives the name as the scenario wrote it, not the full path.
  EXPECT_NE(out.find("machine: oxy.machine\n"), std::string::npos);

  // --machine replaces the scenario's machine entirely and is not laid over it: TipoOssi is 0
  // again although oxy.machine sets it to 1.
  EXPECT_EQ(run("machine oxy.machine\nexpect TipoPlasma2 2\nexpect TipoOssi 0\n",
                {"--machine", (dir / "two.machine").string()}),
            run::kPassed)
      << err;

  EXPECT_EQ(run("machine none.machine\n"), run::kBadInput);
  EXPECT_EQ(err, scn() + ":1: cannot read machine file " + (dir / "none.machine").string() + ": no such file\n");
  write("bad.machine", "TipoOssi = 1\nTipoOssi 1\n");
  EXPECT_EQ(run("machine bad.machine\n"), run::kBadInput);
  EXPECT_EQ(err, (dir / "bad.machine").string() + ":2: a machine setting is: FIELD = VALUE\n");
}

TEST_F(RunCommand, TheImageHoldsTheWholeArea) {
  const std::string image = (dir / "final.img").string();
  // V[8191] is the last element, since V[8192] is refused as a place; the image has to reach the
  // end of the array for its value to be found.
  ASSERT_EQ(run("set V[8191] 7.25\nrun 1\n", {"--image", image}), run::kPassed) << err;
  std::ifstream f(image, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // A fresh area is used only for its layout. Its size and offsets are those that the command's
  // own area has, so they tell where to look in the image.
  host::SharedArea layout;
  // This has to stop the test on a mismatch, because the comparison and the copy below would
  // otherwise read past the end of a short image.
  ASSERT_EQ(bytes.size(), layout.size());
  // The bytes in front of the first entry are the table of offsets. They depend on the layout
  // alone and not on what was run, so they can be compared with an area that has run nothing.
  EXPECT_EQ(std::memcmp(bytes.data(), layout.base(), layout.entry_offset(1)), 0) << "the offset table";
  // kAreaEntry turns the area into its entry number, and the entry's offset gives its start.
  // Element 8191 lies 8 * 8191 = 65528 bytes further on.
  const size_t at = layout.entry_offset(plc::kAreaEntry[static_cast<int>(plc::Area::N_VERRE)]) + 8 * 8191;
  double v = 0;
  // Copied and not read through a cast pointer, as a place in a string of chars need not be
  // aligned for a double.
  std::memcpy(&v, bytes.data() + at, sizeof v);
  EXPECT_EQ(v, 7.25);
}

// A file of the file services, as the CNC names it, against a file beside
// the scenario: equal byte for byte, or the first byte that differs.
TEST_F(RunCommand, AFileStepComparesAWrittenFileByteForByte) {
  // A path as the CNC gives it, \LAV\T, is found below the sandbox as LAV/T. The test puts the
  // file there itself, so no scan is needed to produce it.
  const fs::path sandbox = dir / "sandbox";
  fs::create_directories(sandbox / "LAV");
  std::ofstream(sandbox / "LAV" / "T", std::ios::binary) << "#\r\nA 1\r\n";
  write("same.txt", "#\r\nA 1\r\n");
  // Bytes are counted from 0: '#', CR, LF, 'A' and the space are 0 to 4, so the digit that differs
  // is byte 5.
  write("other.txt", "#\r\nA 2\r\n");
  // Without the CR the files part at byte 1, which shows that line ends are compared as they are
  // and not evened out.
  write("lf.txt", "#\nA 1\n");
  struct Case {
    std::string step;
    int rc;
    std::string error;
  } cases[] = {
      {"file \\LAV\\T equals same.txt", run::kPassed, ""},
      {"file \\LAV\\T equals other.txt", run::kFailed, "file \\LAV\\T differs from other.txt at byte 5"},
      {"file \\LAV\\T equals lf.txt", run::kFailed, "file \\LAV\\T differs from lf.txt at byte 1"},
      {"file \\LAV\\U equals same.txt", run::kFailed, "file \\LAV\\U: not written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // An absent file on the CNC's side is a failed expectation, since the run could have written
    // it. An absent file beside the scenario, below, is bad input.
    EXPECT_EQ(run(c.step + "\n", {"--sandbox", sandbox.string()}), c.rc) << err;
    EXPECT_EQ(err, c.error.empty() ? "" : scn() + ":1: " + c.error + "\n");
  }
  // The file beside the scenario is read before the first scan: missing or
  // a folder, nothing runs.
  fs::create_directories(dir / "folder.txt");
  // The step stands after "run 1", so an empty output proves that the file was read before that
  // scan and not when its step came up.
  const std::pair<const char*, std::string> unread[] = {
      {"file \\LAV\\T equals none.txt", "cannot read " + (dir / "none.txt").string() + ": no such file"},
      {"file \\LAV\\T equals folder.txt", (dir / "folder.txt").string() + " is a folder, not a file"},
  };
  for (const auto& [step, error] : unread) {
    SCOPED_TRACE(step);
    EXPECT_EQ(run(std::string("run 1\n") + step + "\n", {"--sandbox", sandbox.string()}), run::kBadInput);
    EXPECT_EQ(err, scn() + ":2: " + error + "\n");
    EXPECT_EQ(out, "");
  }
}

// A CNC variable set by a step is what the library reads from then on; a
// variable made to fail leaves the library's copy as it was.
TEST_F(RunCommand, AVariableStepSetsOrFailsACncVariable) {
  // While a variable fails, the copies keep -7 and 2.5. Giving it a value again ends the failure,
  // and the next scan brings the new 3 into the copy. Each change needs a scan before it is
  // checked, because the library takes its copies while it runs.
  EXPECT_EQ(run("run 2\n"  // past the init scans, which clear the copies
                "variable 1 1912 -7\nvariable 4 1002 2.5\nrun 1\n"
                "expect VariabileCnc1912 -7\nexpect VariabileCnc1002 2.5\n"
                "variable 1 1912 fail\nvariable 4 1002 fail\nrun 1\n"
                "expect VariabileCnc1912 -7\nexpect VariabileCnc1002 2.5\n"
                "variable 1 1912 3\nrun 1\nexpect VariabileCnc1912 3\n"),
            run::kPassed)
      << err;

  // The class bounds the value: a word cannot hold 70000 and a long cannot hold 0.5. "variable 4
  // 10000 600 1" has an index without the word "element" in front, so it fits no form and gets the
  // general message.
  struct Case {
    const char* scenario;
    const char* message;
  } cases[] = {
      {"variable 1 1912", "'variable' needs a class (1, 2 or 4), a number, optionally 'element E' or 'axis A', and a value or 'fail'"},
      {"variable 4 10000 600 1", "'variable' needs a class (1, 2 or 4), a number, optionally 'element E' or 'axis A', and a value or 'fail'"},
      {"variable 4 10000 element -1 1", "variable element '-1' is not a whole number (0 to 32767)"},
      {"variable 3 1912 1", "a CNC variable is of class 1 (word), 2 (long) or 4 (double)"},
      {"variable 1 65536 1", "variable number '65536' is not a whole number (0 to 65535)"},
      {"variable 1 1912 70000", "value 70000 does not fit a CNC variable of class 1"},
      {"variable 2 1912 0.5", "value 0.5 does not fit a CNC variable of class 2"},
      {"variable 4 1002 many", "'many' is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(run(c.scenario), run::kBadInput);
    EXPECT_EQ(err, scn() + ":1: " + c.message + "\n");
  }
}

// The calls of a service since the last run or wait began (at binding
// before the first): their count, and a call with given arguments.
TEST_F(RunCommand, TheCallsOfAServiceAreCheckedByCountAndArguments) {
  // The console program of the cut database is started on each init scan.
  write("cutdb.machine", "TipoOssi = 1\nCutDbWithConsole = 1\n");
  // How a call is printed: texts in double quotes with their backslashes left single, then the
  // numbers. The failure messages below are built from it.
  const std::string program = "IOPLCRunFileExeEx(\"C:\\CNC\\CUTDATABASE\\VARNEX.EXE\", 1)";
  // Two init scans start the program twice, and the set after them leaves the count at 2 because
  // it runs no scan; "run 1" begins a new count at 0. Both * and & match the text argument, 1.0
  // matches 1, and leading arguments may be given alone, as in "lotime_kelvo 89".
  EXPECT_EQ(run("machine cutdb.machine\n"
                "expect calls set_canaddr 1\nexpect call set_canaddr & &\n"  // at binding
                "run 2\nset TaglioOn 1\n"                                     // a step that runs no scan
                "expect calls IOPLCRunFileExeEx 2\nexpect calls set_canaddr 0\n"
                "expect call IOPLCRunFileExeEx \"C:\\CNC\\CUTDATABASE\\VARNEX.EXE\" 1\n"
                "expect call IOPLCRunFileExeEx * 1\nexpect call IOPLCRunFileExeEx & 1.0\n"
                "expect call lotime_kelvo 0 0.2\nexpect call lotime_kelvo 89\n"
                "run 1\nexpect calls IOPLCRunFileExeEx 0\n"),
            run::kPassed)
      << err;
  // The ten are the four checks of a count and the six of a call; each line that begins with
  // expect counts once.
  EXPECT_NE(out.find("end: 0.030 s, 3 scans, 10 expectations met"), std::string::npos);

  // Arguments beyond those the call has do not match, though fewer are allowed. Equal calls are
  // gathered with their count, and after the first four different ones only the number of the rest
  // is given.
  struct Case {
    const char* steps;
    std::string error;
  } cases[] = {
      {"run 2\nexpect calls IOPLCRunFileExeEx 1", "expect calls IOPLCRunFileExeEx: expected 1, found 2"},
      {"run 2\nexpect call IOPLCRunFileExeEx \"C:\\CNC\" 1",
       "expect call IOPLCRunFileExeEx: expected IOPLCRunFileExeEx(\"C:\\CNC\", 1), found " + program + " (2 calls)"},
      {"run 2\nexpect call IOPLCRunFileExeEx * 0",
       "expect call IOPLCRunFileExeEx: expected IOPLCRunFileExeEx(*, 0), found " + program + " (2 calls)"},
      {"run 2\nexpect call IOPLCRunFileExeEx null",
       "expect call IOPLCRunFileExeEx: expected IOPLCRunFileExeEx(null), found " + program + " (2 calls)"},
      {"run 2\nexpect call IOPLCRunFileExeEx * 1 2",
       "expect call IOPLCRunFileExeEx: expected IOPLCRunFileExeEx(*, 1, 2), found " + program + " (2 calls)"},
      {"run 2\nrun 1\nexpect call IOPLCRunFileExeEx", "expect call IOPLCRunFileExeEx: expected IOPLCRunFileExeEx(), found no call"},
      {"run 2\nexpect call lotime_kelvo 95",
       "expect call lotime_kelvo: expected lotime_kelvo(95), found lotime_kelvo(0, 0.20000000000000001) (2 calls), "
       "lotime_kelvo(1, 0.20000000000000001) (2 calls), lotime_kelvo(2, 0.20000000000000001) (2 calls), "
       "lotime_kelvo(3, 0.20000000000000001) (2 calls) and 86 more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    EXPECT_EQ(run(std::string("machine cutdb.machine\n") + c.steps + "\n"), run::kFailed);
    const int line = static_cast<int>(std::count(c.steps, c.steps + std::strlen(c.steps), '\n')) + 2;
    EXPECT_EQ(err, scn() + ":" + std::to_string(line) + ": " + c.error + "\n");
  }
}

// A CNC variable as the host holds it: written by the library (write_var)
// or by a step, 0 when neither wrote it.
TEST_F(RunCommand, ACncVariableIsCheckedAsTheHostHoldsIt) {
  // The first check reads a variable that nothing has written. 65535 is accepted for a word and
  // reads back as -1, its signed value. Element 3 is kept apart from the same number without an
  // element, which stays 0.
  EXPECT_EQ(run("expect variable 4 4245 0\n"
                "variable 4 4245 2.5\nvariable 1 7 65535\nvariable 4 10000 element 3 -1\nvariable 4 4246 nan\n"
                "expect variable 4 4245 2.5\nexpect variable 1 7 -1\nexpect variable 4 10000 element 3 -1\n"
                "expect variable 4 10000 0\nexpect variable 4 4246 nan\n"),
            run::kPassed)
      << err;
  const std::pair<const char*, const char*> cases[] = {
      {"variable 4 4245 2.5\nexpect variable 4 4245 2.25", "expect variable 4 4245: expected 2.25, found 2.5"},
      {"variable 4 10000 element 3 1\nexpect variable 4 10000 element 2 1",
       "expect variable 4 10000 element 2: expected 1, found 0"},
      {"variable 2 5 -7\nexpect variable 2 5 7", "expect variable 2 5: expected 7, found -7"},
  };
  for (const auto& [steps, error] : cases) {
    SCOPED_TRACE(steps);
    EXPECT_EQ(run(std::string(steps) + "\n"), run::kFailed);
    EXPECT_EQ(err, scn() + ":2: " + error + "\n");
  }
}

// A double takes any value, nan and the infinities too, in a scenario and
// in a machine file; nan checks as any NaN.
TEST_F(RunCommand, ADoubleTakesNanAndInfinities) {
  // Machine files and scenarios must take the same spellings, so the values set here are checked
  // by the scenario of the next run.
  write("nan.machine", "TipoOssi = nan\nTipoWaterJet = -inf\n");
  // NaN is not equal to itself, so a plain comparison could never meet "expect ... nan"; the check
  // has to treat it apart. The hold shows that a NaN also lasts through a scan, and the console
  // steps that their doubles take the same values.
  EXPECT_EQ(run("machine nan.machine\nexpect TipoOssi nan\nexpect TipoWaterJet -inf\n"
                "set V[8191] inf\nexpect V[8191] inf\nhold V[8190] nan\nrun 1\nexpect V[8190] nan\n"
                "console double 3 nan\nconsole expect double 3 nan\nconsole record 1 10000 1 f28=inf\n"),
            run::kPassed)
      << err;
  // The special treatment of NaN must not go so far that an ordinary number meets it.
  EXPECT_EQ(run("set V[8191] 1\nexpect V[8191] nan\n"), run::kFailed);
  EXPECT_EQ(err, scn() + ":2: expect V[8191]: expected nan, found 1\n");
  // The infinities are told apart by their sign.
  EXPECT_EQ(run("set V[8191] -inf\nexpect V[8191] inf\n"), run::kFailed);
  EXPECT_EQ(err, scn() + ":2: expect V[8191]: expected inf, found -inf\n");
}

// An alarm or message word in the timeline: the bits that come and go, by
// the names the field lists give them (a bit they do not name by number).
TEST_F(RunCommand, TheTimelineNamesTheBitsOfAnAlarmWord) {
  // 6 is bits 1 and 2, so two names come; going on to 4 clears bit 1 alone, and one name goes.
  // 0x8000 sets only bit 15.
  ASSERT_EQ(run("watch Allarmi[1] DATI_PLC+0x1e52:uw Messaggi[9]\nset Allarmi[1] 6\nset Messaggi[9] 0x8000\n"
                "run 1\nset Allarmi[1] 4\n"),
            run::kPassed)
      << err;
  EXPECT_NE(out.find("  Allarmi[1] = 0\n"), std::string::npos) << out;
  // Allarmi[0] lies at 0x1e50 and the words are two bytes each, so Allarmi[1] is the word at
  // 0x1e52. A field is shown under the name it was first watched by.
  EXPECT_EQ(out.find("DATI_PLC+0x1e52:uw"), std::string::npos) << "the same place, watched once";
  EXPECT_NE(out.find("> set Allarmi[1] 6\n     0.000        0  Allarmi[1] +AllarmeSensoreTesta1 +AllarmeSensoreTesta2\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  Allarmi[1] -AllarmeSensoreTesta1\n"), std::string::npos) << out;
  // Only the plus sign is checked, so the test holds whether the field lists name bit 15 or it is
  // shown by its number.
  EXPECT_NE(out.find("  Messaggi[9] +"), std::string::npos) << out;
  // Any other word keeps its number.
  ASSERT_EQ(run("watch PassoPlasma1\nset PassoPlasma1 6\n"), run::kPassed) << err;
  // The same value 6 as above, but in a field that is no alarm or message word, so it is not taken
  // apart into bits.
  EXPECT_NE(out.find("  PassoPlasma1 0 -> 6\n"), std::string::npos) << out;
}

// The tables of headers and steps in docs/scenarios.md are the run
// command's own step forms, row for row and in their order.
TEST_F(RunCommand, TheDocsShowEveryStepFormAsTheCommandKnowsIt) {
  // PLC_SOURCE_DIR is a macro that the build has to define as the root of the sources, so the
  // document is found whatever folder the test is started from.
  std::ifstream f(std::string(PLC_SOURCE_DIR) + "/docs/scenarios.md");
  ASSERT_TRUE(f) << "docs/scenarios.md";
  // table points to the list that the current rows belong to and is null outside the two tables,
  // so rows of other tables in the document are passed over.
  std::vector<std::string> headers, steps, *table = nullptr;
  for (std::string line; std::getline(f, line);) {
    // The order of these branches matters. Both title rows begin with "| " and must be recognised
    // before they could be taken for data. The rule "|---|---|" does not begin so, and has to be
    // skipped before the branch that ends the table at any other line.
    if (line == "| header | what |") table = &headers;
    else if (line == "| step | what |") table = &steps;
    else if (line == "|---|---|") continue;
    else if (line.rfind("| ", 0) != 0) table = nullptr;
    else if (table) table->push_back(line);
  }
  std::vector<std::string> want_headers, want_steps;
  // Builds the row that the document should have for each form: the usages in backquotes with " /
  // " between them, then the description.
  for (const run::StepForm* form : run::step_forms()) {
    std::string cell;
    for (const char* u : form->usage) {
      std::string x;
      // A bar would end the table cell in Markdown, so it is written as \| there: "console on|off"
      // becomes "console on\|off".
      for (const char* c = u; *c; ++c) x += *c == '|' ? std::string("\\|") : std::string(1, *c);
      cell += (cell.empty() ? "`" : " / `") + x + "`";
    }
    (form->header ? want_headers : want_steps).push_back("| " + cell + " | " + form->what + " |");
  }
  // Joined into one text with a row to a line, so that GoogleTest reports a mismatch as a
  // difference of lines and not as two long lists.
  auto rows = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& r : v) s += r + "\n";
    return s;
  };
  // Comparing the joined rows checks their order as well as their words. A step form that is
  // added, reworded or moved therefore needs the same change in the document.
  EXPECT_EQ(rows(headers), rows(want_headers));
  EXPECT_EQ(rows(steps), rows(want_steps));
}

}  // namespace
