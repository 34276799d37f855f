// The status bar of the machine-line screens: its indicators and the code of
// the active head, its commands, the service-window flag, and the list of
// axes with the screen's refresh request.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The two values an indicator takes, the first when it is on and the second when it is off. The
// tests compare them exactly, so they must equal the numbers the bar writes.
constexpr double kArancio = 33023.0, kGrigio = 12632256.0;

struct Barra : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
  }
  bool bit(const std::string& set_name, unsigned n) {
    return ((static_cast<uint64_t>(field(set_name)) >> n) & 1u) != 0;
  }
  // A command of the bar for one scan.
  void comando(double c) {
    set("ComandoBarraStato", c);
    // One scan is enough: the bar acts on the command and puts ComandoBarraStato back to 0.0 in
    // that same scan, so the next call starts from a clear field.
    h.scan();
  }
  // The published axis list.
  std::vector<int> lista() {
    // Reads as many slots as the count announces, in their order, and stops at 13, the size of the
    // list, so a wrong count cannot lead past its end.
    std::vector<int> v;
    const int n = static_cast<int>(field("NumeroAssiHmi"));
    for (int k = 0; k < n && k < 13; ++k) v.push_back(static_cast<int>(field("ListaAssiHmi[" + std::to_string(k) + "]")));
    return v;
  }
};

