// The pump of type 3: the blink decoder of its status lamp (played by the
// host), the command, start and stop pulses, the masking windows of the
// fault input, and the readiness it gives to pumps of other types.
#include <limits>

#include "pumps.h"

namespace {

using namespace plc;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Type3 : Pumps {
  host::Pumps::Pump& pump1() { return h.pumps.pump[0]; }

  // Pump 1 of type 3, one pump; lamp phases from 0.5 s to just under 1.0 s
  // are blinks.
  void fit(double durata = 0.5, double finestra = 0.5) {
    set("DurataLampeggioPompa1", durata);
    set("FinestraLampeggioPompa1", finestra);
    start({3, 0, 0});
    put(TestaWj1Attiva, true);
  }
  void lamp(int acceso, int spento) {
    pump1().lamp = host::Pumps::Lamp{acceso, spento};
    pump1().lamp_scan = 0;
  }
  void reset_key() {
    h.cnc_key(0x9d);
    put(TastoReset, true);
    h.scan();
    put(TastoReset, false);
  }
};

// Every phase change judges the phase that has just ended against
// [0.5 s, 1.0 s): at 10 ms, phases of 50 to 99 scans are blinks. A phase
// judged outside does not clear the flag; the running phase reaching 100
// scans does.
TEST_F(Type3, TheBlinkDecoderJudgesEachEndedPhase) {
  struct Case {
    int acceso, spento;
    bool lampeggio;
  } cases[] = {{50, 50, true}, {99, 99, true},  {49, 49, false}, {100, 100, false}, {70, 30, true},
               {30, 70, true}, {49, 100, false}, {1, 0, false},  {0, 1, false}};
  fit();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.acceso) + "/" + std::to_string(c.spento));
    lamp(1, 0);
    h.run_for(1.5);
    ASSERT_FALSE(on(LampeggioPompa1));
    lamp(c.acceso, c.spento);
    h.run_for(4.0);
    EXPECT_EQ(on(LampeggioPompa1), c.lampeggio);
  }
  lamp(60, 60);
  h.run_for(2.0);
  ASSERT_TRUE(on(LampeggioPompa1));
  lamp(1, 0);  // steady on from here
  h.scan();
  EXPECT_EQ(scans_until_change(LampeggioPompa1, 200), 99);
}

// A steady lamp of 10000 scans starts its count again and stays not
// blinking.
TEST_F(Type3, ASteadyLampStartsItsCountAgainAt10000) {
  fit();
  lamp(1, 0);
  h.scans(9999);
  EXPECT_EQ(h.get(ContaAccesoPompa1), 9999);
  h.scan();
  EXPECT_EQ(h.get(ContaAccesoPompa1), 0);
  h.scan();
  EXPECT_EQ(h.get(ContaAccesoPompa1), 1);
  EXPECT_FALSE(on(LampeggioPompa1));
}

// Scan periods and durations that are not usable: a flag already set does
// not stay set for ever with the lamp steady (a 0.0 period makes the limits
// infinite; the count still ends at 10000 scans), and no blink is seen
// after. Counters written at their extremes start again.
TEST_F(Type3, BadPeriodsDurationsAndCounters) {
  struct Case {
    double periodo, durata, finestra;
  } cases[] = {{0.0, 0.5, 0.5}, {kNaN, 0.5, 0.5}, {0.01, kNaN, 0.5}, {0.01, 0.5, kNaN}, {0.01, -0.5, 0.5},
               {0.01, 0.5, -0.5}, {-0.01, 0.5, 0.5}, {0.01, 1e300, 1e300}, {1e-300, 0.5, 0.5}};
  fit();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.periodo) + " " + std::to_string(c.durata) + " " + std::to_string(c.finestra));
    h.scan_period.reported.reset();
    set("DurataLampeggioPompa1", 0.5);
    set("FinestraLampeggioPompa1", 0.5);
    lamp(60, 60);
    h.run_for(2.0);
    ASSERT_TRUE(on(LampeggioPompa1));
    h.scan_period.reported = c.periodo;
    set("DurataLampeggioPompa1", c.durata);
    set("FinestraLampeggioPompa1", c.finestra);
    lamp(1, 0);
    h.scans(10001);
    EXPECT_FALSE(on(LampeggioPompa1));
    lamp(60, 60);
    h.run_for(3.0);
    EXPECT_FALSE(on(LampeggioPompa1));
    EXPECT_GE(h.get(ContaAccesoPompa1), 0);
    EXPECT_LT(h.get(ContaAccesoPompa1), 10000);
  }
  h.scan_period.reported.reset();
  set("DurataLampeggioPompa1", 0.5);
  for (int16_t n : {int16_t{32767}, int16_t{-32768}, int16_t{-1}}) {
    lamp(1, 0);
    h.set(ContaAccesoPompa1, n);
    h.set(ContaSpentoPompa1, n);
    h.scan();
    EXPECT_GE(h.get(ContaAccesoPompa1), 0) << n;
    EXPECT_LT(h.get(ContaAccesoPompa1), 10000) << n;
  }
}

