// The bevel-head calibration's dispatch from the axes task and its common
// part: the origins of axes 7 and 8 once per load, the phases of the
// measuring program, the probe selection, outputs and contacts.
#include "records/bevel_fixture.h"

namespace {

// The head kind chooses the procedure; any kind but zero runs the common
// part and clears the screens' start; zero runs nothing and leaves it.
TEST_F(BevelTasks, TheHeadKindChoosesWhatRuns) {
  struct Row {
    double kind;
    const char* procedure;  // the service its procedure calls first, or none
    bool runs;
  };
  const Row rows[] = {{0.0, nullptr, false},       {-0.0, nullptr, false},         {1.0, "AngTwt", true},
                      {2.0, "TarTwtStep1", true},   {3.0, "TarTwt45Step1", true},   {4.0, nullptr, true},
                      {1.5, nullptr, true},         {kNaN, nullptr, true}};
  const char* procedures[] = {"AngTwt", "TarTwtStep1", "TarTwt45Step1"};
  for (const Row& r : rows) {
    SCOPED_TRACE("kind " + std::to_string(r.kind));
    kind(r.kind);
    set("TestSondeBevel", 1);
    set("AvvioCalibrazioneBevel", 1);
    set("CalibrazioneLeveAttiva", 1);  // a lever run going on
    set("PassoCalibrazioneBevel", 20);  // a calibration at its step 1
    h.clear_calls();
    h.scan();
    EXPECT_EQ(field("UscitaSondaBevel1"), r.runs);
    EXPECT_EQ(field("AvvioCalibrazioneBevel"), !r.runs);
    for (const char* p : procedures) EXPECT_EQ(h.count(p), r.procedure && std::string(p) == r.procedure ? 1u : 0u) << p;
    set("CalibrazioneLeveAttiva", 0);
    set("PassoCalibrazioneBevel", 0);
    set("UscitaSondaBevel1", 0);
  }
}

// The common part, the procedure and then the system variables, in the scan
// of the axes task.
TEST_F(BevelTasks, TheCommonPartTheProcedureAndTheSystemVariablesRunInThatOrder) {
  kind(1.0);
  h.set_var(5720, 1.0);
  set("CalibrazioneLeveAttiva", 1);
  h.clear_calls();
  h.scan();
  EXPECT_EQ(sequence({"AxOrgm", "AngTwt", "tartwt"}),
            (std::vector<std::string>{"AxOrgm", "AxOrgm", "AngTwt", "tartwt"}));
}

struct Origins : BevelTasks {
  void SetUp() override {
    BevelTasks::SetUp();
    kind(2.0);
    h.set_var(5726, 12.5);
    h.set_var(5727, -7.25);
    h.set_var(5720, 1.0);
  }
};

TEST_F(Origins, AreSetOncePerLoadWhileTheCncDoesNotWork) {
  working(true);
  h.scans(3);
  EXPECT_EQ(h.count("AxOrgm"), 0u) << "the CNC working";
  working(false);
  h.scans(5);
  const auto calls = h.calls_named("AxOrgm");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].i(0), 7);
  EXPECT_EQ(calls[0].d(1), 12.5);
  EXPECT_EQ(calls[1].i(0), 8);
  EXPECT_EQ(calls[1].d(1), -7.25);
  // A new load sets them again.
  ASSERT_EQ(h.bind(), 1);
  h.clear_calls();
  h.scans(4);
  EXPECT_EQ(h.count("AxOrgm"), 2u);
}

TEST_F(Origins, ARefusedOriginIsAskedAgainOnEveryScan) {
  h.bevel.origin_result = -1;
  h.scans(3);
  EXPECT_EQ(h.count("AxOrgm"), 6u);
  h.bevel.origin_result = 0;
  h.clear_calls();
  h.scans(3);
  EXPECT_EQ(h.count("AxOrgm"), 2u);
}

