// The waterjet head process of type 2: the timed start and stop orders of
// the three process actions, driven by a cut (TaglioOn with technology 4),
// and the rules that force the process bits off.
#include <cmath>
#include <limits>
#include <string>

#include "cutting/pumps.h"

using namespace plc;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A type-2 machine with one pump on, head 1 active, the CNC moving in
// cycle; start delays of 30, 20 and 10 ms, stop delays of 40, 0 and 20 ms.
struct Type2 : Pumps {
  void SetUp() override {
    Pumps::SetUp();
    Fitting f;
    f.waterjet = 2.0;
    start(f);
    h.force(named("StatoPompa1"), 1);
    h.function_a(70);
    h.scan();
    put(TestaWj1Attiva, true);
    // The delays in milliseconds: the screens reload the six presets from
    // them on every scan with technology 4 and type 2.
    const double avvio[] = {30, 20, 10}, arresto[] = {40, 0, 20};
    const Double va[] = {RitardoAvvio1Wj, RitardoAvvio2Wj, RitardoAvvio3Wj};
    const Double vb[] = {RitardoArresto1Wj, RitardoArresto2Wj, RitardoArresto3Wj};
    for (int k = 0; k < 3; ++k) {
      h.set(va[k], avvio[k]);
      h.set(vb[k], arresto[k]);
    }
    cnc_moving(true);  // in cycle, automatic: the axes task lets the cut run
    h.scan();
  }
  bool running(Timer t) { return h.get(TimerRun(t.number)); }
  void cut(bool on) {
    h.function_a(on ? 50 : 51);
    h.scan();
  }
  // The three process bits: second medium, water, high pressure.
  std::string bits() {
    return std::string{on(SecondoMezzoOn) ? 'S' : '-', on(AcquaTaglio) ? 'W' : '-', on(AltaPressione) ? 'P' : '-'};
  }
  // The scans on which the process bits change, from now, as "scan:bits".
  std::string changes(int scans) {
    std::string out, last = bits();
    for (int n = 1; n <= scans; ++n) {
      h.scan();
      if (bits() != last) out += std::to_string(n) + ":" + bits() + " ";
      last = bits();
    }
    return out;
  }
};

}  // namespace

// The six orders each way: the first action on the scan of the cut's edge,
// the second after the first delay (30 ms, 40 ms), the third after the
// second (20 ms; a delay of 0 still a scan later).
TEST_F(Type2, TheSixOrders) {
  struct Case {
    double ordine;
    const char* avvio;    // after the start, from "---"
    const char* arresto;  // after the end, from "SWP"
  } cases[] = {
      {1, "0:S-- 3:SW- 5:SWP ", "0:-WP 4:--P 5:--- "},
      {2, "0:S-- 3:S-P 5:SWP ", "0:-WP 4:-W- 5:--- "},
      {3, "0:-W- 3:SW- 5:SWP ", "0:S-P 4:--P 5:--- "},
      {4, "0:-W- 3:-WP 5:SWP ", "0:S-P 4:S-- 5:--- "},
      {5, "0:--P 3:S-P 5:SWP ", "0:SW- 4:-W- 5:--- "},
      {6, "0:--P 3:-WP 5:SWP ", "0:SW- 4:S-- 5:--- "},
      {6.9, "0:--P 3:-WP 5:SWP ", "0:SW- 4:S-- 5:--- "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ordine);
    h.set(SequenzaAvvioWj, c.ordine);
    h.set(SequenzaArrestoWj, c.ordine);
    h.scan();
    cut(true);
    std::string avvio = "0:" + bits() + " ";
    avvio += changes(12);
    EXPECT_EQ(avvio, c.avvio);
    EXPECT_EQ(h.get(PassoAvvioWj), 0);
    EXPECT_FALSE(on(SequenzaWjInCorso));
    cut(false);
    std::string arresto = "0:" + bits() + " ";
    arresto += changes(12);
    EXPECT_EQ(arresto, c.arresto);
    EXPECT_EQ(h.get(PassoStopWj), 0);
  }
}

// The steps of the start order, the CNC held while it runs; the run bits of
// its timers stay set until its end.
TEST_F(Type2, TheStartOrderHoldsTheCnc) {
  h.set(SequenzaAvvioWj, 1.0);
  cut(true);
  EXPECT_EQ(h.get(PassoAvvioWj), 10);
  EXPECT_TRUE(on(SequenzaWjInCorso));
  EXPECT_FALSE(on(ConsensoCnc));
  h.scans(3);
  EXPECT_EQ(h.get(PassoAvvioWj), 20) << "after 30 ms";
  EXPECT_TRUE(running(TimerRitardoAvvio1));
  h.scans(2);
  EXPECT_EQ(h.get(PassoAvvioWj), 30) << "after 20 ms more";
  EXPECT_TRUE(running(TimerRitardoAvvio1) && running(TimerRitardoAvvio2) && running(TimerRitardoAvvio3));
  EXPECT_TRUE(on(SequenzaWjInCorso));
  h.scan();
  EXPECT_EQ(h.get(PassoAvvioWj), 0) << "after 10 ms more";
  EXPECT_FALSE(on(SequenzaWjInCorso));
  EXPECT_FALSE(running(TimerRitardoAvvio1) || running(TimerRitardoAvvio2) || running(TimerRitardoAvvio3));
  EXPECT_TRUE(on(AcquaTesta1));
  EXPECT_TRUE(on(AltaPressionePompa1));
}

