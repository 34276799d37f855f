// The gantry offset file through the exports: the write and its read-back,
// the comparison, the read's failures, the gantry request and its alarm.
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "fixture.h"
#include "host.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The tests start a transfer by writing 1 to a step field and count it as ended when the step is
// back at 0. DistanzaGantry then holds the value read from the file and AvvisoGantry the result of
// comparing it with OffsetGantry.
struct Gantry : Plc {
  std::filesystem::path file() { return h.files.host_path("D:\\kelvo.cnc\\tar\\gantry.tar"); }
  // The directory is created first because an ofstream creates only the file. Binary mode keeps
  // the "\r\n" of the text as given on every platform.
  void put(const std::string& text) {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary) << text;
  }
  // A missing file gives an empty string, the same as an empty one, because the iterator of a
  // stream that failed to open is already at its end.
  std::string read() {
    std::ifstream f(file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The gantry fitted, past the init scans with the machine-on input timer
  // running, until the read of the start has ended.
  void start() {
    set("TipoGantry", 2.0);
    h.force(named("IngressoMacchinaAccesa"), 1);  // its timer runs
    settle();
  }
  // At least three scans run even with both steps at 0, so that a request raised by the scans
  // themselves can show. The cap of 50 makes a stuck step fail the expectations that follow
  // instead of hanging the test.
  void settle() {
    for (int i = 0; i < 50 && (i < 3 || field("PassoLetturaGantry") != 0 || field("PassoScritturaGantry") != 0); ++i)
      h.scan();
  }
  void reread() {
    set("PassoLetturaGantry", 1);
    settle();
  }
  // Waiting for both steps to return to 0 covers the read-back too, so after this call
  // DistanzaGantry comes from the file and not from the offset just set.
  void write(double offset) {
    set("OffsetGantry", offset);
    set("PassoScritturaGantry", 1);
    settle();
  }
};

// The read of the start, and any later one, waits for the machine-on input
// timer to run. On the init scans the input reads its preset, closed, but the
// timer does not run there (it would switch drive power on by itself), so
// the read of the start waits for the machine's own input too.
TEST_F(Gantry, TheReadWaitsForTheMachineOnInputTimer) {
  set("TipoGantry", 2.0);
  put("12.5\r\n");
  h.scans(20);
  EXPECT_EQ(field("PassoLetturaGantry"), 1) << "the input open: the read of the start waits";
  EXPECT_EQ(h.count("IOPLCReadFile"), 0u);
  h.force(named("IngressoMacchinaAccesa"), 1);  // its timer runs
  settle();
  EXPECT_EQ(field("DistanzaGantry"), 12.5);
  EXPECT_EQ(h.count("IOPLCReadFile"), 1u);
  h.release(named("IngressoMacchinaAccesa"));
  set("IngressoMacchinaAccesa", 0);
  put("7.25\r\n");
  set("PassoLetturaGantry", 1);
  h.scans(20);
  EXPECT_EQ(field("PassoLetturaGantry"), 1);
  EXPECT_EQ(h.count("IOPLCReadFile"), 1u);
  h.force(named("IngressoMacchinaAccesa"), 1);
  settle();
  EXPECT_EQ(field("DistanzaGantry"), 7.25);
  EXPECT_TRUE(field("AvvisoGantry")) << "the CNC's offset is 0.0";
}

TEST_F(Gantry, AWriteIsReadBackAndAgrees) {
  start();
  set("AvvisoGantry", 0);
  // The file holds three decimals, so a read-back may differ by up to half a thousandth: -0.0004
  // comes back as zero, 0.0004 away, and must still count as equal.
  for (double v : {1234.5678, -0.0004, 0.0, -987.6545}) {
    write(v);
    SCOPED_TRACE(v);
    EXPECT_EQ(read().substr(read().size() - 2), "\r\n");
    EXPECT_EQ(read().find(' '), std::string::npos) << "no leading blanks";
    EXPECT_NEAR(field("DistanzaGantry"), v, 0.0005);
    EXPECT_FALSE(field("AvvisoGantry"));
  }
  write(1234.5678);
  EXPECT_EQ(read(), "1234.568\r\n");
  const auto writes = h.calls_named("IOPLCWriteFile");
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back().i(1), 1) << "created anew";
}

