// The substitute host's part between scans, as the tasks rely on it.
#include <cstring>
#include <fstream>
#include <sstream>

#include "internal.h"
#include "link/conventions.h"

namespace {

using namespace plc;

// Binary mode keeps each \r\n as it lies on disk, so the comparisons below are byte for byte. A
// file that cannot be opened gives an empty string, which fails a comparison with expected text.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST_F(Internal, InitScansAndTheSecondPulse) {
  int pulses = 0;
  std::vector<uint64_t> init;
  for (int i = 0; i < 350; ++i) {  // 3.5 s at 10 ms
    h.scan();
    if (h.get(PrimoCiclo)) init.push_back(h.scan_count());
    if (h.get(SecondPulse)) {
      ++pulses;
      // A hundred scans of 10 ms lie between pulses. Scans 1, 101, 201 and 301 meet this condition
      // within the 350, yet three pulses are expected, so one of the four must stay without one.
      EXPECT_EQ((h.scan_count() - 1) % 100, 0u) << "on the first scan of each second";
    }
  }
  EXPECT_EQ(init, (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(pulses, 3);
}

// The host's timer bank: run bit written by a task in each scan, done bit and
// off-delay output seen by the next scans.
struct Timers : Internal {
  // Runs scans with the run bit as given, returns the scans on which the done
  // bit and the off-delay output were seen.
  std::pair<std::vector<int>, std::vector<int>> run(int t, const std::vector<bool>& run_bits) {
    // Scans are numbered from 1 in both lists, and the bits are read after the scan. An entry n
    // therefore means that a task first sees that state in scan n + 1.
    std::vector<int> done, off;
    for (size_t i = 0; i < run_bits.size(); ++i) {
      h.set(TimerRun(t), run_bits[i]);  // as the task's rung writes it
      h.scan();
      if (h.get(TimerDone(t))) done.push_back(static_cast<int>(i) + 1);
      if (h.get(TimerOffDelay(t))) off.push_back(static_cast<int>(i) + 1);
    }
    return {done, off};
  }
};

TEST_F(Timers, OnDelayCountsFromTheScanThatSetTheRunBit) {
  lotime_kelvo(12, 0.05);  // five scans
  std::vector<bool> bits(10, true);
  auto [done, off] = run(12, bits);
  // Set during scan 1; 50 ms later is scan 6, which sees it after scan 5.
  EXPECT_EQ(done.front(), 5);
  // The done bit is up after scans 5 to 10, six in all, while the off-delay output is up from the
  // first scan because it follows the run bit without waiting.
  EXPECT_EQ(done.size(), 6u);
  EXPECT_EQ(off.size(), 10u);
}

// Scans 1 and 2 reach 20 of the 30 ms, then scan 3 drops the run bit and the count is lost. It
// starts afresh in scan 4, so done comes after scan 6, holds through 7 and falls with the run bit
// in 8.
TEST_F(Timers, AnInterruptionRestartsTheDelayAndClearsDone) {
  lotime_kelvo(49, 0.03);
  auto [done, off] = run(49, {true, true, false, true, true, true, true, false, false});
  EXPECT_EQ(done, (std::vector<int>{6, 7}));
}

// The run bit drops in scan 2. The three scans of the preset count from there, so the output is
// still up after scans 2 and 3 and gone after 4.
TEST_F(Timers, OffDelayHoldsForThePresetAfterTheRunBitDrops) {
  lotime_kelvo(30, 0.03);
  auto [done, off] = run(30, {true, false, false, false, false, false});
  EXPECT_EQ(off, (std::vector<int>{1, 2, 3}));
}

TEST_F(Timers, ZeroAndNegativePresetsAreDoneOnTheNextScan) {
  lotime_kelvo(15, 0.0);
  lotime_kelvo(16, -4.0);
  for (int t : {15, 16}) {
    auto [done, off] = run(t, {true, true, false});
    EXPECT_EQ(done, (std::vector<int>{1, 2})) << t;
    EXPECT_EQ(off, (std::vector<int>{1, 2})) << t;
  }
  // The preset is kept as loaded, not clamped to 0. A preset of 0 also counts as loaded, which
  // sets it apart from a timer that was never given one.
  EXPECT_EQ(h.timers.preset(16), -4.0);
  EXPECT_TRUE(h.timers.preset_loaded(15));
  EXPECT_FALSE(h.timers.preset_loaded(79));
}

TEST_F(Internal, TheHostTakesAKeyWhileItsKeyboardIsReady) {
  h.keys.keyboard_ready = false;
  h.scan();
  EXPECT_FALSE(h.get(TastieraCncPronta));
  post_key_now(0x9d);
  h.scan();
  EXPECT_FALSE(h.get(TastoOccupato)) << "not ready: not taken";
  h.keys.keyboard_ready = true;
  // The request posted while the keyboard was not ready is still standing, so it is taken now
  // without being posted again.
  h.scan();
  EXPECT_TRUE(h.get(TastieraCncPronta));
  EXPECT_TRUE(h.get(TastoOccupato));
  EXPECT_EQ(h.keys.taken, (std::vector<uint8_t>{0x9d}));
  h.scan();
  EXPECT_EQ(h.keys.taken.size(), 1u) << "one request, one key";
  set(RichiestaTasto, false);  // withdrawn
  // The busy flag stays up as long as the request does. Only a scan with the request withdrawn
  // clears it.
  h.scan();
  EXPECT_FALSE(h.get(TastoOccupato));
}

TEST_F(Internal, CncKeyEventLastsItsScans) {
  h.cnc_key(0xb2, 2);
  h.scan();
  EXPECT_TRUE(h.get(TastoCncPremuto));
  EXPECT_EQ(h.get(CodiceTastoCnc), 0xb2);
  h.scan();
  EXPECT_TRUE(h.get(TastoCncPremuto));
  h.scan();
  EXPECT_FALSE(h.get(TastoCncPremuto));
}

// With busy_scans at 2 the busy word is set by the call itself, still set after two scans and
// cleared by the third, when the outcome can be read. A second request in between is refused by
// its return value.
TEST_F(Internal, FileWriteIsBusyThenReportsAndLandsInTheSandbox) {
  h.files.busy_scans = 2;
  const char text[] = "12.500\r\n";
  EXPECT_EQ(IOPLCWriteFile("C:\\CNC\\tar\\gantry.tar", 1, text, 8, -1), 0);
  EXPECT_EQ(h.get(IoplcOccupato), 1) << "busy at once";
  EXPECT_NE(IOPLCWriteFile("C:\\CNC\\tar\\other.tar", 1, text, 8, -1), 0) << "one request at a time";
  h.scan();
  h.scan();
  EXPECT_EQ(h.get(IoplcOccupato), 1);
  h.scan();
  EXPECT_EQ(h.get(IoplcOccupato), 0);
  EXPECT_EQ(h.get(EsitoIoplc), 0);
  EXPECT_EQ(slurp(h.files.sandbox() / "tar" / "gantry.tar"), "12.500\r\n");
  // The same file written with 3 as the second argument gains the new bytes at its end, where the
  // first write used 1. The lengths, 8 and 3, leave out the terminating zero, so none reaches the
  // file.
  EXPECT_EQ(IOPLCWriteFile("C:\\CNC\\tar\\gantry.tar", 3, "1\r\n", 3, -1), 0);
  h.scans(3);
  EXPECT_EQ(slurp(h.files.sandbox() / "tar" / "gantry.tar"), "12.500\r\n1\r\n");
}

TEST_F(Internal, FileServiceFailurePathsCanBeProgrammed) {
  // There are two separate ways to fail. refuse is returned by the call itself and nothing becomes
  // busy; result lets the call return 0 and shows up later in EsitoIoplc.
  h.files.refuse = -5;
  EXPECT_EQ(IOPLCWriteFile("C:\\CNC\\a.txt", 1, "x", 1, -1), -5);
  EXPECT_EQ(h.get(IoplcOccupato), 0);
  h.files.refuse.reset();
  h.files.result = -3;
  h.files.busy_scans = 0;
  EXPECT_EQ(IOPLCWriteFile("C:\\CNC\\a.txt", 1, "x", 1, -1), 0);
  h.scan();
  EXPECT_EQ(h.get(EsitoIoplc), -3);
  h.files.result.reset();
  // An answer set by service name becomes the return value of the call, so whether the file exists
  // plays no part here.
  h.answer("IOPLCReadFile", 1);
  EXPECT_EQ(IOPLCReadFile("C:\\CNC\\a.txt", 0, 1), 1);
}

TEST_F(Internal, ReadingAFileHandsOutItsLines) {
  std::filesystem::create_directories(h.files.sandbox() / "D" / "kelvo.cnc");
  std::ofstream(h.files.sandbox() / "D" / "kelvo.cnc" / "g.tar", std::ios::binary) << "123.250\r\nsecond\r\n";
  h.files.busy_scans = 0;
  ASSERT_EQ(IOPLCReadFile("D:\\kelvo.cnc\\g.tar", 0, 1), 0);
  h.scan();
  EXPECT_EQ(h.get(EsitoIoplc), 0);
  char buf[5];
  unsigned short record = 0;
  // Five bytes hold four characters and the terminator. The rest of the line, 250, is dropped: the
  // next call goes on with the second line. The line ends are not handed out.
  EXPECT_EQ(IOPLCGetRecord(buf, sizeof buf, &record), 0);
  EXPECT_STREQ(buf, "123.") << "at most the buffer, terminated";
  EXPECT_EQ(record, 1);
  char line[40];
  EXPECT_EQ(IOPLCGetRecord(line, sizeof line, &record), 0);
  EXPECT_STREQ(line, "second");
  EXPECT_NE(IOPLCGetRecord(line, sizeof line, &record), 0);

  // A missing file is no reason to refuse the request. The call returns 0, and the failure appears
  // as a negative outcome once the scan has ended it.
  ASSERT_EQ(IOPLCReadFile("D:\\kelvo.cnc\\missing.tar", 0, 1), 0);
  h.scan();
  EXPECT_LT(h.get(EsitoIoplc), 0);
}

TEST_F(Internal, PathsStayInsideTheSandbox) {
  // C:\CNC stands for the sandbox itself, in either case of letters, and other drives get a folder
  // named by their letter. Steps up with .. stop at the sandbox root, so this path lands in etc
  // below it.
  EXPECT_EQ(h.files.host_path("C:\\CNC\\..\\..\\etc\\passwd"), h.files.sandbox() / "etc" / "passwd");
  EXPECT_EQ(h.files.host_path("c:\\cnc\\tar\\x.tar"), h.files.sandbox() / "tar" / "x.tar");
  EXPECT_EQ(h.files.host_path("D:\\kelvo.cnc\\tar"), h.files.sandbox() / "D" / "kelvo.cnc" / "tar");
}

TEST_F(Internal, ProgramsAreRecordedAndCanBeShownRunning) {
  h.files.busy_scans = 0;
  EXPECT_EQ(IOPLCRunFileExeEx("C:\\CNC\\CUTDATABASE\\VARNEX.EXE", 1), 0);
  h.scan();
  EXPECT_EQ(h.files.programs_started, (std::vector<std::string>{"C:\\CNC\\CUTDATABASE\\VARNEX.EXE"}));
  EXPECT_EQ(IOPLCTestFileExe("pagora.exe"), 0);
  // The number is how many more scans the program is shown running. Its name is matched without
  // regard to case.
  h.files.programs_running["pagora.exe"] = 2;
  EXPECT_NE(IOPLCTestFileExe("PAGORA.EXE"), 0);
  h.scans(2);
  EXPECT_EQ(IOPLCTestFileExe("pagora.exe"), 0);
  h.files.cnc_language = 3;
  // The return value only says that the request was accepted. The language itself arrives as the
  // outcome, after the scan.
  EXPECT_EQ(IOPLCReadCNCLanguage(), 0);
  h.scan();
  EXPECT_EQ(h.get(EsitoIoplc), 3);
}

// Programs by their command line: their own results, run times and
// refusals; the viewer that the configuration program opens and taskkill
// closes.
TEST_F(Internal, ProgramsAnswerByTheirCommandLine) {
  h.files.busy_scans = 0;
  h.files.viewer_scans = 3;
  // The keys are fragments looked for in the whole command line, without regard to case: corwac
  // matches the third row. A line that matches no key starts, ends with 0 and is not busy after
  // the next scan.
  h.files.program_results = {{"CORYAC", 1}, {"corwac", 7}};
  h.files.program_scans = {{"RenCor", 4}};
  h.files.program_refusals = {{"CORGAC", 2}};
  struct Case {
    const char* line;
    int16_t started, outcome;
    int scans;  // IoplcOccupato set for so many scans
    bool viewer;
  } cases[] = {
      {"C:\\CNC\\dashel\\bin\\config.exe KELVOMIRT 0 10006 C:\\CNC\\LAV\\MACRO\\CORXAC", 0, 0, 0, true},
      {"C:\\CNC\\dashel\\bin\\config.exe KELVOMIRT 0 10006 C:\\CNC\\LAV\\MACRO\\CORYAC", 0, 1, 0, true},
      {"C:\\CNC\\dashel\\bin\\config.exe KELVOMIRT 0 10006 C:\\CNC\\LAV\\MACRO\\CORWAC", 0, 7, 0, true},
      {"C:\\CNC\\dashel\\bin\\config.exe KELVOMIRT 0 10006 C:\\CNC\\LAV\\MACRO\\CORGAC", 2, 0, 0, false},
      {"C:\\CNC\\LAV\\MACRO\\RenCor.BAT", 0, 0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A viewer opened by one row lasts three scans and a row may run only one, so without this the
    // viewer of the third row would still be seen in the fourth, which expects none.
    h.files.programs_running.clear();
    h.files.programs_started.clear();
    // A value that no row expects, so that an outcome of 0 is known to have been written by the
    // host.
    h.set(EsitoIoplc, int16_t{-9});
    EXPECT_EQ(IOPLCRunFileExe(c.line), c.started);
    EXPECT_EQ(h.files.programs_started.size(), c.started == 0 ? 1u : 0u);
    EXPECT_EQ(IOPLCTestFileExe("pagora.exe") != 0, c.viewer);
    for (int k = 0; k < c.scans; ++k) {
      h.scan();
      EXPECT_EQ(h.get(IoplcOccupato), 1);
    }
    h.scan();
    EXPECT_EQ(h.get(IoplcOccupato), 0);
    if (c.started == 0) {
      EXPECT_EQ(h.get(EsitoIoplc), c.outcome);
    }
  }
  // The viewer lasts its scans; taskkill closes it at once.
  EXPECT_EQ(IOPLCRunFileExe("x\\config.exe"), 0);
  h.scans(3);
  EXPECT_EQ(IOPLCTestFileExe("pagora.exe"), 0);
  EXPECT_EQ(IOPLCRunFileExe("x\\config.exe"), 0);
  // This scan ends the config.exe request, so the next one can be accepted, and leaves the viewer
  // time to run. Its absence after taskkill is then not due to its scans having run out.
  h.scan();
  EXPECT_NE(IOPLCTestFileExe("pagora.exe"), 0);
  EXPECT_EQ(IOPLCRunFileExe("taskkill /f /im pagora.exe /t"), 0);
  EXPECT_EQ(IOPLCTestFileExe("pagora.exe"), 0);
}

// The compensation files: a switch answered, worked on, ended with its
// code; the number in use kept across a reload of the library.
TEST_F(Internal, CompensationFilesSwitchAndKeepTheirNumber) {
  EXPECT_EQ(get_CorrFileNumber(), 0);
  EXPECT_EQ(get_CorrFileCode(), 0);
  // Programmed answers are used up one per call, in order. Once they are gone, open_CorrFile
  // accepts and returns 0.
  h.corr_files.open_results = {2, 1};
  EXPECT_EQ(open_CorrFile(1), 2);  // not now
  EXPECT_EQ(open_CorrFile(1), 1);  // refused
  h.corr_files.working_scans = 2;
  EXPECT_EQ(open_CorrFile(1), 0);
  // The code reads -1 while a switch is being worked on. The cast to a signed 16-bit word makes
  // the comparison hold whatever the sign of the returned type.
  EXPECT_EQ(static_cast<int16_t>(get_CorrFileCode()), -1);
  h.scans(2);
  EXPECT_EQ(static_cast<int16_t>(get_CorrFileCode()), -1);
  EXPECT_EQ(get_CorrFileNumber(), 0);
  h.scan();
  EXPECT_EQ(get_CorrFileCode(), 0);
  EXPECT_EQ(get_CorrFileNumber(), 1);
  h.corr_files.code = 5;
  EXPECT_EQ(open_CorrFile(0), 0);
  h.scans(3);
  EXPECT_EQ(get_CorrFileCode(), 5);
  EXPECT_EQ(get_CorrFileNumber(), 1) << "a switch ended with an error leaves the file in use";
  // This changes only the number reported, not the one kept: after the reset below, 1 is read
  // again.
  h.corr_files.wrong_number = 3;
  EXPECT_EQ(get_CorrFileNumber(), 3);
  h.corr_files.wrong_number.reset();
  ASSERT_EQ(h.bind(), 1);
  EXPECT_EQ(get_CorrFileNumber(), 1);
}

TEST_F(Internal, TheBusyWordCanRiseOnlyAfterTheScanOfTheRequest) {
  h.files.busy_scans = 1;
  h.files.busy_from_next_scan = true;
  h.files.cnc_language = 4;
  h.set(EsitoIoplc, int16_t{9});
  EXPECT_EQ(IOPLCReadCNCLanguage(), 0);
  EXPECT_EQ(h.get(IoplcOccupato), 0) << "not yet in the scan of the request";
  EXPECT_NE(IOPLCReadCNCLanguage(), 0) << "but the request is under way";
  // The rise comes one scan late and so does the fall: busy_scans of 1 gives a set word after two
  // scans. A caller that took the 0 right after its request for completion would read the old
  // outcome, 9.
  const int16_t busy_after[] = {1, 1, 0};
  for (int16_t busy : busy_after) {
    h.scan();
    EXPECT_EQ(h.get(IoplcOccupato), busy);
  }
  EXPECT_EQ(h.get(EsitoIoplc), 4);
}

TEST_F(Internal, TheCncStatusWordAndAShutdownThatIsRecordedNotCarriedOut) {
  h.station.status = 0xdeadbeefu;
  ulong32 a = 0, b = 0;
  EXPECT_EQ(GetStsCnc(a, b), 0xdeadbeefu);
  EXPECT_EQ(IOPLCShutDown(), 0);
  h.station.shutdown_result = -3;
  EXPECT_EQ(IOPLCShutDown(), -3);
  // The shutdown that answered -3 is counted as well.
  EXPECT_EQ(h.station.shutdown_requests, 2);
  EXPECT_EQ(h.count("IOPLCShutDown"), 2u);
  h.answer("GetStsCnc", 12);  // a test or scenario programs either
  EXPECT_EQ(GetStsCnc(a, b), 12u);
}

// The spindle's speeds are written where asked, as the CNC reports them; a
// report made to fail answers an error and writes nothing. Updates are counted.
TEST_F(Internal, TheSpindleSpeedsAndUpdates) {
  h.spindle.target = 1500.0;
  h.spindle.speed = 1499.5;
  // One byte to skip and eight for the double. The value is read back with memcpy because reading
  // a misaligned double through its pointer is undefined in C++.
  unsigned char place[9] = {};  // a double at an odd address
  double* at = reinterpret_cast<double*>(place + 1);
  EXPECT_EQ(ValueTarSpeed(at), 0);
  double v;
  std::memcpy(&v, place + 1, sizeof v);
  EXPECT_EQ(v, 1500.0);
  EXPECT_EQ(ValueSpeed(at), 0);
  std::memcpy(&v, place + 1, sizeof v);
  EXPECT_EQ(v, 1499.5);
  h.spindle.target_fails = true;
  // A new target, so that a write made in spite of the failure would show; the place still holds
  // the 1499.5 left by ValueSpeed.
  h.spindle.target = 9.0;
  EXPECT_LT(ValueTarSpeed(at), 0);
  std::memcpy(&v, place + 1, sizeof v);
  EXPECT_EQ(v, 1499.5) << "left as it was";
  h.spindle.speed_fails = true;
  EXPECT_LT(ValueSpeed(at), 0);
  aggmnd();
  aggmnd();
  EXPECT_EQ(h.spindle.updates, 2);
  EXPECT_EQ(h.count("aggmnd"), 2u);
}

TEST_F(Internal, CncAndUserVariables) {
  // The first number sets the width of the destination: here 4 goes with a double, 1 with a 16-bit
  // word and 2 with a 32-bit one. A destination of another size would be overrun or partly filled.
  h.vars.cnc[{4, 120, -1, 2}] = 12.5;
  h.vars.cnc[{1, 7, 0, -1}] = -3;
  double d = 0;
  EXPECT_EQ(read_var(4, 120, -1, 2, &d), 0);
  EXPECT_EQ(d, 12.5);
  int16_t w = 0;
  EXPECT_EQ(read_var(1, 7, 0, -1, &w), 0);
  EXPECT_EQ(w, -3);
  // Starts at 99 so that the 0 of an unknown variable is seen to be written, not left over.
  int32_t l = 99;
  EXPECT_EQ(read_var(2, 8, 0, -1, &l), 0);
  EXPECT_EQ(l, 0) << "unknown variables read 0";
  EXPECT_LT(read_var(3, 8, 0, -1, &l), 0) << "no such class";
  double v = 7.75;
  EXPECT_EQ(write_var(4, 300, -1, 0, &v), 0);
  EXPECT_EQ((h.vars.cnc[{4, 300, -1, 0}]), 7.75);

  // A read made to fail answers an error and leaves the destination alone,
  // until the variable is set again.
  h.vars.set_cnc(1, 1057, 0x400);
  h.vars.fail_cnc(1, 1057);
  w = 5;
  EXPECT_LT(read_var(1, 1057, -1, -1, &w), 0);
  EXPECT_EQ(w, 5);
  // Setting the variable also ends the programmed failure, with no separate call for it.
  h.vars.set_cnc(1, 1057, 0x401);
  EXPECT_EQ(read_var(1, 1057, -1, -1, &w), 0);
  EXPECT_EQ(w, 0x401);

  u_wrw(10, -2);
  u_wrf(10, 3.5);  // a separate numbering
  EXPECT_EQ(u_rdw(10), -2);
  EXPECT_EQ(u_rdf(10), 3.5);
  EXPECT_EQ(h.vars.user_words[10], -2);
}

TEST(TimeBlock, FollowsTheSimulatedClock) {
  host::Options o;
  o.epoch = 951782400 + 86399;  // 2000-02-29 23:59:59, a Tuesday
  host::Host h(o);
  h.scan();
  const uint8_t* t = h.shm().area(Area::N_TIME);
  // The block starts with 16-bit fields in the order of struct tm, so field i lies at byte 2 * i.
  // Day of the year counts from 0: 31 days of January and 28 of February before the 29th give 59.
  auto field = [&](int i) { return static_cast<int16_t>(bytes::load16(t + 2 * i)); };
  EXPECT_EQ(field(0), 59);
  EXPECT_EQ(field(2), 23);
  EXPECT_EQ(field(3), 29);
  EXPECT_EQ(field(4), 1);    // months from 0
  EXPECT_EQ(field(5), 100);  // years from 1900
  EXPECT_EQ(field(6), 2);
  EXPECT_EQ(field(7), 59);
  EXPECT_EQ(bytes::load32(t + 0x14), 951868799u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t + 0x18)), "Tue Feb 29 23:59:59 2000\n");
  // One second crosses midnight at the end of a leap February: day 1, month 2 (March), day of the
  // year 60.
  h.run_for(1.0);
  EXPECT_EQ(field(3), 1);
  EXPECT_EQ(field(4), 2);
  EXPECT_EQ(field(7), 60);
}

// The block is worked out on the first scan whatever second that is.
TEST(TimeBlock, IsFilledOnTheFirstScanOfAnyEpoch) {
  host::Options o;
  // As 32 bits this is 0xffffffff. A host that used -1 to mean that no second had been worked out
  // yet would take the block as already filled and leave it empty.
  o.epoch = -1;  // 1969-12-31 23:59:59, a Wednesday
  host::Host h(o);
  h.scan();
  const uint8_t* t = h.shm().area(Area::N_TIME);
  EXPECT_EQ(bytes::load32(t + 0x14), 0xffffffffu);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t + 0x18)), "Wed Dec 31 23:59:59 1969\n");
}

}  // namespace
