// Cut control, through the exports as the CNC drives it. The machine state
// and the reset key come from their tasks (the machine switched on through
// its input timer, the reset key pressed on the CNC keyboard); the oxy-fuel
// fields are set as the oxy-fuel task would leave them.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "internal.h"
#include "link/conventions.h"
#include "link/scan.h"
#include "shared/N_VERRE.h"

namespace {

using namespace plc;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Cut : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);  // past the init scans
  }
  void in_cycle(bool on) { h.set(CicloAttivo, int16_t{on}); }
  // For the next scan.
  void cnc_reset() { h.force(named("ResetCnc"), 1, 1); }
  void reset_key() { h.cnc_key(0x9d); }
  bool dwell() { return h.get(TimerRun(15)); }
  void no_key() {
    set("RichiestaTasto", 0);
    set("TastoOccupato", 0);
    set("CodiceTasto", 0);
  }
};

TEST_F(Cut, TheCutGoesOnAndOffAsThePartProgramAndTheMachineSay) {
  struct Case {
    const char* what;
    bool on_before;
    uint8_t function;  // 0: none
    bool in_cycle, reset, machine_off;
    bool on_after, dwell_after;
  };
  const Case cases[] = {
      {"function 50 in cycle", false, 50, true, false, false, true, false},
      {"function 50 out of cycle", false, 50, false, false, false, false, false},
      {"function 50 in cycle with a reset", false, 50, true, true, false, false, false},
      {"function 50 in cycle, machine off", false, 50, true, false, true, false, false},
      {"function 51 in cycle", true, 51, true, false, false, false, true},
      {"function 51 out of cycle", true, 51, false, false, false, true, false},
      {"function 51 in cycle, cut already off", false, 51, true, false, false, false, false},
      {"reset out of cycle", true, 0, false, true, false, false, false},
      {"reset in cycle", true, 0, true, true, false, false, false},
      {"machine off out of cycle", true, 0, false, false, true, false, false},
      {"machine off in cycle", true, 0, true, false, true, false, false},
  };
  for (const Case& c : cases) {
    machine_on(true);
    h.set(TimerRun(15), false);
    set("TaglioOn", c.on_before);
    in_cycle(c.in_cycle);
    if (c.function) h.function_a(c.function);
    if (c.reset) cnc_reset();
    if (c.machine_off) machine_on(false);
    h.scan();
    EXPECT_EQ(field("TaglioOn"), c.on_after) << c.what;
    EXPECT_EQ(dwell(), c.dwell_after) << c.what;
  }
}

// The dwell's preset is the 0.0 s of the start-up: the run bit stands for one
// scan, until the host reports the timer done. A longer preset holds it until
// done; a reset ends it at once (the machine going off too: see above).
TEST_F(Cut, TheDwellLastsUntilItsTimerIsDone) {
  struct Case {
    const char* what;
    double preset;
    int end_at;  // scan of the dwell at which it is ended; 0: not ended
    int scans;   // scans of the dwell with the run bit set
  };
  const Case cases[] = {
      {"start-up preset", 0.0, 0, 1},
      {"50 ms", 0.05, 0, 5},
      {"50 ms, reset", 0.05, 3, 2},
  };
  for (const Case& c : cases) {
    machine_on(true);
    h.timers.set_preset(15, c.preset);
    in_cycle(true);
    set("TaglioOn", 1);
    h.function_a(51);
    int scans = 0;
    for (int k = 1; k <= 20; ++k) {
      if (k == c.end_at) cnc_reset();
      const bool done = h.get(TimerDone(15));
      h.scan();
      if (done) {
        EXPECT_FALSE(dwell()) << c.what << ": the scan that sees it done ends it";
      }
      if (!dwell()) break;
      ++scans;
    }
    EXPECT_EQ(scans, c.scans) << c.what;
    EXPECT_EQ(field("TaglioOn"), 0) << c.what;
  }
}

