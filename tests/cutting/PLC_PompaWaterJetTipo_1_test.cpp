// The pump of type 1: solenoids driven by the stroke ends of the piston that
// the host plays, the half-stroke ring and its checks, the start and run
// phases, the run latch, the pressure switch or the transducer, and the
// latched alarm inputs.
#include <limits>

#include "pumps.h"

namespace {

using namespace plc;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Type1 : Pumps {
  host::Pumps::Pump& pump1() { return h.pumps.pump[0]; }
  host::Pumps::Pump& pump2() { return h.pumps.pump[1]; }

  // Pump 1 of type 1 (with pump 2 of `tipo2` and `due` pumps), healthy
  // inputs, a piston of `corsa` scans a half-stroke, started by M70 with
  // the screens' countdown already run out: ready on the first scan.
  void avvia(int corsa, double tipo2 = 0.0, double due = 0.0) {
    start({1, tipo2, due});
    h.timers.set_preset(TimerFaseAvvioPompa1.number, 0.5);
    h.timers.set_preset(TimerIngresso5Pompa1.number, 0.3);
    h.timers.set_preset(TimerIngresso8Pompa1.number, 0.2);
    pump1().inputs = host::Pumps::kHealthy;
    pump1().stroke_scans = corsa;
    pump1().position = 0;
    put(TestaWj1Attiva, true);
    put(AvvioPompa1, true);
    h.set(RitardoAvvioPompa1, int16_t{0});
    function(70);
  }

  // Scans until the solenoids have fallen `n` times in all; false if they
  // stop falling.
  bool cadute(int n) {
    for (int limit = 100000; n > 0 && limit > 0; --limit) {
      const bool d = on(ElettrovalvolaDestraPompa1), s = on(ElettrovalvolaSinistraPompa1);
      h.scan();
      n -= (d && !on(ElettrovalvolaDestraPompa1)) + (s && !on(ElettrovalvolaSinistraPompa1));
    }
    return n <= 0;
  }
};

// The solenoids alternate with the piston: the right one from stroke end 0
// until stroke end 1, the left one for the way back, never both; both stop
// when the pump is not ready, and neither runs before it is.
TEST_F(Type1, TheSolenoidsAlternateWithThePiston) {
  avvia(30);
  EXPECT_TRUE(on(Pompa1InMarcia));
  EXPECT_TRUE(on(PompaPronta1));
  EXPECT_FALSE(on(AvvioPompa1));
  EXPECT_FALSE(on(ElettrovalvolaDestraPompa1));  // not ready yet on the scan of the start
  h.scan();
  for (int giro = 0; giro < 3; ++giro) {
    EXPECT_EQ(scans_until_change(ElettrovalvolaDestraPompa1, 100), 30);
    EXPECT_TRUE(on(ElettrovalvolaSinistraPompa1));
    EXPECT_EQ(scans_until_change(ElettrovalvolaSinistraPompa1, 100), 30);
    EXPECT_TRUE(on(ElettrovalvolaDestraPompa1));
  }
  put(PompaPronta1, false);
  h.scan();
  EXPECT_FALSE(on(ElettrovalvolaDestraPompa1));
  EXPECT_FALSE(on(ElettrovalvolaSinistraPompa1));
  EXPECT_FALSE(on(Pompa1InMarcia));
}

// The checks start with the twentieth half-stroke since the pump started
// running, on the mean of the last ten: a half-stroke of one scan records
// one scan period. The warning is strictly below 0.966183574879227 s, the
// alarm below 0.9259259259259259 s, and the alarm stops the pump. A scan
// period of 0.0 or less gives half-strokes of no time; one that is not a
// number counts as none, so the checks stop the pump rather than never
// judging the strokes.
TEST_F(Type1, TheStrokeChecksJudgeTheMeanAfterTwentyHalfStrokes) {
  struct Case {
    double periodo;
    bool avviso, allarme;
  } cases[] = {{0.97, false, false}, {0.9662, false, false}, {0.966, true, false}, {0.93, true, false},
               {0.925, true, true},  {0.5, true, true},      {0.0, true, true},    {-0.01, true, true},
               {kNaN, true, true},   {kInf, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.periodo);
    avvia(1);
    h.scan_period.reported = c.periodo;
    h.scan();
    ASSERT_TRUE(cadute(19));
    EXPECT_FALSE(on(AvvisoCorsaPompa1));
    EXPECT_FALSE(on(AllarmeCorsaPompa1));
    ASSERT_TRUE(cadute(1));
    EXPECT_EQ(on(AvvisoCorsaPompa1), c.avviso);
    EXPECT_EQ(on(AllarmeCorsaPompa1), c.allarme);
    EXPECT_EQ(on(PompaOn), !c.allarme);
    EXPECT_EQ(on(AllarmiPompa1), c.allarme);
    h.scan();
    EXPECT_EQ(on(AllarmePompa), c.allarme);
    if (c.allarme) {
      EXPECT_FALSE(on(AvvisoCorsaPompa1));  // the pump stopped
    }
    h.scan_period.reported.reset();
    h.cnc_key(0x9d);
    put(TastoReset, true);
    h.scan();
    put(TastoReset, false);
    EXPECT_FALSE(on(AllarmeCorsaPompa1));
    machine_on(false);
    h.scans(2);
  }
}

// A stop clears the ring: after a new start the checks wait for twenty
// half-strokes again.
TEST_F(Type1, EachStartBeginsAFreshCount) {
  avvia(1);
  h.scan_period.reported = 0.5;  // strokes far too short
  ASSERT_TRUE(cadute(15));
  function(71);
  h.run_for(1.5);
  function(70);
  ASSERT_TRUE(cadute(19));
  EXPECT_FALSE(on(AllarmeCorsaPompa1));
  ASSERT_TRUE(cadute(1));
  EXPECT_TRUE(on(AllarmeCorsaPompa1));
}

// The start phase for the preset of T59, then the run phase; the auxiliary
// output once the pump has run 5 s, one scan after the run latch, which
// then holds itself until machine off.
TEST_F(Type1, StartPhaseRunPhaseAndTheRunLatch) {
  avvia(40);
  EXPECT_TRUE(on(FaseAvvioPompa1));
  EXPECT_TRUE(on(MsgFaseAvvioPompa1));
  EXPECT_FALSE(on(FaseMarciaPompa1));
  EXPECT_TRUE(on(MarciaPompa1Uscita));
  EXPECT_EQ(scans_until_change(FaseAvvioPompa1, 100), 50);
  EXPECT_TRUE(on(FaseMarciaPompa1));
  EXPECT_FALSE(on(MsgFaseAvvioPompa1));
  EXPECT_EQ(scans_until_change(RegimePompa1, 1000), 500 - 50);
  EXPECT_FALSE(on(UscitaAusiliariaPompa1));
  h.scan();
  EXPECT_TRUE(on(UscitaAusiliariaPompa1));
  function(71);
  h.run_for(2);
  EXPECT_TRUE(on(RegimePompa1));
  EXPECT_FALSE(on(UscitaAusiliariaPompa1));
  EXPECT_FALSE(on(FaseMarciaPompa1));
  machine_on(false);
  h.scans(2);
  EXPECT_FALSE(on(RegimePompa1));
  EXPECT_FALSE(on(AbilitazioneUscitePompa1));
}

// Each alarm input latches its alarm after its delay, under its conditions,
// and switches the pump off; the reset key clears it once the input is
// back. A pump not available (input 9 missing, in the waterjet technology)
// raises none but input 8's.
struct Input {
  int bit;
  Bit allarme;
  int ritardo;   // scans from the input lost to the alarm (1: the next scan)
  bool fermo;    // also with the pump at standstill
  bool anche_non_disponibile;
};
void PrintTo(const Input& c, std::ostream* os) { *os << "input " << c.bit; }
struct Type1Inputs : Type1, ::testing::WithParamInterface<Input> {};

TEST_P(Type1Inputs, LatchTheirAlarms) {
  const Input& c = GetParam();
  for (bool disponibile : {true, false}) {
    SCOPED_TRACE(disponibile);
    avvia(100);  // strokes of 1.0 s: no stroke alarm
    h.run_for(5.5);  // in the run phase, with the auxiliary output
    ASSERT_TRUE(on(UscitaAusiliariaPompa1));
    if (!disponibile) pump1().inputs = host::Pumps::kHealthy & ~(1u << 9);
    h.scan();
    EXPECT_EQ(on(Pompa1NonDisponibile), !disponibile);
    *pump1().inputs &= static_cast<uint16_t>(~(1u << c.bit));
    const bool scatta = disponibile || c.anche_non_disponibile;
    if (c.ritardo > 1) {
      h.scans(c.ritardo - 1);
      EXPECT_FALSE(on(c.allarme));
    }
    h.scan();
    EXPECT_EQ(on(c.allarme), scatta);
    EXPECT_EQ(on(AllarmiPompa1), scatta);
    EXPECT_EQ(on(PompaOn), !scatta);
    *pump1().inputs |= static_cast<uint16_t>(1u << c.bit);
    h.scan();
    EXPECT_EQ(on(c.allarme), scatta);  // latched
    h.cnc_key(0x9d);
    put(TastoReset, true);
    h.scan();
    put(TastoReset, false);
    EXPECT_FALSE(on(c.allarme));
    if (c.fermo && disponibile) {
      put(PompaOn, false);
      h.run_for(1.5);
      *pump1().inputs &= static_cast<uint16_t>(~(1u << c.bit));
      h.scan();
      EXPECT_TRUE(on(c.allarme));
      pump1().inputs = host::Pumps::kHealthy;
    }
    machine_on(false);
    h.scans(2);
  }
}

INSTANTIATE_TEST_SUITE_P(Pump1, Type1Inputs,
                         ::testing::Values(Input{2, AllarmeIngresso2Pompa1, 1, false, false},
                                           Input{3, AllarmeSovrapressionePompa1, 1, false, false},
                                           Input{4, AllarmeIngresso4Pompa1, 1, false, false},
                                           Input{5, AllarmeIngresso5Pompa1, 31, false, false},
                                           Input{6, AllarmeIngresso6Pompa1, 301, false, false},
                                           Input{10, AllarmeIngresso10Pompa1, 1, true, false},
                                           Input{8, AllarmeIngresso8Pompa1, 21, false, true}));

// Both stroke ends at once latch the stroke-end alarm.
TEST_F(Type1, BothStrokeEndsAtOnce) {
  avvia(0);
  pump1().stroke_scans = 0;
  put(Ingresso0Pompa1, true);
  put(Ingresso1Pompa1, true);
  h.scan();
  EXPECT_TRUE(on(AllarmeFinecorsaPompa1));
  EXPECT_FALSE(on(PompaOn));
}

// Without a transducer the pressure switch open means the pressure reached.
TEST_F(Type1, ThePressureSwitch) {
  avvia(40);
  EXPECT_TRUE(on(PressioneRaggiuntaPompa1));
  *pump1().inputs |= 1u << 7;
  h.scan();
  EXPECT_FALSE(on(PressioneRaggiuntaPompa1));
}

// With a transducer (P = raw * 4): the start ends once the pump holds its
// working pressure, the solenoids stroking meanwhile to build it; the
// threshold with its hysteresis; over-pressure latches its alarm and the
// high-pressure message, and stops the pump.
struct Transducer : Type1 {
  void SetUp() override {
    Type1::SetUp();
    set("FondoScalaTrasduttorePompa1", 1000.0);
    set("PressioneMinTrasduttorePompa1", 0.0);
    set("PressioneMaxTrasduttorePompa1", 4000.0);
    set("SogliaPressionePompa1", 3400.0);
    set("IsteresiPressionePompa1", 200.0);
    set("PressioneLavoroPompa1", 3000.0);
    set("PressioneMassimaPompa1", 3800.0);
    set("TolleranzaPressionePompa1", 100.0);
    pump1().transducer = 0;
  }
  void raw(int16_t v) {
    pump1().transducer = v;
    h.scan();
  }
};

TEST_F(Transducer, ReadinessThresholdAndOverPressure) {
  avvia(20);
  h.set(RitardoAvvioPompa1, int16_t{5});
  h.scans(3);
  EXPECT_TRUE(on(PressioneBassaPompa1));
  EXPECT_FALSE(on(PompaPronta1));
  EXPECT_TRUE(on(AvvioPompa1));  // still starting, the countdown does not count here
  EXPECT_TRUE(on(Pompa1InMarcia));
  EXPECT_GE(scans_until_change(ElettrovalvolaDestraPompa1, 40), 1);  // stroking to build pressure
  raw(760);  // 3040: at the working pressure, not yet beyond the tolerance
  EXPECT_TRUE(on(PressioneBassaPompa1));
  raw(780);  // 3120
  EXPECT_FALSE(on(PressioneBassaPompa1));
  h.scan();
  EXPECT_TRUE(on(PompaPronta1));
  EXPECT_FALSE(on(AvvioPompa1));
  EXPECT_DOUBLE_EQ(h.get(PressionePompa1), 3120.0);
  // The threshold (3400), with its hysteresis (200).
  struct Step {
    int16_t raw;
    bool raggiunta;
  } steps[] = {{800, false}, {850, true}, {820, true}, {801, true}, {799, false}, {830, false}, {850, true}};
  for (const Step& s : steps) {
    raw(s.raw);
    EXPECT_EQ(on(PressioneRaggiuntaPompa1), s.raggiunta) << s.raw;
  }
  raw(780);
  raw(960);  // 3840
  EXPECT_TRUE(on(AllarmeSovrapressionePompa1));
  EXPECT_TRUE(on(PressioneAltaPompa1));
  EXPECT_FALSE(on(PompaOn));
  h.scan();
  EXPECT_FALSE(on(PompaPronta1));
  raw(800);  // 3200: the message holds down to 2900
  h.cnc_key(0x9d);
  put(TastoReset, true);
  raw(800);
  put(TastoReset, false);
  EXPECT_FALSE(on(AllarmeSovrapressionePompa1));
  EXPECT_TRUE(on(PressioneAltaPompa1));
  raw(720);  // 2880
  EXPECT_FALSE(on(PressioneAltaPompa1));
}

// After a completed start, a dip below the working pressure (a head opening
// its water) shows the low-pressure message and takes readiness away, but the
// pump runs and strokes on while PompaOn lasts, and is ready again once the
// pressure is back; PompaOn never stays set over a pump that has stopped.
// (The solenoids used to drop with readiness, and nothing brought the
// pressure back.) The same for a pump started by M70 alone, ready at
// standstill, and for pump 2 with two pumps.
TEST_F(Transducer, ADipAfterACompletedStartKeepsThePumpStroking) {
  struct Fields {
    Bit in_marcia, pronta, avvio, bassa, destra;
  };
  const Fields kPump1{Pompa1InMarcia, PompaPronta1, AvvioPompa1, PressioneBassaPompa1, ElettrovalvolaDestraPompa1};
  const Fields kPump2{Pompa2InMarcia, PompaPronta2, AvvioPompa2, PressioneBassaPompa2, ElettrovalvolaDestraPompa2};
  const struct {
    const char* what;
    int pump;
    bool screens;  // started by the screens (AvvioPompa1/2) with M70, or by M70 alone
  } cases[] = {{"pump 1, screens and M70", 1, true}, {"pump 1, M70 alone", 1, false}, {"pump 2", 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    h.bind();
    const Fields& f = c.pump == 1 ? kPump1 : kPump2;
    host::Pumps::Pump& pump = h.pumps.pump[c.pump - 1];
    if (c.pump == 1) {
      avvia(20);
      if (!c.screens) put(AvvioPompa1, false);
    } else {
      start({1, 1, 1});
      for (const char* v : {"FondoScala", "PressioneMin", "PressioneMax"})
        set(std::string(v) + "TrasduttorePompa2", field(std::string(v) + "TrasduttorePompa1"));
      for (const char* v : {"SogliaPressione", "IsteresiPressione", "PressioneLavoro", "PressioneMassima",
                            "TolleranzaPressione"})
        set(std::string(v) + "Pompa2", field(std::string(v) + "Pompa1"));
      set("FondoScalaTrasduttorePompa1", 0.0);
      pump1().inputs = pump2().inputs = host::Pumps::kHealthy;
      pump2().stroke_scans = 20;
      pump2().position = 0;
      put(TestaWj1Attiva, true);
      put(TestaWj2Attiva, true);
      put(PompaPronta1, true);
      put(AvvioPompa2, true);
      h.set(RitardoAvvioPompa2, int16_t{5});
      function(70);
      h.run_for(1.1);  // pump 2 starts once T38 is done
    }
    pump.transducer = 0;
    h.scans(3);
    ASSERT_TRUE(on(f.in_marcia));
    pump.transducer = 780;  // 3120 bar: beyond the working pressure and its tolerance
    h.scans(3);
    ASSERT_TRUE(on(f.pronta));
    ASSERT_FALSE(on(f.avvio)) << "the start has completed";
    pump.transducer = 700;  // 2800 bar: a dip
    h.scans(3);
    EXPECT_TRUE(on(f.bassa));
    EXPECT_FALSE(on(f.pronta));
    EXPECT_TRUE(on(f.in_marcia)) << "it runs on";
    EXPECT_GE(scans_until_change(f.destra, 40), 1) << "and strokes to bring the pressure back";
    EXPECT_GE(scans_until_change(f.destra, 40), 1);
    EXPECT_TRUE(on(PompaOn));
    pump.transducer = 790;  // 3160 bar
    h.scans(3);
    EXPECT_FALSE(on(f.bassa));
    EXPECT_TRUE(on(f.pronta));
    EXPECT_TRUE(on(f.in_marcia));
    // M71 ends it: the pump stops and does not run on.
    pump.transducer = 700;
    function(71);
    h.scans(3);
    EXPECT_FALSE(on(PompaOn));
    EXPECT_FALSE(on(f.in_marcia));
    EXPECT_FALSE(on(f.destra));
  }
}

// A scale or a threshold that is not a number, or raw values at their
// extremes: defined results; a pressure that is not a number reads as low.
TEST_F(Transducer, BadScalesAndExtremes) {
  struct Case {
    double fondo, lavoro;
    int16_t raw;
    bool bassa;
  } cases[] = {{kNaN, 3000, 800, true},     {1000, kNaN, 800, true},    {kInf, 3000, 800, true},
               {-1000, 3000, 800, true},    {1000, 3000, 32767, false}, {1000, 3000, -32768, true},
               {1e-300, 3000, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fondo);
    avvia(20);
    set("FondoScalaTrasduttorePompa1", c.fondo);
    set("PressioneLavoroPompa1", c.lavoro);
    set("PressioneMassimaPompa1", kInf);
    raw(c.raw);
    EXPECT_EQ(on(PressioneBassaPompa1), c.bassa);
    h.scan();
    EXPECT_EQ(on(PompaPronta1), !c.bassa);
    machine_on(false);
    h.scans(2);
  }
}

// Pump 2 runs its own section with two pumps: its start pulse follows T38,
// its input 10 raises its alarm only while it runs, its input 8 delay runs
// without the auxiliary output.
TEST_F(Type1, Pump2WithItsDifferences) {
  start({1, 1, 1});
  h.timers.set_preset(TimerIngresso8Pompa2.number, 0.2);
  pump1().inputs = host::Pumps::kHealthy;
  pump2().inputs = static_cast<uint16_t>(host::Pumps::kHealthy & ~(1u << 10));
  h.scan();
  EXPECT_FALSE(on(AllarmeIngresso10Pompa2));  // at standstill
  pump2().inputs = host::Pumps::kHealthy;
  pump2().stroke_scans = 20;
  put(TestaWj1Attiva, true);
  put(TestaWj2Attiva, true);
  put(PompaPronta1, true);
  put(PompaPronta2, true);
  function(70);
  EXPECT_TRUE(on(ImpulsoAvvioPompa1));
  EXPECT_FALSE(on(ImpulsoAvvioPompa2));
  EXPECT_FALSE(on(Pompa2InMarcia));
  h.run_for(1.0);
  EXPECT_TRUE(on(ImpulsoAvvioPompa2));
  EXPECT_TRUE(on(Pompa2InMarcia));
  EXPECT_GE(scans_until_change(ElettrovalvolaDestraPompa2, 30), 1);
  pump2().inputs = static_cast<uint16_t>(host::Pumps::kHealthy & ~(1u << 8));
  h.scans(20);
  EXPECT_FALSE(on(UscitaAusiliariaPompa2));
  EXPECT_FALSE(on(AllarmeIngresso8Pompa2));
  h.scan();
  EXPECT_TRUE(on(AllarmeIngresso8Pompa2));
  EXPECT_TRUE(on(AllarmiPompa2));
  EXPECT_FALSE(on(AllarmiPompa1));
  EXPECT_FALSE(on(PompaOn));
}

}  // namespace
