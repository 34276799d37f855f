// The sections of pumps 1 and 2 of types 0 and 2: start and stop pulses,
// running outputs, readiness, water without a running pump, the fault latch,
// and the alarms of type 1 that do not belong to these types.
#include <limits>
#include <ostream>

#include "pumps.h"

namespace {

using namespace plc;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The scans on which a bit is set, counted from the scan of an auxiliary
// function (scan 0) over a window of scans.
struct Span {
  int first = -1, count = 0;
  bool operator==(const Span&) const = default;
};
void PrintTo(const Span& s, std::ostream* os) { *os << "{first " << s.first << ", " << s.count << " scans}"; }

struct Spans {
  Span a, b;
};
Spans record(Pumps& p, uint8_t function, Bit a, Bit b, int window) {
  Spans s;
  p.function(function);
  for (int n = 0; n < window; ++n) {
    if (n > 0) p.h.scan();
    for (auto [bit, span] : {std::pair{a, &s.a}, std::pair{b, &s.b}})
      if (p.on(bit)) {
        if (span->first < 0) span->first = n;
        ++span->count;
      }
  }
  return s;
}

// Start pulses after M70 and stop pulses after M71, of both pumps: pump 1
// for the 1 s of T38; pump 2 for the 1 s of T50, which starts once T38 is
// done; the stop pulses of both while the off-delay output of T38 lasts.
// Pump 1 serves with one pump or with head 1 active; pump 2 has its section
// only with DuePompe exactly 1.0, and serves head 2.
struct Pulses {
  const char* name;
  double tipo1, tipo2, due_pompe;
  bool testa1, testa2;
  bool pompa1, pompa2;  // the pump gets its pulses
};
void PrintTo(const Pulses& c, std::ostream* os) { *os << c.name; }

struct PumpPulses : Pumps, ::testing::WithParamInterface<Pulses> {};

TEST_P(PumpPulses, FollowM70AndM71) {
  const Pulses& c = GetParam();
  start({c.tipo1, c.tipo2, c.due_pompe});
  put(TestaWj1Attiva, c.testa1);
  put(TestaWj2Attiva, c.testa2);
  put(PompaPronta1, true);  // a pump of type 1 runs once ready, with healthy inputs
  put(PompaPronta2, true);
  h.pumps.pump[0].inputs = h.pumps.pump[1].inputs = host::Pumps::kHealthy;
  const Span none, pulse1{0, 100}, pulse2{100, 100};
  const Spans avvio = record(*this, 70, ImpulsoAvvioPompa1, ImpulsoAvvioPompa2, 400);
  EXPECT_EQ(avvio.a, c.pompa1 ? pulse1 : none);
  EXPECT_EQ(avvio.b, c.pompa2 ? pulse2 : none);
  EXPECT_EQ(on(Pompa1InMarcia), c.pompa1);
  EXPECT_EQ(on(Pompa2InMarcia), c.pompa2);
  const Spans arresto = record(*this, 71, ImpulsoArrestoPompa1, ImpulsoArrestoPompa2, 200);
  EXPECT_EQ(arresto.a, c.pompa1 ? pulse1 : none);
  EXPECT_EQ(arresto.b, c.pompa2 ? pulse1 : none);
  EXPECT_FALSE(on(Pompa1InMarcia));
  EXPECT_FALSE(on(Pompa2InMarcia));
}

INSTANTIATE_TEST_SUITE_P(
    Fittings, PumpPulses,
    ::testing::Values(Pulses{"one_pump_no_head", 0, 0, 0, false, false, true, false},
                      Pulses{"two_pumps_both_heads", 0, 0, 1, true, true, true, true},
                      Pulses{"two_pumps_head1", 0, 2, 1, true, false, true, false},
                      Pulses{"two_pumps_head2", 0, 0, 1, false, true, false, true},
                      Pulses{"DuePompe_2", 0, 0, 2, true, true, true, false},
                      Pulses{"DuePompe_NaN_head2", 0, 0, kNaN, false, true, false, false},
                      Pulses{"pump1_of_type1", 1, 0, 1, true, true, true, true},
                      Pulses{"pump2_of_type1", 0, 1, 1, true, true, true, true},
                      Pulses{"pump2_of_type1_head1", 0, 1, 1, true, false, true, false}),
    [](const ::testing::TestParamInfo<Pulses>& i) { return std::string(i.param.name); });

// Type 0 is ready on every scan, with no alarm of its own.
TEST_F(Pumps, APumpOfType0IsAlwaysReady) {
  start({0, 0, 1});
  put(PompaPronta1, false);
  put(PompaPronta2, false);
  put(AllarmiPompa1, true);
  put(AllarmiPompa2, true);
  machine_on(false);
  h.scan();
  EXPECT_TRUE(on(PompaPronta1));
  EXPECT_TRUE(on(PompaPronta2));
  EXPECT_FALSE(on(AllarmiPompa1));
  EXPECT_FALSE(on(AllarmiPompa2));
}

// Type 2: the screens start a pump (AvvioPompaN, PompaOn) and count its
// start delay down; the pump is ready once the countdown is below 1, and
// stays ready until the machine switches off. While it starts, its auxiliary
// output is on.
TEST_F(Pumps, APumpOfType2IsReadyWhenItsCountdownHasRunOut) {
  start({2, 2, 1});
  put(TestaWj1Attiva, true);
  put(TestaWj2Attiva, true);
  EXPECT_TRUE(on(AbilitazioneUscitePompa1));
  EXPECT_TRUE(on(AbilitazioneUscitePompa2));
  h.set(RitardoAvvioPompa1, int16_t{3});
  h.set(RitardoAvvioPompa2, int16_t{3});
  put(AvvioPompa1, true);
  put(AvvioPompa2, true);
  put(PompaOn, true);
  h.run_for(1.5);  // pump 2 runs once T50 runs
  for (const auto& [running, aux, ready] : {std::tuple{Pompa1InMarcia, UscitaAusiliariaPompa1, PompaPronta1},
                                            std::tuple{Pompa2InMarcia, UscitaAusiliariaPompa2, PompaPronta2}}) {
    EXPECT_TRUE(on(running));
    EXPECT_TRUE(on(aux));
    EXPECT_FALSE(on(ready));
  }
  const struct {
    int16_t countdown;
    bool ready;
  } steps[] = {{2, false}, {1, false}, {0, true}};
  for (const auto& s : steps) {
    h.set(RitardoAvvioPompa1, s.countdown);
    h.scan();
    EXPECT_EQ(on(PompaPronta1), s.ready) << s.countdown;
    EXPECT_EQ(on(AvvioPompa1), !s.ready) << s.countdown;
  }
  h.set(RitardoAvvioPompa2, int16_t{-7});  // the screens may count below 0
  h.scan();
  EXPECT_TRUE(on(PompaPronta2));
  EXPECT_FALSE(on(AvvioPompa2));
  h.scan();
  EXPECT_FALSE(on(UscitaAusiliariaPompa1));
  EXPECT_FALSE(on(UscitaAusiliariaPompa2));
  EXPECT_TRUE(on(Pompa1InMarcia)) << "ready, no longer starting";
  EXPECT_TRUE(on(Pompa2InMarcia));

  put(PompaOn, false);
  h.run_for(2.0);
  EXPECT_TRUE(on(PompaPronta1)) << "ready until the machine switches off";
  EXPECT_TRUE(on(PompaPronta2));
  machine_on(false);
  h.scan();
  EXPECT_FALSE(on(PompaPronta1));
  EXPECT_FALSE(on(PompaPronta2));
  EXPECT_FALSE(on(AbilitazioneUscitePompa1));
  EXPECT_FALSE(on(AbilitazioneUscitePompa2));
}

// A start with the pumps off: pump 1 only ends its start; pump 2 with its
// countdown run out becomes ready even so.
TEST_F(Pumps, AType2StartWithThePumpsOff) {
  struct Case {
    int16_t countdown;
    bool ready1, ready2;
  } cases[] = {{5, false, false}, {0, false, true}, {-1, false, true}};
  start({2, 2, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.countdown);
    h.set(RitardoAvvioPompa1, c.countdown);
    h.set(RitardoAvvioPompa2, c.countdown);
    put(AvvioPompa1, true);
    put(AvvioPompa2, true);
    h.scan();
    EXPECT_FALSE(on(AvvioPompa1));
    EXPECT_FALSE(on(AvvioPompa2));
    EXPECT_EQ(on(PompaPronta1), c.ready1);
    EXPECT_EQ(on(PompaPronta2), c.ready2);
  }
}

// Water requested (the cut or the water on) for a head that a pump feeds,
// while that pump does not report running with its status input.
TEST_F(Pumps, WaterWithoutARunningPumpGivesItsMessage) {
  struct Case {
    const char* what;
    bool taglio, acqua, testa1, testa2;
    double due;
    bool stato1, stato2, pompa_on;
    bool senza1, senza2;
  } cases[] = {
      {"no water", false, false, true, true, 1, false, false, true, false, false},
      {"cut, pump 1 not confirmed", true, false, true, false, 0, false, false, true, true, false},
      {"water, pump 1 confirmed", false, true, true, false, 0, true, false, true, false, false},
      {"cut, pump 1 confirmed but off", true, false, true, false, 0, true, false, false, true, false},
      {"head 2 on the one pump", false, true, false, true, 0, false, false, true, true, false},
      {"head 2 on the one pump, confirmed", false, true, false, true, 0, true, false, true, false, false},
      {"head 2 on pump 2", false, true, false, true, 1, true, false, true, false, true},
      {"head 2 on pump 2, confirmed", false, true, false, true, 1, false, true, true, false, false},
      {"head 2 on pump 2, confirmed but off", true, false, false, true, 1, false, true, false, false, true},
      {"no pump 2 section", false, true, false, true, 2, false, false, true, false, false},
  };
  start({});
  cnc_moving(true);  // the cut runs in automatic
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(DuePompe, c.due);
    put(TestaWj1Attiva, c.testa1);
    put(TestaWj2Attiva, c.testa2);
    put(StatoPompa1, c.stato1);
    put(StatoPompa2, c.stato2);
    if (c.pompa_on) function(70);
    put(TaglioOn, c.taglio);  // with technology 4: the waterjet cuts
    put(AcquaTaglio, c.acqua);
    h.run_for(1.1);  // pump 2 runs once T50 runs
    EXPECT_EQ(on(AcquaSenzaPompa1), c.senza1);
    EXPECT_EQ(on(AcquaSenzaPompa2), c.senza2);
    machine_on(false);
    h.scan();
    EXPECT_FALSE(on(AcquaSenzaPompa1)) << "machine off";
    if (c.due == 1.0) {
      EXPECT_FALSE(on(AcquaSenzaPompa2)) << "machine off";
    }
    put(TaglioOn, false);
    put(AcquaTaglio, false);
    machine_on(true);
    h.run_for(2.0);
  }
}

