// The process pages of oxy-fuel (page 4), waterjet (page 8), milling
// (page 16) and technology 7 (page 64) of the machine-line screens: their
// soft keys, the process bits switched by hand, the CNC routines of the
// milling head and the windows opened from the waterjet page.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "pages.h"

namespace {

// NaN compares unequal to every number, itself included. The tables below use it as a type or key
// code that must fall through each equality test, so it shows what the page does when no type or
// code matches.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The built-in machine (no oxy-fuel, waterjet or milling task runs unless a
// test fits it).
struct PagineProcesso : Pagine {
  // The blink bit held, and the second pulse that toggles it held off.
  void blink(bool on) {
    hold("SecondPulse", 0);
    // The bit stays held across scans, so the tests that call this finish each pass with
    // release_all() before the next row holds its own value.
    hold("Lampeggio", on);
  }
};

// Key n is bit n of the lamp, enable and visibility masks, and the whole mask is compared, so a
// row also fails if a neighbouring key changes. In the type-2 row, 0x5f is 0x7f without 0x20: key
// 5 is disabled, while key 0 is enabled by the nonzero V[984].
TEST_F(PagineProcesso, OxyFuelKeys) {
  struct Case {
    const char* what;
    const char* lit;  // an output or bit set, or none
    // The reignition value goes to V[984]. Zero leaves key 0 disabled (0x7e), while 1.0, -1.0 and
    // NaN all enable it, so the sign does not matter.
    double reignition, type;
    unsigned lamps, enabled;
  } cases[] = {
      {"nothing on", nullptr, 0.0, 1.0, 0x00, 0x7e},
      {"the igniters", "UscitaAccensioneOssi", 1.0, 1.0, 0x01, 0x7f},
      {"the heating gas", "GasPreriscaldo", 0.0, 1.0, 0x02, 0x7e},
      {"high preheat", "PreriscaldoAlto", 0.0, 1.0, 0x04, 0x7e},
      {"the cutting oxygen", "OssigenoTaglio", 0.0, 1.0, 0x08, 0x7e},
      {"the height control inhibited", "InibisciControlloAltezza", 0.0, 1.0, 0x20, 0x7e},
      {"type 2 disables the height-control key", nullptr, -1.0, 2.0, 0x00, 0x5f},
      {"a NaN type is not 2.0", nullptr, kNaN, kNaN, 0x00, 0x7f},
  };
  page(4.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows run on one machine, so each bit a previous row may have lit is cleared first;
    // otherwise its lamp would add to this row's mask.
    for (const char* f : {"UscitaAccensioneOssi", "GasPreriscaldo", "PreriscaldoAlto", "OssigenoTaglio",
                          "InibisciControlloAltezza"})
      set(f, 0);
    if (c.lit) set(c.lit, 1);
    set("V[984]", c.reignition);
    set("TipoOssi", c.type);
    h.scan();  // the page reads them before the oxy-fuel task
    EXPECT_EQ(keys("StatoTastiPagina"), c.lamps);
    EXPECT_EQ(keys("AbilitazioneTastiPagina"), c.enabled);
    EXPECT_EQ(keys("VisibilitaTastiPagina"), 0xefu) << "key 4 hidden";
  }
}

// With no oxy-fuel task running the page's writes stand as it left them.
TEST_F(PagineProcesso, OxyFuelCodesToggleTheRequestsAndAskForTheIgniters) {
  page(4.0);
  // Entry k - 1 belongs to key k and code -101 - k, so -102 is the heating gas and -106 the height
  // control. The null entry is key 4, which this page hides.
  const char* const toggled[] = {"RichiestaGasPreriscaldo", "RichiestaPreriscaldoAlto", "RichiestaOssigenoTaglio",
                                 nullptr, "InibisciControlloAltezza"};
  for (int k = 1; k <= 5; ++k) {
    const char* f = toggled[k - 1];
    SCOPED_TRACE(k);
    // The null entry's code, -105, is sent too, but only once. If it toggled one of the listed
    // bits, that bit would still be 1 in the loop that follows.
    press(-101.0 - k);
    if (f) {
      EXPECT_EQ(field(f), 1);
      press(-101.0 - k);
      EXPECT_EQ(field(f), 0);
    }
  }
  for (const char* f : toggled) {
    if (f) {
      EXPECT_EQ(field(f), 0) << f << ": each key toggles only its own bit";
    }
  }
  press(-101.0);
  EXPECT_EQ(field("RichiestaAccensioneOssi"), 1);
  press(-101.0);
  EXPECT_EQ(field("RichiestaAccensioneOssi"), 1) << "set, not toggled";
  // These codes sit next to the valid ones: two past the last key, one with the wrong sign, one
  // that would round to -101, and two that no integer can hold. The gas bit is 0 beforehand, so
  // 102 taken as -102 would leave it at 1.
  for (double code : {-107.0, -108.0, 102.0, -100.75, kNaN, 1e300}) press(code);
  EXPECT_EQ(field("RichiestaGasPreriscaldo"), 0);
  EXPECT_EQ(field("PaginaHmi"), 4.0);
  press(-1000.0);
  EXPECT_EQ(field("PaginaHmi"), 1.0);
}

// Here the oxy-fuel task does run, as type 1 on a machine that is switched on, so the request set
// by the page is followed through to the gas output.
TEST_F(PagineProcesso, OxyFuelHeatingGasOpensOnThePagesRequest) {
  set("TipoPlasma1", 0.0);
  set("TipoOssi", 1.0);
  machine_on(true);
  h.scans(3);
  page(4.0);
  press(-102.0);
  EXPECT_EQ(field("GasPreriscaldo"), 1) << "the oxy-fuel task opens it in the same scan";
  // The page runs before the oxy-fuel task, so in the scan of the key press it still saw the gas
  // closed. Its lamp follows one scan later.
  h.scan();
  EXPECT_TRUE(key("StatoTastiPagina", 1));
}

// A waterjet machine of type 1 with one pump of type 0 for both heads,
// switched on, head 1 selected and active.
struct PaginaWaterJet : PagineProcesso {
  // The types are set before the machine is switched on and scanned, so the three scans already
  // run with the waterjet fitted. Both head selectors are on, but only head 1 is marked active.
  void SetUp() override {
    PagineProcesso::SetUp();
    set("TipoPlasma1", 0.0);
    set("TipoWaterJet", 1.0);
    set("TipoPompa1", 0.0);
    set("TipoPompa2", 0.0);
    set("DuePompe", 0.0);
    h.force(named("SelettoreTestaWj1"), 1);
    h.force(named("SelettoreTestaWj2"), 1);
    set("TestaWj1Attiva", 1);
    machine_on(true);
    h.scans(3);
    page(8.0);
  }
};

// With PompaOn set, a pump that runs and is ready lights the lamp steadily, and one that runs
// without being ready leaves it dark even with the blink bit on. Pump 1 starting follows the blink
// bit, pump 2 starting does not. With PompaOn clear, a fault of either pump lights it if
// StatoPompa1 is set and either type is exactly 3.0; the faulty pump need not be the one of type
// 3, as the row with pump 1's fault and types 0 and 3 shows.
TEST_F(PaginaWaterJet, ThePumpLamp) {
  struct Case {
    const char* what;
    std::vector<const char*> on;
    double type1, type2;
    bool blink, lamp;
  } cases[] = {
      {"off", {}, 0.0, 0.0, false, false},
      {"on but not running", {"PompaOn"}, 0.0, 0.0, false, false},
      {"pump 1 running and ready", {"PompaOn", "Pompa1InMarcia", "PompaPronta1"}, 0.0, 0.0, false, true},
      {"running, not ready", {"PompaOn", "Pompa1InMarcia"}, 0.0, 0.0, true, false},
      {"pump 2 running and ready", {"PompaOn", "Pompa2InMarcia", "PompaPronta2"}, 0.0, 0.0, false, true},
      {"pump 1 starting, blink on", {"PompaOn", "AvvioPompa1"}, 0.0, 0.0, true, true},
      {"pump 1 starting, blink off", {"PompaOn", "AvvioPompa1"}, 0.0, 0.0, false, false},
      {"pump 2 starting is steady", {"PompaOn", "AvvioPompa2"}, 0.0, 0.0, false, true},
      {"starting with the pumps off", {"AvvioPompa2"}, 0.0, 0.0, false, false},
      {"a fault of a type-3 pump", {"AllarmeGuastoPompa1", "StatoPompa1"}, 0.0, 3.0, false, true},
      {"pump 2's fault too, on pump 1's state", {"AllarmeGuastoPompa2", "StatoPompa1"}, 3.0, 0.0, false, true},
      {"the fault without pump 1's state", {"AllarmeGuastoPompa1"}, 3.0, 0.0, false, false},
      {"the fault of pumps of other types", {"AllarmeGuastoPompa1", "StatoPompa1"}, 0.0, 2.0, false, false},
      {"nor of a NaN or fractional type", {"AllarmeGuastoPompa1", "StatoPompa1"}, kNaN, 3.5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // StatoPompa1 and the fault bits are cleared along with the running bits, because a leftover
    // from one row could light the lamp in the next.
    for (const char* f : {"PompaOn", "Pompa1InMarcia", "PompaPronta1", "Pompa2InMarcia", "PompaPronta2",
                          "AvvioPompa1", "AvvioPompa2", "AllarmeGuastoPompa1", "AllarmeGuastoPompa2", "StatoPompa1"})
      set(f, 0);
    for (const char* f : c.on) set(f, 1);
    set("TipoPompa1", c.type1);
    set("TipoPompa2", c.type2);
    blink(c.blink);
    h.scan();  // the page reads them before the pump tasks
    EXPECT_EQ(key("StatoTastiPagina", 0), c.lamp);
    release_all();
  }
}

// Key 0 is left to the pump lamp test and masked out here. The water, second-medium and
// high-pressure lamps are steady on the actual state and follow the blink bit on the request
// alone, which is why the same request appears once lit and once dark.
TEST_F(PaginaWaterJet, TheOtherKeys) {
  struct Case {
    const char* what;
    std::vector<const char*> on;
    bool blink;
    // The open value is written to FinestreAperte1: bit 30 (1073741824) lights key 4 in type 1
    // only, and bit 23 (8388608) lights key 5.
    double type, open;
    unsigned lamps, enabled;  // keys 1 to 5
  } cases[] = {
      {"nothing", {}, true, 1.0, 0.0, 0x00, 0x3e},
      {"head 1's water", {"AcquaTesta1"}, false, 1.0, 0.0, 0x02, 0x3e},
      {"head 2's water", {"AcquaTesta2"}, false, 1.0, 0.0, 0x02, 0x3e},
      {"the cut blinks it", {"TaglioOn"}, true, 1.0, 0.0, 0x02, 0x3e},
      {"the second medium of a head", {"SecondoMezzoTesta2"}, false, 1.0, 0.0, 0x04, 0x3e},
      {"the second medium asked, blinking", {"SecondoMezzoOn"}, true, 1.0, 0.0, 0x04, 0x3e},
      {"pump 1 at high pressure", {"AltaPressionePompa1"}, false, 1.0, 0.0, 0x08, 0x3e},
      {"high pressure asked, blinking", {"AltaPressione"}, true, 1.0, 0.0, 0x08, 0x3e},
      {"high pressure asked, dark", {"AltaPressione"}, false, 1.0, 0.0, 0x00, 0x3e},
      {"the pump window of type 1", {}, false, 1.0, 1073741824.0, 0x10, 0x3e},
      {"type 2: key 4 disabled and dark, window open", {}, false, 2.0, 1073741824.0, 0x00, 0x2e},
      {"a NaN type", {}, false, kNaN, 1073741824.0, 0x00, 0x2e},
      {"the height-map window", {}, false, 1.0, 8388608.0, 0x20, 0x3e},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"AcquaTesta1", "AcquaTesta2", "TaglioOn", "SecondoMezzoTesta1", "SecondoMezzoTesta2",
                          "SecondoMezzoOn", "AltaPressionePompa1", "AltaPressione"})
      set(f, 0);
    for (const char* f : c.on) set(f, 1);
    set("TipoWaterJet", c.type);
    set("FinestreAperte1", c.open);
    blink(c.blink);
    h.scan();
    EXPECT_EQ(keys("StatoTastiPagina") & 0x3eu, c.lamps);
    // The table gives keys 1 to 5 only, so key 6 is added here: 0x3e becomes 0x7e, and 0x2e, with
    // key 4 disabled, becomes 0x6e.
    EXPECT_EQ(keys("AbilitazioneTastiPagina") & 0xfeu, c.enabled | 0x40u) << "key 6 enabled off the home page";
    EXPECT_EQ(keys("VisibilitaTastiPagina"), 0x7fu) << "key 7 hidden";
    release_all();
  }
}

