// The set-up windows of the machine-line screens: the two machines (window
// 13), the technology sets (14), the choice A/B (15) and the carriages
// (20). Each test opens and loads its window as the screen does, then
// writes its codes between scans.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace {

using namespace plc;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Past the init scans.
struct Impostazione : Plc {
  void SetUp() override {
    Plc::SetUp();
    // The two scans run before a test body, so what a test writes afterwards meets the ordinary
    // logic and not the start-up one.
    h.scans(2);
  }
  // The code is a negative number built from the window and its key: -1302 is key 2 of window 13,
  // -2004 key 4 of window 20. One scan follows, so a test reads the effect of the code straight
  // after the call.
  void window_code(double c) {
    set("ComandoHmi", c);
    h.scan();
  }
};

// The whole word is zeroed first, so a bit found at 1 after one scan was written by that scan and
// is not left over from the init scans. The bits are those of windows 13, 14, 15 and 20, in that
// order.
TEST_F(Impostazione, TheEnabledBitsOfTheSetUpWindowsAreSetOnEveryScan) {
  set("FinestreAbilitate1", 0.0);
  h.scan();
  for (const char* b : {"FinestreAbilitate1.18", "FinestreAbilitate1.19", "FinestreAbilitate1.9",
                        "FinestreAbilitate1.24"})
    EXPECT_EQ(field(b), 1) << b;
}