// The fault input latches its alarm, which switches the pumps off; the reset
// key or a CNC reset clears it once the input has gone, and so does machine
// off. Pump 2 has its latch only with two pumps.
TEST_F(Pumps, TheFaultInputLatchesItsAlarm) {
  struct Case {
    Bit guasto, allarme;
    double due;
    bool latches;
  } cases[] = {{GuastoPompa1, AllarmeGuastoPompa1, 0, true},
               {GuastoPompa2, AllarmeGuastoPompa2, 1, true},
               {GuastoPompa2, AllarmeGuastoPompa2, 0, false}};
  start({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.due);
    h.set(DuePompe, c.due);
    function(70);
    put(c.guasto, true);
    h.scan();
    EXPECT_EQ(on(c.allarme), c.latches);
    EXPECT_EQ(on(PompaOn), !c.latches);
    if (!c.latches) {
      put(c.guasto, false);
      put(PompaOn, false);
      continue;
    }
    h.cnc_key(0x9d, 1);  // the reset key, for one scan
    h.scan();
    EXPECT_FALSE(on(c.allarme)) << "while the reset key is held";
    h.scan();
    EXPECT_TRUE(on(c.allarme)) << "the input is still there";
    put(c.guasto, false);
    h.scans(3);
    EXPECT_TRUE(on(c.allarme)) << "latched";
    function(70);
    EXPECT_FALSE(on(PompaOn)) << "no start while the alarm lasts";
    h.cnc_key(0x9d, 1);
    h.scan();
    EXPECT_FALSE(on(c.allarme));
    for (auto clear : {+[](Pumps& p) { p.h.set(ResetCnc, int16_t{1}); },
                       +[](Pumps& p) { p.machine_on(false); }}) {
      put(c.guasto, true);
      h.scan();
      put(c.guasto, false);
      ASSERT_TRUE(on(c.allarme));
      clear(*this);
      h.scan();
      EXPECT_FALSE(on(c.allarme));
      h.set(ResetCnc, int16_t{0});
      machine_on(true);
      h.run_for(2.0);
    }
  }
}

