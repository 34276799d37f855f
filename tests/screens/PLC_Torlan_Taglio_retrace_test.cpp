// The retrace, program-status and handwheel windows of the machine-line
// screens (windows 16, 17 and 18), driven as the screen and the CNC drive
// them: window codes, held keys and CNC keys between scans, the retrace
// motions and the key mailbox played by the substitute host.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"
#include "internal.h"
#include "screens/screens.h"
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"

namespace {

using namespace plc;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Past the init scans with the machine on, in automatic.
struct Finestre17e18 : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
    machine_on(true);
    h.set(ModoAutomatico, int16_t{1});
    h.scans(3);
    ASSERT_TRUE(h.get(MacchinaAccesa));
  }
  // One code of a window, for one scan.
  void window_code(double c) {
    set("ComandoHmi", c);
    h.scan();
  }
  // Window 17 opened by CNC key 0xb3, armed.
  void open17() {
    h.cnc_key(0xb3);
    h.scan();
    ASSERT_EQ(field("FinestreAperte1.21"), 1);
    ASSERT_EQ(field("RetraceSchermoAttivo"), 1);
  }
  // The retrace motions asked of the host (the axes task's 0 and 1 left out).
  std::vector<int64_t> motions() {
    std::vector<int64_t> v;
    for (const host::Call& c : h.calls_named("plcrtrc"))
      if (c.i(0) >= 2) v.push_back(c.i(0));
    return v;
  }
  // The handwheel in automatic (window 18 opens on the next scan), with the
  // tool on axis 10 agreeing with the head or not.
  void handwheel(bool coherent) {
    h.set(ModoCnc56, int16_t{1});
    set("TecnologiaAsse10", coherent ? 1.0 : 0.0);
    h.scans(2);
  }
};

TEST_F(Finestre17e18, Window16IsHeldClosedAndTheBar1KeysFollowTheModes) {
  struct Case {
    int16_t automatic, mode56;
    double open;  // FinestreAperte1 written by the screen before the scan
    bool lamp30, enabled30, lamp31, enabled31;
  } cases[] = {
      {0, 0, 0.0, false, false, false, false},
      {1, 0, 0.0, false, true, false, false},
      {1, 1, 0.0, false, true, false, true},
      {0, 1, 0.0, false, false, false, false},
      // The lamps show the windows as the scan found them; window 16 never
      // stays open.
      {0, 0, (1u << 20) | (1u << 21) | (1u << 22), true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.automatic) + " " + std::to_string(c.mode56) + " " + std::to_string(c.open));
    h.set(ModoAutomatico, c.automatic);
    h.set(ModoCnc56, c.mode56);
    set("FinestreAperte1", c.open);
    set("FinestreAbilitate1", 0.0);
    h.scan();
    EXPECT_EQ(field("FinestreAperte1.20"), 0);
    EXPECT_EQ(field("FinestreAbilitate1.20"), 1);
    EXPECT_EQ(field("FinestreAbilitate1.21"), 1);
    EXPECT_EQ(field("StatoTastiBarra1.30"), c.lamp30);
    EXPECT_EQ(field("AbilitazioneTastiBarra1.30"), c.enabled30);
    EXPECT_EQ(field("StatoTastiBarra1.31"), c.lamp31);
    EXPECT_EQ(field("AbilitazioneTastiBarra1.31"), c.enabled31);
    EXPECT_EQ(field("VisibilitaTastiBarra1.30"), 1);
    EXPECT_EQ(field("VisibilitaTastiBarra1.31"), 1);
  }
}

TEST_F(Finestre17e18, Window17OpensArmedOnKeyB3InAutomaticOnly) {
  h.set(ModoAutomatico, int16_t{0});
  h.cnc_key(0xb3);
  h.scan();
  EXPECT_EQ(field("FinestreAperte1.21"), 0);
  EXPECT_EQ(field("RetraceSchermoAttivo"), 0);
  h.set(ModoAutomatico, int16_t{1});
  open17();
  h.scans(3);
  EXPECT_EQ(field("FinestreAperte1.21"), 1) << "it stays open";
  EXPECT_EQ(field("RetraceSchermoAttivo"), 1);
}

