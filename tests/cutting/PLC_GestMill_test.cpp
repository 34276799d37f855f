// The milling spindle through the exports: the enable and ready chain, the
// spindle on at the CNC's command and its drive enable, the host's update,
// the speeds, the routine and not-ready messages, the latched alarms, the
// coolant, the tool clamp, the CNC variables and the running time.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "fixture.h"
#include "internal.h"
#include "link/tasks.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"
#include "shared/N_XIN.h"

namespace {

using namespace plc;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A milling machine (PresenzaFresa before the init scans), the process
// permitted and the machine's other inputs present, the axes at rest and the tool clamped; the spindle drive is the
// host's model of axis 9, unfitted (powered and OK) unless a test fits it.
// The machine-on timer does not run on the init scans, so nothing of the
// spindle is enabled after them: the start goes on at once.
struct Mill : Plc {
  void start(double presenza = 1.0) {
    h.set(PresenzaFresa, presenza);
    h.scans(2);
    for (const char* input : {"ConsensoProcesso", "Ingresso7", "IngressoEsterno1"}) h.force(named(input), 1);
    h.force(named("AssiFermi"), 1);
    h.force(named("UtensileBloccato"), 1);
  }
  // The machine on, its alarm reset, the spindle ready.
  void ready() {
    start();
    machine_on(true);
    h.scan();
    cnc_reset();
    h.run_for(1.5);
    ASSERT_TRUE(on("MandrinoProntoCnc"));
    ASSERT_EQ(h.get(AllarmePlc), 0);
  }
  bool on(const char* name) { return field(name) != 0; }
  void request(bool v) { h.set(RichiestaMandrino, v); }
};

// The ready signal rises 1.0 s after the enable with the drive powered; the
// enable needs the off-delay output of the machine-on timer, so it outlasts
// the machine going off by that timer's 2.0 s.
TEST_F(Mill, TheSpindleIsReadyASecondAfterItsDriveIsPowered) {
  start();
  EXPECT_FALSE(on("AbilitaMandrino"));
  machine_on(true);
  int enabled_at = -1, ready_at = -1;
  for (int n = 0; n < 300 && ready_at < 0; ++n) {
    h.scan();
    if (enabled_at < 0 && on("AbilitaMandrino")) enabled_at = n;
    if (on("MandrinoProntoCnc")) ready_at = n;
    EXPECT_EQ(on("MandrinoPronto"), on("MandrinoProntoCnc"));
    EXPECT_EQ(on("MsgMandrinoNonPronto"), h.get(MacchinaAccesa) && !on("MandrinoPronto")) << n;
  }
  ASSERT_GE(enabled_at, 0);
  EXPECT_NEAR(ready_at - enabled_at, 100, 2);
  machine_on(false);
  h.run_for(1.9);
  EXPECT_TRUE(on("AbilitaMandrino")) << "the off-delay output lasts";
  EXPECT_FALSE(on("MsgMandrinoNonPronto")) << "the machine is off";
  h.run_for(0.2);
  EXPECT_FALSE(on("AbilitaMandrino"));
  EXPECT_FALSE(on("MandrinoProntoCnc"));
}

// What keeps the spindle from being enabled or ready, each alone on a ready
// spindle.
TEST_F(Mill, EnableAndReadyNeedThePermissionAndAPoweredDrive) {
  struct Case {
    const char* name;
    std::function<void(Mill&)> apply;
    bool abilita;
  } cases[] = {
      {"process permission message", [](Mill& m) { m.h.force(m.named("ConsensoProcesso"), 0); }, false},
      {"process permission alarm", [](Mill& m) { m.h.force(m.named("AllarmeConsensoProcesso"), 1); }, false},
      {"drive not powered", [](Mill& m) {
         m.h.drives.fit(1u << 9);
         m.h.drives.drive[9].power = false;
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.bind();
    ready();
    c.apply(*this);
    h.scans(3);
    EXPECT_EQ(on("AbilitaMandrino"), c.abilita);
    EXPECT_FALSE(on("MandrinoPronto"));
    EXPECT_FALSE(on("MandrinoProntoCnc"));
    for (const char* f : {"ConsensoProcesso", "AllarmeConsensoProcesso"}) h.release(named(f));
  }
}

// The spindle runs while the CNC commands it and is not in feed hold; bit 10
// of the axis-9 command word follows, the other bits left alone, and the
// drive timer follows that bit one scan late.
TEST_F(Mill, TheSpindleRunsAtTheCncsCommandOutsideAFeedHold) {
  ready();
  h.set(ComandoAsse9, uint16_t{0x8203});
  struct Case {
    bool richiesta, hold, uscita;
  } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false},
               {true, false, true}};
  bool before = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "request " << c.richiesta << " hold " << c.hold);
    request(c.richiesta);
    h.set(CncInHold, c.hold);
    h.scan();
    EXPECT_EQ(on("UscitaMandrino"), c.uscita);
    EXPECT_EQ(h.get(ComandoAsse9), c.uscita ? 0x8603 : 0x8203);
    EXPECT_EQ(field("TimerRun[TimerAsse9]") != 0, before);
    before = c.uscita;
  }
}