// The code toggles PompaOn whichever heads are active, even with none; the heads decide only which
// stop flags the page writes. With head 1 alone, switching on takes the flags from 1 and 1 to 0
// and 1.
TEST_F(PaginaWaterJet, ThePumpCodeStopsThePumpsOfTheActiveHeads) {
  struct Case {
    bool head1, head2;
  } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.head1) + std::to_string(c.head2));
    // The selector and the active bit of a head are always changed together, so the two never
    // disagree within a row.
    h.force(named("SelettoreTestaWj1"), c.head1);
    h.force(named("SelettoreTestaWj2"), c.head2);
    set("TestaWj1Attiva", c.head1);
    set("TestaWj2Attiva", c.head2);
    // On: the flag of an active head drops, the other keeps its value.
    set("ArrestoPompa1", 1);
    set("ArrestoPompa2", 1);
    press(-101.0);
    // The second half of the pass relies on the pump being on, since the same code then switches
    // it off. Two presses bring PompaOn back to 0, ready for the next row.
    ASSERT_EQ(field("PompaOn"), 1) << "on, through the pump frame";
    EXPECT_EQ(field("ArrestoPompa1"), !c.head1);
    EXPECT_EQ(field("ArrestoPompa2"), !c.head2);
    // Off: the flag of an active head rises; the page leaves the other, and
    // the pump start window, later in the scan, holds the flag of an
    // inactive head set.
    set("ArrestoPompa1", 0);
    set("ArrestoPompa2", 0);
    press(-101.0);
    EXPECT_EQ(field("PompaOn"), 0);
    EXPECT_EQ(field("ArrestoPompa1"), 1);
    EXPECT_EQ(field("ArrestoPompa2"), 1);
  }
}

