// The axis lubrication through the exports: the count of motion seconds,
// the start of a pulse, its end, and the alarms of the pressure switch.
#include <limits>

#include <gtest/gtest.h>

#include "fixture.h"
#include "host.h"
#include "shared/timers.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Lube : Plc {
  // The variant, the interval in minutes, a pulse of 0.05 s; past the init
  // scans with the machine on, the axes moving, the level present.
  void start(double tipo, double intervallo) {
    set("TipoLubrificazione", tipo);
    set("IntervalloLubrificazione", intervallo);
    set("DurataLubrificazione", 0.05);
    set("ModoCnc56", 1);
    h.scans(2);
    machine_on(true);
    h.force(named("AssiFermi"), 0);
    h.force(named("LivelloLubrificante"), 1);
    h.scan();
  }
  // Each pass forces the pulse for one scan, so a counted second costs 10 ms of scan time and the
  // timers hardly advance: 60 counted seconds are 0.6 s.
  void seconds(int n) {
    for (int i = 0; i < n; ++i) {
      h.force(named("SecondPulse"), 1, 1);
      h.scan();
    }
  }
  bool on(const char* f) { return field(f) != 0; }
  int count() { return static_cast<int>(field("ContatoreLubrificazione")); }
  // Runs the pulse to its end.
  void end_pulse() {
    // The bound of 20 scans is 0.2 s, well past the 0.05 s set by start(). With the pump already
    // off the loop does nothing, so the call also fits where a pulse may not have begun. A failed
    // assertion leaves only this helper, not the calling test.
    for (int i = 0; i < 20 && on("PompaLubrificazione"); ++i) h.scan();
    ASSERT_FALSE(on("PompaLubrificazione"));
  }
};

TEST_F(Lube, ThePumpStartsOnTheScanTheCountReaches61AndNoPressureGivesTheAlarm) {
  start(1.0, 1.0);
  set("ContatoreLubrificazione", 0);
  // The limit is the interval in minutes times 60 and has to be exceeded, so a count equal to it
  // does not start the pump yet.
  seconds(60);
  EXPECT_EQ(count(), 60);
  EXPECT_FALSE(on("PompaLubrificazione"));
  seconds(1);
  EXPECT_TRUE(on("PompaLubrificazione")) << "61 > 60";
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(on("TimerRun[TimerLubrificazione]"));
  // Three scans fit inside the pulse of about five, so the pump is still on here.
  seconds(3);
  EXPECT_EQ(count(), 0) << "no count while pumping";
  end_pulse();
  EXPECT_TRUE(on("AllarmeLubrificazione")) << "no pressure at the end of the pulse";
  h.scans(3);
  EXPECT_TRUE(on("AllarmeLubrificazione")) << "latched";
  EXPECT_NE(field("AllarmePlc"), 0);
  h.cnc_key(0x9d);  // the reset key: a new pulse
  h.scan();
  EXPECT_TRUE(on("PompaLubrificazione"));
  EXPECT_FALSE(on("AllarmeLubrificazione")) << "clear for the length of the pulse";
  // The switch closes before the pulse runs out, since the pressure is judged at its end.
  h.force(named("PressostatoLubrificazione"), 1);
  end_pulse();
  h.scan();
  EXPECT_FALSE(on("AllarmeLubrificazione")) << "the pressure came";
}

TEST_F(Lube, ThePressureSwitchStillClosedAfter30Seconds) {
  // Ten minutes put the next pulse beyond 600 counted seconds, so none comes in between. The limit
  // of 30 must be exceeded too: 31 raises the alarm.
  start(1.0, 10.0);
  h.force(named("PressostatoLubrificazione"), 1);
  set("ContatoreLubrificazione", 0);
  seconds(30);
  EXPECT_FALSE(on("AllarmePressostatoLubrificazione"));
  seconds(1);
  EXPECT_TRUE(on("AllarmePressostatoLubrificazione"));
  h.release(named("PressostatoLubrificazione"));
  set("PressostatoLubrificazione", 0);
  h.scans(2);
  EXPECT_TRUE(on("AllarmePressostatoLubrificazione")) << "latched";
  h.force(named("ResetCnc"), 1, 1);
  h.scan();
  EXPECT_FALSE(on("AllarmePressostatoLubrificazione"));
}