// What ends window 17 or disarms its retrace commands, from the window open
// and armed.
TEST_F(Finestre17e18, ClosingAndDisarming) {
  struct Case {
    const char* what;
    double code;
    bool working, reset_key, alarm, reset, retrace_running;
    bool open, armed;
  } cases[] = {
      {"nothing", 0, false, false, false, false, false, true, true},
      {"-1701 closes", -1701, false, false, false, false, false, false, false},
      {"-1701.5 is another code", -1701.5, false, false, false, false, false, true, true},
      {"the reset key while the CNC works closes", 0, true, true, false, false, false, false, false},
      {"the reset key while it is idle disarms", 0, false, true, false, false, false, true, false},
      {"a CNC alarm disarms", 0, false, false, true, false, false, true, false},
      {"a CNC reset outside a retrace disarms", 0, false, false, false, true, false, true, false},
      {"a CNC reset during a retrace does not", 0, false, false, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(AllarmeCnc, int16_t{0});
    h.answer("is_cnc_work", c.working ? 1 : 0);
    h.retrace.phase = c.retrace_running ? 0x10 : 0;
    open17();
    set("ComandoHmi", c.code);
    if (c.reset_key) h.cnc_key(0x9d);  // read by the keyboard task in the same scan
    if (c.alarm) h.set(AllarmeCnc, int16_t{1});
    if (c.reset) h.force(*host::find_field("ResetCnc"), 1, 1);
    h.scan();
    EXPECT_EQ(field("FinestreAperte1.21"), c.open);
    EXPECT_EQ(field("RetraceSchermoAttivo"), c.armed);
    h.scan();
    set("FinestreAperte1.21", 0);
  }
}

// -1702 and -1703, or the pulses of the push-buttons 3 and 2: a start when
// no motion runs, a stop when one does; nothing while disarmed. The
// running bits follow what the host takes.
TEST_F(Finestre17e18, RetraceCommandsStartOrStopTheMotion) {
  struct Case {
    const char* what;
    bool armed, r2, r3;
    double code;
    unsigned button;  // 2 or 3: the push-button pressed instead
    bool refuse_start, refuse_stop;
    std::vector<int64_t> motions;
    bool r2_after, r3_after;
  } cases[] = {
      {"-1702 starts motion 3", true, false, false, -1702, 0, false, false, {3}, false, true},
      {"-1703 starts motion 2", true, false, false, -1703, 0, false, false, {2}, true, false},
      {"-1702 while 2 runs stops it", true, true, false, -1702, 0, false, false, {4}, false, false},
      {"-1702 while 3 runs stops it", true, false, true, -1702, 0, false, false, {4}, false, false},
      {"-1703 while 3 runs stops it", true, false, true, -1703, 0, false, false, {4}, false, false},
      {"-1703 while 2 runs stops it", true, true, false, -1703, 0, false, false, {4}, false, false},
      {"push-button 3 as -1702", true, false, false, 0, 3, false, false, {3}, false, true},
      {"push-button 2 as -1703", true, false, false, 0, 2, false, false, {2}, true, false},
      {"push-button 2 while 3 runs", true, false, true, 0, 2, false, false, {4}, false, false},
      {"disarmed: ignored", false, false, false, -1703, 0, false, false, {}, false, false},
      {"disarmed: the push-button too", false, false, false, 0, 3, false, false, {}, false, false},
      {"disarmed: no stop either", false, true, false, -1702, 0, false, false, {}, true, false},
      {"a start the host refuses leaves none running", true, false, false, -1703, 0, true, false, {2}, false, false},
      {"so does a refused start of 3", true, false, false, -1702, 0, true, false, {3}, false, false},
      {"a stop the host refuses leaves the motion running", true, true, false, -1702, 0, false, true, {4}, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(ModoAutomatico, int16_t{1});
    h.retrace.phase = 0x2;  // phase bit 1: both push-buttons give their pulses
    h.set(RetraceAbilitato, true);
    open17();
    if (!c.armed) set("RetraceSchermoAttivo", 0);  // the window stays open
    h.set(RichiestaRetrace2, c.r2);
    h.set(RichiestaRetrace3, c.r3);
    h.on("plcrtrc", [&c](const host::Call& call) {
      const bool refused = ((call.i(0) == 2 || call.i(0) == 3) && c.refuse_start) || (call.i(0) == 4 && c.refuse_stop);
      return host::reply(refused ? -1 : 0);
    });
    h.clear_calls();
    set("ComandoHmi", c.code);
    if (c.button != 0) set("PulsantiEsterni", 1u << c.button);
    h.scan();
    set("PulsantiEsterni", 0);
    EXPECT_EQ(motions(), c.motions);
    EXPECT_EQ(h.get(RichiestaRetrace2), c.r2_after);
    EXPECT_EQ(h.get(RichiestaRetrace3), c.r3_after);
    // Clean up: nothing runs, the window closed.
    h.set(RichiestaRetrace2, false);
    h.set(RichiestaRetrace3, false);
    window_code(-1701);
  }
}

TEST_F(Finestre17e18, TheProgramStatusIsSavedOnlyWhenNoneIsAndRestoredOrForgottenOnlyWhenOneIs) {
  struct Case {
    double code;
    bool open, saved;
    bool save, restore, saved_after;
  } cases[] = {
      {-1704, true, false, true, false, false},
      {-1704, true, true, false, true, true},  // refused: the restore asked before stays
      {-1705, true, true, false, true, true},
      {-1705, true, false, true, true, false},
      {-1706, true, true, false, false, false},
      {-1706, true, false, true, true, false},
      {-1704, false, false, true, true, false},  // the window closed: nothing
      {-1706, false, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.open ? " open" : " closed") + (c.saved ? " saved" : ""));
    h.set(ModoAutomatico, int16_t{1});
    open17();
    if (!c.open) window_code(-1701);
    // Out of automatic the part-program task leaves the requests as they are.
    h.set(ModoAutomatico, int16_t{0});
    h.set(StatoProgrammaSalvato, c.saved);
    h.set(RichiestaSalvaStatoProgramma, !c.saved);
    h.set(RichiestaRipristinoStatoProgramma, true);
    window_code(c.code);
    EXPECT_EQ(h.get(RichiestaSalvaStatoProgramma), c.save);
    EXPECT_EQ(h.get(RichiestaRipristinoStatoProgramma), c.restore);
    EXPECT_EQ(h.get(StatoProgrammaSalvato), c.saved_after);
  }
}

TEST_F(Finestre17e18, Bar2KeysOfTheRetraceAndTheProgramStatus) {
  struct Case {
    const char* what;
    uint16_t phase;
    bool working, hold, enabled;
    int16_t technology, automatic;
    bool r2, r3, saved;
    uint32_t lamps, enabled_keys;  // bits 3, 4, 5, 8, 9
  } cases[] = {
      {"idle in automatic", 0x0, false, false, true, 1, 1, false, false, false, 0x000, 0x020},
      {"phase bit 1", 0x2, false, false, true, 1, 1, false, false, false, 0x000, 0x018},
      {"phase bit 1 with motion 3", 0x2, false, false, true, 1, 1, false, true, false, 0x008, 0x018},
      {"phase bit 2", 0x4, false, false, true, 1, 1, false, false, false, 0x010, 0x030},
      {"motion 2 running", 0x0, false, false, true, 1, 1, true, false, false, 0x010, 0x020},
      {"working and held", 0x0, true, true, true, 1, 1, false, false, false, 0x000, 0x028},
      {"working, not held", 0x0, true, false, true, 1, 1, false, false, false, 0x000, 0x020},
      {"retrace off", 0x6, true, true, false, 1, 1, false, false, false, 0x010, 0x000},
      {"technology 5", 0x6, true, true, true, 5, 1, false, false, false, 0x010, 0x000},
      {"a status saved", 0x0, false, false, true, 1, 1, false, false, true, 0x100, 0x300},
      {"saved, out of automatic", 0x0, false, false, true, 1, 0, false, false, true, 0x100, 0x000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.retrace.phase = c.phase;
    h.answer("is_cnc_work", c.working ? 1 : 0);
    h.set(CncInHold, c.hold);
    h.set(RetraceAbilitato, c.enabled);
    h.set(TecnologiaAttiva, c.technology);
    h.set(ModoAutomatico, c.automatic);
    h.set(StatoProgrammaSalvato, c.saved);
    h.scan();  // the axes task takes the phase and the CNC's work
    h.set(RichiestaRetrace2, c.r2);
    h.set(RichiestaRetrace3, c.r3);
    h.scan();
    const uint32_t mask = 0x338;
    EXPECT_EQ(static_cast<uint32_t>(field("StatoTastiBarra2")) & mask, c.lamps);
    EXPECT_EQ(static_cast<uint32_t>(field("AbilitazioneTastiBarra2")) & mask, c.enabled_keys);
    EXPECT_EQ(static_cast<uint32_t>(field("VisibilitaTastiBarra2")) & mask, mask);
    h.set(RichiestaRetrace2, false);
    h.set(RichiestaRetrace3, false);
  }
}

TEST_F(Finestre17e18, Window18FollowsTheHandwheelInTheFormOfTheHead) {
  EXPECT_EQ(field("FinestreAperte1.22"), 0);
  EXPECT_EQ(field("FinestreAperte2.0"), 0);
  EXPECT_EQ(field("FinestreAbilitate1.22"), 1);
  EXPECT_EQ(field("FinestreAbilitate2.0"), 1);
  set("FinestreAperte1.22", 1);  // the screen cannot keep it open
  h.scan();
  EXPECT_EQ(field("FinestreAperte1.22"), 0);
  handwheel(false);
  EXPECT_TRUE(h.get(VolantinoInAutomatico));
  EXPECT_EQ(field("FinestreAperte1.22"), 1);
  EXPECT_EQ(field("FinestreAperte2.0"), 0);
  handwheel(true);
  EXPECT_TRUE(h.get(TestaCoerente));
  EXPECT_EQ(field("FinestreAperte1.22"), 0) << "never the first form with the head coherent";
  EXPECT_EQ(field("FinestreAperte2.0"), 1);
  set("FinestreAperte2.0", 0);  // nor closed
  h.scan();
  EXPECT_EQ(field("FinestreAperte2.0"), 1);
  h.set(ModoCnc56, int16_t{0});
  h.scans(2);
  EXPECT_EQ(field("FinestreAperte1.22"), 0);
  EXPECT_EQ(field("FinestreAperte2.0"), 0);
}

// The held keys turn the two counts by the step, in either form of the
// window; with the joystick mode on, its direction bits do the same.
TEST_F(Finestre17e18, TheHeldKeysAndTheJoystickTurnTheHandwheels) {
  struct Case {
    const char* what;
    bool coherent, open;
    double key, joystick_mode;
    uint16_t directions;
    int16_t count1, count2;  // after one scan from 100 and 200
  } cases[] = {
      {"301 up the first", false, true, 301, 0, 0, 105, 200},
      {"302 down the first", false, true, 302, 0, 0, 95, 200},
      {"303 up the second", true, true, 303, 0, 0, 100, 205},
      {"304 down the second", true, true, 304, 0, 0, 100, 195},
      {"301.5 is no key", false, true, 301.5, 0, 0, 100, 200},
      {"the joystick ignored in mode 0", false, true, 0, 0, 0x0303, 100, 200},
      {"bit 0 as 301", false, true, 0, 1, 0x0001, 105, 200},
      {"bit 8 as 302", false, true, 0, 1, 0x0100, 95, 200},
      {"bit 1 as 303", false, true, 0, -2, 0x0002, 100, 205},
      {"bit 9 as 304", false, true, 0, kNaN, 0x0200, 100, 195},
      {"a key and its bit are one press", false, true, 301, 1, 0x0001, 105, 200},
      // Two presses in one scan: the second finds the counter stepped by
      // the first and waits.
      {"two presses pace each other", false, true, 301, 1, 0x0002, 105, 200},
      {"the window closed: nothing", false, false, 301, 1, 0x0303, 100, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("PassoVolantinoVirtuale", 0.005);
    if (c.open) handwheel(c.coherent);
    set("TastoPremuto", -1.0);  // let go: the repeat starts again
    h.scan();
    h.set(VolantinoVirtuale1, int16_t{100});
    h.set(VolantinoVirtuale2, int16_t{200});
    set("ModoJoystick", c.joystick_mode);
    h.set(DirezioniJoystick, c.directions);
    set("TastoPremuto", c.key);
    h.scan();
    EXPECT_EQ(h.get(VolantinoVirtuale1), c.count1);
    EXPECT_EQ(h.get(VolantinoVirtuale2), c.count2);
    h.set(DirezioniJoystick, uint16_t{0});
    h.set(ModoCnc56, int16_t{0});
    h.scans(2);
  }
}

// Held for 300 scans from a repeat of 0, a key steps on the first scan, on
// the 252nd and then on every fifth; so does a joystick bit.
TEST_F(Finestre17e18, AHeldKeyStepsOnceThenEveryFifthScanPast250) {
  std::vector<int> expected = {1};
  for (int s = 252; s <= 300; s += 5) expected.push_back(s);
  handwheel(false);
  set("PassoVolantinoVirtuale", 0.001);
  for (bool joystick : {false, true}) {
    SCOPED_TRACE(joystick ? "joystick bit 0" : "key 301");
    set("TastoPremuto", -1.0);
    h.scan();
    set("ModoJoystick", joystick ? 1.0 : 0.0);
    if (joystick) h.set(DirezioniJoystick, uint16_t{1});
    else set("TastoPremuto", 301.0);
    std::vector<int> steps;
    for (int s = 1; s <= 300; ++s) {
      const int16_t before = h.get(VolantinoVirtuale1);
      h.scan();
      if (h.get(VolantinoVirtuale1) != before) steps.push_back(s);
    }
    EXPECT_EQ(steps, expected);
    h.set(DirezioniJoystick, uint16_t{0});
  }
}

TEST_F(Finestre17e18, TheCountsWrapAndAStepThatIsNoNumberMakesNone) {
  struct Case {
    double step, key;
    int16_t before, after;
  } cases[] = {
      {0.005, 301, 32766, -32765},
      {0.005, 302, -32767, 32764},
      {70.0, 301, 0, 4464},  // 70000 counts, wrapped
      {-0.0015, 301, 10, 9},  // truncated toward zero: -1
      {kNaN, 301, 10, 10},
      {1e300, 301, 10, 10},
      {-1e300, 302, 10, 10},
  };
  handwheel(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.step) + " " + std::to_string(c.key));
    set("TastoPremuto", -1.0);
    h.scan();
    set("PassoVolantinoVirtuale", c.step);
    h.set(VolantinoVirtuale1, c.before);
    set("TastoPremuto", c.key);
    h.scan();
    EXPECT_EQ(h.get(VolantinoVirtuale1), c.after);
  }
}

// -1801 posts key 0x9b on a free mailbox; otherwise it is dropped, and not
// posted once the mailbox is free again.
TEST_F(Finestre17e18, Code1801PostsKey9BOnAFreeMailboxOnly) {
  h.set(ModoCnc56, int16_t{1});  // the cut control posts no idle key
  h.scans(2);
  window_code(-1801);
  EXPECT_EQ(h.get(CodiceTasto), 0x9b);
  h.scans(2);
  ASSERT_FALSE(h.keys.taken.empty());
  EXPECT_EQ(h.keys.taken.back(), 0x9b);

  struct Case {
    const char* what;
    bool pending, ready;
  } cases[] = {{"another key pending", true, true}, {"the keyboard not ready", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.keys.taken.clear();
    h.keys.take_delay = -1;  // a pending key is never taken
    if (c.pending) {
      h.set(CodiceTasto, uint8_t{0x94});
      h.set(RichiestaTasto, true);
    }
    h.keys.keyboard_ready = c.ready;
    window_code(-1801);
    if (c.pending) {
      EXPECT_EQ(h.get(CodiceTasto), 0x94) << "the pending key kept";
    }
    EXPECT_EQ(h.get(RichiestaTasto), c.pending);
    h.set(RichiestaTasto, false);
    h.keys.keyboard_ready = true;
    h.keys.take_delay = 0;
    h.scans(3);
    EXPECT_TRUE(h.keys.taken.empty()) << "not retried";
  }
}

// 1802 with window 18 open starts the key-0x9b sequence of the axes task,
// only from its idle step: a running sequence is not started again.
TEST_F(Finestre17e18, Code1802StartsTheKey9BSequenceFromItsIdleStepOnly) {
  struct Case {
    const char* what;
    bool open;
    double code;
    uint8_t step, after;
  } cases[] = {
      {"from idle", true, 1802, 0, 10},
      {"-1802 does nothing", true, -1802, 0, 0},
      {"the window closed", false, 1802, 0, 0},
      {"the sequence waiting for the routine", true, 1802, 30, 30},
  };
  // The CNC never answers routine A7 (the host's routines at first).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(ModoCnc56, int16_t{c.open});
    h.set(RichiestaRoutineA7, c.step == 30);
    h.scans(2);
    h.set(PassoRichiestaMdi, c.step);
    window_code(c.code);
    EXPECT_EQ(h.get(PassoRichiestaMdi), c.after);
  }
  // Started, it posts key 0x9b and asks for routine A7.
  h.set(RichiestaRoutineA7, false);
  h.set(PassoRichiestaMdi, uint8_t{0});
  h.set(ModoCnc56, int16_t{1});
  h.keys.taken.clear();
  h.scans(2);
  window_code(1802);
  h.scans(4);
  EXPECT_EQ(h.keys.taken, (std::vector<uint8_t>{0x9b}));
  EXPECT_TRUE(h.get(RichiestaRoutineA7));
}

// The step of the handwheels in counts: thousandths of the step over the
// host's divisor, truncated, low 16 bits; none without a divisor.
TEST(PassoVolantinoVirtuale, StepOverTheDivisor) {
  struct Case {
    double step;
    uint8_t divisor;
    uint16_t counts;
  } cases[] = {
      {0.005, 1, 5},       {0.0059, 1, 5},    {0.01, 4, 2},  {0.255, 255, 1},
      {-0.0015, 1, 0xffff}, {70.0, 1, 4464},  {0.005, 0, 0}, {1e300, 0, 0},
      {kNaN, 1, 0},        {1e300, 1, 0},     {-1e300, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plc::passo_volantino_virtuale(c.step, c.divisor), c.counts) << c.step << " / " << int{c.divisor};
}

}  // namespace