// The water and pressure codes with the pump on, through the head tasks of
// both types.
TEST_F(PaginaWaterJet, WaterAndPressureLevelByType) {
  struct Case {
    const char* what;
    double type, code;
    bool water, high, release;                    // before
    bool water_after, high_after, release_after;  // after the one scan
  } cases[] = {
      {"type 1: water off at high pressure releases it", 1.0, -102.0, true, true, false, false, false, true},
      {"type 1: water off at low pressure", 1.0, -102.0, true, false, false, false, false, false},
      {"type 1: water on at high pressure", 1.0, -102.0, false, true, false, true, true, false},
      {"type 2: the water bit only", 2.0, -102.0, true, true, false, false, true, false},
      {"type 1: to high pressure ends the release", 1.0, -104.0, true, false, true, true, true, false},
      {"type 1: to low pressure starts it", 1.0, -104.0, true, true, false, true, false, true},
      {"type 2: the level only", 2.0, -104.0, true, true, false, true, false, false},
      {"a fractional type: nothing", 1.5, -102.0, true, true, false, true, true, false},
      {"nor for the level", 1.5, -104.0, true, true, false, true, true, false},
  };
  // The pump is switched on once and stays on for all the rows, since none of them sends -101
  // again.
  press(-101.0);
  ASSERT_EQ(field("PompaOn"), 1);
  // Each code toggles its own bit, and type 1 adds the release. For example -102 with water and
  // high pressure both on clears both and sets ScaricoPressione, while at low pressure it clears
  // only the water.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("TipoWaterJet", c.type);
    set("AcquaTaglio", c.water);
    set("AltaPressione", c.high);
    set("ScaricoPressione", c.release);
    press(c.code);
    EXPECT_EQ(field("AcquaTaglio"), c.water_after);
    EXPECT_EQ(field("AltaPressione"), c.high_after);
    EXPECT_EQ(field("ScaricoPressione"), c.release_after);
    set("TipoWaterJet", 1.0);
    set("ScaricoPressione", 0);
    // The type is back at 1 and the release cleared for two scans, so a row does not start from
    // the type or the release of the one before.
    h.scans(2);
  }
}