// The host updates the spindle only on a milling machine with a positive
// PresenzaFresa; a negative one runs the task all the same.
TEST_F(Mill, TheSpindleUpdateNeedsAPositivePresence) {
  for (double presenza : {1.0, 0.5, -1.0, kNaN}) {
    SCOPED_TRACE(presenza);
    h.bind();
    start(presenza);
    request(true);
    const size_t before = h.count("aggmnd");
    h.scans(3);
    EXPECT_EQ(h.count("aggmnd") - before, presenza > 0.0 ? 3u : 0u);
    EXPECT_TRUE(on("UscitaMandrino")) << "the task runs";
  }
}

// The target and the actual speed as the host reports them, the actual one
// no higher than the target, and the override-scaled actual speed; a report
// that fails leaves its variable as it was; NaN and infinities pass through
// and raise nothing.
TEST_F(Mill, TheSpeedsAsReportedCappedAndScaled) {
  struct Case {
    double target, speed;
    uint8_t override_;
    double tar, vel, vel_override;
    bool target_fails = false, speed_fails = false;
  } cases[] = {
      {1000, 1000, 120, 1000, 1000, 1200},
      {800, 1000, 100, 800, 800, 800},  // above the target: the target
      {1000, 500, 150, 1000, 500, 750},
      {1000, 500, 30, 1000, 500, 150},
      {-200, -100, 50, -200, -200, -100},
      {1000, 400, 100, 7, 7, 7, true, true},   // both fail: 7 stays
      {1000, 400, 100, 1000, 7, 7, false, true},
      {kNaN, 500, 100, kNaN, 500, 500},
      {1000, kNaN, 100, 1000, kNaN, kNaN},
      {kInf, 500, 100, kInf, 500, 500},
      {100, kInf, 100, 100, 100, 100},
      {-kInf, 500, 100, -kInf, -kInf, -kInf},
  };
  ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.target << " " << c.speed << " " << int(c.override_));
    set("VelocitaTargetMandrino", 7.0);
    set("VelocitaMandrino", 7.0);
    h.spindle.target = c.target;
    h.spindle.speed = c.speed;
    h.spindle.target_fails = c.target_fails;
    h.spindle.speed_fails = c.speed_fails;
    set("ValoreOverrideMandrino", c.override_);  // the screen's value, within its limits 30 to 150
    h.scan();
    ASSERT_EQ(h.get(OverrideMandrino), c.override_);
    for (auto [f, want] : {std::pair{"VelocitaTargetMandrino", c.tar}, std::pair{"VelocitaMandrino", c.vel},
                           std::pair{"VelocitaMandrinoOverride", c.vel_override}}) {
      SCOPED_TRACE(f);
      const double got = field(f);
      if (std::isnan(want)) EXPECT_TRUE(std::isnan(got));
      else EXPECT_EQ(got, want);
    }
    EXPECT_EQ(h.get(AllarmePlc), 0);
    EXPECT_TRUE(on("MandrinoProntoCnc"));
  }
}