// M70 with the control off powers it with a 1.5 s command pulse; with the
// control on and the lamp lit the start pulse lasts the 1.0 s of T38 and
// opens the 3.0 s start window; the start holds the CNC until the lamp
// blinks. A CNC reset while the pump reports a fault passes through as the
// acknowledge.
TEST_F(Type3, CommandStartAndTheStartPending) {
  fit();
  pump1().control = false;
  lamp(1, 0);
  function(70);
  EXPECT_TRUE(on(ComandoPompa1));
  EXPECT_FALSE(on(ImpulsoAvvioPompa1));  // the control is off
  EXPECT_EQ(scans_until_change(ComandoPompa1, 300), 150);
  put(PompaOn, false);
  h.run_for(1.5);
  pump1().control = true;
  function(70);
  EXPECT_FALSE(on(ComandoPompa1));
  EXPECT_TRUE(on(ImpulsoAvvioPompa1));
  EXPECT_TRUE(on(FinestraAvvioPompa1));
  EXPECT_TRUE(on(Pompa1InMarcia));
  EXPECT_EQ(scans_until_change(ImpulsoAvvioPompa1, 300), 100);
  EXPECT_EQ(scans_until_change(FinestraAvvioPompa1, 400), 200);
  h.run_for(3.0);
  EXPECT_TRUE(on(AvvioPompaInCorso));  // T52 does not end it: the lamp does
  lamp(60, 60);
  EXPECT_GE(scans_until_change(AvvioPompaInCorso, 300), 60);
  EXPECT_TRUE(on(LampeggioPompa1));
  // The acknowledge.
  pump1().fault = true;
  h.set(ResetCnc, int16_t{1});
  h.scan();
  EXPECT_TRUE(on(ComandoPompa1));
  h.set(ResetCnc, int16_t{0});
  h.scan();
  EXPECT_FALSE(on(ComandoPompa1));
}

// The fault input is masked in the start window and the stop window, and
// only counts with the control on; the stop window closes at once with the
// control lost. A start pulse in the stop window closes that window whole,
// so the fault is watched again once the start window ends.
TEST_F(Type3, TheFaultOutsideTheWindows) {
  fit();
  pump1().control = true;
  lamp(60, 60);
  function(70);
  pump1().fault = true;
  h.run_for(2.9);
  EXPECT_FALSE(on(AllarmeGuastoPompa1));
  h.run_for(0.2);
  EXPECT_TRUE(on(AllarmeGuastoPompa1));
  EXPECT_FALSE(on(PompaOn));
  EXPECT_FALSE(on(FinestraArrestoPompa1));  // no stop window with a fault
  pump1().fault = false;
  reset_key();
  EXPECT_FALSE(on(AllarmeGuastoPompa1));
  // The stop window: 8.0 s from the stop pulse.
  function(70);
  h.run_for(4.0);
  function(71);
  EXPECT_TRUE(on(ImpulsoArrestoPompa1));
  EXPECT_TRUE(on(FinestraArrestoPompa1));
  pump1().fault = true;
  h.run_for(7.9);
  EXPECT_FALSE(on(AllarmeGuastoPompa1));
  h.run_for(0.2);
  EXPECT_TRUE(on(AllarmeGuastoPompa1));
  pump1().fault = false;
  reset_key();
  // The control lost closes the stop window; without the control no fault.
  function(70);
  h.run_for(4.0);
  function(71);
  pump1().control = false;
  pump1().fault = true;
  h.scan();
  EXPECT_FALSE(on(FinestraArrestoPompa1));
  h.run_for(1.0);
  EXPECT_FALSE(on(AllarmeGuastoPompa1));
  pump1().control = true;
  pump1().fault = false;
  h.run_for(2.0);
  // A start in the stop window, the lamp lit.
  lamp(1, 0);
  function(70);
  h.run_for(4.0);
  function(71);
  h.run_for(2.0);
  ASSERT_TRUE(on(FinestraArrestoPompa1));
  function(70);
  EXPECT_FALSE(on(FinestraArrestoPompa1));
  EXPECT_FALSE(h.get(TimerRun(TimerFinestraArrestoPompa1.number)));
  EXPECT_TRUE(on(FinestraAvvioPompa1));
  h.run_for(3.1);
  pump1().fault = true;
  h.scan();
  EXPECT_TRUE(on(AllarmeGuastoPompa1));
}

