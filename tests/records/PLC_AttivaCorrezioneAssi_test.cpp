// The activation of the compensation files through the exports: functions
// 182 and 183 with the CNC held until the switch has ended, every answer of
// the three services, the re-opening of the active file once after a start
// (after the restore when it is asked for), file 1 marked compiled, and
// functions that cannot start.
#include <limits>
#include <string>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"

namespace {

struct Activate : Plc {
  void SetUp() override {
    Plc::SetUp();
    machine_on(true);
    h.set_var(5088, 1.0);
    h.set(plc::AxisCorrectionRun, true);
    homed(true);
    h.set(plc::CicloAttivo, int16_t{1});
    h.scans(50);
    ASSERT_EQ(field("AssiAzzerati"), 1);
    h.clear_calls();
  }
  void homed(bool on) {
    for (const char* axis : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"}) set(axis, on);
  }
  void function(uint8_t code) {
    h.function_a(code);
    h.scan();
  }
  void until_idle(const char* step, int max = 200) {
    for (int k = 0; k < max && field(step) != 0; ++k) h.scan();
    ASSERT_EQ(field(step), 0) << step << " never ended";
  }
  // A restart of the CNC: the library loaded afresh, shared memory kept.
  void restart() {
    ASSERT_EQ(h.bind(), 1);
    h.set(plc::AxisCorrectionRun, true);
  }
};

// 182 and 183 switch files; the latch holds the CNC until the switch has
// ended, also when the file asked for is already marked active.
TEST_F(Activate, FunctionsSwitchFilesHoldingTheCnc) {
  struct Case {
    uint8_t code;
    uint16_t file;
    bool already_active;
  } cases[] = {{182, 0, false}, {183, 1, false}, {182, 0, true}, {183, 1, true}, {182, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.already_active ? " already active" : ""));
    h.corr_files.working_scans = 5;
    set("CorrezioneFile1Compilata", 1);
    if (c.already_active) set(c.file == 0 ? "CorrezioneFile0Attiva" : "CorrezioneFile1Attiva", 1);
    const char* latch = c.file == 0 ? "AttivazioneFile0InCorso" : "AttivazioneFile1InCorso";
    const char* step = c.file == 0 ? "PassoAttivaFile0" : "PassoAttivaFile1";
    h.clear_calls();
    function(c.code);
    ASSERT_EQ(h.count("open_CorrFile"), 1u);
    EXPECT_EQ(h.calls_named("open_CorrFile")[0].i(0), c.file);
    for (int k = 0; k < 100 && field(step) != 0; ++k) {
      EXPECT_EQ(field(latch), 1);
      h.scan();
      EXPECT_FALSE(h.get(plc::ConsensoCnc));
    }
    h.scans(2);
    EXPECT_EQ(field(latch), 0);
    EXPECT_TRUE(h.get(plc::ConsensoCnc));
    EXPECT_EQ(field("NumeroFileCorrezione"), c.file);
    EXPECT_EQ(field("CorrezioneFile0Attiva"), c.file == 0);
    EXPECT_EQ(field("CorrezioneFile1Attiva"), c.file == 1);
    // File 0 clears the compiled mark, so file 1 is not opened by itself.
    EXPECT_EQ(field("CorrezioneFile1Compilata"), c.file == 1);
    EXPECT_EQ(h.count("open_CorrFile"), 1u);
    EXPECT_EQ(h.count("get_CorrFileCode"), 6u);  // -1 on the 5 working scans, then 0
  }
}

// Every answer of the services leads to a defined step.
TEST_F(Activate, AnswersOfTheServices) {
  struct Case {
    const char* what;
    std::deque<int16_t> opens;
    int16_t code;
    int wrong_scans;  // scans the number stays wrong
    const char* alarm;
    int step;  // the step after 40 scans
  } cases[] = {
      {"refused", {1}, 0, 0, "AllarmeAperturaFile0", 0},
      {"not now, then taken", {2, -1, 0}, 0, 0, nullptr, 0},
      {"code error", {0}, 5, 0, "AllarmeCodiceFile0", 0},
      {"code below -1", {0}, -2, 0, "AllarmeCodiceFile0", 0},
      {"code 0x8000", {0}, std::numeric_limits<int16_t>::min(), 0, "AllarmeCodiceFile0", 0},
      {"number late", {0}, 0, 10, nullptr, 0},
      {"number never", {0}, 0, 1000, nullptr, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("CorrezioneFile0Attiva", 0);
    h.corr_files.number = 1;
    h.corr_files.open_results = c.opens;
    h.corr_files.code = c.code;
    if (c.wrong_scans > 0) h.corr_files.wrong_number = 1;
    function(182);
    for (int k = 0; k < 40; ++k) {
      if (k == c.wrong_scans) h.corr_files.wrong_number.reset();
      h.scan();
    }
    EXPECT_EQ(field("PassoAttivaFile0"), c.step);
    for (const char* a : {"AllarmeAperturaFile0", "AllarmeCodiceFile0"})
      EXPECT_EQ(field(a), c.alarm != nullptr && std::string(a) == c.alarm) << a;
    const bool done = c.alarm == nullptr && c.step == 0;
    EXPECT_EQ(field("CorrezioneFile0Attiva"), done);
    // A failure holds the CNC until a reset; a switch ended well frees it.
    EXPECT_EQ(field("AttivazioneFile0InCorso"), !done);
    h.corr_files.wrong_number.reset();
    cnc_reset();
    EXPECT_EQ(field("AttivazioneFile0InCorso"), 0);
    h.scans(10);
  }
}

// -1 for ever keeps the switch waiting, with the CNC held.
TEST_F(Activate, CodeWorkingForEverWaits) {
  h.corr_files.working_scans = 1000000;
  function(183);
  h.scans(500);
  EXPECT_EQ(field("PassoAttivaFile1"), 10);
  EXPECT_FALSE(h.get(plc::ConsensoCnc));
  cnc_reset();
  EXPECT_EQ(field("PassoAttivaFile1"), 0);
}

// After a restart the active file is opened again once, after the homing;
// with the variables restored at start, after the restore; with the choice
// of restoring neither 0.0 nor 1.0 (NaN too), nothing starts, and a
// function raises the alarm.
TEST_F(Activate, ActiveFileOpenedAgainOnceAfterEachStart) {
  struct Case {
    const char* what;
    double restore;
    bool opens;
  } cases[] = {{"no restore", 0.0, true}, {"restore", 1.0, true}, {"0.5", 0.5, false},
               {"NaN", std::numeric_limits<double>::quiet_NaN(), false}};
  for (const Case& c : cases) {
    for (int file = 0; file < 2; ++file) {
      SCOPED_TRACE(std::string(c.what) + " file " + std::to_string(file));
      set("CorrezioneFile0Attiva", file == 0);
      set("CorrezioneFile1Attiva", file == 1);
      set("CorrezioneFile1Compilata", 0);
      h.corr_files.number = static_cast<uint16_t>(file);
      homed(false);
      restart();
      h.set_var(5719, c.restore);
      h.clear_calls();
      h.scans(20);
      EXPECT_EQ(h.count("open_CorrFile"), 0u);  // not before the homing
      if (c.restore == 1.0) set("VariabiliDaRipristinare", 1);
      homed(true);
      h.scans(20);
      if (c.restore == 1.0) {
        EXPECT_EQ(h.count("open_CorrFile"), 0u);  // not before the restore
        set("VariabiliDaRipristinare", 0);
        h.scans(20);
      }
      EXPECT_EQ(h.count("open_CorrFile"), c.opens ? 1u : 0u);
      if (c.opens) {
        EXPECT_EQ(h.calls_named("open_CorrFile")[0].i(0), file);
      }
      h.scans(50);
      EXPECT_EQ(h.count("open_CorrFile"), c.opens ? 1u : 0u);  // once
      EXPECT_EQ(field(file == 0 ? "File0RiattivatoSessione" : "File1RiattivatoSessione"), c.opens);
      EXPECT_EQ(field("AttivazioneFile0InCorso") + field("AttivazioneFile1InCorso"), 0);
      function(file == 0 ? 182 : 183);
      h.scans(20);
      EXPECT_EQ(h.count("open_CorrFile"), c.opens ? 2u : 0u);
      EXPECT_EQ(field(file == 0 ? "AllarmeAperturaFile0" : "AllarmeAperturaFile1"), !c.opens);
      cnc_reset();
    }
  }
}

// File 1 marked compiled and not active is opened by itself, but not in
// phase 4 of the bevel calibration.
TEST_F(Activate, CompiledFile1OpensByItself) {
  set("CorrezioneFile0Attiva", 1);
  set("File0RiattivatoSessione", 1);
  set("CorrezioneFile1Compilata", 1);
  set("FaseCalibrazioneBevel4", 1);
  h.scans(20);
  EXPECT_EQ(h.count("open_CorrFile"), 0u);
  set("FaseCalibrazioneBevel4", 0);
  h.scans(20);
  ASSERT_EQ(h.count("open_CorrFile"), 1u);
  EXPECT_EQ(field("CorrezioneFile1Attiva"), 1);
  EXPECT_EQ(field("CorrezioneFile0Attiva"), 0);
  EXPECT_EQ(field("AttivazioneFile1InCorso"), 0);  // no function: the CNC is not held
}

// A function that cannot start on its edge (the axes not homed, the other
// file switching, a compile of set 1 running) raises its file's open alarm;
// the latch holds the CNC until a reset.
TEST_F(Activate, FunctionThatCannotStartRaisesTheAlarm) {
  struct Case {
    const char* what;
    uint8_t code;
    const char* alarm;
    const char* field;
    double value;
  } cases[] = {
      {"not homed", 182, "AllarmeAperturaFile0", "AsseAzzerato0", 0},
      {"file 1 switching", 182, "AllarmeAperturaFile0", "PassoAttivaFile1", 10},
      {"file 0 switching", 183, "AllarmeAperturaFile1", "PassoAttivaFile0", 10},
      {"set 1 compiling", 183, "AllarmeAperturaFile1", "PassoCompilaErrori2", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.corr_files.working_scans = 1000000;  // a switch under way stays so
    h.clear_calls();
    const host::FieldRef f = named(c.field);
    h.force(f, c.value);
    h.scans(2);
    function(c.code);
    h.scans(5);
    EXPECT_EQ(h.count("open_CorrFile"), 0u);
    EXPECT_EQ(field(c.alarm), 1);
    EXPECT_FALSE(h.get(plc::ConsensoCnc));
    h.release(f);
    set(c.field, std::string(c.field).rfind("Asse", 0) == 0 ? 1 : 0);
    cnc_reset();
    EXPECT_EQ(field(c.alarm), 0);
    h.scans(3);
    EXPECT_TRUE(h.get(plc::ConsensoCnc));
  }
}

}  // namespace