// Any override byte is a percentage, 255 included (the screen limits it to
// 150 on this build, so the task is called directly).
struct MillInternal : LoadedInternal, NamedFields<MillInternal> {};
TEST_F(MillInternal, AnyOverrideByteIsAPercentage) {
  h.set(PresenzaFresa, 1.0);
  h.spindle.target = 1000.0;
  h.spindle.speed = 1000.0;
  for (uint8_t o : {uint8_t{255}, uint8_t{0}, uint8_t{1}}) {
    h.set(OverrideMandrino, o);
    PLC_GestMill();
    EXPECT_EQ(field("VelocitaMandrinoOverride"), 10.0 * o);
  }
}

// The routine message needs all five of its terms, and holds the CNC.
TEST_F(Mill, TheRoutineMessageNeedsAllItsTermsAndHoldsTheCnc) {
  struct Case {
    int16_t manuale, segnale;
    bool richiesta, spia1, spia2, bit15, msg;
  } cases[] = {
      {0, 1, true, true, false, false, true},   {0, -4, true, false, true, false, true},
      {0, 1, true, true, true, false, true},    {1, 1, true, true, false, false, false},
      {0, 0, true, true, false, false, false},  {0, 1, false, true, false, false, false},
      {0, 1, true, false, false, false, false}, {0, 1, true, true, true, true, false},
  };
  ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.manuale << c.segnale << c.richiesta << c.spia1 << c.spia2 << c.bit15);
    h.set(ModoManuale, c.manuale);
    h.set(SegnaleCnc0E, c.segnale);
    request(c.richiesta);
    h.set(SpiaRoutineFresa1, c.spia1);
    h.set(SpiaRoutineFresa2, c.spia2);
    set("SegnaleRoutineFresa15", c.bit15);
    h.scan();
    EXPECT_EQ(h.get(MsgMandrinoRoutine), c.msg);
    EXPECT_EQ(h.get(HoldPlc) != 0, c.msg);
  }
}

// The drive alarm (the drive OK missing) and the permission alarm (a spindle
// request with the permission message) latch, raise AllarmePlc and remove
// the enable and the ready signal; the reset key, a CNC reset or the machine
// off clears them once their cause has gone, and not before.
TEST_F(Mill, TheSpindleAlarmsLatchUntilAResetWithTheCauseGone) {
  struct Alarm {
    const char* name;
    const char* field;
    std::function<void(Mill&, bool)> cause;
  } alarms[] = {
      {"drive not OK", "AllarmeAzionamento9", [](Mill& m, bool on) { m.h.drives.drive[9].ok = !on; }},
      {"no process permission", "AllarmeConsensoMandrino", [](Mill& m, bool on) {
         m.h.force(m.named("ConsensoProcesso"), !on);
         m.request(on);
       }},
  };
  struct Clear {
    const char* name;
    std::function<void(Mill&)> apply;
  } clears[] = {
      {"reset key", [](Mill& m) { m.reset_key(); }},
      {"CNC reset", [](Mill& m) { m.cnc_reset(); }},
      {"machine off", [](Mill& m) {
         m.machine_on(false);
         m.h.scans(2);
       }},
  };
  for (const Alarm& a : alarms)
    for (const Clear& c : clears) {
      SCOPED_TRACE(::testing::Message() << a.name << ", " << c.name);
      h.bind();
      h.drives.fit(1u << 9);
      ready();
      a.cause(*this, true);
      h.scans(3);
      EXPECT_TRUE(on(a.field));
      EXPECT_TRUE(on("AllarmeMandrino"));
      EXPECT_NE(h.get(AllarmePlc), 0);
      EXPECT_FALSE(on("AbilitaMandrino"));
      EXPECT_FALSE(on("MandrinoProntoCnc"));
      const bool off = std::string(c.name) == "machine off";
      c.apply(*this);
      if (off) {
        EXPECT_FALSE(on(a.field)) << "not with the machine off";
        machine_on(true);
        h.scans(2);
      }
      EXPECT_TRUE(on(a.field)) << "the cause is still there";
      a.cause(*this, false);
      h.scans(3);
      EXPECT_TRUE(on(a.field)) << "latched";
      c.apply(*this);
      if (off) machine_on(true);
      h.scan();
      EXPECT_FALSE(on(a.field));
      EXPECT_FALSE(on("AllarmeMandrino"));
      cnc_reset();  // the permission message, and the alarm of the machine off
      h.run_for(1.2);
      EXPECT_TRUE(on("MandrinoProntoCnc"));
    }
}