// Each code gives the lowest set bit of its part of the word. Code A counts from bit 8 (bit 9
// gives 2) with the hold ranked between bits 10 and 11: bit 11 gives 4 with the hold and 5
// without. Code B counts from bit 12, so bits 15 and 16 together give 4 and bit 20 alone gives 9.
// Bit 21 belongs to neither.
TEST_F(Barra, TheStateCodesAndColoursFollowTheCncStatusWord) {
  struct Case {
    uint32_t status;
    bool hold;
    double a, b;
  } cases[] = {
      {0, false, 0.0, 0.0},
      {(1u << 8) | (1u << 9), false, 1.0, 0.0},
      {1u << 9, false, 2.0, 0.0},
      {(1u << 10) | (1u << 11), true, 3.0, 0.0},
      {1u << 11, true, 4.0, 0.0},
      {1u << 11, false, 5.0, 0.0},
      {0, true, 4.0, 0.0},
      {(1u << 12) | (1u << 20), false, 0.0, 1.0},
      {(1u << 15) | (1u << 16), false, 0.0, 4.0},
      {1u << 16, false, 0.0, 5.0},
      {1u << 20, false, 0.0, 9.0},
      {1u << 21, false, 0.0, 0.0},
      {0x1fu, false, 0.0, 0.0},
      {1u << 2, false, 0.0, 0.0},
      {0xffffffffu, true, 1.0, 1.0},
  };
  // These five indicators do not exclude one another as the codes do: each follows its own bit, so
  // a status of 0x1f lights all five while both codes stay 0.
  const struct {
    unsigned bit;
    const char* field;
  } colours[] = {{0, "IndicatoreStatoCnc0"}, {1, "IndicatoreStatoCnc1"}, {2, "IndicatoreStatoCnc2"},
                 {3, "IndicatoreStatoCnc3"}, {4, "IndicatoreStatoCnc4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    h.station.status = c.status;
    h.force(named("HoldPlc"), c.hold);
    h.scans(2);  // the common logic reads the status word, the bar shows it
    EXPECT_EQ(field("CodiceStatoCncA"), c.a);
    EXPECT_EQ(field("CodiceStatoCncB"), c.b);
    for (const auto& k : colours) EXPECT_EQ(field(k.field), (c.status >> k.bit) & 1u ? kArancio : kGrigio) << k.field;
  }
}

// Most of these inputs count as on when they differ from 0, so NaN and negative values light them.
// Variable 1912 is the exception, with bit 8 alone looked at: 0x100 lights it and 0xfeff, the
// other fifteen low bits, does not. The indicator of axes 7 and 8 goes out as soon as V[5086] is
// 0.
TEST_F(Barra, TheOtherIndicators) {
  struct Case {
    const char* what;
    int16_t modo56;
    double v1912, v1002, feed, v1133, v5080, v5086;
    bool a, b;
    // What the choice indicator holds before the scans. In the first four rows it tells a written
    // value from a kept one: 2.0 must fall to 0.0 with no choice made, and 7.0 must survive when
    // both are set.
    double ab_before;
    // the colours of mode 0x56, variable 1912, the slow-down output,
    // variable 1002, axes 7 and 8; the choice A/B
    bool modo, var1912, slow, var1002, axes;
    double ab;
  } cases[] = {
      {"all idle", 0, 0, 0, 0, 0, 0, 0, false, false, 2.0, false, false, false, false, false, 0.0},
      {"mode 0x56", 5, 0, 0, 0, 0, 0, 0, true, false, 0.0, true, false, false, false, false, 1.0},
      {"bit 8 of 1912", 0, 0x100, 0, 0, 0, 0, 0, false, true, 0.0, false, true, false, false, false, 2.0},
      {"other bits of 1912", 0, 0xfeff, 0, 0, 0, 0, 0, true, true, 7.0, false, false, false, false, false, 7.0},
      {"variable 1002, slow-down", 0, 0, -0.5, 1000, 0, 0, 0, false, false, 0.0, false, false, true, true, false,
       0.0},
      {"a NaN 1002 is not 0", 0, 0, kNaN, 0, 0, 0, 0, false, false, 0.0, false, false, false, true, false, 0.0},
      {"axes 7 and 8", 0, 0, 0, 0, -1, 1, kNaN, false, false, 0.0, false, false, false, false, true, 0.0},
      {"without V[5086]", 0, 0, 0, 0, 1, 1, 0, false, false, 0.0, false, false, false, false, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("ModoCnc56", c.modo56);
    h.vars.set_cnc(1, 1912, c.v1912);
    h.vars.set_cnc(4, 1002, c.v1002);
    h.retrace.feed = c.feed;
    h.force(named("OverrideAvanzamento"), 100);
    set("V[1133]", c.v1133);
    set("V[5080]", c.v5080);
    set("V[5086]", c.v5086);
    set("SceltaModoA", c.a);
    set("SceltaModoB", c.b);
    set("IndicatoreSceltaAB", c.ab_before);
    h.scans(3);
    EXPECT_EQ(field("IndicatoreModoCnc56"), c.modo ? kArancio : kGrigio);
    EXPECT_EQ(field("IndicatoreVariabileCnc1912"), c.var1912 ? kArancio : kGrigio);
    EXPECT_EQ(field("IndicatoreRallentamento"), c.slow ? kArancio : kGrigio);
    EXPECT_EQ(field("IndicatoreVariabileCnc1002"), c.var1002 ? kArancio : kGrigio);
    EXPECT_EQ(field("IndicatoreAssi7e8"), c.axes ? kArancio : kGrigio);
    EXPECT_EQ(field("IndicatoreSceltaAB"), c.ab) << "both choices leave it";
  }
}

TEST_F(Barra, TheMarkingState) {
  struct Case {
    double type;
    int16_t technology;
    bool active, torch1, torch2;
    double expected;  // with 9.0 before
  } cases[] = {
      {0.0, 1, true, true, true, 0.0},   {1.0, 3, true, false, false, 2.0}, {1.0, 3, false, true, true, 1.0},
      {2.0, 1, true, true, false, 2.0},  {2.0, 1, true, false, true, 1.0},  {2.0, 2, false, false, true, 2.0},
      {2.0, 2, true, true, false, 1.0},  {2.0, 6, false, true, true, 2.0},  {2.0, 6, true, false, false, 1.0},
      {2.0, 6, false, true, false, 0.0}, {2.0, 6, false, false, true, 0.0}, {2.0, 3, true, true, true, 9.0},
      {2.0, 0, true, true, true, 9.0},   {3.0, 1, true, true, true, 9.0},   {kNaN, 1, true, true, true, 9.0},
      {1.5, 1, true, true, true, 9.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " technology " << c.technology << " " << c.active << c.torch1
                                    << c.torch2);
    set("V[987]", c.type);
    set("TecnologiaAttiva", c.technology);
    set("MarcaturaAttiva", c.active);
    set("MarcaturaTorcia1", c.torch1);
    set("MarcaturaTorcia2", c.torch2);
    set("StatoMarcaturaBarra", 9.0);
    h.scan();
    EXPECT_EQ(field("StatoMarcaturaBarra"), c.expected);
  }
}

// The head code does not run in the order of the technologies: 6 gives 2.0 and 3 gives 3.0. For
// technology 4 it depends on the active heads, 4.0 for the first, 5.0 for the second and 6.0 for
// both; with neither head active the last code stays, as it does for a technology out of range.
TEST_F(Barra, TheCodeOfTheActiveHead) {
  struct Case {
    int16_t technology;
    bool wj1, wj2;
    double expected;  // with 9.0 before
  } cases[] = {
      {1, true, true, 0.0},   {2, false, false, 1.0}, {3, false, false, 3.0}, {4, true, false, 4.0},
      {4, false, true, 5.0},  {4, true, true, 6.0},   {4, false, false, 9.0}, {5, false, false, 7.0},
      {6, false, false, 2.0}, {7, false, false, 8.0}, {0, true, true, 9.0},   {8, false, false, 9.0},
      {-1, false, false, 9.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.technology);
    set("TecnologiaAttiva", c.technology);
    set("TestaWj1Attiva", c.wj1);
    set("TestaWj2Attiva", c.wj2);
    set("CodiceTestaAttiva", 9.0);
    h.scan();
    EXPECT_EQ(field("CodiceTestaAttiva"), c.expected);
  }
}

// The head code travels from the screens to the axes task, which has already run in that scan, so
// the coherence follows one scan late. Anything that needs both values to agree has to wait for
// the second scan.
TEST_F(Barra, TheAxesTaskTakesTheHeadCodeForTheCoherenceOfAxis10) {
  set("V[1123]", 2.0);
  set("TecnologiaAttiva", 2);
  h.scan();
  EXPECT_EQ(field("TestaCoerente"), 0) << "the axes task runs before the screens";
  h.scan();
  EXPECT_EQ(field("TestaCoerente"), 1);
  set("TecnologiaAttiva", 6);
  // Technology 6 gives head code 2.0, the same number as V[1123], and still is not coherent,
  // whereas code 1.0 of technology 2 was. The two numberings differ and must not be compared
  // directly.
  h.scans(2);
  EXPECT_EQ(field("CodiceTestaAttiva"), 2.0);
  EXPECT_EQ(field("TestaCoerente"), 0);
}

TEST_F(Barra, CommandsOpenWindowsAndLoadThem) {
  // Each variable holds its own number, so the value found in a field tells which variable it was
  // loaded from.
  for (int v = 5090; v <= 5097; ++v) set("V[" + std::to_string(v) + "]", v);
  set("V[5019]", 5019);
  // The fraction of a command is dropped, so -14.9 opens the same window as -14. The three
  // variables loaded depend on the technology, and for waterjet they are not in sequence: V[5019],
  // V[5094], V[5093]. Oxy-fuel has none, and then the window does not open either.
  struct Case {
    const char* what;
    double code;
    int16_t technology;
    const char* window;  // the bit that opens, or none
    double f1, f2, f3;   // fields 0x4e30, 0x4e38, 0x4e40 (0 not loaded)
  } cases[] = {
      {"-14 plasma", -14, 2, "FinestreAperte2.1", 5090, 5091, 5092},
      {"-14 both torches", -14.9, 6, "FinestreAperte2.1", 5090, 5091, 5092},
      {"-14 waterjet", -14, 4, "FinestreAperte2.1", 5019, 5094, 5093},
      {"-14 technology 7", -14, 7, "FinestreAperte2.1", 5095, 5096, 5097},
      {"-14 oxy-fuel: nothing", -14, 3, nullptr, 0, 0, 0},
      {"-9", -9, 1, "FinestreAperte1.9", 0, 0, 0},
      {"-13 opens nothing", -13, 1, nullptr, 0, 0, 0},
      {"a code of no command", -6, 1, nullptr, 0, 0, 0},
      {"a positive code", 14, 1, nullptr, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("FinestreAperte1", 0.0);
    set("FinestreAperte2", 0.0);
    for (const char* f : {"DATI_PLC+0x4e30:d", "DATI_PLC+0x4e38:d", "DATI_PLC+0x4e40:d"}) set(f, 0.0);
    set("TecnologiaAttiva", c.technology);
    h.scan();
    comando(c.code);
    // The command is cleared in every row, also when it opened nothing or was no command at all,
    // so a stray value cannot stay behind in the field.
    EXPECT_EQ(field("ComandoBarraStato"), 0.0);
    const std::string window = c.window ? c.window : "";
    EXPECT_EQ(field("FinestreAperte2.1"), window == "FinestreAperte2.1") << "window 29";
    EXPECT_EQ(field("FinestreAperte1.9"), window == "FinestreAperte1.9") << "window 15";
    EXPECT_EQ(field("DATI_PLC+0x4e30:d"), c.f1);
    EXPECT_EQ(field("DATI_PLC+0x4e38:d"), c.f2);
    EXPECT_EQ(field("DATI_PLC+0x4e40:d"), c.f3);
  }
}

// Both variables must differ from 0; NaN and -1 pass. The whole word is compared with 4.0, which
// is bit 2, so another window opening by mistake would fail the test too.
TEST_F(Barra, WindowsOfTheAxes7And8NeedTheirFittingAndTheStateAlarmOff) {
  struct Case {
    double v1133, v5086;
    bool opens;
  } cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}, {kNaN, -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v1133 << " " << c.v5086);
    set("FinestreAperte2", 0.0);
    set("V[1133]", c.v1133);
    set("V[5086]", c.v5086);
    comando(-15);
    EXPECT_EQ(field("FinestreAperte2"), c.opens ? 4.0 : 0.0);
  }
}

// The load side of window 14, with the same sets that its confirm writes back. The box is ticked
// by a flag other than 0, so -2, 0.5 and NaN tick it as 1.0 does.
TEST_F(Barra, Window14TakesTheSetOfTheTechnology) {
  struct Case {
    int16_t technology;
    const char* flag;
    int first;  // the variable of the first value, then the next two
    double flag_value;
    bool ticked;
  } cases[] = {
      {1, "V[820]", 821, 1.0, true}, {6, "V[820]", 821, 1.0, true},   {2, "V[824]", 825, 0.0, false},
      {3, "V[828]", 829, -2, true},  {4, "V[832]", 833, kNaN, true},  {5, "V[845]", 846, 0.5, true},
      {7, "V[1201]", 1202, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.technology);
    set("TecnologiaAttiva", c.technology);
    set(c.flag, c.flag_value);
    // The values are made from the technology and the position: for technology 7, V[1202] to
    // V[1204] hold 700, 701 and 702. A set mixed up with another, or a shifted order, gives a
    // wrong number.
    for (int k = 0; k < 3; ++k) set("V[" + std::to_string(c.first + k) + "]", 100.0 * c.technology + k);
    set("FinestreAperte1", 0.0);
    set("SceltaUtensili", c.ticked ? 0.0 : 256.0 + 1.0);
    // The box was put in the opposite state before the command: cleared where a tick is expected,
    // and set, as 256 or bit 8, where it must go off. A load that skipped the box would therefore
    // show.
    comando(-7);
    EXPECT_EQ(field("FinestreAperte1.19"), 1);
    EXPECT_EQ(field("SceltaUtensili.8"), c.ticked);
    EXPECT_EQ(field("DATI_PLC+0x4bb0:d"), 100.0 * c.technology);
    EXPECT_EQ(field("DATI_PLC+0x4bb8:d"), 100.0 * c.technology + 1);
    EXPECT_EQ(field("DATI_PLC+0x4bc0:d"), 100.0 * c.technology + 2);
  }
  // No set: only the window opens.
  set("TecnologiaAttiva", 0);
  set("DATI_PLC+0x4bb0:d", 7.0);
  set("SceltaUtensili", 256.0);
  set("FinestreAperte1", 0.0);
  // Technology 0 has no set to read. The ticked box and the 7.0 in the field must come through
  // untouched, with the window open all the same.
  comando(-7);
  EXPECT_EQ(field("FinestreAperte1.19"), 1);
  EXPECT_EQ(field("SceltaUtensili"), 256.0);
  EXPECT_EQ(field("DATI_PLC+0x4bb0:d"), 7.0);
}

// The boxes are both an output and an input. The command writes them from the technology in force,
// and while the window is open a change in them is taken as a choice. The load itself must not
// count as one, or the window would close as soon as it opened.
TEST_F(Barra, TheTechnologyWindowOpensWithTheSelectionAndChoosesNothing) {
  set("V[980]", 1.0);
  set("V[981]", 1.0);
  set("V[1124]", 1.0);
  set("V[1134]", 1.0);
  set("TecnologiaAttiva", 6);
  set("TestaWj1Attiva", 0);
  set("TestaWj2Attiva", 1);
  set("SceltaUtensili", 0.0);
  h.scan();
  comando(-5);
  EXPECT_EQ(field("FinestreAperte1.0"), 1);
  EXPECT_EQ(field("SceltaUtensili"), 1.0 + 2.0 + 8.0) << "both torches, head 2";
  // Three idle scans with the boxes as loaded: the technology stays 6 and the window stays open.
  h.scans(3);
  EXPECT_EQ(field("FinestreAperte1.0"), 1) << "the boxes as loaded choose nothing";
  EXPECT_EQ(field("TecnologiaAttiva"), 6);
  set("SceltaUtensili", 1.0 + 8.0);  // the operator unticks torch 2
  // Taking away torch 2 leaves 1.0 + 8.0, torch 1 and head 2. That is a real change, so technology
  // 1 is chosen and the window closes in the same scan.
  h.scan();
  EXPECT_EQ(field("TecnologiaAttiva"), 1);
  EXPECT_EQ(field("FinestreAperte1.0"), 0);
}

// Both -13 and -13.5 count as the optional stop command, so it is toggled twice and ends where it
// began, off. Block skip gets a single -11 and ends on. The idle scans before the counts would
// reveal a command that went on repeating.
TEST_F(Barra, OptionalStopAndBlockSkipAreToggledOncePerCommand) {
  comando(-13);
  comando(-13.5);
  comando(-11);
  h.scans(3);
  EXPECT_EQ(h.count("InvStopOpzionale"), 2u);
  EXPECT_EQ(h.count("InvSkipEnne"), 1u);
  EXPECT_FALSE(h.station.optional_stop);
  EXPECT_TRUE(h.station.block_skip);
}

TEST_F(Barra, AValueOfNoCommandRunsNone) {
  // The large negative number is -(2^32 + 13): cut to 32 bits it would turn into -13 and toggle
  // the optional stop, so the range has to be checked before the conversion. -2.5 drops to -2,
  // which is no command, and the last four values are gaps between the commands or lie past their
  // end.
  for (double v : {kNaN, -kNaN, kInf, -kInf, 1e300, -1e300, -4294967309.0, -2.5, -16.0, -10.0, -8.0, -12.0}) {
    SCOPED_TRACE(v);
    set("FinestreAperte1", 0.0);
    set("FinestreAperte2", 0.0);
    set("TastoPremuto", kNaN);
    comando(v);
    EXPECT_EQ(field("ComandoBarraStato"), 0.0);
    // 1024 is bit 10, which the scan sets again after the word was zeroed, whatever value the
    // command had. No other window bit may appear.
    EXPECT_EQ(field("FinestreAperte1"), 1024.0);
    EXPECT_EQ(field("FinestreAperte2"), 0.0);
    EXPECT_TRUE(std::isnan(field("TastoPremuto"))) << "a NaN key is not below zero and stays";
  }
  EXPECT_EQ(h.count("InvStopOpzionale") + h.count("InvSkipEnne"), 0u);
  EXPECT_EQ(field("RichiestaTasto"), 0);
}

// A command posts key 0x9f through the code and request pair the host reads. While the host is not
// busy with a key, the post overwrites whatever is waiting. While it is busy, the post is
// remembered and made one scan later, so the key being taken is not changed under the host.
TEST_F(Barra, Key0x9fIsPostedAtOnceAndOwedWhileTheHostTakesAKey) {
  h.keys.take_delay = -1;  // the host takes no key
  set("TecnologiaAttiva", 1);
  set("CodiceTasto", 0x98);
  set("RichiestaTasto", 1);
  comando(-3.7);
  EXPECT_EQ(field("CodiceTasto"), 0x9f) << "-3.7 is -3; a pending key is replaced";
  EXPECT_EQ(field("RichiestaTasto"), 1);

  set("RichiestaTasto", 0);
  set("CodiceTasto", 0);
  set("TecnologiaAttiva", 5);
  comando(-3);
  EXPECT_NE(field("CodiceTasto"), 0x9f) << "not with milling";

  // A key the host has just taken: the post is owed and goes on the next
  // scan.
  h.keys.take_delay = 0;
  set("TecnologiaAttiva", 2);
  set("CodiceTasto", 0x91);
  set("RichiestaTasto", 1);
  h.scan();
  // The rest depends on the command arriving in the one scan where the host is still busy, so the
  // test stops here if that moment was missed.
  ASSERT_EQ(field("TastoOccupato"), 1);
  comando(-3);
  EXPECT_EQ(field("CodiceTasto"), 0x91);
  EXPECT_EQ(field("RichiestaTasto"), 0) << "the taken key's request withdrawn";
  h.scan();
  EXPECT_EQ(field("CodiceTasto"), 0x9f);
  EXPECT_EQ(field("RichiestaTasto"), 1);
  // With the host now taking keys, a post that stayed owed would be repeated during these scans
  // and 0x9f would appear more than once among the keys taken.
  h.scans(3);
  EXPECT_EQ(std::count(h.keys.taken.begin(), h.keys.taken.end(), 0x9f), 1) << "posted once";
}

// The marking task switching the sets of torch 1 (index 0 goes to V[908]):
// 11 from the marking set, 22 from the cutting set.
struct Marcatura : Barra {
  // Calls the set-up of Plc and not that of Barra, whose two scans would otherwise run before the
  // variables are in place. The four numbers all differ, so the value that reaches V[908] or
  // V[938] names both the torch and the set it came from.
  void SetUp() override {
    Plc::SetUp();
    set("V[1164]", 0.5);  // the switch lasts half a second (timer 51)
    set("V[5060]", 11.0);
    set("V[5040]", 22.0);
    set("V[5070]", 33.0);
    set("V[5050]", 44.0);
    h.scans(2);
  }
  // A switch leaves several traces that do not end together: the timer still runs for a scan after
  // the switch flag has dropped. All four have to be clear before a new press is accepted.
  bool in_corso() {
    return field("PassaAMarcatura") != 0 || field("PassaATaglio") != 0 || field("ApplicaSetMarcatura") != 0 ||
           field("TimerRun[TimerCambioMarcatura]") != 0;
  }
  // The switch at its end, its timer stopped.
  void finita() {
    // The limit of 100 scans turns a switch that never ends into a failed test instead of an
    // endless loop.
    for (int i = 0; i < 100 && in_corso(); ++i) h.scan();
    ASSERT_FALSE(in_corso());
  }
};

// With V[987] at 1.0 a press flips the common flag. The switch flag and the set of the torch
// change in the same scan as the command, so the flag and V[908] agree from the start.
TEST_F(Marcatura, OneSetForAllTorches) {
  set("V[987]", 1.0);
  set("TecnologiaAttiva", 1);
  set("V[908]", 0.0);
  comando(-4);
  EXPECT_EQ(field("MarcaturaAttiva"), 1);
  EXPECT_EQ(field("PassaAMarcatura"), 1);
  EXPECT_EQ(field("V[908]"), 11.0);
  h.scan();
  EXPECT_EQ(field("StatoMarcaturaBarra"), 2.0);
  finita();
  comando(-4);
  EXPECT_EQ(field("MarcaturaAttiva"), 0);
  EXPECT_EQ(field("PassaATaglio"), 1);
  EXPECT_EQ(field("V[908]"), 22.0);
  finita();

  // A scan passes between the answer and the press, so the command already finds the CNC at work.
  h.answer("is_cnc_work", 1);
  h.scan();
  comando(-4);
  EXPECT_EQ(field("MarcaturaAttiva"), 0) << "not while the CNC works";
  EXPECT_EQ(field("PassaAMarcatura"), 0);
}

// Flag and set have to change together. If a press were taken during the switch, the flag could
// say cutting while the torch still carried the marking set. The press is refused and not
// remembered, so after the end the operator has to press again.
TEST_F(Marcatura, ASecondPressWhileTheSwitchRunsWaitsForItsEnd) {
  set("V[987]", 1.0);
  set("TecnologiaAttiva", 1);
  comando(-4);
  ASSERT_EQ(field("PassaAMarcatura"), 1);
  comando(-4);
  EXPECT_EQ(field("MarcaturaAttiva"), 1) << "the press is not taken";
  EXPECT_EQ(field("PassaATaglio"), 0);
  EXPECT_EQ(field("V[908]"), 11.0) << "the torch on the set its flag says";
  // Stops at the first scan with the switch flag down. The timer is then still marked as running,
  // which is the narrow moment the next press is aimed at.
  for (int i = 0; i < 100 && field("PassaAMarcatura") != 0; ++i) h.scan();
  ASSERT_EQ(field("TimerRun[TimerCambioMarcatura]"), 1) << "the scan after the end";
  comando(-4);
  EXPECT_EQ(field("MarcaturaAttiva"), 1) << "not on the last scan of the timer either";
  finita();
  comando(-4);
  EXPECT_EQ(field("MarcaturaAttiva"), 0);
  EXPECT_EQ(field("V[908]"), 22.0);
}

// With V[987] at 2.0 a press flips the mark of the torch in use and leaves the other alone:
// technology 1 with torch 2 already marking turns torch 1 on and keeps torch 2. Technology 6 moves
// both torches together.
TEST_F(Marcatura, ASetPerTorch) {
  set("V[987]", 2.0);
  struct Case {
    int16_t technology;
    bool t1, t2;
    bool t1_after, t2_after;
    bool to_marking;  // which set is applied
  } cases[] = {
      {1, false, true, true, true, true},   {1, true, false, false, false, false}, {2, true, false, true, true, true},
      {2, false, true, false, false, false}, {6, false, false, true, true, true},  {6, true, true, false, false, false},
      // Different marks: both back to cutting, with the cutting set applied.
      {6, true, false, false, false, false}, {6, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.technology << " " << c.t1 << c.t2);
    set("TecnologiaAttiva", c.technology);
    set("MarcaturaTorcia1", c.t1);
    set("MarcaturaTorcia2", c.t2);
    set("V[908]", 0.0);
    set("V[938]", 0.0);
    comando(-4);
    EXPECT_EQ(field("MarcaturaTorcia1"), c.t1_after);
    EXPECT_EQ(field("MarcaturaTorcia2"), c.t2_after);
    EXPECT_EQ(field(c.to_marking ? "PassaAMarcatura" : "PassaATaglio"), 1);
    EXPECT_EQ(field(c.to_marking ? "PassaATaglio" : "PassaAMarcatura"), 0);
    const bool torch2 = c.technology == 2;
    // Torch 1 has its set in V[908], 11 for marking and 22 for cutting, and torch 2 in V[938], 33
    // and 44. For technology 6 the value of torch 1 is the one checked.
    EXPECT_EQ(field(torch2 ? "V[938]" : "V[908]"), torch2 ? (c.to_marking ? 33.0 : 44.0) : (c.to_marking ? 11.0 : 22.0));
    // The next case must start after the end of this switch, as its press would be refused
    // otherwise.
    finita();
  }
  // While a set is still to be applied, or with no torch, nothing.
  set("TecnologiaAttiva", 1);
  set("MarcaturaTorcia1", 0);
  set("ApplicaSetMarcatura", 1);
  // Forced as well as set, so that the marking task cannot finish with it during the scan of the
  // command and let the press through.
  h.force(named("ApplicaSetMarcatura"), 1);
  comando(-4);
  EXPECT_EQ(field("MarcaturaTorcia1"), 0);
  // Released and cleared before the last press, so that technology 3, which has no torch to mark,
  // is the reason left for nothing to happen.
  h.release(named("ApplicaSetMarcatura"));
  set("ApplicaSetMarcatura", 0);
  set("TecnologiaAttiva", 3);
  comando(-4);
  EXPECT_EQ(field("PassaAMarcatura") + field("PassaATaglio") + field("ApplicaSetMarcatura"), 0);
}

TEST_F(Barra, AServiceWindowRaisesTheFlagAndNothingHereClearsIt) {
  set("ModoManuale", 1);  // keeps the manual cut and the routine windows open
  // Each row opens one window through the word that holds it. In FinestreComandoCnc the values are
  // bits: 1, 32 and 64 are bits 0, 5 and 6. The rows with false are ordinary windows, which must
  // leave the flag down.
  struct Case {
    const char* what;
    const char* field;
    double value;
    bool raises;
  } cases[] = {
      {"window 13", "FinestreAperte1.18", 1, true},   {"window 14", "FinestreAperte1.19", 1, true},
      {"plasma parameters", "FinestreAperte1.26", 1, true},      {"carriages", "FinestreAperte1.24", 1, true},
      {"oxy-fuel parameters", "FinestreAperte1.27", 1, true},    {"milling", "FinestreAperte1.28", 1, true},
      {"routine window 3", "FinestreComandoCnc", 1, true}, {"manual cut", "FinestreComandoCnc", 64, true},
      {"routine window 21", "FinestreComandoCnc", 32, true}, {"the CAM program", "CamAperto", 1, true},
      {"waterjet window", "FinestreAperte3.0", 1, true}, {"window 15", "FinestreAperte1.9", 1, false},
      {"technology window", "FinestreAperte1.0", 1, false}, {"height map", "FinestreAperte1.23", 1, false},
      {"set 3 bit 1", "FinestreAperte3.1", 1, false},  {"set 2", "FinestreAperte2.3", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("FinestreAperte1", 0.0);
    set("FinestreAperte2", 0.0);
    set("FinestreAperte3", 0.0);
    set("FinestreComandoCnc", 0);
    set("CamAperto", 0);
    set("FinestraServizioAperta", 0);
    h.scan();
    // With all windows closed the cleared flag has to stay down; if it did not, the rows that
    // expect a raised flag would prove nothing.
    ASSERT_EQ(field("FinestraServizioAperta"), 0);
    set(c.field, c.value);
    h.scan();
    EXPECT_EQ(field("FinestraServizioAperta"), c.raises);
    set(c.field, 0);
    // The flag is a latch: closing the window does not lower it. In this test nothing else resets
    // it, which is why it is cleared by hand at the start of each case.
    h.scans(2);
    EXPECT_EQ(field("FinestraServizioAperta"), c.raises) << "kept once the window is closed";
  }
}

struct ListaAssi : Barra {
  // V[5007] at exactly 1.0 enables the list. It is written after the scans of Barra, so the first
  // scan of a test is the one that publishes with it.
  void SetUp() override {
    Barra::SetUp();
    set("V[5007]", 1.0);
  }
};

// In automatic the axes come from the technology, in manual and homing from what is fitted. The
// order counts as well: oxy-fuel on axis 10 puts 10 in the place of axis 0, unless V[1149] says
// that axis 0 carries it too. Axis 3 needs a host code of at least 30 read without sign, so 0xffff
// passes where a signed reading would give -1.
TEST_F(ListaAssi, TheAxesOfTheModeTechnologyAndFitting) {
  struct Case {
    const char* what;
    int mode;  // 0 automatic, 1 manual, 2 homing
    int16_t technology;
    std::vector<std::pair<const char*, double>> fitting;
    std::vector<int> axes;
  } cases[] = {
      {"plasma torch 1", 0, 1, {}, {0, 1, 5}},
      {"torch 2", 0, 2, {}, {0, 1, 6}},
      {"both torches", 0, 6, {}, {0, 1, 5, 6}},
      {"milling", 0, 5, {}, {0, 1, 2, 9}},
      {"waterjet", 0, 4, {}, {0, 1, 4}},
      {"oxy-fuel on axis 10", 0, 3, {{"V[1123]", 3}}, {10, 1}},
      {"axis 0 carries it too", 0, 3, {{"V[1123]", 3}, {"V[1149]", 3}}, {0, 10, 1}},
      {"axis 10 of another tool", 0, 3, {{"V[1123]", 4}}, {0, 1}},
      {"1.5 is no technology", 0, 1, {{"V[1123]", 1.5}, {"V[1152]", 1.5}}, {0, 1, 5}},
      {"NaN is none", 0, 1, {{"V[1123]", kNaN}, {"V[1152]", kNaN}}, {0, 1, 5}},
      {"axis 11", 0, 1, {{"V[1152]", 1}}, {0, 1, 5, 11}},
      {"axes 7 and 8", 0, 1, {{"V[1133]", 1}}, {0, 1, 5, 7, 8}},
      {"axes 7 and 8 need more than 0", 0, 1, {{"V[1133]", -1}}, {0, 1, 5}},
      {"axis 3", 0, 1, {{"V[985]", 1}, {"CodiceConfigurazioneHost", 30}}, {0, 1, 5, 3}},
      {"axis 3 below 30", 0, 1, {{"V[985]", 1}, {"CodiceConfigurazioneHost", 29}}, {0, 1, 5}},
      {"the code unsigned", 0, 1, {{"V[985]", 1}, {"CodiceConfigurazioneHost", 0xffff}}, {0, 1, 5, 3}},
      {"manual", 1, 1, {{"V[980]", 2}}, {0, 1, 5}},
      {"manual, type 1 torch", 1, 1, {{"V[980]", 1}}, {0, 1}},
      {"manual shows what is fitted", 1, 3, {{"V[1123]", 1}, {"V[986]", 1}, {"V[983]", 1}, {"V[980]", 2},
       {"V[981]", 2}, {"V[989]", 1}, {"V[1152]", 3}, {"V[1133]", 1}, {"V[985]", 2},
       {"CodiceConfigurazioneHost", 31}}, {0, 1, 10, 2, 4, 5, 6, 12, 11, 7, 8, 9, 3}},
      {"homing as manual", 2, 5, {{"V[986]", 1}, {"V[1133]", kNaN}}, {0, 1, 2, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A row names just the variables it needs, so those of the row before are zeroed first;
    // otherwise their axes would stay in the list.
    for (const char* v : {"V[1123]", "V[1149]", "V[1152]", "V[1133]", "V[985]", "V[986]", "V[983]", "V[980]",
                          "V[981]", "V[989]"})
      set(v, 0.0);
    set("CodiceConfigurazioneHost", 0);
    for (const auto& [f, v] : c.fitting) set(f, v);
    set("ModoManuale", c.mode == 1);
    set("ModoAzzeramento", c.mode == 2);
    set("TecnologiaAttiva", c.technology);
    // 99 is no axis. The scan has to overwrite the listed slots and also zero those past the
    // count, so a longer earlier list leaves nothing behind.
    for (int k = 0; k < 13; ++k) set("ListaAssiHmi[" + std::to_string(k) + "]", 99);
    h.scan();
    EXPECT_EQ(lista(), c.axes);
    for (size_t k = c.axes.size(); k < 13; ++k)
      EXPECT_EQ(field("ListaAssiHmi[" + std::to_string(k) + "]"), 0) << "slot " << k;
  }
}

// The new list is compared with the one already in the published fields, over the listed slots.
// That is why a listed slot changed from outside is repaired and raises the request, while a
// changed slot past the count is zeroed quietly.
TEST_F(ListaAssi, TheRefreshRequest) {
  set("TecnologiaAttiva", 1);
  h.scan();
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 1) << "the first list";
  set("RichiestaAggiornaHmi", 0);  // as the screen program clears it
  h.scans(3);
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 0) << "the same list";
  set("ListaAssiHmi[5]", 7);
  h.scan();
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 0) << "a slot past the count takes no part";
  EXPECT_EQ(field("ListaAssiHmi[5]"), 0);
  set("ListaAssiHmi[2]", 6);
  // Slot 2 held axis 5 and now says 6, so the comparison fails: the list is written again and the
  // screen asked to refresh.
  h.scan();
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 1) << "a listed slot the screen changed";
  EXPECT_EQ(lista(), (std::vector<int>{0, 1, 5}));

  set("RichiestaAggiornaHmi", 0);
  set("TecnologiaAttiva", 2);
  h.scan();
  EXPECT_EQ(lista(), (std::vector<int>{0, 1, 6}));
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 1);
  h.scans(2);
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 1) << "nothing here clears it";

  // In manual the list does not follow the technology: the change of
  // technology alone asks, and so does the reset key.
  set("ModoManuale", 1);
  // Entering manual may itself change the list and ask for a refresh. It gets its own scan here,
  // and the request is cleared after it, so that the next one can come from the technology alone.
  h.scan();
  set("RichiestaAggiornaHmi", 0);
  set("TecnologiaAttiva", 1);
  h.scan();
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 1) << "the change of technology";
  set("RichiestaAggiornaHmi", 0);
  h.scan();
  // The request must be down before the reset key, or the check after it would pass on an old one.
  ASSERT_EQ(field("RichiestaAggiornaHmi"), 0);
  reset_key();
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 1) << "the reset key";
}

