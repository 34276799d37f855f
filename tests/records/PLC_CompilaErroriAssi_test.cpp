// The compile of the compensation tables through the exports: the command
// lines of both sets in their order, each compile after the viewer has gone
// and after the previous program's outcome, the last compile and the batch
// file checked, the outcome of the own request kept against another task's
// result, refused starts and failed programs, the busy latches and the
// CNC, functions that cannot start, and the root the host gives.
#include <string>
#include <vector>

#include "fixture.h"
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VISPLC.h"

namespace {

const std::string kKill = "taskkill /f /im pagora.exe /t";
std::string compile(const std::string& root, const std::string& table) {
  return root + "\\dashel\\bin\\config.exe KELVOMIRT 0 10006 " + root + table;
}
std::vector<std::string> set0(const std::string& r = "C:\\CNC") {
  return {kKill, compile(r, "\\LAV\\MACRO\\CORXAC0"), compile(r, "\\LAV\\MACRO\\CORYAC0"),
          compile(r, "\\LAV\\MACRO\\CORWAC0"), compile(r, "\\LAV\\MACRO\\CORGAC0")};
}
std::vector<std::string> set1(const std::string& r = "C:\\CNC") {
  return {kKill, compile(r, "\\LAV\\MACRO\\CORXAC"), compile(r, "\\LAV\\MACRO\\CORYAC"),
          compile(r, "\\LAV\\MACRO\\CORWAC"), compile(r, "\\LAV\\MACRO\\CORGAC")};
}
const std::string kBatch = "C:\\CNC\\LAV\\MACRO\\RenCor.BAT";

struct Compile : Plc {
  void SetUp() override {
    Plc::SetUp();
    machine_on(true);
    h.set_var(5088, 1.0);
    h.set(plc::AxisCorrectionRun, true);
    for (const char* axis : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"}) set(axis, 1);
    h.set(plc::CicloAttivo, int16_t{1});
    h.files.viewer_scans = 4;
    h.scans(50);  // the gantry file read after the start is over
    ASSERT_EQ(field("AssiAzzerati"), 1);
    ASSERT_EQ(h.get(plc::PassoLetturaGantry), plc::PassiLetturaGantry::Riposo);
    h.files.programs_started.clear();
  }
  void function(uint8_t code) {
    h.function_a(code);
    h.scan();
  }
  // Scans until the step is idle again (or the limit).
  void until_idle(const char* step, int max = 2000) {
    for (int k = 0; k < max && field(step) != 0; ++k) h.scan();
    ASSERT_EQ(field(step), 0) << step << " never ended";
  }
};

TEST_F(Compile, Function184CompilesSet0InOrderHoldingTheCnc) {
  ASSERT_TRUE(h.get(plc::ConsensoCnc));
  function(184);
  EXPECT_TRUE(h.get(plc::CompilaErroriInCorso1));
  for (int k = 0; k < 2000 && field("PassoCompilaErrori1") != 0; ++k) {
    EXPECT_TRUE(h.get(plc::CompilaErroriInCorso1));
    h.scan();
    if (field("PassoCompilaErrori1") != 0) {
      EXPECT_FALSE(h.get(plc::ConsensoCnc));
    }
  }
  h.scan();
  EXPECT_EQ(h.files.programs_started, set0());
  EXPECT_EQ(field("CompilaErrori1Eseguito"), 1);
  EXPECT_EQ(field("AllarmeCompilaErrori1"), 0);
  EXPECT_FALSE(h.get(plc::CompilaErroriInCorso1));
  h.scan();
  EXPECT_TRUE(h.get(plc::ConsensoCnc));
  // Each compile after the viewer of the one before has gone: the starts are
  // at least the viewer's scans apart.
  const auto runs = h.calls_named("IOPLCRunFileExe");
  ASSERT_EQ(runs.size(), 5u);
  for (size_t k = 2; k < runs.size(); ++k) EXPECT_GE(runs[k].scan - runs[k - 1].scan, 4u);
  // Nothing for file 0 or 1 follows a compile of set 0.
  EXPECT_EQ(h.count("open_CorrFile"), 0u);
}

// A refused start or a failed program ends sequence 1 with its alarm; the
// latch holds the CNC until a reset, which clears the alarm. The G table
// failing is caught as the others are.
TEST_F(Compile, FailuresEndSequence1WithTheAlarm) {
  struct Case {
    const char* failing;  // text of the command line that fails
    bool refused;         // refused at its start, else ends with 1
    size_t started;       // programs started
  } cases[] = {
      {"taskkill", true, 0}, {"CORXAC0", true, 1}, {"CORXAC0", false, 2},
      {"CORWAC0", false, 4}, {"CORGAC0", false, 5}, {"CORGAC0", true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.failing) + (c.refused ? " refused" : " fails"));
    h.files.programs_started.clear();
    h.files.program_results.clear();
    h.files.program_refusals.clear();
    if (c.refused) h.files.program_refusals = {{c.failing, 3}};
    else h.files.program_results = {{c.failing, 1}};
    function(184);
    until_idle("PassoCompilaErrori1");
    EXPECT_EQ(h.files.programs_started.size(), c.started);
    EXPECT_EQ(field("AllarmeCompilaErrori1"), 1);
    EXPECT_EQ(field("CompilaErrori1Eseguito"), 0);
    h.scans(5);
    EXPECT_TRUE(h.get(plc::CompilaErroriInCorso1));
    EXPECT_FALSE(h.get(plc::ConsensoCnc));
    cnc_reset();
    EXPECT_EQ(field("AllarmeCompilaErrori1"), 0);
    EXPECT_FALSE(h.get(plc::CompilaErroriInCorso1));
    h.scans(10);
  }
}

// An outcome neither 0 nor 1 keeps the step waiting, the CNC held; a reset
// ends it.
TEST_F(Compile, AnOtherOutcomeWaits) {
  h.files.program_results = {{"CORYAC0", 7}};
  function(184);
  h.scans(300);
  EXPECT_EQ(field("PassoCompilaErrori1"), 60);
  EXPECT_EQ(h.files.programs_started.size(), 3u);
  EXPECT_TRUE(h.get(plc::CompilaErroriInCorso1));
  EXPECT_EQ(field("AllarmeCompilaErrori1"), 0);
  cnc_reset();
  EXPECT_EQ(field("PassoCompilaErrori1"), 0);
  EXPECT_FALSE(h.get(plc::CompilaErroriInCorso1));
}

// The result word rewritten by another task's request after the compile of
// X ended well: the step reads the outcome of its own request.
TEST_F(Compile, ReadsTheOutcomeOfItsOwnRequest) {
  h.files.viewer_scans = 20;
  function(184);
  for (int k = 0; k < 200 && field("PassoCompilaErrori1") != 30; ++k) h.scan();
  ASSERT_EQ(field("PassoCompilaErrori1"), 30);
  h.scans(6);  // the compile has ended with 0; the viewer still runs
  ASSERT_EQ(field("PassoCompilaErrori1"), 30);
  h.set(plc::EsitoIoplc, int16_t{1});  // another task's failed write
  until_idle("PassoCompilaErrori1");
  EXPECT_EQ(field("AllarmeCompilaErrori1"), 0);
  EXPECT_EQ(field("CompilaErrori1Eseguito"), 1);
}

TEST_F(Compile, RenameRequestRunsTheBatchThenSet1AndActivatesFile1) {
  h.set(plc::CorrezioneFile0Attiva, true);
  set("RichiestaRinominaCompila", 1);
  h.scan();
  EXPECT_EQ(field("RichiestaRinominaCompila"), 0);
  EXPECT_FALSE(h.get(plc::CompilaErroriInCorso2));  // no function: the CNC is not held
  until_idle("PassoCompilaErrori2");
  std::vector<std::string> want = {kBatch};
  for (const auto& s : set1()) want.push_back(s);
  EXPECT_EQ(h.files.programs_started, want);
  // A pause of one to two seconds after the batch file.
  const auto runs = h.calls_named("IOPLCRunFileExe");
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_GE(runs[1].scan - runs[0].scan, 100u);
  EXPECT_LE(runs[1].scan - runs[0].scan, 210u);
  until_idle("PassoAttivaFile1");
  EXPECT_EQ(h.calls_named("open_CorrFile").back().i(0), 1);  // after the start's opening of file 0
  EXPECT_EQ(field("CorrezioneFile1Attiva"), 1);
  EXPECT_EQ(field("CorrezioneFile0Attiva"), 0);
  EXPECT_EQ(field("CorrezioneFile1Compilata"), 1);
  EXPECT_EQ(field("CompilaErrori2Eseguito"), 0);
  EXPECT_FALSE(h.get(plc::AttivazioneFile1InCorso));
}

// The batch file failing ends sequence 2 before the tables are compiled.
TEST_F(Compile, FailedBatchCompilesNothing) {
  h.files.program_results = {{"RenCor.BAT", 1}};
  set("RichiestaRinominaCompila", 1);
  h.scan();
  until_idle("PassoCompilaErrori2");
  EXPECT_EQ(h.files.programs_started, std::vector<std::string>{kBatch});
  EXPECT_EQ(field("AllarmeCompilaErrori2"), 1);
  h.scans(20);
  EXPECT_EQ(h.count("open_CorrFile"), 0u);
}

// Function 185 compiles set 1 without the batch file and holds the CNC to
// the end; with the rename request on the same scan, once.
TEST_F(Compile, Function185WinsOverTheRequestAndRunsOnce) {
  set("RichiestaRinominaCompila", 1);
  function(185);
  EXPECT_EQ(field("RichiestaRinominaCompila"), 0);
  EXPECT_EQ(field("PassoCompilaErrori2"), 30);
  for (int k = 0; k < 2000 && field("PassoCompilaErrori2") != 0; ++k) {
    EXPECT_TRUE(h.get(plc::CompilaErroriInCorso2));
    h.scan();
  }
  h.scans(100);
  EXPECT_EQ(h.files.programs_started, set1());
  EXPECT_FALSE(h.get(plc::CompilaErroriInCorso2));
  EXPECT_EQ(field("CorrezioneFile1Attiva"), 1);
}

// A function whose sequence cannot start on its edge raises its alarm (the
// CNC held with a cause until a reset); once the cause is gone, the same
// function runs.
TEST_F(Compile, FunctionThatCannotStartRaisesTheAlarm) {
  struct Case {
    const char* what;
    uint8_t code;
    const char* alarm;
    void (*block)(Compile&);
    void (*unblock)(Compile&);
  } cases[] = {
      {"gantry read", 184, "AllarmeCompilaErrori1",
       [](Compile& t) { t.h.force(*host::find_field("PassoLetturaGantry"), 20); },
       [](Compile& t) { t.h.release(*host::find_field("PassoLetturaGantry")); t.set("PassoLetturaGantry", 0); }},
      {"not homed", 185, "AllarmeCompilaErrori2", [](Compile& t) { t.set("AsseAzzerato1", 0); },
       [](Compile& t) { t.set("AsseAzzerato1", 1); }},
      {"set 1 compiling", 184, "AllarmeCompilaErrori1",
       [](Compile& t) { t.h.force(*host::find_field("PassoCompilaErrori2"), 50); },
       [](Compile& t) { t.h.release(*host::find_field("PassoCompilaErrori2")); t.set("PassoCompilaErrori2", 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.files.programs_started.clear();
    c.block(*this);
    h.scans(3);
    function(c.code);
    h.scans(3);
    EXPECT_EQ(field(c.alarm), 1);
    EXPECT_TRUE(h.files.programs_started.empty());
    EXPECT_FALSE(h.get(plc::ConsensoCnc));
    c.unblock(*this);
    cnc_reset();
    EXPECT_EQ(field(c.alarm), 0);
    EXPECT_TRUE(h.get(plc::ConsensoCnc));
    function(c.code);
    EXPECT_NE(field(c.code == 184 ? "PassoCompilaErrori1" : "PassoCompilaErrori2"), 0);
    cnc_reset();
    h.scans(30);
  }
}

// 184 and 185 cancel each other's latch: 185 during a compile of set 0
// ends its latch (and cannot start itself, so it raises its alarm).
TEST_F(Compile, FunctionsCancelEachOthersLatch) {
  function(184);
  h.scans(3);
  ASSERT_TRUE(h.get(plc::CompilaErroriInCorso1));
  function(185);
  h.scan();
  EXPECT_FALSE(h.get(plc::CompilaErroriInCorso1));
  EXPECT_TRUE(h.get(plc::CompilaErroriInCorso2));
  EXPECT_EQ(field("AllarmeCompilaErrori2"), 1);
  until_idle("PassoCompilaErrori1");
  EXPECT_EQ(field("CompilaErrori1Eseguito"), 1);
}

// The root in the command lines: with a blank, each path in double quotes;
// one too long for the line, empty or missing ends the sequence with the
// alarm, no line cut or built from no text.
TEST_F(Compile, RootOfTheCommandLines) {
  const std::string blanks = "C:\\Program Files\\CNC";
  h.files.root_path = blanks;
  function(184);
  until_idle("PassoCompilaErrori1");
  const std::string q = "\"" + blanks;
  EXPECT_EQ(h.files.programs_started.at(1),
            q + "\\dashel\\bin\\config.exe\" KELVOMIRT 0 10006 " + q + "\\LAV\\MACRO\\CORXAC0\"");
  EXPECT_EQ(field("CompilaErrori1Eseguito"), 1);

  struct Case {
    const char* what;
    std::string root;
    bool missing;
  } cases[] = {{"long", "C:\\" + std::string(297, 'R'), false}, {"empty", "", false}, {"missing", "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.files.programs_started.clear();
    h.files.root_path = c.root;
    h.files.root_missing = c.missing;
    function(184);
    until_idle("PassoCompilaErrori1");
    EXPECT_EQ(h.files.programs_started, std::vector<std::string>{kKill});
    EXPECT_EQ(field("AllarmeCompilaErrori1"), 1);
    cnc_reset();
    set("RichiestaRinominaCompila", 1);
    h.scan();
    until_idle("PassoCompilaErrori2");
    // The batch file's line fits a long root; the compile's does not.
    const size_t batch = c.root.empty() ? 0 : 2;
    EXPECT_EQ(h.files.programs_started.size(), 1 + batch);
    EXPECT_EQ(h.files.programs_started.back(), kKill);
    EXPECT_EQ(field("AllarmeCompilaErrori2"), 1);
    cnc_reset();
    h.scans(10);
  }
}

}  // namespace