TEST_F(Cut, Function50LoadsTheProcessPresetsInOrder) {
  h.set(TempoSfondamento1, 1.5);
  h.set(TempoBypassArcoOkPlasma1, 2.5);
  h.set(RitardoHcsPlasma1, 3.5);
  h.set(RitardoAltezzaTaglioPlasma1, 4.5);
  h.set(TempoSfondamento2, 5.5);
  h.set(TempoBypassArcoOkPlasma2, 6.5);
  h.set(RitardoHcsPlasma2, 7.5);
  h.set(RitardoAltezzaTaglioPlasma2, 8.5);
  h.set(TempoPreriscaldoOssiPar, 9.5);
  h.set(TempoSfondamentoOssiPar, 10.5);
  h.set(TempoPostTaglioOssiPar, 11.5);
  h.set(TempoPreriscaldoAltoOssi, 12.5);
  h.set(PresetT28Ossi, 13.5);
  h.set(PresetT44Ossi, 14.5);
  machine_on(true);
  in_cycle(true);
  for (int repeat = 0; repeat < 2; ++repeat) {  // reloaded on each scan of the strobe
    h.clear_calls();
    h.function_a(50);
    h.scan();
    std::vector<std::pair<int64_t, double>> loaded;
    for (const host::Call& c : h.calls_named("lotime_kelvo")) loaded.push_back({c.i(0), c.d(1)});
    EXPECT_EQ(loaded, (std::vector<std::pair<int64_t, double>>{{17, 1.5}, {18, 2.5}, {19, 3.5}, {23, 4.5},
                                                               {20, 5.5}, {21, 6.5}, {22, 7.5}, {24, 8.5},
                                                               {25, 12.5}, {27, 11.5}, {28, 13.5}, {44, 14.5}}));
    EXPECT_EQ(h.get(TempoPreriscaldoOssi), 9.5);
    EXPECT_EQ(h.get(TempoSfondamentoOssi), 10.5);
    EXPECT_EQ(h.get(TempoPostTaglioOssi), 11.5);
  }
}

// Bit 0 of the option variables, truncated toward zero.
TEST_F(Cut, Function50CopiesTheOxyFuelOptionBits) {
  const struct {
    double value;
    bool bit;
  } cases[] = {{0.0, false}, {1.0, true}, {1.9, true}, {2.0, false}, {3.0, true},
               {-1.0, true}, {-2.5, false}, {kNaN, false}, {kInf, false}, {1e300, false}};
  machine_on(true);
  in_cycle(true);
  for (const auto& c : cases) {
    h.set(OpzionePressioneInizialeOssi, c.value);
    h.set(OpzioneConfermaAccensioneOssi, c.value);
    set("PressioneInizialeOssi", !c.bit);
    set("ConfermaAccensioneOssi", !c.bit);
    h.function_a(50);
    h.scan();
    EXPECT_EQ(field("PressioneInizialeOssi"), c.bit) << c.value;
    EXPECT_EQ(field("ConfermaAccensioneOssi"), c.bit) << c.value;
  }
}

TEST_F(Cut, EveryScanOfFunction50IsCountedAndFunction99ClearsTheCount) {
  in_cycle(false);
  h.function_a(50, 0, 3);
  h.scans(3);
  EXPECT_EQ(field("ContatoreM50"), 3.0) << "out of cycle too, on each scan of the strobe";
  in_cycle(true);
  h.function_a(50);
  h.scan();
  EXPECT_EQ(field("ContatoreM50"), 4.0);
  in_cycle(false);
  h.function_a(99);
  h.scan();
  EXPECT_EQ(field("ContatoreM50"), 0.0);
}

// The oxy-fuel override ramp, with the CNC owning the override (the host's
// CNC-key service enabled, so the screens do not own it): the host writes
// the CNC's value before every scan, and the cut control scales it in place.
struct Ramp : Cut {
  void SetUp() override {
    Plc::SetUp();
    h.set(AbilitaGestCncKey, true);
    h.set(TempoRampaOverrideOssi, 2.0);
    h.scans(2);
    set("TecnologiaAttiva", 3);
    set("TaglioOssiAttivo", 1);
    h.set(PassoOxy, uint8_t{40});  // piercing
    h.scans(3);
  }
  int override_now() { return static_cast<int>(field("OverrideAvanzamento")); }
};

TEST_F(Ramp, TheOverrideStandsDuringThePierceAndRisesOverTheRampTime) {
  EXPECT_EQ(field("OverrideDaHmi"), 0) << "the CNC owns the override";
  EXPECT_EQ(field("TempoRampaOverrideCnc"), 2.0);
  EXPECT_EQ(override_now(), 0);
  h.set(PassoOxy, uint8_t{0});
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    h.scan();
    seen.push_back(override_now());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(field("IncrementoRampaOverride"), 0.5);
  h.scans(193);
  EXPECT_EQ(override_now(), 99);
  h.scan();  // the 200th scan after the pierce
  EXPECT_EQ(override_now(), 100);
  EXPECT_EQ(field("PercentualeRampaOverride"), 100.0);
  h.overrides.feed = 80;
  h.scan();
  EXPECT_EQ(override_now(), 80);
}

