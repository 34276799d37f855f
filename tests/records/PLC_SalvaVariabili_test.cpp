// Saving and restoring the variable set through the exports: the triggers
// of the save and the ones kept until a save can start, the 10-second
// time-outs with success winning on the tenth pulse, the alarms and the CNC
// reset, the path under roots that fit and do not, the first start's
// restore across the init scans, the turns the save, the restore and the
// log take on the host's services, and the set's file read back bit for bit.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <bit>
#include <string>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_PLCINI.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Variabili : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(3);  // past the init scans
  }
  int16_t save_step() { return static_cast<int16_t>(field("PassoSalvaVariabili")); }
  int16_t restore_step() { return static_cast<int16_t>(field("PassoRipristinoVariabili")); }
  void in_cycle(uint8_t f) {
    h.set(plc::CicloAttivo, int16_t{1});
    h.function_a(f);
  }
  // Scans until the save (or restore) is back at rest, at most n.
  void settle(int n = 50) {
    for (int k = 0; k < n && (save_step() != 0 || restore_step() != 0); ++k) h.scan();
  }
  std::string file() {
    std::ifstream f(h.files.host_path("C:\\CNC\\LAV\\MACRO\\variabili"), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(Variabili, ATrimOfTheHeightOffsetAboveItsThresholdSaves) {
  struct Case {
    double from, to;
    bool saves;
  } cases[] = {
      {2.0, 2.00005, false}, {2.0, 2.0002, true}, {2.0, kNaN, false}, {2.0, -2.0, true},
      {2.0, std::numeric_limits<double>::infinity(), true},
  };
  for (const Case& c : cases) {
    set("V[1332]", c.from);
    h.scans(2);
    settle();
    const size_t before = h.count("var_save");
    set("V[1332]", c.to);
    h.scan();
    EXPECT_EQ(field("VariabileSalvataggioCambiata"), c.saves ? 1.0 : 0.0) << c.from << " -> " << c.to;
    settle();
    EXPECT_EQ(h.count("var_save") - before, c.saves ? 1u : 0u) << c.from << " -> " << c.to;
    EXPECT_EQ(field("VariabileSalvataggioCambiata"), 0.0);
  }
}

// A value after none: NaN seen on the init scans, then a number.
TEST_F(Variabili, ANumberAfterNoneIsAChange) {
  set("V[1332]", kNaN);
  h.bind();
  h.scans(3);
  EXPECT_EQ(h.count("var_save"), 0u);
  set("V[1332]", 1.0);
  h.scan();
  settle();
  EXPECT_EQ(h.count("var_save"), 1u);
}

TEST_F(Variabili, EachTriggerSavesOnceAndTheSavedFileHoldsTheSet) {
  struct Trigger {
    const char* what;
    void (*fire)(Variabili&);
  } triggers[] = {
      {"186", [](Variabili& t) { t.in_cycle(186); }},
      {"2001", [](Variabili& t) {
         t.h.set(plc::CicloAttivo, int16_t{1});
         t.h.function_b(2001);
       }},
      {"file 0 at 20", [](Variabili& t) { t.h.force(t.named("PassoAttivaFile0"), 20, 1); }},
      {"file 1 at 20", [](Variabili& t) { t.h.force(t.named("PassoAttivaFile1"), 20, 1); }},
      {"sensor 1", [](Variabili& t) { t.set("SensoreCalibrato1", 1); }},
      {"sensor 2", [](Variabili& t) { t.set("SensoreCalibrato2", 1); }},
  };
  for (const Trigger& t : triggers) {
    settle();
    const size_t before = h.count("var_save");
    t.fire(*this);
    h.scan();
    settle();
    EXPECT_EQ(h.count("var_save") - before, 1u) << t.what;
    EXPECT_EQ(h.calls_named("var_save").back().text(1), "C:\\CNC\\LAV\\MACRO\\variabili");
  }
  set("ScalaAltezza1", 0.1 + 0.2);
  in_cycle(186);
  h.scan();
  settle();
  EXPECT_NE(file().find("ScalaAltezza1=0.30000000000000004\r\n"), std::string::npos) << file();
  EXPECT_EQ(file().rfind("V[1332]=", 0), 0u);
}

// The sensor bits are retentive: set at a start, they start no save.
TEST_F(Variabili, ASensorCalibratedBeforeTheStartSavesNothing) {
  set("SensoreCalibrato1", 1);
  h.bind();
  h.scans(5);
  EXPECT_EQ(h.count("var_save"), 0u);
}

TEST_F(Variabili, TheBevelRequestIsClearedByTheSaveThatEndsWell) {
  set("RichiestaSalvataggioCalibrazione1", 1);
  set("RichiestaSalvataggioCalibrazione2", 1);
  set("PassoCalibrazioneBevel", 10);
  h.scans(3);
  EXPECT_EQ(h.count("var_save"), 0u) << "not while the calibration runs";
  set("PassoCalibrazioneBevel", 0);
  h.scan();
  settle();
  EXPECT_EQ(h.count("var_save"), 1u);
  EXPECT_EQ(field("RichiestaSalvataggioCalibrazione1"), 0.0);
  EXPECT_EQ(field("RichiestaSalvataggioCalibrazione2"), 0.0);
  h.scans(5);
  EXPECT_EQ(h.count("var_save"), 1u);
}

TEST_F(Variabili, ATimeOutRaisesTheAlarmAndTheTriggerWaitsForTheReset) {
  h.var_sets.save_results.assign(2000, 0);  // not yet, and again
  in_cycle(186);
  h.run_for(8.5);
  EXPECT_EQ(save_step(), 10);
  h.run_for(1.5);  // past the tenth pulse
  EXPECT_EQ(field("AllarmeSalvataggioVariabili"), 1.0);
  EXPECT_EQ(save_step(), 0);
  const size_t calls = h.count("var_save");
  in_cycle(186);
  h.scans(20);
  EXPECT_EQ(h.count("var_save"), calls) << "no save under the alarm";
  h.var_sets.save_results.clear();
  cnc_reset();
  settle();
  EXPECT_EQ(field("AllarmeSalvataggioVariabili"), 0.0);
  EXPECT_EQ(h.count("var_save"), calls + 1) << "the trigger seen under the alarm, served after the reset";
}

// An answer of success on the scan of the tenth pulse wins over the
// time-out; a negative answer ends at once.
TEST_F(Variabili, SuccessOnTheTenthPulseWinsAndAnErrorEndsAtOnce) {
  for (int answer_on_tenth : {1, 0}) {
    cnc_reset();
    int pulses = 0;
    h.on("var_status", [&](const host::Call&) {
      if (h.get(plc::SecondPulse)) ++pulses;
      return host::reply(pulses == 10 ? answer_on_tenth : 0);
    });
    in_cycle(186);
    h.scans(2);
    ASSERT_EQ(save_step(), 20);
    pulses = 0;
    while (pulses < 10) h.scan();
    h.scan();
    EXPECT_EQ(save_step(), 0);
    EXPECT_EQ(field("AllarmeSalvataggioVariabili"), answer_on_tenth == 1 ? 0.0 : 1.0) << answer_on_tenth;
  }
  cnc_reset();
  h.answer("var_save", -1);
  in_cycle(186);
  h.scans(3);
  EXPECT_EQ(field("AllarmeSalvataggioVariabili"), 1.0);
  EXPECT_EQ(save_step(), 0);
}

TEST_F(Variabili, ARootThatDoesNotFitEndsTheSaveWithoutACall) {
  struct Case {
    size_t root;
    bool fits;
  } cases[] = {{235, true}, {236, false}, {4000, false}};
  for (const Case& c : cases) {
    cnc_reset();
    h.files.root_path = "C:" + std::string(c.root - 2, 'R');
    const size_t before = h.count("var_save");
    in_cycle(186);
    h.scans(3);
    EXPECT_EQ(h.count("var_save") - before, c.fits ? 1u : 0u) << c.root;
    EXPECT_EQ(field("AllarmeSalvataggioVariabili"), c.fits ? 0.0 : 1.0) << c.root;
    if (c.fits) {
      EXPECT_EQ(h.calls_named("var_save").back().text(1).size(), 255u);
    }
  }
}

TEST_F(Variabili, TheFirstStartRestoresAfterTheInitScansAndHoldsItsFlag) {
  struct Case {
    double at_start;
    bool fresh;
    bool restores;
  } cases[] = {{1.0, true, true}, {0.0, true, false}, {2.0, true, false}, {1.0, false, false}};
  for (const Case& c : cases) {
    host::Host g;
    const auto p = g.files.host_path("C:\\CNC\\LAV\\MACRO\\variabili");
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    for (const std::string& name : g.var_sets.set) f << name << "=2.5\r\n";
    f.close();
    g.set_var(5719, c.at_start);
    if (!c.fresh) g.set(plc::DefaultsWritten, true);
    ASSERT_EQ(g.bind(), 1);
    g.var_sets.status_scans = 5;
    g.scans(2);
    EXPECT_EQ(g.count("var_load"), 0u) << "not on the init scans";
    g.scans(2);
    EXPECT_EQ(g.count("var_load"), c.restores ? 1u : 0u) << c.at_start;
    EXPECT_EQ(g.get(plc::VariabiliDaRipristinare), c.restores) << "held while the restore runs";
    g.scans(10);
    EXPECT_FALSE(g.get(plc::VariabiliDaRipristinare));
    EXPECT_EQ(g.var(1332), c.restores ? 2.5 : 0.0);
    g.scans(10);
    EXPECT_EQ(g.count("var_load"), c.restores ? 1u : 0u) << "once";
  }
}

TEST_F(Variabili, TheSaveTheRestoreAndTheLogTakeTurns) {
  h.var_sets.status_never = true;
  in_cycle(186);
  h.scans(3);
  ASSERT_EQ(save_step(), 20);
  in_cycle(187);
  h.scans(3);
  EXPECT_EQ(h.count("var_load"), 0u) << "the restore waits for the save";
  // The log's writer holds its record while the save waits on var_status.
  h.set_var(1420, 1.0);
  set("RichiesteEventoF40", 1 << 1);
  h.scans(5);
  EXPECT_EQ(field("PassoScritturaF40"), 15.0);
  EXPECT_EQ(h.count("var_save_csv"), 0u);
  h.set_var(1420, 0.0);
  set("PassoScritturaF40", 0);
  // The log's writer waiting on var_status: no save starts.
  h.var_sets.status_never = false;
  h.var_sets.status_result = -1;
  settle();
  ASSERT_EQ(save_step(), 0);
  cnc_reset();
  h.force(named("PassoScritturaF40"), 20);
  set("V[1332]", 5.0);
  in_cycle(187);
  h.scans(5);
  EXPECT_EQ(save_step(), 0);
  EXPECT_EQ(restore_step(), 0);
  h.release(named("PassoScritturaF40"));
  set("PassoScritturaF40", 0);
  h.scans(3);
  EXPECT_NE(save_step(), 0) << "the trim kept until the log is done";
}

TEST_F(Variabili, ALoadThatFailsChangesNothingAndRaisesTheRestoreAlarm) {
  set("ScalaAltezza1", 7.0);
  in_cycle(187);  // no file yet
  h.scans(2);
  settle();
  EXPECT_EQ(field("AllarmeRipristinoVariabili"), 1.0);
  EXPECT_EQ(field("ScalaAltezza1"), 7.0);
  // A short file and a malformed one.
  cnc_reset();
  const auto p = h.files.host_path("C:\\CNC\\LAV\\MACRO\\variabili");
  std::filesystem::create_directories(p.parent_path());
  for (const char* text : {"V[1332]=1\r\n", "V[1332]=x\r\n", "nothing\r\n"}) {
    std::ofstream(p, std::ios::binary) << text;
    cnc_reset();
    in_cycle(187);
    h.scans(2);
    settle();
    EXPECT_EQ(field("AllarmeRipristinoVariabili"), 1.0) << text;
    EXPECT_EQ(field("ScalaAltezza1"), 7.0) << text;
    EXPECT_LT(h.calls_named("var_status").size(), 1000u);
  }
}

TEST_F(Variabili, ARestoreReadsBackEveryValueBitForBit) {
  const double values[] = {0.1, -0.0, 1e-310, -1.7976931348623157e308, 3.0};
  const char* names[] = {"RiferimentoSensoreAltezza1", "GuadagnoSensoreAltezza1", "ScalaAltezza1",
                         "RiferimentoSensoreAltezza2", "V[1332]"};
  for (int k = 0; k < 5; ++k) set(names[k], values[k]);
  in_cycle(186);
  h.scan();
  settle();
  for (int k = 0; k < 4; ++k) set(names[k], 99.0);  // not the offset: its trim would save
  h.scans(2);
  settle();
  const size_t saves = h.count("var_save");
  in_cycle(187);
  h.scan();
  settle();
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(std::bit_cast<uint64_t>(field(names[k])), std::bit_cast<uint64_t>(values[k])) << names[k];
  h.scans(3);
  EXPECT_EQ(h.count("var_save"), saves) << "the restored offset starts no save";
}

}  // namespace