// The sections of types 0 and 2 clear the alarms of a pump of type 1 for
// their own pump, the alarm of input 8 included; those of the other pump are
// left to its own task.
TEST_F(Pumps, TheAlarmsOfType1AreClearedForAPumpOfType0Or2) {
  const Bit pompa1[] = {AllarmeIngresso2Pompa1, AllarmeSovrapressionePompa1, AllarmeIngresso4Pompa1,
                        AllarmeIngresso5Pompa1, AllarmeIngresso6Pompa1,      AllarmeIngresso10Pompa1,
                        AllarmeFinecorsaPompa1, AllarmeCorsaPompa1,          AllarmeIngresso8Pompa1};
  const Bit pompa2[] = {AllarmeIngresso2Pompa2, AllarmeSovrapressionePompa2, AllarmeIngresso4Pompa2,
                        AllarmeIngresso5Pompa2, AllarmeIngresso6Pompa2,      AllarmeIngresso10Pompa2,
                        AllarmeFinecorsaPompa2, AllarmeCorsaPompa2,          AllarmeIngresso8Pompa2};
  struct Case {
    double tipo1, tipo2, due;
    bool cleared1, cleared2;
  } cases[] = {{0, 0, 0, true, false}, {0, 2, 1, true, true}, {1, 0, 1, false, true},
               {0, 1, 1, true, false}, {2, 2, 2, true, false}, {3, 3, 1, true, true}};
  start({});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tipo1) + "/" + std::to_string(c.tipo2) + ", " + std::to_string(c.due));
    h.set(TipoPompa1, c.tipo1);
    h.set(TipoPompa2, c.tipo2);
    h.set(DuePompe, c.due);
    for (Bit b : pompa1) put(b, true);
    for (Bit b : pompa2) put(b, true);
    h.scan();
    for (Bit b : pompa1) EXPECT_EQ(on(b), !c.cleared1) << b.offset << "." << int{b.bit};
    for (Bit b : pompa2) EXPECT_EQ(on(b), !c.cleared2) << b.offset << "." << int{b.bit};
  }
}

}  // namespace