// The clamp alarm: a request with the tool not clamped or with the unclamp
// state on.
TEST_F(Mill, ASpindleRequestWithTheToolUnclampedLatchesTheClampAlarm) {
  struct Case {
    bool bloccato, sbloccaggio, richiesta, allarme;
  } cases[] = {{true, false, true, false}, {false, false, true, true}, {true, true, true, true},
               {false, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bloccato << c.sbloccaggio << c.richiesta);
    h.bind();
    ready();
    h.force(named("UtensileBloccato"), c.bloccato);
    set("StatoBloccaggio", c.sbloccaggio);
    request(c.richiesta);
    h.scan();
    EXPECT_EQ(on("AllarmeBloccaggio"), c.allarme);
    EXPECT_EQ(h.get(AllarmePlc) != 0, c.allarme);
    request(false);
    h.force(named("UtensileBloccato"), 1);
    set("StatoBloccaggio", 0);
    h.scan();
    EXPECT_EQ(on("AllarmeBloccaggio"), c.allarme) << "latched";
    reset_key();
    EXPECT_FALSE(on("AllarmeBloccaggio"));
  }
}

// Coolant: function 8 in cycle sets the latch, function 9 in cycle clears it;
// out of cycle they do nothing; the output needs the machine on.
TEST_F(Mill, CoolantFromFunction8ToFunction9InCycle) {
  ready();
  struct Case {
    uint8_t function;
    bool in_cycle, latch;
  } cases[] = {{8, false, false}, {8, true, true}, {9, false, true}, {7, true, true}, {9, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.function) << " in cycle " << c.in_cycle);
    h.set(CicloAttivo, int16_t{c.in_cycle});
    h.function_a(c.function);
    h.scan();
    h.set(CicloAttivo, int16_t{0});
    h.scan();
    EXPECT_EQ(on("RefrigeranteOn"), c.latch);
    EXPECT_EQ(on("UscitaRefrigerante"), c.latch);
  }
  h.set(CicloAttivo, int16_t{1});
  h.function_a(8);
  h.scan();
  machine_on(false);
  h.scans(2);
  EXPECT_TRUE(on("RefrigeranteOn"));
  EXPECT_FALSE(on("UscitaRefrigerante"));
}