TEST_F(Ramp, TheResetKeyEndsTheRampAtOnce) {
  h.set(PassoOxy, uint8_t{0});
  h.scans(20);
  EXPECT_EQ(override_now(), 10);
  reset_key();
  h.scan();
  EXPECT_EQ(override_now(), 100);
}

TEST_F(Ramp, OutsideAnOxyFuelCutTheOverrideIsLeftAlone) {
  h.set(PassoOxy, uint8_t{0});
  h.scans(20);
  set("TaglioOssiAttivo", 0);
  h.overrides.feed = 90;
  h.scans(2);
  EXPECT_EQ(override_now(), 90);
  EXPECT_EQ(field("PercentualeRampaOverride"), 10.0) << "it keeps its last value";
}

// A scan or ramp time that would stop the ramp, and a percentage left in
// memory that is not one: the axes are never held at a standstill for good,
// and the override byte never receives a negative value.
TEST_F(Ramp, BadTimesAndPercentagesNeitherHoldTheAxesNorWrapTheByte) {
  struct Case {
    const char* what;
    std::optional<double> scan_time;  // nullopt: the host's 10 ms
    double ramp_time;
    std::optional<double> percent;  // left in memory after the pierce
    double percent_after;
    int override_after;
  };
  const Case cases[] = {
      {"scan time 0", 0.0, 2.0, {}, 100, 100},
      {"negative scan time", -0.01, 2.0, {}, 100, 100},
      {"scan time not a number", kNaN, 2.0, {}, 100, 100},
      {"infinite scan time", kInf, 2.0, {}, 100, 100},
      {"endless ramp", {}, kInf, {}, 100, 100},
      {"an increment too small to move the percentage", {}, 1e300, 50.0, 100, 100},
      {"percentage not a number", {}, 2.0, kNaN, 100, 100},
      {"negative percentage", {}, 2.0, -5.0, -4.5, 0},
      {"hugely negative percentage", {}, 2.0, -1e308, 100, 100},
      {"infinite percentage", {}, 2.0, kInf, 100, 100},
      {"ramp time 0: no ramp", {}, 0.0, 30.0, 30, 100},
      {"negative ramp time: no ramp", {}, -2.0, 30.0, 30, 100},
      {"ramp time not a number: no ramp", {}, kNaN, 30.0, 30, 100},
  };
  for (const Case& c : cases) {
    h.scan_period.reported = c.scan_time;
    h.set(TempoRampaOverrideOssi, c.ramp_time);
    h.set(PassoOxy, uint8_t{40});
    h.scan();
    h.set(PassoOxy, uint8_t{0});
    if (c.percent) set("PercentualeRampaOverride", *c.percent);
    h.scan();
    EXPECT_EQ(field("PercentualeRampaOverride"), c.percent_after) << c.what;
    EXPECT_EQ(override_now(), c.override_after) << c.what;
  }
}

// Both keys of the cut control, and what keeps each from being posted.
TEST_F(Cut, TheTwoKeysArePostedOnlyAsTheCncSignalsAllow) {
  struct Case {
    const char* what;
    bool in_cycle, working;
    int16_t segnale52, modo56;
    bool ready, pending;
    int16_t cnc_key;
    int posted;  // 0: none
  };
  const Case cases[] = {
      {"idle outside a cycle", false, false, 0, 0, true, false, 0, 0x98},
      {"working", false, true, 0, 0, true, false, 0, 0},
      {"signal 0x52", false, false, 1, 0, true, false, 0, 0},
      {"mode word 0x56", false, false, 0, 1, true, false, 0, 0},
      {"keyboard not ready", false, false, 0, 0, false, false, 0, 0},
      {"a key pending", false, false, 0, 0, true, true, 0, 0},
      {"CNC key 0x94 in cycle", true, false, 0, 0, true, false, 0x94, 0x9a},
      {"CNC key 0x94, keyboard not ready", true, false, 0, 1, false, false, 0x94, 0x9a},
      {"CNC key 0x94, working", true, true, 0, 0, true, false, 0x94, 0},
      {"CNC key 0x94, signal 0x52", true, false, 1, 0, true, false, 0x94, 0},
      {"CNC key 0x94, a key pending", true, false, 0, 0, true, true, 0x94, 0},
      {"another CNC key in cycle", true, false, 0, 0, true, false, 0x95, 0},
      {"CNC key 0x94 outside a cycle", false, false, 0, 0, true, false, 0x94, 0x98},
  };
  for (const Case& c : cases) {
    no_key();
    if (c.pending) {
      set("CodiceTasto", 0x55);
      set("RichiestaTasto", 1);
    }
    in_cycle(c.in_cycle);
    h.answer("is_cnc_work", c.working);
    h.set(SegnaleCnc52, c.segnale52);
    h.set(ModoCnc56, c.modo56);
    h.keys.keyboard_ready = c.ready;
    h.set(CodiceTastoCnc, c.cnc_key);
    h.scan();
    if (c.posted) {
      EXPECT_EQ(field("RichiestaTasto"), 1) << c.what;
      EXPECT_EQ(field("CodiceTasto"), c.posted) << c.what;
    } else {
      EXPECT_EQ(field("CodiceTasto"), c.pending ? 0x55 : 0) << c.what;
    }
  }
}