// An order variable outside 1 to 6 runs no order; the whole truncated value
// selects, not its low 16 bits.
TEST_F(Type2, NoOrderOutsideOneToSix) {
  for (double v : {0.0, 7.0, -1.0, 65537.0, kNaN, 1e300}) {
    SCOPED_TRACE(v);
    h.set(SequenzaAvvioWj, v);
    h.set(SequenzaArrestoWj, v);
    cut(true);
    h.run_for(0.2);
    EXPECT_EQ(bits(), "---");
    EXPECT_EQ(h.get(PassoAvvioWj), 0);
    EXPECT_FALSE(on(SequenzaWjInCorso));
    h.set(AcquaTaglio, true);
    cut(false);
    h.run_for(0.2);
    EXPECT_TRUE(on(AcquaTaglio)) << "no stop order either";
    h.set(AcquaTaglio, false);
  }
}

// What forces the process bits off and what abandons the orders: a step
// that no order has waits for a reset or the machine off.
TEST_F(Type2, ForcedOffAndAbandoned) {
  struct Case {
    const char* what;
    int causa;  // 0 M2 in cycle, 1 reset, 2 reset in a retrace, 3 pump off, 4 a cut's end
    const char* bits;
    bool passi_azzerati;
  } cases[] = {
      {"program end", 0, "---", false},
      {"a reset", 1, "---", true},
      {"a reset in a retrace", 2, "SWP", true},
      {"the pump off", 3, "--P", false},
      {"a cut's end, no stop order", 4, "SWP", false},
  };
  h.set(SequenzaArrestoWj, 0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(SecondoMezzoOn, true);
    h.set(AcquaTaglio, true);
    h.set(AltaPressione, true);
    h.set(PassoAvvioWj, int16_t{15});  // no such step
    h.set(PassoStopWj, int16_t{20});
    h.set(SequenzaAvvioWj, 1.0);
    h.scans(3);
    EXPECT_EQ(h.get(PassoAvvioWj), 15) << "waits";
    switch (c.causa) {
      case 0: h.function_a(2); break;
      case 1: h.force(named("ResetCnc"), 1, 1); break;
      case 2:
        h.retrace.phase = 0x10;  // a retrace under way
        h.force(named("ResetCnc"), 1, 1);
        break;
      case 3:
        h.function_a(71);
        for (int n = 0; n < 500 && on(PompaOn); ++n) h.scan();
        break;
      default: cut(true); cut(false); break;
    }
    h.scan();
    EXPECT_EQ(bits(), c.bits);
    EXPECT_EQ(h.get(PassoAvvioWj) == 0, c.passi_azzerati);
    h.retrace.phase = 0;
    if (c.causa == 3) {
      EXPECT_TRUE(on(AltaPressionePompa1)) << "high pressure needs no pump";
      h.function_a(70);
      h.scan();
    }
    h.force(named("ResetCnc"), 1, 1);
    h.scan();
    EXPECT_EQ(h.get(PassoAvvioWj), 0);
    EXPECT_EQ(h.get(PassoStopWj), 0);
    h.set(AltaPressione, false);
  }
}

// The machine off abandons both orders; high pressure is retentive and
// stays.
TEST_F(Type2, TheMachineOffAbandonsTheOrders) {
  h.set(SequenzaAvvioWj, 5.0);
  cut(true);
  ASSERT_EQ(h.get(PassoAvvioWj), 10);
  machine_on(false);
  h.scans(2);
  EXPECT_EQ(h.get(PassoAvvioWj), 0);
  EXPECT_FALSE(on(SequenzaWjInCorso));
  EXPECT_FALSE(running(TimerRitardoAvvio1));
  EXPECT_TRUE(on(AltaPressione));
}

// High pressure on the pumps, and head water only with its pump confirmed
// running.
TEST_F(Type2, HighPressureAndWaterOutputs) {
  expect_high_pressure({
      {0.0, true, false, true, false},  {0.0, false, true, true, false}, {0.0, false, false, false, false},
      {1.0, true, false, true, false},  {1.0, false, true, false, true}, {1.0, true, true, true, true},
      {2.0, false, true, false, false},
  });
  h.set(DuePompe, 0.0);
  put(TestaWj1Attiva, true);
  put(TestaWj2Attiva, false);
  h.set(AcquaTaglio, true);
  h.scan();
  EXPECT_TRUE(on(AcquaTesta1));
  h.force(named("StatoPompa1"), 0);
  h.scans(2);
  EXPECT_TRUE(on(AcquaSenzaPompa1));
  EXPECT_FALSE(on(AcquaTesta1)) << "the pump not confirmed";
  EXPECT_TRUE(on(AcquaTaglio));
}

// A cut of one scan: both orders start and finish on their own.
TEST_F(Type2, ACutOfOneScanRunsBothOrders) {
  h.set(SequenzaAvvioWj, 3.0);
  h.set(SequenzaArrestoWj, 1.0);
  cut(true);
  EXPECT_EQ(bits(), "-W-");
  cut(false);
  EXPECT_EQ(h.get(PassoAvvioWj), 10);
  EXPECT_EQ(h.get(PassoStopWj), 10);
  EXPECT_EQ(bits(), "-W-") << "the stop order's first action: the medium off";
  h.run_for(0.2);
  EXPECT_EQ(h.get(PassoAvvioWj), 0);
  EXPECT_EQ(h.get(PassoStopWj), 0);
  EXPECT_FALSE(on(SequenzaWjInCorso));
}