// The push-button toggles the clamp on its edge, once however long it is
// held, only with the machine on, no spindle request and the axes at rest;
// the outputs follow the state in every machine state.
TEST_F(Mill, ThePushButtonTogglesTheClampAtRest) {
  struct Case {
    const char* name;
    bool macchina, richiesta;
    int16_t fermi;
    bool toggles;
  } cases[] = {
      {"at rest", true, false, 1, true},
      {"spindle requested", true, true, 1, false},
      {"axes moving", true, false, 0, false},
      {"machine off", false, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.bind();
    ready();
    machine_on(c.macchina);
    request(c.richiesta);
    h.force(named("AssiFermi"), c.fermi);
    h.scans(3);
    EXPECT_EQ(on("AbilitaBloccaggio"), c.toggles);
    set("PulsanteBloccaggio", 1);
    h.scans(50);  // held
    EXPECT_EQ(on("StatoBloccaggio"), c.toggles);
    EXPECT_EQ(on("UscitaSbloccaggio"), c.toggles);
    EXPECT_EQ(on("UscitaBloccaggio"), !c.toggles);
    set("PulsanteBloccaggio", 0);
    h.scan();
    set("PulsanteBloccaggio", 1);
    h.scan();
    EXPECT_FALSE(on("StatoBloccaggio")) << "a second press toggles back";
  }
}

// The clamp state lies in the range cleared on the init scans: a restart
// clamps the tool.
TEST_F(Mill, ARestartClampsTheTool) {
  ready();
  set("PulsanteBloccaggio", 1);
  h.scan();
  ASSERT_TRUE(on("UscitaSbloccaggio"));
  h.bind();
  h.scans(2);
  EXPECT_FALSE(on("StatoBloccaggio"));
  EXPECT_TRUE(on("UscitaBloccaggio"));
  EXPECT_FALSE(on("UscitaSbloccaggio"));
}

// Three CNC variables, read on every scan into their fields and copied into
// machine variables; a read that fails leaves its field, and the copy keeps
// the last value.
TEST_F(Mill, TheCncVariablesAndTheirCopies) {
  start();
  h.vars.set_cnc(2, 4091, -70000);
  h.vars.set_cnc(4, 4089, 12.25);
  h.vars.set_cnc(4, 4090, -0.5);
  h.clear_calls();
  h.scan();
  std::vector<std::string> reads;
  for (const host::Call& c : h.calls_named("read_var"))
    if (c.i(1) >= 4089 && c.i(1) <= 4091) reads.push_back(c.str());
  EXPECT_EQ(reads, (std::vector<std::string>{"read_var(2, 4091, -1, -1, &)", "read_var(4, 4089, -1, -1, &)",
                                             "read_var(4, 4090, -1, -1, &)"}));
  EXPECT_EQ(field("VariabileCnc4091"), -70000);
  EXPECT_EQ(h.var(1120), -70000.0);
  EXPECT_EQ(h.var(1121), 12.25);
  EXPECT_EQ(h.var(1122), -0.5);
  h.vars.fail_cnc(2, 4091);
  h.vars.fail_cnc(4, 4090);
  h.vars.set_cnc(4, 4089, 3.0);
  h.set_var(1120, 1.0);
  h.set_var(1122, 1.0);
  h.scan();
  EXPECT_EQ(h.var(1120), -70000.0);
  EXPECT_EQ(h.var(1121), 3.0);
  EXPECT_EQ(h.var(1122), -0.5);
}

// The running time: one second on each second pulse with the spindle
// requested, carried into minutes and hours.
TEST_F(Mill, AnHourOfSpindleTime) {
  start();
  request(true);
  h.run_for(3600.0);
  EXPECT_EQ(field("OreMandrino"), 1);
  EXPECT_EQ(field("MinutiMandrino"), 0);
  EXPECT_EQ(field("SecondiMandrino"), 0);
  request(false);
  h.run_for(5.0);
  EXPECT_EQ(field("SecondiMandrino"), 0) << "counted only with the spindle requested";
  request(true);
  h.run_for(5.0);
  EXPECT_EQ(field("SecondiMandrino"), 5);
  h.bind();
  h.scans(2);
  EXPECT_EQ(field("OreMandrino"), 1) << "retentive";
  EXPECT_EQ(field("SecondiMandrino"), 5);
}

// One pulse over counters as the retentive memory may hold them: a byte
// above 59 is carried on the next pulse; the hours wrap past their top.
TEST_F(Mill, OnePulseCarriesWhatIsAbove59AndWrapsTheHours) {
  struct Case {
    uint8_t s, m;
    int32_t o;
    uint8_t s2, m2;
    int32_t o2;
  } cases[] = {
      {0, 0, 0, 1, 0, 0},
      {58, 7, 3, 59, 7, 3},
      {59, 7, 3, 0, 8, 3},
      {59, 59, 3, 0, 0, 4},
      {200, 10, 0, 0, 11, 0},
      {255, 59, 0, 0, 0, 1},
      {5, 75, 0, 6, 0, 1},
      {5, 255, 0, 6, 0, 1},
      {59, 59, INT32_MAX, 0, 0, INT32_MIN},
      {59, 59, -1, 0, 0, 0},
  };
  start();
  request(true);
  h.run_for(1.0);  // to the scan before a second pulse
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.s) << " " << int(c.m) << " " << c.o);
    set("SecondiMandrino", c.s);
    set("MinutiMandrino", c.m);
    set("OreMandrino", c.o);
    h.run_for(1.0);
    EXPECT_EQ(field("SecondiMandrino"), c.s2);
    EXPECT_EQ(field("MinutiMandrino"), c.m2);
    EXPECT_EQ(field("OreMandrino"), c.o2);
  }
}

}  // namespace