TEST_F(Lube, TheHostStartBitAndTheVariants) {
  struct Case {
    double tipo;
    int count;
    bool starts;
  } cases[] = {{1.0, 0, true}, {1.0, 10, true}, {2.0, 0, true}, {2.0, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tipo << " at " << c.count);
    ASSERT_EQ(h.bind(), 1);
    // 100 minutes make a limit of 6000, so neither count in the table can start the pump by
    // itself.
    start(c.tipo, 100.0);
    // A pulse begun by the switch-on has to be over, or the pump seen below could be that one.
    end_pulse();
    set("ContatoreLubrificazione", c.count);
    h.force(named("EventoTimer12"), 1, 1);
    h.scan();
    EXPECT_EQ(on("PompaLubrificazione"), c.starts);
  }
}

TEST_F(Lube, APulseAtMachineOnFromTheHostsBank) {
  set("TipoLubrificazione", 1.0);
  set("IntervalloLubrificazione", 100.0);
  set("DurataLubrificazione", 1.0);
  h.scans(2);
  h.force(named("IngressoMacchinaAccesa"), 1);
  int first = -1;
  for (int i = 0; i < 300 && first < 0; ++i) {
    h.scan();
    if (on("PompaLubrificazione")) first = i;
  }
  EXPECT_GE(first, 0) << "a pulse as timer 12 is done";
  EXPECT_TRUE(on("MacchinaAccesa"));
  // The machine-on input drops: the pulse ends on that scan, though the
  // machine still counts as on.
  h.scan();
  ASSERT_TRUE(on("PompaLubrificazione"));
  // With the done bit held the machine state outlasts its input, so the stop comes from the input
  // alone. The pulse of 1 s, about 100 scans, has not run out either.
  h.force(named("TimerDone[TimerMacchinaAccesa]"), 1);
  h.force(named("IngressoMacchinaAccesa"), 0);
  h.scan();
  EXPECT_TRUE(on("MacchinaAccesa"));
  EXPECT_FALSE(on("PompaLubrificazione"));
  EXPECT_FALSE(on("TimerRun[TimerLubrificazione]"));
}

TEST_F(Lube, OffClearsTheAlarmsAndAPulseButKeepsTheCount) {
  // An interval of 0 makes the limit 0: the first counted second starts the pump, the other falls
  // inside the pulse.
  start(1.0, 0.0);
  set("ContatoreLubrificazione", 0);
  seconds(2);
  ASSERT_TRUE(on("PompaLubrificazione"));
  set("AllarmeLubrificazione", 1);
  set("AllarmePressostatoLubrificazione", 1);
  set("LivelloLubrificanteBasso", 1);
  set("ContatoreLubrificazione", 7);
  for (double tipo : {0.0, 3.0, kNaN}) {
    set("TipoLubrificazione", tipo);
    h.scan();
    EXPECT_FALSE(on("AllarmeLubrificazione"));
    EXPECT_FALSE(on("AllarmePressostatoLubrificazione"));
    EXPECT_FALSE(on("LivelloLubrificanteBasso"));
    EXPECT_FALSE(on("PompaLubrificazione")) << "the pump is not left on";
    EXPECT_FALSE(on("TimerRun[TimerLubrificazione]"));
    EXPECT_EQ(count(), 7);
  }
}

TEST_F(Lube, TheIntervalEdges) {
  // A negative interval is taken as 0, so a count of 1 starts the pump and 0 does not; taken as
  // -300, even 0 would start it. 1092.25 minutes give 65535, the largest 16-bit count, which no
  // count can exceed.
  struct Case {
    const char* what;
    double intervallo;
    int count;  // before one counted second
    bool starts;
  } cases[] = {
      {"a negative interval counts as 0: one second first", -5, 0, true},
      {"a negative interval, nothing counted yet", -5, -1, false},
      {"the 16-bit count wraps without a start", 1092.25, 65535, false},
      {"NaN never starts", kNaN, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(h.bind(), 1);
    start(2.0, c.intervallo);
    end_pulse();
    set("ContatoreLubrificazione", c.count < 0 ? 0 : c.count);
    // A count of -1 in the table means a count of 0 and a scan without a second.
    if (c.count >= 0) seconds(1);
    else h.scan();
    EXPECT_EQ(on("PompaLubrificazione"), c.starts);
  }
}

TEST_F(Lube, TheLevelMessage) {
  start(1.0, 100.0);
  EXPECT_FALSE(on("LivelloLubrificanteBasso"));
  h.release(named("LivelloLubrificante"));
  set("LivelloLubrificante", 0);
  h.scan();
  EXPECT_TRUE(on("LivelloLubrificanteBasso"));
}

}  // namespace