// Window 13 opened and loaded as the screen does (the limit typed, the
// zone chosen), then confirmed: the limit held within 0.0 and the track's
// range, the zone bits, the second machine asked to take both, the window
// closed.
TEST_F(Impostazione, Window13ConfirmHoldsTheLimitAndSetsTheZone) {
  // The range is a minus b: 10000 - 500 = 9500, so a typed 9600 is cut to 9500 and a typed 9500
  // passes as it is. With 500 - 10000 = -9500 the lower bound wins and 0.0 is stored, whatever
  // finite limit was typed.
  struct Case {
    const char* what;
    double a, b, typed, zone;
    double stored, shown;
    // Zone 1.0 clears both bits, 2.0 leaves the second alone set, 4.0 the first alone. Another
    // value writes neither bit, and 2.5 is not rounded down to 2, so its row keeps both set.
    bool zone1, zone2;  // from both set
  } cases[] = {
      {"within the range", 10000, 500, 3000, 1.0, 3000, 3000, false, false},
      {"above the range: the range", 10000, 500, 9600, 2.0, 9500, 9500, false, true},
      {"at the range", 10000, 500, 9500, 4.0, 9500, 9500, true, false},
      {"negative: 0.0", 10000, 500, -5.0, 3.0, 0.0, 0.0, true, true},
      {"zone 3.0 keeps the bits", 10000, 500, 100, 3.0, 100, 100, true, true},
      {"a zone that is no number keeps them", 10000, 500, 100, kNaN, 100, 100, true, true},
      {"a huge zone keeps them", 10000, 500, 100, 1e300, 100, 100, true, true},
      {"zone 2.5 keeps them", 10000, 500, 100, 2.5, 100, 100, true, true},
      // A range below 0.0 admits no limit but 0.0 (a negative limit would
      // be stored otherwise).
      {"a negative range: 0.0", 500, 10000, 3000, 1.0, 0.0, 0.0, false, false},
      {"a negative range, a negative limit: 0.0", 500, 10000, -5.0, 1.0, 0.0, 0.0, false, false},
      {"a range that is no number: 0.0", kNaN, 500, 3000, 1.0, 0.0, 0.0, false, false},
      {"an infinite range takes any finite limit", kInf, 500, 1e300, 1.0, 1e300, 1e300, false, false},
      // A limit that is no number stores nothing; the field shows the limit
      // in force.
      {"a typed NaN", 10000, 500, kNaN, 2.0, 1234, 1234, false, true},
      {"a typed infinity", 10000, 500, kInf, 2.0, 1234, 1234, false, true},
      {"a typed minus infinity", 10000, 500, -kInf, 1.0, 1234, 1234, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one running PLC, so the limit, the bits and the request are put back for
    // each. 1234 is typed in no row: finding it again in the last three proves that the typed
    // value was refused and the stored limit shown in its place.
    h.set(LimiteAntiCollisione, 1234.0);
    h.set(ZonaCondivisa1, true);
    h.set(ZonaCondivisa2, true);
    // Lowered before each confirm, because the request is expected from every row, also from those
    // where the typed limit is refused: the zone choice still has to reach the second machine.
    h.set(InviaDatiZona, false);
    h.set(ParametroPistaA, c.a);
    h.set(ParametroPistaB, c.b);
    set("FinestreAperte1.18", 1);
    set("DATI_PLC+0x4ba0:d", c.typed);
    set("DATI_PLC+0x4ac0:d", c.zone);
    window_code(-1302);
    EXPECT_EQ(h.get(LimiteAntiCollisione), c.stored);
    // The field is written back by the confirm, so the operator sees the limit in force and not
    // the one typed: 9600 typed reads 9500.
    EXPECT_EQ(field("DATI_PLC+0x4ba0:d"), c.shown);
    EXPECT_EQ(h.get(ZonaCondivisa1), c.zone1);
    EXPECT_EQ(h.get(ZonaCondivisa2), c.zone2);
    EXPECT_TRUE(h.get(InviaDatiZona));
    EXPECT_EQ(field("FinestreAperte1.18"), 0);
  }
}

// The window copies the remote limit into its field on the scans it is open. The link key flips a
// stored flag, and its lamp must follow in the same scan. The last part repeats the codes on the
// closed window with values that would show an effect.
TEST_F(Impostazione, Window13ShowsTheOtherLimitTogglesTheLinkAndClosesOnItsCodeOnly) {
  h.set(LimiteDaRemoto, 4321.5);
  set("DATI_PLC+0x4ba8:d", 0.0);
  h.scan();
  EXPECT_EQ(field("DATI_PLC+0x4ba8:d"), 0.0) << "only while open";
  set("FinestreAperte1.18", 1);
  h.scan();
  EXPECT_EQ(field("DATI_PLC+0x4ba8:d"), 4321.5);
  EXPECT_EQ(field("StatoTastiBarra1.29"), 0);
  window_code(-1303);
  EXPECT_TRUE(h.get(LinkRemotoEscluso));
  EXPECT_EQ(field("StatoTastiBarra1.29"), 1);
  EXPECT_EQ(field("AbilitazioneTastiBarra1.29"), 1);
  EXPECT_EQ(field("VisibilitaTastiBarra1.29"), 1);
  EXPECT_EQ(field("FinestreAperte1.18"), 1) << "the toggle leaves it open";
  window_code(-1303);
  EXPECT_FALSE(h.get(LinkRemotoEscluso));
  window_code(-1301);
  EXPECT_EQ(field("FinestreAperte1.18"), 0);
  // Closed, its codes do nothing.
  h.set(LimiteAntiCollisione, 1.0);
  set("DATI_PLC+0x4ba0:d", 2.0);
  // Had the confirm run, the limit would have become 2.0 or been cut to 0.0, in no case stayed at
  // 1.0. The link was toggled twice above and is off, so one accepted toggle would show as on.
  for (double c : {-1302.0, -1303.0}) window_code(c);
  EXPECT_EQ(h.get(LimiteAntiCollisione), 1.0);
  EXPECT_FALSE(h.get(LinkRemotoEscluso));
  EXPECT_FALSE(h.get(InviaDatiZona));
}

// The set of the active technology written back on -1402: the flag from
// the box, the three values from the fields; the window closes. Without a
// set the window stays open and nothing is stored.
TEST_F(Impostazione, Window14WritesTheSetOfTheTechnology) {
  // A set is four variables in a row, the flag and then its three values: technology 5 has its
  // flag in V[845] and its values in V[846] to V[848]. Technologies 1 and 6 share the set at 820.
  struct Case {
    int16_t technology;
    int flag, first;  // machine variables; 0: none
  } cases[] = {
      {1, 820, 821}, {6, 820, 821}, {2, 824, 825}, {3, 828, 829}, {4, 832, 833}, {5, 845, 846},
      {7, 1201, 1202}, {0, 0, 0}, {8, 0, 0}, {-1, 0, 0},
  };
  // The variables of all six sets. Each is filled with -9.0 before the confirm and checked after
  // it, so a value written into the set of another technology is caught too.
  const int all[] = {820, 821, 822, 823, 824, 825, 826, 827, 828, 829, 830, 831, 832, 833, 834, 835,
                     845, 846, 847, 848, 1201, 1202, 1203, 1204};
  for (const Case& c : cases) {
    for (bool box : {true, false}) {
      SCOPED_TRACE(std::to_string(c.technology) + (box ? " ticked" : " unticked"));
      for (int v : all) h.set_var(v, -9.0);
      h.set(TecnologiaAttiva, c.technology);
      set("FinestreAperte1.19", 1);
      // Loaded as the status bar loads it, then edited.
      set("SceltaUtensili.8", box);
      set("DATI_PLC+0x4bb0:d", 11.5);
      set("DATI_PLC+0x4bb8:d", kNaN);
      set("DATI_PLC+0x4bc0:d", 1e300);
      window_code(-1402);
      for (int v : all) {
        double expected = -9.0;
        if (v == c.flag) expected = box ? 1.0 : 0.0;
        if (c.first != 0 && v == c.first) expected = 11.5;
        if (c.first != 0 && v == c.first + 2) expected = 1e300;
        // The middle value is typed as NaN and has to arrive as NaN. It needs its own check
        // because NaN compares unequal to itself and the comparison below would fail. The 1e300 in
        // the third value shows in the same way that the fields are stored without limits.
        if (c.first != 0 && v == c.first + 1) {
          EXPECT_TRUE(std::isnan(h.var(v))) << "V[" << v << "]";
          continue;
        }
        EXPECT_EQ(h.var(v), expected) << "V[" << v << "]";
      }
      // The window closes when a set was found and written; for technologies 0, 8 and -1 it stays
      // open.
      EXPECT_EQ(field("FinestreAperte1.19"), c.flag == 0 ? 1 : 0);
    }
  }
}

// Technology 2 has a set, so the closed window is the one reason left for -1402 to be ignored.
// With the box ticked, an accepted confirm would turn V[824] from 5.0 into 1.0.
TEST_F(Impostazione, Window14ClosesOnItsCodeAndStoresNothingClosed) {
  h.set(TecnologiaAttiva, int16_t{2});
  set("V[824]", 5.0);
  set("FinestreAperte1.19", 1);
  window_code(-1401);
  EXPECT_EQ(field("FinestreAperte1.19"), 0);
  set("SceltaUtensili.8", 1);
  window_code(-1402);
  EXPECT_EQ(field("V[824]"), 5.0);
}

TEST_F(Impostazione, Window15ChoosesNeitherAOrB) {
  // Code -1503 chooses A, -1504 B and -1502 neither, and choosing one drops the other. The lamps
  // follow the stored pair, not the code: bit 0 for neither, bit 1 for A, bit 2 for B, and none
  // when both flags are found set.
  struct Case {
    double code;
    bool open, a_before, b_before, a, b;
    uint32_t lamps;  // bar 2 bits 0 to 2
  } cases[] = {
      {-1503, true, false, false, true, false, 0x2},
      {-1504, true, true, false, false, true, 0x4},
      {-1502, true, true, false, false, false, 0x1},
      {-1503, false, false, false, false, false, 0x1},  // closed: nothing
      {-1504, false, true, false, true, false, 0x2},
      {0, true, true, true, true, true, 0x0},           // both, as stored: no lamp
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.open ? " open" : " closed"));
    h.set(SceltaModoA, c.a_before);
    h.set(SceltaModoB, c.b_before);
    set("FinestreAperte1.9", c.open);
    window_code(c.code);
    EXPECT_EQ(h.get(SceltaModoA), c.a);
    EXPECT_EQ(h.get(SceltaModoB), c.b);
    // The word also carries the carriage keys from bit 10 up, so the three bits are masked out.
    // The lamps and the enabled and visible bits are expected with the window closed as well.
    EXPECT_EQ(static_cast<uint32_t>(field("StatoTastiBarra2")) & 0x7u, c.lamps);
    EXPECT_EQ(static_cast<uint32_t>(field("AbilitazioneTastiBarra2")) & 0x7u, 0x7u);
    EXPECT_EQ(static_cast<uint32_t>(field("VisibilitaTastiBarra2")) & 0x7u, 0x7u);
  }
}