TEST_F(Origins, FollowTheRestoreAtStart) {
  struct Row {
    double abilita, ripristino;
    bool da_ripristinare;
    size_t calls;
  };
  const Row rows[] = {
      {1.0, 0.0, true, 2},   // no restore: the variables still to restore do not matter
      {1.0, 1.0, true, 0},   // waiting for the restore
      {1.0, 1.0, false, 2},  // restored
      {1.0, 2.0, false, 0},  {1.0, kNaN, false, 0}, {0.0, 0.0, false, 0}, {kNaN, 0.0, false, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.abilita) + " " + std::to_string(r.ripristino) + " " +
                 std::to_string(r.da_ripristinare));
    // A fresh load, its init scans with the origins off.
    h.set_var(5720, 0.0);
    ASSERT_EQ(h.bind(), 1);
    h.scans(2);
    h.set_var(5720, r.abilita);
    h.set_var(5719, r.ripristino);
    h.force(named("VariabiliDaRipristinare"), r.da_ripristinare);
    h.clear_calls();
    h.scans(3);
    EXPECT_EQ(h.count("AxOrgm"), r.calls);
  }
  // Once the restore is done, both on the next scan.
  h.set_var(5720, 0.0);
  ASSERT_EQ(h.bind(), 1);
  h.scans(2);
  h.set_var(5720, 1.0);
  h.set_var(5719, 1.0);
  h.force(named("VariabiliDaRipristinare"), 1);
  h.scans(4);
  h.clear_calls();
  h.force(named("VariabiliDaRipristinare"), 0);
  h.scan();
  EXPECT_EQ(h.count("AxOrgm"), 2u);
}

TEST_F(BevelTasks, ThePhasesLastFromTheirCodeTo2000OrAReset) {
  kind(2.0);
  const char* fasi[] = {"FaseCalibrazioneBevel1", "FaseCalibrazioneBevel2", "FaseCalibrazioneBevel3",
                        "FaseCalibrazioneBevel4"};
  for (int n = 0; n < 4; ++n) {
    extended(static_cast<uint16_t>(2001 + n));
    h.scans(3);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(field(fasi[k]), k <= n) << fasi[k];
  }
  EXPECT_TRUE(h.get(plc::FaseCalibrazioneBevel4)) << "word 0x168a4 bit 3";
  extended(2000);
  for (const char* f : fasi) EXPECT_EQ(field(f), 0) << f;
  extended(2003);
  cnc_reset();
  EXPECT_EQ(field("FaseCalibrazioneBevel3"), 0) << "a reset";
  // Out of cycle a code is not a phase.
  h.set(plc::CicloAttivo, int16_t{0});
  h.function_b(2002);
  h.scan();
  EXPECT_EQ(field("FaseCalibrazioneBevel2"), 0);
}

TEST_F(BevelTasks, TheProbeChosenDrivesItsOutput) {
  kind(3.0);
  struct Row {
    const char* what;
    uint8_t function;
    bool reset;
    bool sonda1, sonda2;
  };
  const Row rows[] = {
      {"188", 188, false, true, false},   {"189", 189, false, false, true}, {"188 again", 188, false, true, false},
      {"190", 190, false, false, false},  {"189", 189, false, false, true},
      {"188 with a reset", 188, true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    set("ResetCnc", r.reset);
    function(r.function);
    set("ResetCnc", 0);
    EXPECT_EQ(field("SondaBevel1Selezionata"), r.sonda1);
    EXPECT_EQ(field("SondaBevel2Selezionata"), r.sonda2);
    EXPECT_EQ(field("UscitaSondaBevel1"), r.sonda1);
    EXPECT_EQ(field("UscitaSondaBevel2"), r.sonda2);
  }
  function(189);
  machine_on(false);
  h.scan();
  EXPECT_EQ(field("SondaBevel2Selezionata"), 0) << "the machine off";
  // The probe test lights both outputs whatever the selection.
  machine_on(true);
  h.scan();
  set("TestSondeBevel", 1);
  h.scan();
  EXPECT_EQ(field("UscitaSondaBevel1"), 1);
  EXPECT_EQ(field("UscitaSondaBevel2"), 1);
}

TEST_F(BevelTasks, TheProbeContactsReachTheCnc) {
  kind(1.0);
  for (int contacts = 0; contacts < 4; ++contacts) {
    set("SondaBevel1", contacts & 1);
    set("SondaBevel2", (contacts >> 1) & 1);
    h.scan();
    EXPECT_EQ((h.get(plc::IngressiCnc) >> 13) & 3, contacts);
  }
}

}  // namespace