TEST_F(PaginaWaterJet, SecondMediumWindowsAndTheWayBack) {
  press(-101.0);
  press(-103.0);
  EXPECT_EQ(field("SecondoMezzoOn"), 1);
  press(-103.0);
  EXPECT_EQ(field("SecondoMezzoOn"), 0);
  for (double type : {1.0, 2.0}) {
    SCOPED_TRACE(type);
    set("TipoWaterJet", type);
    set("FinestreAperte1", 1024.0);
    // Bit 10 (1024) is already set, and the exact sums show that opening a window keeps the bits
    // of the others. In type 2 key 4 is disabled, yet its code still opens the window: the code is
    // taken without regard to the enable mask.
    press(-105.0);
    EXPECT_EQ(field("FinestreAperte1"), 1024.0 + 1073741824.0) << "window 27, for type 2 too";
    press(-106.0);
    EXPECT_EQ(field("FinestreAperte1"), 1024.0 + 1073741824.0 + 8388608.0) << "and window 19";
  }
  press(-107.0);
  press(-108.0);
  EXPECT_EQ(field("PaginaHmi"), 8.0);
  press(-1000.0);
  EXPECT_EQ(field("PaginaHmi"), 1.0);
}

// The milling page on a machine without the milling task, so that the clamp
// and its enable stand as a test sets them.
struct PaginaFresa : PagineProcesso {
  void SetUp() override {
    PagineProcesso::SetUp();
    page(16.0);
  }
};

