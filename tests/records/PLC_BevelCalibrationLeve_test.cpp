// The lever calibration of the bevel head: function 195 starts it, AngTwt
// answers on every scan while it runs, a pair within the tolerance ends it,
// none raises an alarm until a CNC reset.
#include "records/bevel_fixture.h"

namespace {

using Angles = host::BevelHead::Angles;

struct Lever : BevelTasks {
  void SetUp() override {
    BevelTasks::SetUp();
    kind(1.0);
    h.set_var(5686, 5.0);   // tolerance
    h.set_var(5718, 30.0);  // the two measured angles
    h.set_var(5708, -45.5);
  }
  // Function 195 with AngTwt answering `a` from now on.
  void start(const Angles& a) {
    h.bevel.angles.assign(1, a);
    h.clear_calls();
    function(195);
  }
  bool running() { return field("CalibrazioneLeveAttiva") != 0; }
  std::pair<double, double> result() { return {h.var(5757), h.var(5758)}; }
};

// The host's corrections (0 to 360) become -180 to +180; both strictly
// within the tolerance are the result, and the run ends on that scan.
TEST_F(Lever, OneSolutionWithinTheToleranceEndsTheRunOnItsScan) {
  struct Row {
    double a, b;    // the host's corrections
    double wa, wb;  // as corrections
    bool within;
  };
  const Row rows[] = {
      {10.0, 350.0, -10.0, 10.0, false},   // at the tolerance: outside
      {4.5, 355.5, -4.5, 4.5, true},       {190.0, 180.0, 170.0, -180.0, false},
      {0.0, 359.0, -0.0, 1.0, true},       {4.9, kNaN, -4.9, kNaN, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.a) + " " + std::to_string(r.b));
    h.set_var(5757, 99.0);
    h.set_var(5758, 99.0);
    start({1, {r.a, r.b, 0.0, 0.0}});
    ASSERT_EQ(h.count("AngTwt"), 1u);
    EXPECT_EQ(h.bevel.measured, (std::array<double, 3>{-30.0, 45.5, 0.0}));
    EXPECT_EQ(field("SoluzioniLeve"), 1.0);
    EXPECT_EQ(field("CorrezioneLeve1A"), r.wa);
    if (!std::isnan(r.wb)) {
      EXPECT_EQ(field("CorrezioneLeve1B"), r.wb);
    }
    EXPECT_EQ(field("SoluzioneLeve1InTolleranza"), r.within);
    EXPECT_EQ(field("CalibrazioneLeveFinita"), r.within);
    EXPECT_EQ(field("AllarmeLeveFuoriTolleranza"), !r.within);
    EXPECT_EQ(field("CalibrazioneLeveInCorso"), 1) << "the CNC waits on that scan";
    EXPECT_EQ(result(), r.within ? std::make_pair(r.wa, r.wb) : std::make_pair(99.0, 99.0));
    h.scan();
    EXPECT_EQ(running(), !r.within);
    EXPECT_EQ(field("CalibrazioneLeveInCorso"), !r.within);
    cnc_reset();
    EXPECT_FALSE(running());
    EXPECT_EQ(field("AllarmeLeveFuoriTolleranza"), 0);
  }
}

TEST_F(Lever, FunctionHeldForFiveScansStartsOnce) {
  h.bevel.angles.assign(1, {1, {1.0, 1.0, 0.0, 0.0}});
  h.set(plc::CicloAttivo, int16_t{1});
  h.function_a(195, 0, 5);
  h.clear_calls();
  h.scans(6);
  EXPECT_EQ(h.count("AngTwt"), 1u);
  EXPECT_FALSE(running());
}

