// The waterjet head process of type 1, driven as the CNC drives it: heads by
// selectors and functions, pressure and water by the part program's
// functions, a cut by TaglioOn with technology 4.
#include <cmath>
#include <limits>

#include "cutting/pumps.h"
#include "shared/ARETPLC.h"

using namespace plc;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Head : Pumps {
  void SetUp() override {
    Pumps::SetUp();
    start({});
    cnc_moving(true);  // the cuts run in automatic, in cycle
    function(70);  // the pump on
    put(TestaWj1Attiva, true);
  }
  void in_cycle(bool on) { h.set(CicloAttivo, int16_t{on}); }
  void cycle_function(uint8_t code, int16_t parameter = 0) {
    in_cycle(true);
    h.function_a(code, parameter);
    h.scan();
  }
  bool bit(const char* name) { return field(name) != 0.0; }
  // A key of the CNC keyboard for the next scan: 0x9d reset, 0xb2 start.
  void key(int16_t code) {
    h.cnc_key(code);
    h.scan();
    h.scan();
  }
};

}  // namespace

// The type is truncated toward zero; only 1 runs this process (the
// second-medium maximum of 0 becomes 400 on its first scan).
TEST_F(Plc, OnlyWaterjetType1RunsTheType1HeadProcess) {
  struct Case {
    double tipo;
    bool runs;
  } cases[] = {{1.0, true}, {1.9, true}, {0.0, false}, {-1.0, false}, {3.0, false}, {kNaN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tipo);
    h.set(TipoWaterJet, c.tipo);
    set("PortataMassimaSecondoMezzo", 0.0);
    h.scans(3);
    EXPECT_EQ(field("PortataMassimaSecondoMezzo"), c.runs ? 400.0 : 0.0);
  }
}