// A stop pulse in the start window closes that window whole too: once the
// stop window ends, the fault is watched again.
TEST_F(Type3, AStopInTheStartWindowClosesIt) {
  fit();
  pump1().control = true;
  lamp(1, 0);
  function(70);
  ASSERT_TRUE(on(FinestraAvvioPompa1));
  h.run_for(1.5);
  function(71);
  EXPECT_TRUE(on(FinestraArrestoPompa1));
  EXPECT_FALSE(on(FinestraAvvioPompa1));
  EXPECT_FALSE(h.get(TimerRun(TimerFinestraAvvioPompa1.number)));
  h.run_for(8.1);
  EXPECT_FALSE(on(FinestraArrestoPompa1));
  pump1().fault = true;
  h.scan();
  EXPECT_TRUE(on(AllarmeGuastoPompa1));
}

// Water requested while the lamp does not blink.
TEST_F(Type3, WaterWithoutABlinkingLamp) {
  fit();
  pump1().control = true;
  lamp(1, 0);
  function(70);
  put(AcquaTaglio, true);
  h.scan();
  EXPECT_TRUE(on(AcquaSenzaPompa1));
  lamp(60, 60);
  h.run_for(2.0);
  EXPECT_FALSE(on(AcquaSenzaPompa1));
}

// The readiness this task gives: a pump of type 3 is always ready with no
// alarm of type 1; so is pump 1 of type 0, and pump 2 with one pump,
// whatever its type; pump 2 of another type with two pumps is left alone.
TEST_F(Type3, ReadinessOfThePumpsItServes) {
  struct Case {
    double tipo1, tipo2, due;
    bool pronta1, pronta2;
    bool allarme1, allarme2;  // the alarm of type 1 kept (a type-1 pump's own, or a pump no section handles)
  } cases[] = {{3, 0, 0, true, true, false, false},  {3, 2, 1, true, false, false, false},
               {3, 1, 0, true, true, false, false},  {2, 3, 1, false, true, false, false},
               {1, 3, 1, false, true, true, false},  {3, 3, 2, true, false, false, true}};
  start({});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tipo1) + "/" + std::to_string(c.tipo2) + ", " + std::to_string(c.due));
    h.set(TipoPompa1, c.tipo1);
    h.set(TipoPompa2, c.tipo2);
    h.set(DuePompe, c.due);
    put(PompaPronta1, false);
    put(PompaPronta2, false);
    put(AllarmeCorsaPompa1, true);
    put(AllarmeCorsaPompa2, true);
    h.scan();
    EXPECT_EQ(on(PompaPronta1), c.pronta1);
    EXPECT_EQ(on(PompaPronta2), c.pronta2);
    EXPECT_EQ(on(AllarmeCorsaPompa1), c.allarme1);
    EXPECT_EQ(on(AllarmeCorsaPompa2), c.allarme2);
    reset_key();
  }
}

}  // namespace