TEST_F(Impostazione, Window15ClosesOnItsCodeOrTheResetKey) {
  set("FinestreAperte1.9", 1);
  window_code(-1501);
  EXPECT_EQ(field("FinestreAperte1.9"), 0);
  set("FinestreAperte1.9", 1);
  // The reset key closes the window with no code of its own written. The choice code that follows
  // meets a closed window and must leave A off.
  h.cnc_key(0x9d);
  h.scan();
  EXPECT_EQ(field("FinestreAperte1.9"), 0);
  h.set(SceltaModoA, false);
  window_code(-1503);
  EXPECT_FALSE(h.get(SceltaModoA));
}

// Window 20: the carriage codes act whether the carriages are fitted or not;
// the routine requests need the machine ready.
TEST_F(Impostazione, Window20DrivesTheCarriagesAndAsksForTheRoutines) {
  // The words start at 0x0f0f, which is neither all ones nor zero, so writing either value shows,
  // and an untouched group is told from a cleared one. A carriage code sets both words of its
  // group and clears that group's two variables: -2004 gives M77 0xffff, M78 0 and zeroes V[868]
  // and V[869].
  struct Case {
    double code;
    bool ready;
    uint16_t m77, m78, m87, m88;  // from 0x0f0f in all four
    uint16_t requests;            // RichiesteCncB bits 0 to 3
    bool values1_cleared, values2_cleared;
  } cases[] = {
      {-2004, false, 0xffff, 0, 0x0f0f, 0x0f0f, 0x0, true, false},
      {-2005, false, 0, 0, 0x0f0f, 0x0f0f, 0x0, true, false},
      {-2006, false, 0, 0xffff, 0x0f0f, 0x0f0f, 0x0, true, false},
      {-2009, false, 0x0f0f, 0x0f0f, 0xffff, 0, 0x0, false, true},
      {-2010, false, 0x0f0f, 0x0f0f, 0, 0, 0x0, false, true},
      {-2011, false, 0x0f0f, 0x0f0f, 0, 0xffff, 0x0, false, true},
      {-2002, true, 0x0f0f, 0x0f0f, 0x0f0f, 0x0f0f, 0x1, false, false},
      {-2003, true, 0x0f0f, 0x0f0f, 0x0f0f, 0x0f0f, 0x2, false, false},
      {-2007, true, 0x0f0f, 0x0f0f, 0x0f0f, 0x0f0f, 0x4, false, false},
      {-2008, true, 0x0f0f, 0x0f0f, 0x0f0f, 0x0f0f, 0x8, false, false},
      {-2002, false, 0x0f0f, 0x0f0f, 0x0f0f, 0x0f0f, 0x0, false, false},
      {-2008, false, 0x0f0f, 0x0f0f, 0x0f0f, 0x0f0f, 0x0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.ready ? " ready" : ""));
    for (const char* w : {"CarrelliM77", "CarrelliM78", "CarrelliM87", "CarrelliM88"}) set(w, 0x0f0f);
    for (int v : {868, 869, 878, 879}) h.set_var(v, 7.0);
    // The requests go to zero before the machine is switched on, since a pending one would keep it
    // from becoming ready.
    h.set(RichiesteCncB, uint16_t{0});
    machine_on(c.ready);
    h.scans(3);  // ready once no request is pending
    // The state is checked before the code is sent; otherwise a row expecting no request could
    // pass merely because the machine had not come ready.
    ASSERT_EQ(h.get(MacchinaPronta), c.ready);
    set("FinestreAperte1.24", 1);
    window_code(c.code);
    EXPECT_EQ(h.get(CarrelliM77), c.m77);
    EXPECT_EQ(h.get(CarrelliM78), c.m78);
    EXPECT_EQ(h.get(CarrelliM87), c.m87);
    EXPECT_EQ(h.get(CarrelliM88), c.m88);
    EXPECT_EQ(h.get(RichiesteCncB) & 0xf, c.requests);
    EXPECT_EQ(h.var(868), c.values1_cleared ? 0.0 : 7.0);
    EXPECT_EQ(h.var(869), c.values1_cleared ? 0.0 : 7.0);
    EXPECT_EQ(h.var(878), c.values2_cleared ? 0.0 : 7.0);
    EXPECT_EQ(h.var(879), c.values2_cleared ? 0.0 : 7.0);
  }
}