// A head switches on by M22 with its number or its selector turning on, off
// by M23 with its number, and is held off while its selector is off; head 2
// needs PresenzaTestaWj2.
TEST_F(Head, HeadsFollowTheirSelectorsAndM22M23) {
  struct Case {
    const char* what;
    bool selettore2, presente2;
    uint8_t codice;
    int16_t parametro;
    bool in_ciclo, testa2;
  } cases[] = {
      {"M22 2 out of cycle", true, true, 22, 2, false, true},
      {"M22 2 in cycle", true, true, 22, 2, true, true},
      {"M22 1 is not head 2", true, true, 22, 1, false, false},
      {"M22 2, head 2 absent", true, false, 22, 2, false, false},
      {"M22 2, selector off: undone at once", false, true, 22, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.force(named("SelettoreTestaWj2"), c.selettore2);
    set("PresenzaTestaWj2", c.presente2 ? 1.0 : 0.0);
    h.scan();
    put(TestaWj2Attiva, false);
    in_cycle(c.in_ciclo);
    h.function_a(c.codice, c.parametro);
    h.scan();
    EXPECT_EQ(on(TestaWj2Attiva), c.testa2);
    if (c.testa2) {
      h.function_a(23, 2);
      h.scan();
      EXPECT_FALSE(on(TestaWj2Attiva)) << "M23 2";
    }
    h.force(named("SelettoreTestaWj2"), 1);
    set("PresenzaTestaWj2", 1.0);
  }
  // The selector turning on switches its head on; off, it holds it off.
  h.force(named("SelettoreTestaWj1"), 0);
  h.scan();
  EXPECT_FALSE(on(TestaWj1Attiva));
  h.force(named("SelettoreTestaWj1"), 1);
  h.scan();
  EXPECT_TRUE(on(TestaWj1Attiva));
}

// The pressure level by function; M50 needs no technology; both M50 options
// end at high pressure with both requests; each request lasts the 0.5 s of
// T30.
TEST_F(Head, PressureRules) {
  struct Case {
    const char* what;
    uint8_t codice;
    bool in_ciclo, tecnologia4, bassa_m50, alta_m50;
    double modo;
    bool alta_prima, alta, richiesta_bassa, richiesta_alta;
  } cases[] = {
      {"M54", 54, false, true, false, false, 0, true, false, true, false},
      {"M54, another technology", 54, false, false, false, false, 0, true, true, false, false},
      {"M55", 55, false, true, false, false, 0, false, true, false, true},
      {"M55, another technology", 55, false, false, false, false, 0, false, false, false, false},
      {"M50 low", 50, true, false, true, false, 0, true, false, true, false},
      {"M50 high", 50, true, false, false, true, 0, false, true, false, true},
      {"M50 both", 50, true, true, true, true, 0, false, true, true, true},
      {"M50 out of cycle", 50, false, true, true, false, 0, true, true, false, false},
      {"M50, pressure mode 1", 50, true, true, true, false, 1, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put(AltaPressione, c.alta_prima);
    // A pressure option of V[839] outside 0 to 2 leaves both bits as the
    // case puts them (the screens keep them from it with technology 4).
    h.set(V839, 3.0);
    put(BassaPressioneM50, c.bassa_m50);
    put(AltaPressioneM50, c.alta_m50);
    h.set(ModoPressioneWj, c.modo);
    h.scans(2);
    h.set(TecnologiaAttiva, static_cast<int16_t>(c.tecnologia4 ? 4 : 1));
    in_cycle(c.in_ciclo);
    h.function_a(c.codice);
    h.scan();
    EXPECT_EQ(on(AltaPressione), c.alta);
    EXPECT_EQ(on(RichiestaBassaPressione), c.richiesta_bassa);
    EXPECT_EQ(on(RichiestaAltaPressione), c.richiesta_alta);
    if (c.richiesta_bassa || c.richiesta_alta) {
      EXPECT_TRUE(h.get(HoldPlc) != 0 || !on(ConsensoCnc)) << "a pressure change holds the CNC";
      h.run_for(0.45);
      EXPECT_TRUE(on(RichiestaBassaPressione) || on(RichiestaAltaPressione));
      h.run_for(0.1);
      EXPECT_FALSE(on(RichiestaBassaPressione) || on(RichiestaAltaPressione)) << "T30: 0.5 s";
    }
    in_cycle(false);
    h.set(TecnologiaAttiva, int16_t{4});
    h.run_for(1.0);
  }
}

// Every fall of the pressure gives one release pulse of T32; a fall during
// the pulse does not restart it; a rise ends it in the same scan.
TEST_F(Head, EveryFallOfThePressureGivesOneReleasePulse) {
  h.set(TempoRilascioPressioneWj, 1.0);
  h.timers.set_preset(TimerScaricoPressione.number, 1.0);
  function(55);
  h.scan();
  EXPECT_TRUE(bit("AltaPressionePompa1"));
  function(54);
  EXPECT_TRUE(bit("ScaricoPressione"));
  EXPECT_TRUE(bit("ScaricoPressionePompa1"));
  EXPECT_FALSE(bit("AltaPressionePompa1"));
  h.run_for(0.5);
  function(54);  // again during the pulse: it goes on
  h.run_for(0.45);
  EXPECT_TRUE(bit("ScaricoPressione"));
  h.run_for(0.1);
  EXPECT_FALSE(bit("ScaricoPressione")) << "one pulse of T32";
  // A fall and a rise during its pulse.
  function(55);
  function(54);
  EXPECT_TRUE(bit("ScaricoPressione"));
  function(55);
  EXPECT_FALSE(bit("ScaricoPressione")) << "high pressure ends the pulse";
  EXPECT_TRUE(on(AltaPressione));
  // The pump stopping at high pressure releases it too.
  h.run_for(0.2);
  function(71);
  h.scan();
  EXPECT_FALSE(on(AltaPressione));
  EXPECT_TRUE(bit("ScaricoPressione"));
}

// The water starts with the cut, at once or after the second medium and
// RitardoAcquaWj, holding the CNC meanwhile; it stops at the end of the cut.
TEST_F(Head, TheWaterStartsWithTheCut) {
  h.timers.set_preset(TimerRitardoAcqua.number, 1.0);
  for (bool medium_first : {false, true}) {
    SCOPED_TRACE(medium_first);
    h.set(V838, medium_first ? 2.0 : 0.0);  // the screens keep the option from it
    cycle_function(50);
    h.scan();
    ASSERT_TRUE(on(TaglioWaterJet));
    if (medium_first) {
      EXPECT_FALSE(on(AcquaTesta1));
      EXPECT_TRUE(bit("SecondoMezzoTesta1"));
      EXPECT_TRUE(on(SequenzaWjInCorso));
      EXPECT_NE(h.get(HoldPlc), 0);
      EXPECT_FALSE(on(ConsensoCnc));
      h.run_for(0.9);
      EXPECT_FALSE(on(AcquaTesta1));
      h.run_for(0.2);
      EXPECT_FALSE(on(SequenzaWjInCorso));
    }
    EXPECT_TRUE(on(AcquaTesta1));
    EXPECT_TRUE(on(AcquaTaglio));
    cycle_function(51);
    h.scans(3);
    EXPECT_FALSE(on(AcquaTaglio)) << "the end of the cut";
    EXPECT_FALSE(on(AcquaTesta1));
    EXPECT_FALSE(bit("SecondoMezzoOn"));
    h.run_for(3.0);  // the cut-off dwell
  }
}

// A step byte that no sequence has goes back to rest instead of holding the
// CNC for the whole cut.
TEST_F(Head, AnUnknownWaterStepReturnsToRest) {
  cycle_function(50);
  h.set(PassoWaterJet, uint8_t{77});
  h.scan();
  EXPECT_EQ(h.get(PassoWaterJet), 0);
}

// The low-pressure latch near the end of the path and the end-of-path
// slow-down: a positive distance and a remaining path within it; a NaN never
// sets them.
TEST_F(Head, PathEndLatches) {
  struct Case {
    double distanza, residuo;
    bool latch;
  } cases[] = {
      {5.0, 3.0, true},  {5.0, 5.0, true},   {5.0, 0.0, true},   {5.0, 6.0, false}, {0.0, 0.0, false},
      {5.0, -1.0, false}, {kNaN, 1.0, false}, {5.0, kNaN, false}, {-5.0, -1.0, false},
  };
  cycle_function(50);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distanza << " " << c.residuo);
    set("DistanzaBassaPressioneWj", c.distanza);
    set("DistanzaRallentamentoWj", c.distanza);
    set("PercorsoResiduo", c.residuo);
    function(55);
    h.scan();
    EXPECT_EQ(bit("FinePercorsoBassaPressione"), c.latch);
    EXPECT_EQ(bit("FinePercorsoWaterJet"), c.latch);
    EXPECT_EQ(on(AltaPressione), !c.latch);
    set("PercorsoResiduo", 100.0);
    h.scan();
    EXPECT_EQ(bit("FinePercorsoBassaPressione"), c.latch) << "it lasts to the end of the cut";
    put(TaglioOn, false);
    h.scan();
    EXPECT_FALSE(bit("FinePercorsoBassaPressione"));
    EXPECT_FALSE(bit("FinePercorsoWaterJet"));
    put(TaglioOn, true);
    h.run_for(1.0);
  }
}