// Without a solution (or a count the interface does not have) the alarm
// stands and AngTwt is asked on every scan, until a CNC reset ends the run.
TEST_F(Lever, NoSolutionRaisesItsAlarmUntilAReset) {
  for (int16_t count : {0, 3, -1}) {
    SCOPED_TRACE(count);
    h.set_var(5757, 99.0);
    start({count, {1.0, 1.0, 1.0, 1.0}});
    h.scans(4);
    EXPECT_EQ(h.count("AngTwt"), 5u);
    EXPECT_TRUE(running());
    EXPECT_EQ(field("CalibrazioneLeveInCorso"), 1);
    EXPECT_EQ(field("AllarmeLeveNessunaSoluzione"), 1);
    EXPECT_EQ(field("AllarmeLeveFuoriTolleranza"), 0);
    EXPECT_EQ(h.var(5757), 99.0);
    EXPECT_EQ(field("AllClear"), 0) << "the CNC waits";
    cnc_reset();
    EXPECT_FALSE(running());
    EXPECT_EQ(field("AllarmeLeveNessunaSoluzione"), 0);
    h.clear_calls();
    h.scans(2);
    EXPECT_EQ(h.count("AngTwt"), 0u);
  }
}

// Two solutions: of those within the tolerance, the second when it is the
// smaller in both corrections, else the first; the run ends whenever one is
// within it, and the alarm stands only when neither is.
TEST_F(Lever, OfTwoSolutionsTheSmallerWithinTheToleranceIsTheResult) {
  struct Row {
    const char* what;
    std::array<double, 4> host;
    bool in1, in2;
    double ra, rb;  // the result; NaN: not written
    bool alternative;
  };
  const Row rows[] = {
      {"both within, the second larger", {1.0, 359.0, 2.0, 357.0}, true, true, -1.0, 1.0, true},
      {"both within, the second smaller", {4.0, 356.0, 2.0, 358.0}, true, true, -2.0, 2.0, true},
      {"both within, the second smaller in one", {4.0, 356.0, 2.0, 4.5}, true, true, -4.0, 4.0, true},
      {"the first within only", {1.0, 1.0, 20.0, 20.0}, true, false, -1.0, -1.0, false},
      {"the second within only, not smaller", {20.0, 1.0, 2.0, 3.0}, false, true, -2.0, -3.0, true},
      {"neither, the second smaller", {30.0, 30.0, 20.0, 20.0}, false, false, kNaN, kNaN, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    for (int v : {5757, 5758, 5698, 5699}) h.set_var(v, 99.0);
    start({2, r.host});
    EXPECT_EQ(field("SoluzioniLeve"), 2.0);
    EXPECT_EQ(field("SoluzioneLeve1InTolleranza"), r.in1);
    EXPECT_EQ(field("SoluzioneLeve2InTolleranza"), r.in2);
    const bool any = r.in1 || r.in2;
    EXPECT_EQ(field("CalibrazioneLeveFinita"), any);
    EXPECT_EQ(field("AllarmeLeveFuoriTolleranza"), !any);
    if (any) EXPECT_EQ(result(), std::make_pair(r.ra, r.rb));
    else EXPECT_EQ(result(), std::make_pair(99.0, 99.0)) << "a pair out of the tolerance is never the result";
    EXPECT_EQ(h.var(5698), r.alternative ? -r.host[2] : 99.0);
    h.scan();
    EXPECT_EQ(running(), !any);
    cnc_reset();
  }
}

TEST_F(Lever, AToleranceThatIsNoNumberTakesNoSolution) {
  h.set_var(5686, kNaN);
  start({2, {1.0, 1.0, 1.0, 1.0}});
  EXPECT_EQ(field("AllarmeLeveFuoriTolleranza"), 1);
  EXPECT_TRUE(running());
}

TEST_F(Lever, OnlyAHeadOfKindOneRunsAndTheMachineOffEndsTheRun) {
  kind(4.0);
  start({0, {}});
  EXPECT_EQ(h.count("AngTwt"), 0u);
  kind(1.0);
  start({0, {}});
  EXPECT_TRUE(running());
  machine_on(false);
  h.scan();
  EXPECT_FALSE(running());
  EXPECT_EQ(field("CalibrazioneLeveInCorso"), 0);
}

// A lever calibration does not touch the system variables of the head.
TEST_F(Lever, WritesNoSystemVariable) {
  h.scans(2);
  h.clear_calls();
  start({1, {1.0, 1.0, 0.0, 0.0}});
  h.scans(2);
  for (const host::Call& c : h.calls_named("write_var")) EXPECT_NE(c.i(1), 4243) << c.str();
  EXPECT_EQ(field("CalibrazioneInCorso"), 0);
}

}  // namespace