// Routine lamps 1 to 3 are keys 1 to 3, so lamps 1 and 3 give 0x02 + 0x08 = 0x0a. Automatic
// removes those same keys from the enable mask, 0x7e - 0x0e = 0x70. Visibility 0x5f leaves out key
// 5.
TEST_F(PaginaFresa, Keys) {
  struct Case {
    const char* what;
    std::vector<const char*> on;
    int automatic;
    unsigned lamps, enabled;
  } cases[] = {
      {"nothing", {}, 0, 0x00, 0x7e},
      {"the clamp may change", {"AbilitaBloccaggio"}, 0, 0x00, 0x7f},
      {"the tool unclamped", {"StatoBloccaggio"}, 0, 0x01, 0x7e},
      {"the routine lamps", {"SpiaRoutineFresa1", "SpiaRoutineFresa3"}, 0, 0x0a, 0x7e},
      {"routine 2", {"SpiaRoutineFresa2"}, 0, 0x04, 0x7e},
      {"the coolant", {"RefrigeranteOn"}, 0, 0x10, 0x7e},
      {"automatic disables the routines", {}, 1, 0x00, 0x70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"AbilitaBloccaggio", "StatoBloccaggio", "SpiaRoutineFresa1", "SpiaRoutineFresa2",
                          "SpiaRoutineFresa3", "RefrigeranteOn"})
      set(f, 0);
    for (const char* f : c.on) set(f, 1);
    set("ModoAutomatico", c.automatic);
    h.scan();
    EXPECT_EQ(keys("StatoTastiPagina"), c.lamps);
    EXPECT_EQ(keys("AbilitazioneTastiPagina"), c.enabled);
    EXPECT_EQ(keys("VisibilitaTastiPagina"), 0x5fu);
  }
}