TEST_F(Impostazione, Window20ClosesOnItsCodeAndIgnoresItsCodesClosed) {
  set("FinestreAperte1.24", 1);
  window_code(-2001);
  EXPECT_EQ(field("FinestreAperte1.24"), 0);
  h.set(CarrelliM77, uint16_t{5});
  // The machine is made ready so that -2002 has nothing against it but the closed window. The 5 in
  // M77 is a value no carriage code writes.
  machine_on(true);
  h.scans(3);
  ASSERT_TRUE(h.get(MacchinaPronta));
  window_code(-2004);
  window_code(-2002);
  EXPECT_EQ(h.get(CarrelliM77), 5);
  EXPECT_EQ(h.get(RichiesteCncB) & 0x1, 0);
}

// The ten keys are read as one number, bits 0 to 4 for group 1 and 5 to 9 for group 2. Within a
// group the first two are the routine requests, then come first, off and second.
TEST_F(Impostazione, Bar2KeysOfTheCarriages) {
  struct Case {
    const char* what;
    int16_t manual;
    double group2;
    uint16_t requests, m77, m78, m87, m88;
    // Enabled 0x39c lacks 0x063, the four request keys, which need manual mode. Visible 0x01f is
    // group 1 alone; a group 2 value other than 0.0, NaN included, gives 0x3ff. A lamp needs exact
    // words: 0xffff with 0 lights first, while 0x1 in both words lights nothing.
    uint32_t lamps, enabled, visible;  // bits 10 to 19, shifted down
  } cases[] = {
      {"nothing, out of manual", 0, 0.0, 0x0, 0x1, 0x1, 0x1, 0x1, 0x000, 0x39c, 0x01f},
      {"group 1 first, group 2 fitted", 1, 1.0, 0x0, 0xffff, 0, 0x1, 0x1, 0x004, 0x3ff, 0x3ff},
      {"both off", 1, 2.0, 0x0, 0, 0, 0, 0, 0x108, 0x3ff, 0x3ff},
      {"both second", 0, kNaN, 0x0, 0x0, 0xffff, 0x1, 0xffff, 0x210, 0x39c, 0x3ff},
      {"the four requests", 1, 1.0, 0xf, 0x1, 0x1, 0x1, 0x1, 0x063, 0x3ff, 0x3ff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(ModoManuale, c.manual);
    set("PresenzaCarrelli2", c.group2);
    h.set(RichiesteCncB, c.requests);
    h.set(CarrelliM77, c.m77);
    h.set(CarrelliM78, c.m78);
    h.set(CarrelliM87, c.m87);
    h.set(CarrelliM88, c.m88);
    h.scan();
    EXPECT_EQ((static_cast<uint32_t>(field("StatoTastiBarra2")) >> 10) & 0x3ffu, c.lamps);
    EXPECT_EQ((static_cast<uint32_t>(field("AbilitazioneTastiBarra2")) >> 10) & 0x3ffu, c.enabled);
    EXPECT_EQ((static_cast<uint32_t>(field("VisibilitaTastiBarra2")) >> 10) & 0x3ffu, c.visible);
    h.set(RichiesteCncB, uint16_t{0});
  }
}

}  // namespace