// The cases bracket the tolerance: a difference of 0.0005 passes and 0.002 is reported. Leading
// blanks and trailing text are ignored, text without a number reads as 0.0 and so agrees with an
// offset of 0.0, and a NaN on either side is reported.
TEST_F(Gantry, TheComparisonWithTheFile) {
  struct Case {
    const char* file;
    double offset;
    bool message;
  } cases[] = {
      {"100.002\r\n", 100.0, true},   {"100.0005\r\n", 100.0, false}, {"  99.9\r\n", 100.0, true},
      {"100.000xyz\r\n", 100.0, false}, {"nan\r\n", 100.0, true},       {"100.0\r\n", kNaN, true},
      {"abc\r\n", 0.0, false},         {"-5.0\r\n", -5.0, false},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    put(c.file);
    set("OffsetGantry", c.offset);
    set("AvvisoGantry", 0);
    reread();
    EXPECT_EQ(field("AvvisoGantry") != 0, c.message);
  }
}

TEST_F(Gantry, AReadThatFailsGivesZeroAndTheMessage) {
  struct Case {
    const char* what;
    std::function<void(Gantry&)> arrange;
  } cases[] = {
      {"missing", [](Gantry& g) { std::filesystem::remove(g.file()); }},
      {"failed", [](Gantry& g) { g.h.files.result = -3; }},
      {"positive result", [](Gantry& g) { g.h.files.result = 5; }},
      {"empty", [](Gantry& g) { g.put(""); }},
  };
  start();
  set("AvvisoGantry", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case begins with a good read of 7.0, so the 0.0 found afterwards can only come from the
    // failed read, and it differs enough from the offset of 7.0 to raise the message.
    put("7.0\r\n");
    set("OffsetGantry", 7.0);
    reread();
    ASSERT_EQ(field("DistanzaGantry"), 7.0);
    ASSERT_FALSE(field("AvvisoGantry"));
    c.arrange(*this);
    reread();
    EXPECT_EQ(field("PassoLetturaGantry"), 0) << "no read waits for ever";
    EXPECT_EQ(field("DistanzaGantry"), 0.0);
    EXPECT_TRUE(field("AvvisoGantry"));
    // The forced result would otherwise carry over into the good read that opens the next case.
    h.files.result.reset();
    set("AvvisoGantry", 0);
  }
}

TEST_F(Gantry, ARefusedReadIsRepeatedAndAReadNeverOvertakesAWrite) {
  start();
  h.files.busy_scans = 6;
  h.files.refuse = -1;
  set("OffsetGantry", 3.25);
  set("PassoScritturaGantry", 1);
  // The refused write is given up and the sequence goes on to its read-back, which is refused in
  // turn and stays at step 10, asking again.
  h.scans(5);
  EXPECT_EQ(field("PassoLetturaGantry"), 10) << "refused: asked again";
  const size_t refused = h.count("IOPLCReadFile");
  EXPECT_GE(refused, 2u);
  h.files.refuse.reset();
  settle();
  EXPECT_EQ(read(), "");  // the write was refused too: nothing written
  // With no file to read the value is 0.0, which disagrees with the offset of 3.25.
  EXPECT_TRUE(field("AvvisoGantry"));
  set("AvvisoGantry", 0);
  // Accepted and slow: the read comes only after the write has ended.
  h.files.busy_from_next_scan = true;
  write(3.25);
  // The file did not exist before this write, so a read started too early would have given 0.0 and
  // the message.
  EXPECT_EQ(field("DistanzaGantry"), 3.25);
  EXPECT_FALSE(field("AvvisoGantry"));
}