// The counters count the raised event channel while enabled; a counter at
// its preset gives CNC input 5; the start key teaches the preset; a NaN
// gives no input.
TEST_F(Head, EventCounters) {
  set("ContatoreEventiWj1", 0.0);
  h.set(PresetContatore1Wj, 2.0);
  in_cycle(true);
  h.function_b(1005);
  h.scan();
  EXPECT_TRUE(bit("ContatoreWj1Attivo"));
  h.events.raise(0, 5);
  h.scan();
  EXPECT_EQ(field("ContatoreEventiWj1"), 1.0);
  EXPECT_FALSE(h.events.raised(0, 5)) << "cleared";
  EXPECT_EQ(h.get(IngressiCnc) & 0x20, 0);
  h.events.raise(0, 5);
  h.scan();
  EXPECT_EQ(h.get(IngressiCnc) & 0x20, 0x20) << "preset reached";
  set("ContatoreEventiWj1", kNaN);
  h.scan();
  EXPECT_EQ(h.get(IngressiCnc) & 0x20, 0) << "NaN";
  set("ContatoreEventiWj1", 1.0);
  h.set(PresetContatore1Wj, 5.0);
  key(0xb2);
  EXPECT_EQ(h.get(PresetContatore1Wj), 1.0) << "taught";
  EXPECT_EQ(h.get(IngressiCnc) & 0x20, 0x20);
  h.set(IngressiCnc, uint16_t{0x8001});
  h.function_b(1006);
  h.scan();
  EXPECT_FALSE(bit("ContatoreWj1Attivo"));
  EXPECT_EQ(h.get(IngressiCnc), 0x8001) << "the other inputs kept";
}

// The pressure set-point: divided first, kept within 0 and the full scale;
// an unusable maximum keeps the last output.
TEST_F(Head, PressureSetPoint) {
  struct Case {
    double fondo, massima, pressione, minima;
    int16_t uscita;
  } cases[] = {
      {10000, 4000, 3000, 0, 7500},  {10000, 4000, 1000, 2000, 5000}, {10000, 4000, 5000, 0, 10000},
      {10000, 0, 3000, 0, 1234},     {10000, kNaN, 3000, 0, 1234},    {10000, 4000, kNaN, 0, 1234},
      {100000, 1, 50000, 0, 32767}, {10000, -4000, 3000, 0, 0},
  };
  function(55);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fondo << " " << c.massima << " " << c.pressione);
    set("UscitaPressioneWj", 1234);
    set("FondoScalaUscitaPressioneWj", c.fondo);
    set("PressioneMassimaWj", c.massima);
    set("PressionePompaWj", c.pressione);
    set("PressioneMinimaWj", c.minima);
    h.scan();
    EXPECT_EQ(field("UscitaPressioneWj"), c.uscita);
    if (c.minima > c.pressione) {
      EXPECT_EQ(field("PressionePompaWj"), c.minima) << "raised to the minimum";
    }
  }
}