// The block holds back the request, not the list. Since the list is published meanwhile, it no
// longer differs once the block is lifted, so the change made during the block is never asked for.
TEST_F(ListaAssi, ABlockedRequestIsDroppedAndTheListPublished) {
  set("TecnologiaAttiva", 1);
  h.scan();
  set("RichiestaAggiornaHmi", 0);
  set("BloccoAggiornaHmi", 1);
  set("TecnologiaAttiva", 2);
  h.scan();
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 0);
  EXPECT_EQ(lista(), (std::vector<int>{0, 1, 6})) << "published while blocked";
  set("RichiestaAggiornaHmi", 1);
  h.scan();
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 0) << "a request is held down while blocked";
  set("BloccoAggiornaHmi", 0);
  h.scans(2);
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 0) << "the dropped request does not come back";
  set("TecnologiaAttiva", 6);
  h.scan();
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 1) << "a later change asks again";
}

// The comparison with 1.0 is exact, so 2.0, 0.999999 and NaN do not enable the list. The 7 and the
// 9 stand for a list left there by others, and the two changes of technology would have replaced
// it and raised the request.
TEST_F(ListaAssi, OnlyWithTheListEnabledExactly) {
  for (double v : {0.0, 2.0, 0.999999, kNaN, -1.0}) {
    SCOPED_TRACE(v);
    set("V[5007]", v);
    set("NumeroAssiHmi", 7);
    set("ListaAssiHmi[0]", 9);
    set("RichiestaAggiornaHmi", 0);
    set("TecnologiaAttiva", 2);
    h.scan();
    set("TecnologiaAttiva", 1);
    h.scan();
    EXPECT_EQ(field("NumeroAssiHmi"), 7);
    EXPECT_EQ(field("ListaAssiHmi[0]"), 9);
    EXPECT_EQ(field("RichiestaAggiornaHmi"), 0);
  }
}

TEST_F(ListaAssi, TheScreenProgramClearsTheRequestAndTheWindowFlag) {
  // Lets the simulated screen program answer a request two scans after it was raised. The scans
  // below are counted one by one to catch the last scan with the request up and the first with it
  // down.
  h.station.refresh_scans = 2;
  set("TecnologiaAttiva", 1);
  h.scan();
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 1);
  set("FinestreAperte1.18", 1);
  h.scan();
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 1);
  EXPECT_EQ(field("FinestraServizioAperta"), 1);
  h.scan();
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 0) << "two scans after the scan that raised it";
  set("FinestreAperte1.18", 0);
  // The service window is closed before the flag is checked, because an open one raises it. Here,
  // unlike in the test of the flag alone, the screen program is running and lowers it.
  h.scans(2);
  EXPECT_EQ(field("FinestraServizioAperta"), 0);
  h.station.refresh_scans = -1;
  set("TecnologiaAttiva", 2);
  h.scans(5);
  EXPECT_EQ(field("RichiestaAggiornaHmi"), 1) << "never cleared without the screen program";
}

}  // namespace