// The CNC leaves its last key code in place, so key 0x9a goes again on every
// free scan while the CNC stays in cycle and idle, as key 0x98 does outside
// the cycle: every other scan, the host taking each one.
TEST_F(Cut, EachKeyRepeatsWhileItsStateLasts) {
  for (bool cycle : {false, true}) {
    in_cycle(cycle);
    if (cycle) h.cnc_key(0x94);
    h.scans(2);  // the state settles
    h.keys.taken.clear();
    h.scans(20);
    EXPECT_EQ(h.keys.taken, std::vector<uint8_t>(10, cycle ? 0x9a : 0x98)) << cycle;
  }
}

// Key 0x9a, posted again whenever RichiestaTasto is clear while the CNC
// stays idle in cycle with its key 0x94 left in CodiceTastoCnc, gives way to
// a post that waits for a free mailbox: the part-program sequence at step 20
// (later in the scan), and the axes' key 0x9b (earlier in the scan, kept out
// when the keyboard is not ready again at once after each key it takes, as
// key 0x9a does not wait for it). The repeat itself goes on.
TEST_F(Cut, Key0x9aGivesWayToThePostsThatWait) {
  struct Case {
    const char* what;
    const char* step;
    int at;
    uint8_t key;
    bool slow_keyboard;  // not ready for two scans after each key it takes
  };
  const Case cases[] = {
      {"part program", "PassoProgramma", 20, 0x98, false},
      {"part program, slow keyboard", "PassoProgramma", 20, 0x98, true},
      {"axes, slow keyboard", "PassoRichiestaMdi", 15, 0x9b, true},
  };
  machine_on(true);
  in_cycle(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.keys.taken.clear();
    size_t seen = 0;
    int busy = 0;
    auto scans = [&](int n) {
      for (int i = 0; i < n; ++i) {
        h.keys.keyboard_ready = busy == 0;
        if (busy > 0) --busy;
        h.scan();
        if (h.keys.taken.size() != seen) {
          seen = h.keys.taken.size();
          if (c.slow_keyboard) busy = 2;
        }
      }
    };
    h.cnc_key(0x94);
    scans(8);  // the repeat settles
    set(c.step, c.at);
    scans(40);
    const std::vector<uint8_t>& k = h.keys.taken;
    EXPECT_EQ(std::count(k.begin(), k.end(), c.key), 1) << "the waiting key was taken";
    EXPECT_NE(field(c.step), c.at) << "and its sequence went on";
    EXPECT_GE(std::count(k.begin(), k.end(), 0x9a), 4) << "the repeat";
  }
}

// A post that waits for a free mailbox, in a task later in the scan (the
// part-program sequence): the idle key gives it the mailbox.
TEST_F(Internal, TheIdleKeyGivesWayToAPostThatWaits) {
  auto scan = [&](bool& posted) {
    h.begin_scan();
    mailbox_new_scan();
    PLC_GestCut();
    if (!posted) posted = post_key_when_free(0xb2);
    closing_logic();
    h.end_scan();
  };
  bool posted = false;
  scan(posted);
  EXPECT_FALSE(posted) << "the idle key took the free mailbox";
  for (int i = 0; i < 3 && !posted; ++i) scan(posted);
  EXPECT_TRUE(posted);
  for (int i = 0; i < 4; ++i) scan(posted);
  EXPECT_EQ(h.keys.taken, (std::vector<uint8_t>{0x98, 0xb2, 0x98, 0x98})) << "then the idle key again";
}