// The second-medium set-point of a head while its medium is on: low or high
// pressure flow, within 0 and the full scale; 0 while the medium is off.
TEST_F(Head, SecondMediumSetPoint) {
  struct Case {
    bool mezzo, alta;
    double massima;
    int16_t uscita;
  } cases[] = {
      {true, false, 400, 250}, {true, true, 400, 500}, {false, true, 400, 0},
      {true, true, 10, 1000},  {true, true, -400, 0},  {true, true, kNaN, 1234},
  };
  set("FondoScalaUscitaSecondoMezzo", 1000.0);
  set("PortataBassaPressione1", 100.0);
  set("PortataAltaPressione1", 200.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mezzo << c.alta << " " << c.massima);
    function(c.alta ? 55 : 54);
    function(c.mezzo ? 56 : 57);
    set("UscitaSecondoMezzo1", 1234);
    set("PortataMassimaSecondoMezzo", c.massima);
    h.scan();
    EXPECT_EQ(field("UscitaSecondoMezzo1"), c.uscita);
  }
}

// High pressure reaches the pump of each active head: pump 1 serves both
// heads with one pump; with two pumps each pump follows its own head.
TEST_F(Head, HighPressureOnThePumpsOfTheActiveHeads) {
  expect_high_pressure({
      {0.0, true, false, true, false}, {0.0, false, true, true, false}, {1.0, true, false, true, false},
      {1.0, false, true, false, true}, {1.0, true, true, true, true},   {2.0, false, true, false, false},
  });
  EXPECT_TRUE(on(PompaOn));
}

// Process inhibit drops the head outputs and the high pressure, not the
// release nor the process bits.
TEST_F(Head, ProcessInhibitDropsTheHeadOutputs) {
  function(55);
  function(56);
  put(AcquaTaglio, true);
  h.scan();
  EXPECT_TRUE(on(AcquaTesta1));
  EXPECT_TRUE(bit("SecondoMezzoTesta1"));
  h.force(named("ConsensoProcesso"), 0);
  h.scan();
  EXPECT_FALSE(on(AcquaTesta1));
  EXPECT_FALSE(bit("SecondoMezzoTesta1"));
  EXPECT_FALSE(bit("AltaPressionePompa1"));
  EXPECT_TRUE(on(AcquaTaglio));
  EXPECT_TRUE(on(AltaPressione));
}

// A missing supervision input gives its message at once and, with that
// head's medium on, its alarm after 10 s; the reset key clears it once the
// input is back.
TEST_F(Head, MissingSecondMediumSupervision) {
  h.timers.set_preset(TimerAllarmeSecondoMezzo.number, 10.0);
  for (const char* in : {"IngressoSecondoMezzoA1", "IngressoSecondoMezzoB1", "IngressoSecondoMezzoA2",
                         "IngressoSecondoMezzoB2"})
    h.force(named(in), 1);
  h.scans(2);  // all present: T39 stops
  h.force(named("IngressoSecondoMezzoB1"), 0);
  h.scan();
  EXPECT_TRUE(bit("MancaSecondoMezzoB1"));
  function(56);
  h.run_for(9.9);
  EXPECT_FALSE(bit("AllarmeSecondoMezzoB1"));
  h.run_for(0.2);
  EXPECT_TRUE(bit("AllarmeSecondoMezzoB1"));
  EXPECT_NE(h.get(AllarmePlc), 0);
  h.force(named("IngressoSecondoMezzoB1"), 1);
  key(0x9d);
  EXPECT_FALSE(bit("AllarmeSecondoMezzoB1"));
}

// A head alarm delay turned negative clears its run bit: a timer done before
// cannot latch the alarm again after every reset.
TEST_F(Head, ANegativeHeadAlarmDelayStopsItsTimer) {
  h.set(RitardoAllarmeTesta1Wj, 1.0);
  h.timers.set_preset(TimerAllarmeTesta1.number, 1.0);
  h.set(ModoAutomatico, int16_t{1});
  put(LampeggioPompa1, true);
  function(56);
  h.run_for(1.1);
  EXPECT_TRUE(bit("AllarmeTesta1Wj"));
  h.set(RitardoAllarmeTesta1Wj, -1.0);
  h.scan();
  EXPECT_FALSE(h.get(TimerRun(TimerAllarmeTesta1.number)));
  key(0x9d);
  EXPECT_FALSE(bit("AllarmeTesta1Wj"));
}
