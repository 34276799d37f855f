// The height-map loading and following through the exports: the map names,
// the loads and their results, the followers' set-up, moves and stops, what
// drops them, the tolerance input and the alarm of two heads.
#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"

namespace {

// As a target in the move cases it stands for "no move sent"; a NaN compares equal to nothing, so
// those cases are told apart with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Starts each test with the machine on, the axes homed, mapping enabled, the mode selector at 5
// and head 1 active in a running cycle; a test for head 2 has to switch the heads itself.
struct Maps : Plc {
  void SetUp() override {
    Plc::SetUp();
    machine_on(true);
    for (const char* a : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"}) h.force(named(a), 1);
    h.set(plc::AbilitaMappatura, 1.0);
    h.set(plc::SelettoreModoWj, 5.0);
    h.set(plc::TestaWj1Attiva, true);
    h.set(plc::CicloAttivo, int16_t{1});
    h.scans(3);
    // The calls of the start-up scans are dropped, so the counts in a test begin at zero.
    h.clear_calls();
  }
  // A map file of head n and number k in the sandbox: two points, at X 0
  // and X 10, heights 1 and 2.
  void map_file(int head, int number) {
    // The head and the map number make up the name, so map 8 of head 1 is HMAP_1.8 and does not
    // serve head 2.
    const auto p = h.files.host_path("C:\\CNC\\LAV\\WORK\\HMAP_" + std::to_string(head) + "." + std::to_string(number));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << "HMAP_FILE\r\nANR0.000\r\nDX0.000DY0.000\r\nX0.000Y0.000Z1.000\r\n"
                                          "X10.000Y0.000Z2.000\r\n";
  }
  // Steps as the tests below meet them: 0 idle, 10 handing the file name to the CNC, 20 waiting
  // for the host to read the map, 30 loaded.
  int map_step(int head) { return static_cast<int>(field(head == 1 ? "PassoMappaturaTesta1" : "PassoMappaturaTesta2")); }
  // Steps as the tests below meet them: 0 stopped, 10 waiting for the servo mode to be off, 30
  // following.
  int follower(int head) {
    return static_cast<int>(field(head == 1 ? "PassoInseguimentoTesta1" : "PassoInseguimentoTesta2"));
  }
  void function(uint8_t code) {
    h.function_a(code);
    h.scan();
  }
  // Map 1 of the head loaded and its follower following, by function 199.
  void following(int head) {
    // The head must already be the active one. The calls made while loading and setting up are
    // cleared at the end, so a test counts just what its own action causes.
    map_file(head, 1);
    h.set(plc::NumeroMappaWj, 1.0);
    function(199);
    h.scans(8);
    ASSERT_EQ(map_step(head), 30);
    ASSERT_EQ(follower(head), 30);
    ASSERT_NE(h.get(plc::SmvAttivo), 0);
    h.clear_calls();
  }
};

// Whole numbers from 0 to 999 name a file, and -0.0 gives the same name as 0. Negative,
// fractional, NaN, infinite and larger numbers are refused in the scan of the function itself,
// before a name is handed over. 1e290 and infinity fit no integer type, so the range has to be
// checked before any conversion.
TEST_F(Maps, TheMapNumberNamesTheFileOrRaisesTheReadAlarm) {
  struct Case {
    double number;
    const char* name;  // nullptr: no file's number
  } cases[] = {
      {12.0, "\\WORK\\HMAP_1.12"}, {0.0, "\\WORK\\HMAP_1.0"}, {-0.0, "\\WORK\\HMAP_1.0"}, {999.0, "\\WORK\\HMAP_1.999"},
      {1000.0, nullptr},           {-1.0, nullptr},           {2.5, nullptr},            {kNaN, nullptr},
      {1e290, nullptr},            {INFINITY, nullptr},
  };
  for (const Case& c : cases) {
    // Clears the read alarm of the case before, which would otherwise pass for this one's.
    cnc_reset();
    h.clear_calls();
    h.set(plc::NumeroMappaWj, c.number);
    function(180);
    if (c.name) {
      ASSERT_EQ(h.count("WrParplcStr"), 1u) << c.number;
      EXPECT_EQ(h.calls_named("WrParplcStr")[0].text(1), c.name) << c.number;
      EXPECT_TRUE(h.get(plc::AttesaMappatura)) << c.number;  // held until the load ends
    } else {
      EXPECT_EQ(h.count("WrParplcStr"), 0u) << c.number;
      EXPECT_TRUE(field("AllarmeLetturaMappa1")) << c.number;
      EXPECT_FALSE(h.get(plc::AttesaMappatura)) << c.number;  // the CNC let go at once
      EXPECT_EQ(map_step(1), 0) << c.number;
    }
  }
}

// While the host reports the read as pending the load stays at 20 with the CNC held. Once loaded,
// the value is the height of the nearer point, not an interpolation: X 9 gives 2.0 (a straight
// line would give 1.9) and X 4 gives 1.0 (not 1.4).
TEST_F(Maps, ALoadWaitsForTheHostThenPublishesTheMapValue) {
  map_file(1, 3);
  h.set(plc::NumeroMappaWj, 3.0);
  h.maps.read_pending = 3;
  function(180);
  h.scans(3);
  EXPECT_EQ(map_step(1), 20);
  EXPECT_TRUE(h.get(plc::AttesaMappatura));
  h.axes.position(0, 9.0);
  h.scans(2);
  EXPECT_EQ(map_step(1), 30);
  EXPECT_FALSE(h.get(plc::AttesaMappatura));
  EXPECT_EQ(field("ValoreMappaCorrente"), 2.0);
  h.axes.position(0, 4.0);
  h.scan();
  EXPECT_EQ(field("ValoreMappaCorrente"), 1.0);
}

TEST_F(Maps, TheNameIsHandedOverUntilTheCncTakesItAndAResetLetsTheCncGo) {
  map_file(1, 2);
  h.set(plc::NumeroMappaWj, 2.0);
  h.answer("WrParplcStr", 0);
  function(180);
  h.scans(5);
  EXPECT_EQ(map_step(1), 10);
  // One attempt a scan: the scan of the function plus the five that follow.
  EXPECT_EQ(h.count("WrParplcStr"), 6u);
  EXPECT_TRUE(h.get(plc::AttesaMappatura));
  // The reset ends the hold on the CNC but not the load: as soon as the name is taken, the map
  // goes on to step 30 without a second function 180.
  cnc_reset();
  EXPECT_FALSE(h.get(plc::AttesaMappatura));
  h.on("WrParplcStr", {});
  h.scans(3);
  EXPECT_EQ(map_step(1), 30);
}

// Both heads fail alike on a missing file: alarm, step 0, CNC let go. They differ afterwards: a
// later good load takes head 1's alarm away, while head 2's stays until a reset.
TEST_F(Maps, ALoadThatFailsRaisesItsHeadsAlarmAndOnlyHead1sLoadClearsIt) {
  struct Case {
    int head;
    bool cleared_by_a_good_load;
  } cases[] = {{1, true}, {2, false}};
  for (const Case& c : cases) {
    cnc_reset();
    h.set(plc::TestaWj1Attiva, c.head == 1);
    h.set(plc::TestaWj2Attiva, c.head == 2);
    h.set(plc::NumeroMappaWj, 8.0);  // not there
    function(180);
    h.scans(3);
    const std::string alarm = c.head == 1 ? "AllarmeLetturaMappa1" : "AllarmeLetturaMappa2";
    EXPECT_TRUE(field(alarm)) << c.head;
    EXPECT_FALSE(h.get(plc::AttesaMappatura)) << c.head;
    EXPECT_EQ(map_step(c.head), 0) << c.head;
    map_file(c.head, 8);
    function(180);
    h.scans(3);
    EXPECT_EQ(map_step(c.head), 30) << c.head;
    EXPECT_EQ(field(alarm) != 0, !c.cleared_by_a_good_load) << c.head;
    cnc_reset();
    EXPECT_FALSE(field(alarm)) << c.head;
  }
}

TEST_F(Maps, AMapValueThatFailsEndsTheLoadWithItsAlarm) {
  map_file(1, 1);
  h.set(plc::NumeroMappaWj, 1.0);
  function(180);
  h.scans(3);
  ASSERT_EQ(map_step(1), 30);
  // The map is already loaded here; the value read in a later scan is what fails, so the alarm is
  // the one for the value, not the one for the file.
  h.maps.value_results = {-1};
  h.scans(2);
  EXPECT_TRUE(field("AllarmeValoreMappa1"));
  EXPECT_EQ(map_step(1), 0);
}

// The reload takes the map from 30 back to 20 under a running follower. Head 1's follower does not
// depend on the map step, unlike head 2's, tested further down.
TEST_F(Maps, Function180ReloadsALoadedMapAndHoldsTheCncUntilLoaded) {
  following(1);
  h.maps.read_pending = 2;
  function(180);
  EXPECT_EQ(map_step(1), 20);
  EXPECT_TRUE(h.get(plc::AttesaMappatura));
  h.scans(4);
  EXPECT_EQ(map_step(1), 30);
  EXPECT_FALSE(h.get(plc::AttesaMappatura));
  // Head 1's follower stays through the reload.
  EXPECT_EQ(follower(1), 30);
  EXPECT_EQ(h.count("StopMovSmv"), 0u);
}

TEST_F(Maps, TheFollowerSetsUpTheServoAxisRetryingEachCallUntilTaken) {
  map_file(1, 1);
  h.set(plc::NumeroMappaWj, 1.0);
  set("DatoSyncAsse4", 300.0);
  // Each list is used up one result a call, after which the call is taken. Two refusals make three
  // calls and one makes two; positive and negative results alike are retried, without an alarm.
  h.maps.results["SetAxesSmv"] = {1, -1};
  h.maps.results["SetVelSmv"] = {2};
  h.maps.results["OnSmv"] = {-3, 1};
  function(199);
  h.scans(12);
  EXPECT_EQ(follower(1), 30);
  EXPECT_EQ(h.count("SetAxesSmv"), 3u);
  EXPECT_EQ(h.count("SetVelSmv"), 2u);
  EXPECT_EQ(h.count("OnSmv"), 3u);
  EXPECT_EQ(h.maps.smv_axes, (std::vector<unsigned short>{4}));
  EXPECT_EQ(h.maps.smv_feed[4], 150.0);
  EXPECT_FALSE(field("AllarmeMovimentoSmv"));
  EXPECT_EQ(h.count("StartMovSmv"), 0u);  // neither 1205 nor 1206 yet
}

TEST_F(Maps, TheFollowerWaitsForTheServoModeToBeOff) {
  // Servo mode already on before the follower has set anything up: it must wait at 10 and leave
  // the axis calls alone.
  h.set(plc::SmvAttivo, int16_t{1});
  map_file(1, 1);
  h.set(plc::NumeroMappaWj, 1.0);
  function(199);
  h.scans(5);
  EXPECT_EQ(follower(1), 10);
  EXPECT_EQ(h.count("SetAxesSmv"), 0u);
}

// In mode 1206 the target is the map value. In 1205 it is the reference less the difference
// between variable 6000 and a multiple of 6010: at 4 ms 100 - (20 - 2.5) = 82.5, at 10 ms 100 -
// (20 - 5.5) = 85.5. A NaN in any input must stop the following with the alarm before a move
// reaches the host.
TEST_F(Maps, TargetsOfBothModesAndThoseThatAreNoNumber) {
  struct Case {
    const char* what;
    uint16_t mode;
    double scan_period, reference, value_6010;
    bool nan_map;
    double target;  // NaN: none sent, the move refused
  } cases[] = {
      {"1206: the map value", 1206, 0.01, 0, 0, false, 2.0},
      {"1205 at 4 ms: five times variable 6010 of lag", 1205, 0.004, 100, 0.5, false, 100 - (20 - 5 * 0.5)},
      {"1205 at 10 ms: eleven times", 1205, 0.01, 100, 0.5, false, 100 - (20 - 11 * 0.5)},
      {"1205 with a scan period that is no number", 1205, kNaN, 100, 0.5, false, kNaN},
      {"1205 with a reference that is no number", 1205, 0.01, kNaN, 0.5, false, kNaN},
      {"1206 with a map value that is no number", 1206, 0.01, 0, 0, true, kNaN},
  };
  for (const Case& c : cases) {
    cnc_reset();
    h.scans(3);
    // Emptied before the load, so the NaN point or the heights of an earlier case cannot remain.
    h.maps.map.clear();
    following(1);
    h.axes.position(0, 10.0);
    h.vars.set_cnc(4, 6000, 20.0, -1, 4);
    h.vars.set_cnc(4, 6010, c.value_6010);
    set("QuotaRiferimentoMappa", c.reference);
    h.scan_period.reported = c.scan_period;
    // Replaced after following() has loaded a good map: the load succeeds and only the value read
    // later is NaN.
    if (c.nan_map) h.maps.map = {{10.0, 0.0, kNaN}};
    h.function_b(c.mode);
    h.scans(2);
    // Back to the normal scan period before the next case sets up its follower.
    h.scan_period.reported.reset();
    if (std::isnan(c.target)) {
      EXPECT_EQ(h.count("StartMovSmv"), 0u) << c.what;
      EXPECT_TRUE(field("AllarmeMovimentoSmv")) << c.what;
      EXPECT_EQ(follower(1), 0) << c.what;
      EXPECT_GE(h.count("OffSmv"), 1u) << c.what;
    } else {
      // Two scans, two moves: the target is sent again on each scan.
      ASSERT_EQ(h.count("StartMovSmv"), 2u) << c.what;
      EXPECT_EQ(h.calls_named("StartMovSmv")[1].i(0), 4) << c.what;
      EXPECT_DOUBLE_EQ(h.calls_named("StartMovSmv")[1].d(1), c.target) << c.what;
      EXPECT_TRUE(h.get(plc::MovimentoSmvAvviato)) << c.what;
    }
  }
}

// Unlike the set-up calls, a refused move is not tried again: one call, then the alarm, the
// follower at 0 and the servo mode off.
TEST_F(Maps, AMoveTheHostRefusesEndsTheFollowingWithItsAlarm) {
  following(1);
  h.maps.results["StartMovSmv"] = {-2};
  h.function_b(1206);
  h.scans(3);
  EXPECT_TRUE(field("AllarmeMovimentoSmv"));
  EXPECT_FALSE(h.get(plc::MovimentoSmvAvviato));
  EXPECT_EQ(follower(1), 0);
  EXPECT_EQ(h.get(plc::SmvAttivo), 0);
  EXPECT_EQ(h.count("StartMovSmv"), 1u);
}

TEST_F(Maps, WhatStopsAFollowerStopsItsAxisAndSwitchesTheServoModeOff) {
  struct Case {
    const char* what;
    void (*cause)(Maps&);
  } cases[] = {
      {"function 196", [](Maps& m) { m.function(196); }},
      {"a reset outside retrace", [](Maps& m) { m.cnc_reset(); }},
      {"the machine-on input dropping", [](Maps& m) { m.machine_on(false); }},
      {"the mode selector away from 5", [](Maps& m) { m.h.set(plc::SelettoreModoWj, 4.0); }},
      {"the head changed", [](Maps& m) { m.h.set(plc::TestaWj1Attiva, false); }},
      {"manual mode", [](Maps& m) { m.h.set(plc::ModoManuale, int16_t{1}); }},
  };
  for (const Case& c : cases) {
    host::Host& hh = h;
    // The causes leave their inputs changed (machine off, selector at 4, head 1 off), so each case
    // puts them back before it starts a new follower.
    machine_on(true);
    h.set(plc::TestaWj1Attiva, true);
    h.set(plc::SelettoreModoWj, 5.0);
    h.set(plc::ModoManuale, int16_t{0});
    h.scans(3);
    following(1);
    // Puts a move under way, so that the cause has one to stop.
    h.function_b(1206);
    h.scans(2);
    c.cause(*this);
    hh.scans(4);
    EXPECT_EQ(follower(1), 0) << c.what;
    ASSERT_GE(h.count("StopMovSmv"), 1u) << c.what;
    EXPECT_EQ(h.calls_named("StopMovSmv")[0].i(0), 4) << c.what;
    EXPECT_GE(h.count("OffSmv"), 1u) << c.what;
    EXPECT_EQ(h.get(plc::SmvAttivo), 0) << c.what;
    EXPECT_FALSE(h.get(plc::MovimentoSmvAvviato)) << c.what;
  }
}

// Stop and servo off both come in the very scan that sees the selector change, once each. The stop
// is sent although neither 1205 nor 1206 has started a move.
TEST_F(Maps, TheSelectorAwayFrom5ResetsBothMapsAndFollowersInOneScan) {
  following(1);
  h.set(plc::SelettoreModoWj, 4.0);
  h.scan();
  EXPECT_EQ(map_step(1), 0);
  EXPECT_EQ(follower(1), 0);
  EXPECT_EQ(h.count("StopMovSmv"), 1u);
  EXPECT_EQ(h.count("OffSmv"), 1u);
}

TEST_F(Maps, Head2sFollowerAlsoStopsWhenItsMapIsNotLoaded) {
  h.set(plc::TestaWj1Attiva, false);
  h.set(plc::TestaWj2Attiva, true);
  h.scans(2);
  following(2);
  // Head 2 drives servo axis 11, where head 1 drives axis 4.
  EXPECT_EQ(h.maps.smv_axes, (std::vector<unsigned short>{11}));
  h.maps.read_pending = 2;
  function(180);  // the map reloads: head 2's follower stops meanwhile
  h.scans(3);
  EXPECT_EQ(follower(2), 0);
  ASSERT_GE(h.count("StopMovSmv"), 1u);
  EXPECT_EQ(h.calls_named("StopMovSmv")[0].i(0), 11);
}

// A tolerance of 0.5 at scale 20 makes the limit an error of 10, itself outside: 9 and -9 pass, 10
// and -10 do not. With the height control off, even an error of 0 is not in tolerance.
TEST_F(Maps, TheToleranceInputComparesTheActiveHeadsErrorWithItsTolerance) {
  struct Case {
    bool head1, head2, control;
    int16_t error;
    bool in_tolerance;
  } cases[] = {
      {true, false, true, 9, true},    {true, false, true, -10, false}, {true, false, false, 0, false},
      {false, true, true, -9, true},   {false, true, true, 10, false},
  };
  h.set(plc::TolleranzaAltezzaWj, -0.5);  // its magnitude counts
  h.set(plc::ScalaAltezza1, 20.0);
  h.set(plc::ScalaAltezza2, 20.0);
  for (const Case& c : cases) {
    h.set(plc::TestaWj1Attiva, c.head1);
    h.set(plc::TestaWj2Attiva, c.head2);
    h.set(c.head1 ? plc::ControlloAltezzaTesta1 : plc::ControlloAltezzaTesta2, c.control);
    h.set(c.head1 ? plc::ErroreAltezza1 : plc::ErroreAltezza2, c.error);
    h.scan();
    EXPECT_EQ(h.get(plc::TestaInTolleranzaMappa), c.in_tolerance) << c.head1 << " " << c.error;
  }
  // Both heads: the input keeps its value.
  h.set(plc::TestaWj1Attiva, true);
  h.set(plc::TestaWj2Attiva, true);
  h.set(plc::ErroreAltezza1, int16_t{0});
  h.scan();
  EXPECT_FALSE(h.get(plc::TestaInTolleranzaMappa));
}

// Two active heads alone raise nothing; the alarm comes once MDI is on, which counts as automatic
// here. Function 199 is then ignored for both heads: no step leaves 0 and no map name is handed
// over.
TEST_F(Maps, BothHeadsInMapModeInAutomaticRaiseTheirAlarmAndNeitherIsServed) {
  h.set(plc::TestaWj2Attiva, true);
  h.set(plc::NumeroMappaWj, 1.0);
  h.scan();
  EXPECT_FALSE(field("AllarmeDueTesteMappa"));
  h.force(named("ModoMdi"), 1);
  function(199);
  h.scans(3);
  EXPECT_TRUE(field("AllarmeDueTesteMappa"));
  EXPECT_EQ(map_step(1) + map_step(2) + follower(1) + follower(2), 0);
  EXPECT_EQ(h.count("WrParplcStr"), 0u);
  h.release(named("ModoMdi"));
  // The mode goes off before the reset, so the cause is gone when the alarm is cleared.
  h.set(plc::ModoMdi, int16_t{0});
  cnc_reset();
  EXPECT_FALSE(field("AllarmeDueTesteMappa"));
}

TEST_F(Maps, TheFollowingModesLastUntilTheOtherOrAResetOutsideRetrace) {
  h.function_b(1205);
  h.scan();
  EXPECT_TRUE(field("ModoInseguimento1205"));
  h.retrace.phase = 0x10;  // in retrace a reset keeps it
  cnc_reset();
  EXPECT_TRUE(field("ModoInseguimento1205"));
  h.retrace.phase = 0;
  // No reset lies between this and the check above, so it is 1206 itself that ends 1205.
  h.function_b(1206);
  h.scans(2);
  EXPECT_FALSE(field("ModoInseguimento1205"));
  EXPECT_TRUE(field("ModoInseguimento1206"));
  cnc_reset();
  EXPECT_FALSE(field("ModoInseguimento1206"));
}

}  // namespace