TEST_F(PaginaFresa, TheRoutineCodesAskTheCncOnlyWithTheMachineReady) {
  struct Case {
    double code;
    unsigned bit;
  } cases[] = {{-102.0, 13}, {-103.0, 14}, {-104.0, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The previous row leaves the machine on, so each row switches it off again. The asserts on
    // MacchinaPronta make sure both presses meet the state they are meant for.
    machine_on(false);
    h.scans(3);
    ASSERT_EQ(field("MacchinaPronta"), 0);
    press(c.code);
    EXPECT_EQ(field("RichiesteCncA"), 0) << "nothing without the machine ready";
    machine_on(true);
    h.scans(3);
    ASSERT_EQ(field("MacchinaPronta"), 1);
    press(c.code);
    // The whole field is compared, so exactly one request may be pending: -102 gives bit 13, which
    // is 8192.
    EXPECT_EQ(field("RichiesteCncA"), double(1u << c.bit));
    h.scans(5);
    EXPECT_EQ(field("RichiesteCncA"), double(1u << c.bit)) << "held until the CNC answers";
    // The same answer clears the request of any of the three routines, within one scan, and leaves
    // the field at 0 for the next row.
    h.function_b(1001);
    h.scan();
    EXPECT_EQ(field("RichiesteCncA"), 0);
  }
}

// A fault of the page as given: -101 toggled the clamp whatever key 0
// showed, so a code could unclamp the tool in a turning spindle or with the
// axes moving. Unclamping now needs the key's enable condition; clamping is
// always taken.
TEST_F(PaginaFresa, TheToolIsUnclampedOnlyWhereTheClampMayChangeAndClampedAlways) {
  struct Case {
    const char* what;
    bool enabled, unclamped, unclamped_after;
  } cases[] = {
      {"unclamped where it may change", true, false, true},
      {"clamped where it may change", true, true, false},
      {"not unclamped where it may not", false, false, false},
      {"but clamped", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("AbilitaBloccaggio", c.enabled);
    set("StatoBloccaggio", c.unclamped);
    // The result equals enabled and not already unclamped: from 0 the bit rises only with
    // AbilitaBloccaggio set, and from 1 it drops in both cases.
    press(-101.0);
    EXPECT_EQ(field("StatoBloccaggio"), c.unclamped_after);
  }
}

TEST_F(PaginaFresa, TheCoolantAndTheWayBack) {
  press(-105.0);
  EXPECT_EQ(field("RefrigeranteOn"), 1);
  press(-105.0);
  EXPECT_EQ(field("RefrigeranteOn"), 0);
  // -106 would be key 5, which this page hides; the page stays where it is.
  press(-106.0);
  EXPECT_EQ(field("PaginaHmi"), 16.0);
  press(-1000.0);
  EXPECT_EQ(field("PaginaHmi"), 1.0);
}

TEST_F(PagineProcesso, TechnologySevenOnlyGoesBack) {
  page(64.0);
  set("FinestreAperte1", 1024.0);
  // The list covers the key codes that act on the other pages, a positive code, the neighbour of
  // the way-back code, and NaN. A window bit is set beforehand so that both opening and closing a
  // window would show.
  for (double code : {-101.0, -102.0, -103.0, -104.0, -105.0, -106.0, -107.0, -108.0, 103.0, -1001.0, kNaN}) {
    SCOPED_TRACE(code);
    press(code);
    EXPECT_EQ(field("PaginaHmi"), 64.0);
    EXPECT_EQ(field("FinestreAperte1"), 1024.0);
    EXPECT_EQ(keys("StatoTastiPagina"), 0u);
    EXPECT_EQ(keys("AbilitazioneTastiPagina"), 0x7fu);
    // 0xc1 shows keys 0, 6 and 7. Keys 1 to 5 are hidden although the enable mask 0x7f includes
    // them.
    EXPECT_EQ(keys("VisibilitaTastiPagina"), 0xc1u);
  }
  press(-1000.0);
  EXPECT_EQ(field("PaginaHmi"), 1.0);
}

}  // namespace
