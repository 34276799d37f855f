// The pump dispatcher and the common pump frame: which pump tasks run, M70
// and M71 with their pulses and holds, the idle time-out and the pump alarm
// summary, over the pump types.
#include <limits>
#include <ostream>

#include "pumps.h"

namespace {

using namespace plc;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool t52_runs(host::Host& h) { return h.get(TimerRun(TimerAvvioPompaWj.number)); }
bool t50_runs(host::Host& h) { return h.get(TimerRun(TimerImpulsoPompa2.number)); }

// Which tasks run, seen through what only each of them does: the start that
// M70 sets (any task), the fault latch of pump 1 (the section of types 0 and
// 2, and the frame of the type-1 task) and T52 starting together with T38
// with one pump (the frame of types 1 and 3, which run after type 0).
struct Dispatch {
  double tipo1, tipo2;
  bool runs, fault_latch, t52_with_t38;
};
void PrintTo(const Dispatch& c, std::ostream* os) { *os << c.tipo1 << "/" << c.tipo2; }

struct PumpDispatch : Pumps, ::testing::WithParamInterface<Dispatch> {};

TEST_P(PumpDispatch, RunsTheTaskOfEachPumpType) {
  const Dispatch& c = GetParam();
  start({c.tipo1, c.tipo2});
  function(70);
  EXPECT_EQ(on(PompaOn), c.runs);
  EXPECT_EQ(on(AvvioPompaInCorso), c.runs);
  EXPECT_EQ(t52_runs(h), c.t52_with_t38);
  put(GuastoPompa1, true);
  h.scan();
  EXPECT_EQ(on(AllarmeGuastoPompa1), c.fault_latch);
}

// Types compare exactly: -0.0 is 0.0; NaN, fractions and other numbers run
// no task.
INSTANTIATE_TEST_SUITE_P(Types, PumpDispatch,
                         ::testing::Values(Dispatch{0, 0, true, true, false}, Dispatch{2, 0, true, true, false},
                                           Dispatch{0, 2, true, true, false}, Dispatch{1, 0, true, true, true},
                                           Dispatch{3, 0, true, false, true}, Dispatch{1, 3, true, true, true},
                                           Dispatch{3, 3, true, false, true}, Dispatch{0, 1, true, true, true},
                                           Dispatch{2.5, -0.0, true, false, false},
                                           Dispatch{kNaN, kNaN, false, false, false},
                                           Dispatch{4, kNaN, false, false, false},
                                           Dispatch{1.0000001, 0.5, false, false, false},
                                           Dispatch{-1, 2.9999, false, false, false}));

// Both head processes call the dispatcher; no other waterjet type does.
TEST_F(Pumps, TheHeadTasksOfBothWaterjetTypesCallTheDispatcher) {
  struct Case {
    double waterjet;
    bool runs;
  } cases[] = {{1, true}, {2, true}, {1.9, true}, {0, false}, {3, false}, {-1, false}, {kNaN, false}};
  start({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waterjet);
    h.set(TipoWaterJet, c.waterjet);
    h.set(PompaOn, false);
    h.set(AvvioPompaInCorso, false);
    function(70);
    EXPECT_EQ(on(PompaOn), c.runs);
    EXPECT_EQ(on(AvvioPompaInCorso), c.runs);
  }
}

// The frame over the fittings: the start that M70 holds, pump 2's pulse
// timer, and the stop that M71 holds, with the one-scan pulse of the pump
// that has just stopped. With types 1 and 3 and one pump T52 starts with T38;
// with pump 1 of type 3 the start ends when its status lamp blinks.
struct Frame {
  const char* name;
  double tipo1, tipo2, due_pompe;
  int start_scans;    // from M70 to the end of the start; 0: until the lamp blinks
  bool t50_at_once;   // T50 starts with T38, not when T38 is done
};
void PrintTo(const Frame& c, std::ostream* os) { *os << c.name; }

struct PumpFrame : Pumps, ::testing::WithParamInterface<Frame> {};

TEST_P(PumpFrame, StartsAndStopsWithM70AndM71) {
  const Frame& c = GetParam();
  start({c.tipo1, c.tipo2, c.due_pompe, 2.0});
  put(ArrestoPompa1, true);
  function(70);  // out of cycle
  EXPECT_TRUE(on(PompaOn));
  EXPECT_FALSE(on(ArrestoPompa1));
  EXPECT_TRUE(on(AvvioPompaInCorso));
  EXPECT_TRUE(h.get(TimerRun(TimerImpulsoPompa1.number)));
  EXPECT_EQ(t50_runs(h), c.t50_at_once);
  if (c.start_scans != 0) {
    EXPECT_EQ(scans_until_change(AvvioPompaInCorso, 1000), c.start_scans);
  } else {
    h.run_for(5.0);
    EXPECT_TRUE(on(AvvioPompaInCorso)) << "T52 is done, the lamp does not blink yet";
    put(LampeggioPompa1, true);
    h.scan();
    EXPECT_FALSE(on(AvvioPompaInCorso));
  }
  EXPECT_TRUE(t50_runs(h));
  EXPECT_TRUE(on(PompaOn));

  h.set(CicloAttivo, int16_t{1});
  function(71);  // in cycle
  EXPECT_FALSE(on(PompaOn));
  EXPECT_TRUE(on(ArrestoPompaInCorso));
  EXPECT_TRUE(on(PompaAppenaFermata)) << "after every pump task of the scan";
  EXPECT_FALSE(t50_runs(h));
  EXPECT_FALSE(t52_runs(h));
  h.scan();
  EXPECT_FALSE(on(PompaAppenaFermata)) << "one scan";
  EXPECT_EQ(scans_until_change(ArrestoPompaInCorso, 1000), 99) << "the 1 s off-delay of T38";
  h.run_for(1.0);
  EXPECT_FALSE(on(PompaAppenaFermata));
}

INSTANTIATE_TEST_SUITE_P(
    Fittings, PumpFrame,
    ::testing::Values(Frame{"type0_one_pump", 0, 0, 0, 300, false}, Frame{"type2_two_pumps", 2, 2, 1, 300, false},
                      Frame{"type1_with_type0", 1, 0, 0, 200, true}, Frame{"type3_with_type0", 3, 0, 0, 0, true},
                      Frame{"type1_type3_two_pumps", 1, 3, 1, 300, false},
                      Frame{"type0_DuePompe_2", 0, 0, 2, 300, false}),
    [](const ::testing::TestParamInfo<Frame>& i) { return std::string(i.param.name); });

TEST_F(Pumps, M71WithThePumpOffHoldsNothing) {
  start({});
  function(71);
  EXPECT_FALSE(on(ArrestoPompaInCorso));
  EXPECT_FALSE(on(PompaAppenaFermata));
}

// The start also ends when the pump goes off before it is complete: T52 runs
// only while the pump is on, so it would never be done. A CNC reset ends it
// with the pump left on.
TEST_F(Pumps, AStartEndsWhenThePumpGoesOffFirst) {
  struct Case {
    const char* what;
    void (*stop)(Pumps&);
    bool pump_on;
  } cases[] = {
      {"M71", [](Pumps& p) { p.function(71); }, false},
      {"the screens", [](Pumps& p) { p.put(PompaOn, false); }, false},
      {"a pump alarm", [](Pumps& p) { p.put(GuastoPompa1, true); }, false},
      {"machine off", [](Pumps& p) { p.machine_on(false); }, false},
      {"a CNC reset", [](Pumps& p) { p.h.set(ResetCnc, int16_t{1}); }, true},
  };
  start({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    function(70);
    h.run_for(0.5);
    ASSERT_TRUE(on(AvvioPompaInCorso));
    c.stop(*this);
    h.scans(2);
    EXPECT_FALSE(on(AvvioPompaInCorso));
    EXPECT_EQ(on(PompaOn), c.pump_on);
    put(GuastoPompa1, false);
    h.set(ResetCnc, int16_t{1});
    machine_on(true);
    h.run_for(2.0);
    h.set(ResetCnc, int16_t{0});
    put(PompaOn, false);
    h.run_for(1.0);
  }
}

// A pump alarm switches the pumps off; so does machine off.
TEST_F(Pumps, AnyPumpAlarmSwitchesThePumpsOff) {
  const Bit terms[] = {AllarmeGuastoPompa2, AllarmeGuastoPompa1, AllarmiPompa1, AllarmiPompa2};
  start({2, 2, 1});  // the sections of type 2 leave these as they are put
  for (Bit t : terms) {
    put(t, true);
    function(70);
    EXPECT_TRUE(on(AllarmePompa));
    EXPECT_FALSE(on(PompaOn));
    put(t, false);
    h.scan();
    EXPECT_FALSE(on(AllarmePompa));
    function(70);
    EXPECT_TRUE(on(PompaOn));
    put(PompaOn, false);
  }
  function(70);
  machine_on(false);
  h.scan();
  EXPECT_FALSE(on(PompaOn));
}

// The idle time-out: a pump ready for an active head that has no water for
// TempoPompaInattiva seconds is switched off, with the message outside
// automatic mode and the alarm in automatic mode.
struct IdlePumps : Pumps {
  void SetUp() override {
    Pumps::SetUp();
    start({});
    h.timers.set_preset(TimerPompaInattiva.number, 1.0);
    put(TestaWj1Attiva, true);
  }
  // Idle for the time-out, in the mode given.
  void time_out(bool automatico) {
    h.set(ModoAutomatico, int16_t{automatico});
    function(70);
    h.run_for(1.05);
  }
  // The water on, with the pump on: the active heads get it.
  void water() {
    put(PompaOn, true);
    put(AcquaTaglio, true);
  }
};

TEST_F(IdlePumps, TheTimeOutGivesTheMessageOrTheAlarmAndSwitchesThePumpOff) {
  for (bool automatico : {false, true}) {
    SCOPED_TRACE(automatico);
    time_out(automatico);
    EXPECT_FALSE(on(PompaOn));
    EXPECT_EQ(on(AvvisoPompaInattiva), !automatico);
    EXPECT_EQ(on(AllarmePompaInattiva), automatico);
    h.run_for(1.0);
    EXPECT_EQ(on(AvvisoPompaInattiva), !automatico) << "it stays while the pump stays off";
    EXPECT_EQ(on(AllarmePompaInattiva), automatico);
    function(70);
    EXPECT_FALSE(on(AvvisoPompaInattiva)) << "M70 ends both";
    EXPECT_FALSE(on(AllarmePompaInattiva));
    EXPECT_TRUE(on(PompaOn)) << "and the pump stays on";
    put(PompaOn, false);
    h.scan();
  }
}

TEST_F(IdlePumps, AModeChangeMovesTheMessageIntoTheAlarmAndBack) {
  time_out(false);
  h.set(ModoAutomatico, int16_t{1});
  h.scans(2);
  EXPECT_FALSE(on(AvvisoPompaInattiva));
  EXPECT_TRUE(on(AllarmePompaInattiva));
  h.set(ModoAutomatico, int16_t{0});
  h.scans(2);
  EXPECT_TRUE(on(AvvisoPompaInattiva));
  EXPECT_FALSE(on(AllarmePompaInattiva));
}

TEST_F(IdlePumps, AResetEndsTheAlarmAndMachineOffEndsBoth) {
  time_out(true);
  h.set(ResetCnc, int16_t{1});
  h.scan();
  h.set(ResetCnc, int16_t{0});
  EXPECT_FALSE(on(AllarmePompaInattiva));
  time_out(false);
  h.set(ResetCnc, int16_t{1});
  h.scan();
  h.set(ResetCnc, int16_t{0});
  EXPECT_TRUE(on(AvvisoPompaInattiva)) << "the message is not reset";
  machine_on(false);
  h.scan();
  EXPECT_FALSE(on(AvvisoPompaInattiva));
  EXPECT_FALSE(on(AllarmePompaInattiva));
}

// What keeps the time-out from running, and the technology the message and
// the alarm need.
TEST_F(IdlePumps, NoTimeOutWhileThePumpIsInUseOrWithoutIt) {
  struct Case {
    const char* what;
    void (*make)(IdlePumps&);
  } cases[] = {
      {"TempoPompaInattiva 0", [](IdlePumps& p) { p.h.set(TempoPompaInattiva, uint16_t{0}); }},
      {"water on head 1", [](IdlePumps& p) { p.water(); }},
      {"water on head 2 too", [](IdlePumps& p) { p.put(TestaWj2Attiva, true), p.water(); }},
      {"no active head", [](IdlePumps& p) { p.put(TestaWj1Attiva, false); }},
      {"pump 1 starting", [](IdlePumps& p) { p.put(AvvioPompa1, true); }},
      {"pump 2 starting", [](IdlePumps& p) { p.put(AvvioPompa2, true); }},
      {"another technology", [](IdlePumps& p) { p.h.set(TecnologiaAttiva, int16_t{1}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(*this);
    for (bool automatico : {false, true}) {
      time_out(automatico);
      h.run_for(1.0);
      EXPECT_TRUE(on(PompaOn));
      EXPECT_FALSE(on(AvvisoPompaInattiva));
      EXPECT_FALSE(on(AllarmePompaInattiva));
    }
    put(PompaOn, false);
    h.set(TempoPompaInattiva, uint16_t{30});
    put(AcquaTaglio, false);
    put(TestaWj2Attiva, false);
    put(TestaWj1Attiva, true);
    put(AvvioPompa1, false);
    put(AvvioPompa2, false);
    h.set(TecnologiaAttiva, int16_t{4});
  }
}

// Only head 2 active: the time-out needs pump 2 ready for it, and pump 2 is
// ready only with two pumps.
TEST_F(Pumps, TheTimeOutOfHead2NeedsPump2Ready) {
  start({});
  h.timers.set_preset(TimerPompaInattiva.number, 1.0);
  put(TestaWj2Attiva, true);
  function(70);
  h.run_for(2.0);
  EXPECT_TRUE(on(PompaOn)) << "one pump: pump 1 ready, but head 1 is not active";
  EXPECT_FALSE(on(AvvisoPompaInattiva));
  h.set(DuePompe, 1.0);
  h.run_for(1.05);
  EXPECT_TRUE(on(PompaPronta2));
  EXPECT_FALSE(on(PompaOn));
  EXPECT_TRUE(on(AvvisoPompaInattiva));
}

// A NaN, negative or zero length of the start: the host's zero preset, and
// the start still ends, right after T38.
TEST_F(Pumps, AStartOfNoLengthStillEnds) {
  for (double t : {kNaN, -3.0, 0.0, -0.0, std::numeric_limits<double>::infinity() * -1}) {
    SCOPED_TRACE(t);
    ASSERT_EQ(h.bind(), 1);  // the presets load on the init scans
    start({0, 0, 0, t});
    function(70);
    EXPECT_EQ(scans_until_change(AvvioPompaInCorso, 1000), 101);
    function(71);
    h.run_for(1.0);
  }
}

}  // namespace