TEST_F(Cut, TheWindowChoicesAreClearedByFunction50AndEncodedForTheHost) {
  struct Case {
    bool a, b;
    uint8_t function;
    bool in_cycle;
    bool a1, b1, segnale1, segnale2;
  };
  const Case cases[] = {
      {false, false, 0, false, false, false, true, false}, {true, false, 0, false, true, false, true, true},
      {false, true, 0, false, false, true, false, true},   {true, true, 0, false, true, true, true, true},
      {true, true, 50, true, false, false, true, false},   {true, false, 50, false, true, false, true, true},
      {false, true, 51, true, false, true, false, true},
  };
  machine_on(true);
  for (const Case& c : cases) {
    set("SceltaModoA", c.a);
    set("SceltaModoB", c.b);
    in_cycle(c.in_cycle);
    if (c.function) h.function_a(c.function);
    h.scan();
    EXPECT_EQ(field("SceltaModoA"), c.a1) << c.a << c.b << int{c.function};
    EXPECT_EQ(field("SceltaModoB"), c.b1) << c.a << c.b << int{c.function};
    EXPECT_EQ(field("SegnaleModoCnc1"), c.segnale1) << c.a << c.b << int{c.function};
    EXPECT_EQ(field("SegnaleModoCnc2"), c.segnale2) << c.a << c.b << int{c.function};
  }
}

// The latches of the extended codes: set by their codes, cleared by 1402, a
// CNC reset or an init scan, the clear after the sets.
TEST_F(Cut, TheExtendedCodeLatches) {
  struct Case {
    const char* what;
    bool m1400, m1401;  // before
    uint16_t code;      // 0: none
    bool reset, init;
    bool m1400_after, m1401_after;
  };
  const Case cases[] = {
      {"1400", false, false, 1400, false, false, true, false},
      {"1401", false, false, 1401, false, false, false, true},
      {"kept", true, true, 0, false, false, true, true},
      {"1402", true, true, 1402, false, false, false, false},
      {"1400 with a reset", false, false, 1400, true, false, false, false},
      {"1401 on an init scan", false, false, 1401, false, true, false, false},
      {"reset", true, true, 0, true, false, false, false},
      {"another code", true, false, 1403, false, false, true, false},
  };
  for (const Case& c : cases) {
    set("FunzioneM1400", c.m1400);
    set("FunzioneM1401", c.m1401);
    if (c.code) h.function_b(c.code);
    if (c.reset) cnc_reset();
    if (c.init) h.force(named("PrimoCiclo"), 1, 1);
    h.scan();
    EXPECT_EQ(field("FunzioneM1400"), c.m1400_after) << c.what;
    EXPECT_EQ(field("FunzioneM1401"), c.m1401_after) << c.what;
  }
}

// Event (0, 2) inhibits the height control, (0, 3) lets it go; each acts once
// and is cleared, and both in one scan leave it free. Channels of nobody's
// ((1, 2), (0, 5)) stay raised; (0, 4) is the plasma dispatcher's.
TEST_F(Cut, TheHostsEventsSwitchTheHeightControlInhibit) {
  struct Case {
    std::vector<std::pair<uint16_t, uint16_t>> raised;
    bool before, after;
  };
  const Case cases[] = {
      {{{0, 2}}, false, true},  {{{0, 3}}, true, false},         {{{0, 2}, {0, 3}}, false, false},
      {{}, true, true},         {{{1, 2}, {0, 5}}, false, false}, {{{0, 2}}, true, true},
  };
  for (const Case& c : cases) {
    set("InibisciControlloAltezza", c.before);
    for (auto [g, ch] : c.raised) h.events.raise(g, ch);
    h.clear_calls();
    h.scan();
    EXPECT_EQ(field("InibisciControlloAltezza"), c.after);
    EXPECT_FALSE(h.events.raised(0, 2));
    EXPECT_FALSE(h.events.raised(0, 3));
    size_t cleared = 0;
    for (const host::Call& call : h.calls_named("zero_out")) {
      EXPECT_TRUE(call.i(0) == 0 && (call.i(1) == 2 || call.i(1) == 3)) << call.str();
      ++cleared;
    }
    size_t ours = 0;
    for (auto [g, ch] : c.raised) ours += g == 0 && (ch == 2 || ch == 3);
    EXPECT_EQ(cleared, ours);
  }
  EXPECT_TRUE(h.events.raised(1, 2)) << "another channel is not the cut control's";
  // Raised again at once, it acts again.
  h.events.raise(0, 2);
  h.scan();
  EXPECT_EQ(field("InibisciControlloAltezza"), 1);
}

}  // namespace