TEST_F(Gantry, AnOffsetThatIsNoNumberLeavesTheFileAndIsReported) {
  start();
  write(42.0);
  // 1e300 is a finite number but is refused like the other two. The read-back still runs, finds
  // the old 42.0 and reports the difference.
  for (double v : {kNaN, 1e300, -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(v);
    set("AvvisoGantry", 0);
    write(v);
    EXPECT_EQ(read(), "42.000\r\n");
    EXPECT_EQ(field("DistanzaGantry"), 42.0);
    EXPECT_TRUE(field("AvvisoGantry"));
  }
}

TEST_F(Gantry, ALongRecordWithoutTerminatorIsReadWithinItsBuffer) {
  start();
  h.files.records_unterminated = true;
  // The first forty characters are 12.25 followed by 35 sevens, about 12.2578, which is 0.0078
  // from the offset and so beyond the tolerance.
  put("12.25" + std::string(60, '7') + "\r\n");
  set("OffsetGantry", 12.25);
  reread();
  EXPECT_TRUE(field("AvvisoGantry")) << "forty characters of it, as a number";
  put(std::string(36, ' ') + "1.5\r\n");  // 39 characters: still terminated
  set("OffsetGantry", 1.5);
  set("AvvisoGantry", 0);
  reread();
  EXPECT_EQ(field("DistanzaGantry"), 1.5);
}

TEST_F(Gantry, TheExtendedCodesInCycleAndTheRequestWhileAxisOneIsHomed) {
  start();
  machine_on(true);
  h.scans(3);
  h.function_b(7000);
  h.scan();
  EXPECT_FALSE(field("AllarmeGantry")) << "out of cycle";
  set("CicloAttivo", 1);
  h.function_b(7000);
  h.scan();
  EXPECT_TRUE(field("AllarmeGantry"));
  EXPECT_FALSE(field("RichiestaGantry")) << "axis 1 not homed: dropped in the same scan";
  h.force(named("AsseAzzerato1"), 1);
  h.function_b(7000);
  h.scan();
  EXPECT_TRUE(field("RichiestaGantry"));
  h.scan();
  EXPECT_TRUE(field("RichiestaGantry"));
  h.force(named("AsseAzzerato1"), 0);
  h.scan();
  EXPECT_FALSE(field("RichiestaGantry"));
  // The screens' gantry flag, as the gantry window writes it on every scan:
  // the window open in homing mode with its first box ticked.
  set("ModoAzzeramento", 1);
  set("FinestreAperte1.16", 1);
  set("SceltaUtensili.6", 1);
  h.scan();
  EXPECT_TRUE(field("ComandoGantryHmi"));
  h.force(named("ResetCnc"), 1, 1);
  h.scan();
  EXPECT_FALSE(field("AllarmeGantry"));
  EXPECT_FALSE(field("ComandoGantryHmi"));
  set("CicloAttivo", 1);
  h.function_b(7001);
  h.scan();
  EXPECT_EQ(field("PassoScritturaGantry"), 2);
}

TEST_F(Gantry, AWriteWantedOnAnInitScanIsMadeAndReadBack) {
  set("TipoGantry", 2.0);
  h.force(named("IngressoMacchinaAccesa"), 1);  // its timer runs
  set("OffsetGantry", 8.5);
  set("PassoScritturaGantry", 1);
  h.scan();  // an init scan, the CNC language read under way
  EXPECT_EQ(field("PassoScritturaGantry"), 1) << "waits for the file service";
  // The read of the start is due here as well. Whichever order the two are served in, the last
  // read must come after the write for 8.5 to be found.
  settle();
  EXPECT_EQ(read(), "8.500\r\n");
  EXPECT_EQ(field("DistanzaGantry"), 8.5);
  EXPECT_FALSE(field("AvvisoGantry"));
}

}  // namespace
