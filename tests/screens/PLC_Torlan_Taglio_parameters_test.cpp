// The parameter windows of the machine-line screens once loaded: the plasma
// window 22 (forms of type 2 and type 1) and the oxy-fuel window 23, the
// waterjet windows 24, 34 and 35, the pump window 27 and the pump start
// window 36. Each test opens and fills its window as the screen would, then
// sends the window's codes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "cutting/pumps.h"
#include "fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string campo(unsigned offset) {
  char s[32];
  std::snprintf(s, sizeof s, "DATI_PLC+0x%x:d", offset);
  return s;
}
std::string var(unsigned n) { return "V[" + std::to_string(n) + "]"; }

struct Coppia {
  unsigned offset, variabile;
};

// Window 22, both forms, and window 23, as the screen program lays them out.
const std::vector<Coppia> kTipo2 = {
    {0x4cf0, 909}, {0x4cf8, 939}, {0x4d00, 908}, {0x4d08, 938}, {0x4d10, 942}, {0x4d18, 945}, {0x4d20, 952},
    {0x4d28, 991}, {0x4d30, 884}, {0x4d38, 885}, {0x4d40, 953}, {0x4d48, 992}, {0x4d50, 954}, {0x4d58, 993},
    {0x4d60, 955}, {0x4d68, 994}, {0x4d70, 956}, {0x4d78, 995}, {0x4d80, 967}, {0x4d88, 968}, {0x4d90, 957},
    {0x4d98, 996}, {0x4da0, 958}, {0x4da8, 997}, {0x4db0, 959}, {0x4db8, 998}, {0x4dc0, 960}, {0x4dc8, 999},
    {0x4dd0, 808}, {0x4dd8, 810}, {0x4de0, 809}, {0x4de8, 811},
};
const std::vector<Coppia> kTipo1 = {
    {0x4cf0, 909}, {0x4cf8, 939}, {0x4d00, 908}, {0x4d08, 938}, {0x4d10, 942}, {0x4d18, 945},
    {0x4d20, 1400}, {0x4d28, 1401}, {0x4d30, 956}, {0x4d38, 995}, {0x4d40, 957}, {0x4d48, 996},
    {0x4d50, 958}, {0x4d58, 997}, {0x4d60, 959}, {0x4d68, 998}, {0x4d70, 960}, {0x4d78, 999},
    {0x4d80, 808}, {0x4d88, 810}, {0x4d90, 809}, {0x4d98, 811},
};
const std::vector<Coppia> kOssi = {
    {0x4cf0, 907}, {0x4cf8, 906}, {0x4d00, 943}, {0x4d08, 813}, {0x4d10, 814}, {0x4d18, 969},
    {0x4d20, 951}, {0x4d28, 961}, {0x4d30, 815}, {0x4d38, 880}, {0x4d40, 881}, {0x4d48, 882},
    {0x4d50, 883}, {0x4d58, 800}, {0x4d60, 801}, {0x4d68, 802},
};
// Waterjet type 1 and type 2, without the pump idle time of field 0x4d68.
const std::vector<Coppia> kWj1 = {
    {0x4ac8, 804}, {0x4ad0, 947}, {0x4ad8, 921}, {0x4ae0, 839}, {0x4ae8, 838}, {0x4cf0, 965}, {0x4cf8, 964},
    {0x4d00, 944}, {0x4bc8, 1332}, {0x4d10, 946}, {0x4d18, 948}, {0x4d20, 928}, {0x4d28, 922}, {0x4d30, 924},
    {0x4d38, 923}, {0x4d40, 836}, {0x4d48, 837}, {0x4d50, 805}, {0x4d58, 988}, {0x4d60, 812}, {0x4d70, 5030},
    {0x4d78, 5031}, {0x4d80, 1188}, {0x4d88, 5815},
};
const std::vector<Coppia> kWj2 = {
    {0x4ac8, 804}, {0x4ad0, 947}, {0x4ad8, 921}, {0x4cf0, 965}, {0x4cf8, 964}, {0x4d00, 944},
    {0x4bc8, 1332}, {0x4d10, 946}, {0x4d18, 948}, {0x4d20, 928}, {0x4d28, 922}, {0x4d38, 923},
    {0x4d60, 812}, {0x4d70, 5030}, {0x4d78, 5031}, {0x4e80, 1308}, {0x4e88, 1309}, {0x4d88, 5815},
};

// Past the init scans, with helpers for the windows.
struct FinestreParametri : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
  }
  // A window code for one scan; the host's calls of that scan only.
  void code(double c) {
    h.clear_calls();
    set("ComandoHmi", c);
    h.scan();
  }
  // The fields of a form filled with values of their own (the offset and a
  // fraction), and every variable of the form cleared.
  void fill(const std::vector<Coppia>& form, double base = 0.25) {
    for (const Coppia& c : form) {
      set(campo(c.offset), value(c.offset, base));
      set(var(c.variabile), -1.0);
    }
  }
  static double value(unsigned offset, double base) { return static_cast<double>(offset) / 8.0 + base; }
  void expect_written(const std::vector<Coppia>& form, double base = 0.25) {
    for (const Coppia& c : form) EXPECT_EQ(field(var(c.variabile)), value(c.offset, base)) << var(c.variabile);
  }
  void expect_untouched(const std::vector<Coppia>& form) {
    for (const Coppia& c : form) EXPECT_EQ(field(var(c.variabile)), -1.0) << var(c.variabile);
  }
  // The presets loaded by the last scan, in order; the first n of them
  // (the tasks after the screens load some presets of their own on every
  // scan, the plasma task of type 1 those of timers 72 and 73).
  std::vector<std::pair<int, double>> presets() {
    std::vector<std::pair<int, double>> out;
    for (const auto& c : h.calls_named("lotime_kelvo")) out.emplace_back(static_cast<int>(c.i(0)), c.d(1));
    return out;
  }
  std::vector<std::pair<int, double>> first_presets(size_t n) {
    auto out = presets();
    if (out.size() > n) out.resize(n);
    return out;
  }
  // None of the presets of windows 22 and 23 was loaded.
  bool no_window_preset() {
    for (const auto& p : presets())
      if ((p.first >= 17 && p.first <= 25) || p.first == 27) return false;
    return true;
  }
  std::vector<std::pair<double, int>> set_points() {
    std::vector<std::pair<double, int>> out;
    for (const auto& c : h.calls_named("SetVoltHcsControl")) out.emplace_back(c.d(0), static_cast<int>(c.i(1)));
    return out;
  }
  double v(unsigned n) { return field(var(n)); }
  bool open(const char* bit) { return field(bit) != 0.0; }
};

using Presets = std::vector<std::pair<int, double>>;

TEST_F(FinestreParametri, TheTypeTwoFormWritesEveryPairThenThePresetsAndBothSetPoints) {
  set("TecnologiaAttiva", 1);
  set("V[980]", 2.0);
  set("N_CANCEL+0xb40:d", 2.0);
  set("N_CANCEL+0xb68:d", 4.0);
  fill(kTipo2);
  set("FinestreAperte1.26", 1);
  code(-2202.0);
  expect_written(kTipo2);
  EXPECT_FALSE(open("FinestreAperte1.26"));
  EXPECT_FALSE(open("FinestreAperte2.10"));
  EXPECT_EQ(field("TempoSfondamento1"), v(956));
  EXPECT_EQ(field("TempoSfondamento2"), v(995));
  EXPECT_EQ(presets(), (Presets{{17, v(956)}, {18, v(958)}, {19, v(957)}, {23, v(967)},
                                {20, v(995)}, {21, v(997)}, {22, v(996)}, {24, v(968)}}));
  EXPECT_EQ(field("V[962]"), v(955) / 2.0);
  EXPECT_EQ(field("V[1100]"), v(994) / 4.0);
  EXPECT_EQ(set_points(), (std::vector<std::pair<double, int>>{{v(955) / 2.0, 5}, {v(994) / 4.0, 6}}));

  fill(kTipo2, 0.5);  // a second confirm on the next scan: the window is closed
  code(-2202.0);
  expect_untouched(kTipo2);
  EXPECT_TRUE(presets().empty());
  EXPECT_TRUE(set_points().empty());
}

TEST_F(FinestreParametri, TheTypeOneFormWritesItsPairsAndPresetsWithoutASetPoint) {
  set("TecnologiaAttiva", 2);
  set("V[980]", 0.0);
  set("V[981]", 1.0);
  fill(kTipo1);
  set("FinestreAperte2.10", 1);
  code(-2202.0);
  expect_written(kTipo1);
  EXPECT_FALSE(open("FinestreAperte2.10"));
  EXPECT_EQ(first_presets(8), (Presets{{17, v(956)}, {18, v(958)}, {19, v(957)}, {72, v(1400)},
                                       {20, v(995)}, {21, v(997)}, {22, v(996)}, {73, v(1401)}}));
  EXPECT_TRUE(set_points().empty());
}

// A confirm closes its window whether or not it writes; each form asks for
// one torch of its type and a plasma technology.
TEST_F(FinestreParametri, WhichConfirmOfWindowTwentyTwoWrites) {
  struct Case {
    const char* what;
    int16_t technology;
    double type1, type2;
    const char* open;
    double code;
    int writes;  // 2, 1 or 0: the form written
  } cases[] = {
      {"type 2, technology 6", 6, 2.0, 2.0, "FinestreAperte1.26", -2202.0, 2},
      {"type 2 on torch 2 only", 2, 0.0, 2.0, "FinestreAperte1.26", -2202.0, 2},
      {"one torch of each type: the type-1 form", 6, 2.0, 1.0, "FinestreAperte2.10", -2202.0, 1},
      {"oxy-fuel technology", 3, 2.0, 0.0, "FinestreAperte1.26", -2202.0, 0},
      {"no torch of the form's type", 1, 1.0, 0.0, "FinestreAperte1.26", -2202.0, 0},
      {"a NaN type", 1, kNaN, 0.0, "FinestreAperte1.26", -2202.0, 0},
      {"the close", 1, 2.0, 0.0, "FinestreAperte1.26", -2201.0, 0},
      {"the close of the type-1 form", 1, 1.0, 0.0, "FinestreAperte2.10", -2201.0, 0},
      {"a confirm with the window closed", 1, 2.0, 0.0, nullptr, -2202.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("TecnologiaAttiva", c.technology);
    set("V[980]", c.type1);
    set("V[981]", c.type2);
    fill(kTipo2);
    if (c.open) set(c.open, 1);
    code(c.code);
    EXPECT_FALSE(open("FinestreAperte1.26"));
    EXPECT_FALSE(open("FinestreAperte2.10"));
    if (c.writes == 0) {
      expect_untouched(kTipo2);
      EXPECT_TRUE(no_window_preset());
    }
    // With technology 6 the type-2 form's torch 1 took torch 2's field.
    if (c.writes == 2) {
      EXPECT_EQ(v(952), value(c.technology == 6 ? 0x4d28 : 0x4d20, 0.25));
    }
    if (c.writes == 1) {
      EXPECT_EQ(v(1400), value(0x4d20, 0.25));
    }
  }
}

// With technology 6 the two torches share their values: the type-2 form
// copies torch 2's fields to torch 1 but for the arc voltage and the
// height-control enable; the type-1 form copies torch 1's to torch 2.
TEST_F(FinestreParametri, BothTorchesCutTogetherWithTechnologySix) {
  struct Case {
    const char* what;
    int16_t technology;
    const char* open;
    unsigned from, to;
    bool copied;
  } cases[] = {
      {"type 2: the ignition height", 6, "FinestreAperte1.26", 0x4d28, 0x4d20, true},
      {"type 2: the last field", 6, "FinestreAperte1.26", 0x4de8, 0x4de0, true},
      {"type 2: not the arc voltage", 6, "FinestreAperte1.26", 0x4d68, 0x4d60, false},
      {"type 2: nor the height-control enable", 6, "FinestreAperte1.26", 0x4dc8, 0x4dc0, false},
      {"type 1: the auxiliary time", 6, "FinestreAperte2.10", 0x4d20, 0x4d28, true},
      {"type 1: the speed threshold", 6, "FinestreAperte2.10", 0x4d60, 0x4d68, true},
      {"type 1: the last field", 6, "FinestreAperte2.10", 0x4d90, 0x4d98, true},
      {"technology 1 copies nothing", 1, "FinestreAperte1.26", 0x4d28, 0x4d20, false},
      {"nor a closed window", 6, nullptr, 0x4d28, 0x4d20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("FinestreAperte1.26", 0);
    set("FinestreAperte2.10", 0);
    set("TecnologiaAttiva", c.technology);
    if (c.open) set(c.open, 1);
    set(campo(c.from), 7.5);
    set(campo(c.to), 1.5);
    h.scan();
    EXPECT_EQ(field(campo(c.to)), c.copied ? 7.5 : 1.5);
    EXPECT_EQ(field(campo(c.from)), 7.5);
  }
}

// A factor of 0.0 gives no set-point: the torch keeps its set-point and no
// call goes to the height control; the other torch still gets its own.
TEST_F(FinestreParametri, AZeroFactorSendsNoSetPoint) {
  set("TecnologiaAttiva", 6);
  set("V[980]", 2.0);
  set("V[981]", 2.0);
  set("N_CANCEL+0xb40:d", 0.0);
  set("N_CANCEL+0xb68:d", 2.0);
  set("V[962]", 33.0);
  fill(kTipo2);
  set("FinestreAperte1.26", 1);
  code(-2202.0);
  EXPECT_EQ(field("V[962]"), 33.0);
  EXPECT_EQ(set_points(), (std::vector<std::pair<double, int>>{{v(994) / 2.0, 6}}));
}

// A typed time that is negative or not a number is written into its
// variable but loads no preset: its timer keeps the preset it had; the
// other presets of the confirm load as usual.
TEST_F(FinestreParametri, ATimeThatIsNoDurationLoadsNoPreset) {
  for (double bad : {-0.5, kNaN, kInf, -kInf}) {
    SCOPED_TRACE(bad);
    set("TecnologiaAttiva", 1);
    set("V[980]", 1.0);
    fill(kTipo1);
    set(campo(0x4d30), bad);  // the pierce time of torch 1
    set(campo(0x4d20), 0.0);  // an auxiliary time of 0 s is a duration
    set("FinestreAperte2.10", 1);
    code(-2202.0);
    EXPECT_TRUE(v(956) == bad || (std::isnan(bad) && std::isnan(v(956))));
    EXPECT_EQ(first_presets(7), (Presets{{18, v(958)}, {19, v(957)}, {72, 0.0}, {20, v(995)}, {21, v(997)},
                                         {22, v(996)}, {73, v(1401)}}));
  }
}

TEST_F(FinestreParametri, TheOxyFuelConfirmWritesTheBoxesThePairsTheTimesAndTheOptions) {
  struct Case {
    double boxes;  // SceltaUtensili
    double v816, v817, v990;
  } cases[] = {
      {512.0, 1.0, 0.0, 0.0},
      {1024.0 + 2048.0, 0.0, 1.0, 1.0},
      {0.0, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxes);
    set("TecnologiaAttiva", 3);
    set("SceltaUtensili", c.boxes);
    fill(kOssi);
    set("FinestreAperte1.27", 1);
    code(-2302.0);
    EXPECT_FALSE(open("FinestreAperte1.27"));
    expect_written(kOssi);
    EXPECT_EQ(v(816), c.v816);
    EXPECT_EQ(v(817), c.v817);
    EXPECT_EQ(v(990), c.v990);
    EXPECT_EQ(field("PressioneInizialeOssi"), c.v816);
    EXPECT_EQ(field("ConfermaAccensioneOssi"), c.v817);
    EXPECT_EQ(field("TempoPreriscaldoOssi"), v(813));
    EXPECT_EQ(field("TempoSfondamentoOssi"), v(814));
    EXPECT_EQ(field("TempoPostTaglioOssi"), v(815));
    EXPECT_EQ(presets(), (Presets{{25, v(969)}, {27, v(815)}}));
  }
  // Another technology, or the close: the window closes, nothing is written.
  for (std::pair<int16_t, double> c : {std::pair<int16_t, double>{1, -2302.0}, {3, -2301.0}}) {
    set("TecnologiaAttiva", c.first);
    fill(kOssi);
    set("V[816]", -1.0);
    set("SceltaUtensili", 512.0);
    set("FinestreAperte1.27", 1);
    code(c.second);
    EXPECT_FALSE(open("FinestreAperte1.27"));
    expect_untouched(kOssi);
    EXPECT_EQ(v(816), -1.0);
    EXPECT_TRUE(presets().empty());
  }
}

TEST_F(FinestreParametri, KeyBarTwoOfThePlasmaWindowAndTheEnabledWindows) {
  struct Case {
    int16_t technology;
    double type2;
    unsigned enabled, visible;  // bits 21 to 23
  } cases[] = {
      {1, 0.0, 0b001, 0b001}, {6, 1.0, 0b101, 0b111}, {2, 2.0, 0b110, 0b111}, {3, kNaN, 0b000, 0b111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.technology);
    set("TecnologiaAttiva", c.technology);
    set("V[981]", c.type2);
    set("StatoTastiBarra2", 14680064.0);
    h.scan();
    const auto bits = [&](const char* f) { return (static_cast<unsigned>(field(f)) >> 21) & 7u; };
    EXPECT_EQ(bits("StatoTastiBarra2"), 0u);
    EXPECT_EQ(bits("AbilitazioneTastiBarra2"), c.enabled);
    EXPECT_EQ(bits("VisibilitaTastiBarra2"), c.visible);
    EXPECT_TRUE(open("FinestreAbilitate1.26") && open("FinestreAbilitate1.27") && open("FinestreAbilitate1.30"));
  }
}

TEST_F(FinestreParametri, WindowTwentySevenReloadsTheWaterAndHeadAlarmDelaysOnClosing) {
  set("V[1124]", 0.0);
  h.scan();
  EXPECT_FALSE(open("VisibilitaTastiBarra1.28"));
  EXPECT_TRUE(open("AbilitazioneTastiBarra1.28"));
  set("V[1124]", 1.0);
  set("V[1187]", 0.75);
  set("V[1174]", 2.0);
  set("V[1175]", kNaN);  // a delay that is no duration keeps its preset
  set("FinestreAperte1.30", 1);
  code(-2701.0);
  EXPECT_TRUE(open("VisibilitaTastiBarra1.28"));
  EXPECT_FALSE(open("FinestreAperte1.30"));
  EXPECT_EQ(presets(), (Presets{{36, 0.75}, {84, 2.0}}));
}

// The waterjet windows' bits by code, none testing its window; the panel of
// -2403 follows the pressure mode, -3403 opens its panel only in mode 1.
TEST_F(FinestreParametri, TheWaterjetPanelsByCode) {
  struct Case {
    const char* what;
    double before, code, pressure, after;
  } cases[] = {
      {"-2401 closes type 1", 0xff, -2401.0, 0.0, 0xf0},
      {"-3501 closes type 2", 0xff, -3501.0, 0.0, 0x0f},
      {"-2403, mode 0", 0x09, -2403.0, 0.0, 0x03},
      {"-2403, mode 1", 0x03, -2403.0, 1.0, 0x05},
      {"-2403, mode 2", 0x03, -2403.0, 2.0, 0x09},
      {"-2403, another mode changes nothing", 0x03, -2403.0, 3.0, 0x03},
      {"-2403, a NaN mode neither", 0x03, -2403.0, kNaN, 0x03},
      {"-3403, mode 1", 0x70, -3403.0, 1.0, 0x90},
      {"-3403, mode 0: its panel stays shut", 0x70, -3403.0, 0.0, 0x10},
      {"-3401", 0xd0, -3401.0, 0.0, 0x30},
      {"-3402", 0xb0, -3402.0, 0.0, 0x50},
      {"-2404 back to window 24", 0x0c, -2404.0, 0.0, 0x01},
      {"-3503 back to window 35", 0xe0, -3503.0, 0.0, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("FinestreAperte3", c.before);
    set(campo(0x4ad8), c.pressure);
    code(c.code);
    EXPECT_EQ(field("FinestreAperte3"), c.after);
  }
  set("FinestreAperte1.30", 0);
  code(-2405.0);
  EXPECT_TRUE(open("FinestreAperte1.30")) << "window 27 from the type-1 window";
}

TEST_F(FinestreParametri, TheWaterjetKeysAndTheEnabledWindows) {
  struct Case {
    const char* what;
    double type, correction, maps, mode, water;
    unsigned enabled3;  // of FinestreAbilitate3
    unsigned bar3;      // enabled bits 0 to 4
    unsigned bar4;      // enabled bits 8 to 10
    unsigned bar2;      // enabled bits 24, 25
    double water_after;
  } cases[] = {
      {"type 1", 1.0, 0.0, 0.0, 3.0, 2.0, 0x0f, 0b10001, 0b100, 0b10, 2.0},
      {"type 2 with height correction and maps", 2.0, 1.0, 1.0, 0.0, 1.0, 0xf0, 0b11111, 0b110, 0b01, 1.0},
      {"the map mode: water mode 2 becomes 1", 1.0, 0.0, 1.0, 5.0, 2.0, 0x0f, 0b10001, 0b011, 0b01, 1.0},
      {"the map mode without maps", 1.0, 0.0, 0.0, 5.0, 0.0, 0x0f, 0b10001, 0b000, 0b00, 0.0},
      {"no waterjet", 0.0, 0.0, 0.0, 0.0, 0.0, 0x00, 0b10001, 0b100, 0b00, 0.0},
      {"a fractional type", 1.5, 0.0, 0.0, kNaN, kNaN, 0x00, 0b10001, 0b100, 0b00, kNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("V[983]", c.type);
    set("V[1111]", c.correction);
    set("V[5087]", c.maps);
    set(campo(0x4ad0), c.mode);
    set(campo(0x4ac8), c.water);
    h.scan();
    const auto bits = [&](const char* f, unsigned first, unsigned n) {
      return (static_cast<uint32_t>(field(f)) >> first) & ((1u << n) - 1u);
    };
    EXPECT_EQ(bits("FinestreAbilitate3", 0, 8), c.enabled3);
    EXPECT_EQ(bits("AbilitazioneTastiBarra3", 0, 5), c.bar3);
    EXPECT_EQ(bits("AbilitazioneTastiBarra4", 8, 3), c.bar4);
    EXPECT_EQ(bits("AbilitazioneTastiBarra2", 24, 2), c.bar2);
    EXPECT_EQ(bits("VisibilitaTastiBarra3", 0, 5), 0b11111u);
    EXPECT_EQ(bits("VisibilitaTastiBarra4", 8, 3), 0b111u);
    const double water = field(campo(0x4ac8));
    EXPECT_TRUE(water == c.water_after || (std::isnan(water) && std::isnan(c.water_after)));
  }
}

// A waterjet machine of type 1 or 2 with technology 4, its window open.
struct Waterjet : FinestreParametri {
  void machine(double type) {
    set("TecnologiaAttiva", 4);
    set("V[983]", type);
    set("V[1111]", 0.0);
  }
};

TEST_F(Waterjet, TheTypeOneConfirmWritesItsPairsAndTheIdleTime) {
  machine(1.0);
  fill(kWj1);
  set(campo(0x4ae0), 1.0);  // the options, as the screen offers them
  set(campo(0x4ae8), 2.0);
  set(campo(0x4d08), 9.0);  // shown from V[840], not written back
  set("V[840]", 4.0);
  set(campo(0x4d68), 42.9);
  set(campo(0x4ad0), 3.0);  // not the map mode
  set("FinestreAperte3", 0x04);  // from one of its panels
  code(-2402.0);
  EXPECT_EQ(field("FinestreAperte3"), 0.0);
  for (const Coppia& c : kWj1)
    if (c.offset != 0x4ae0 && c.offset != 0x4ae8 && c.offset != 0x4ad0) {
      EXPECT_EQ(v(c.variabile), value(c.offset, 0.25));
    }
  EXPECT_EQ(v(839), 1.0);
  EXPECT_EQ(v(838), 2.0);
  EXPECT_EQ(v(840), 4.0);
  EXPECT_EQ(field("TempoPompaInattiva"), 42);
  EXPECT_EQ(presets(), (Presets{{29, 42.0}}));
  EXPECT_EQ(field("AvvioMappaturaDaHmi"), 0);
  // The options take effect on the same scan.
  EXPECT_EQ(field("BassaPressioneM50"), 1);
  EXPECT_EQ(field("AltaPressioneM50"), 0);
  EXPECT_EQ(field("OpzioneAvvioMezzo"), 0);
  EXPECT_EQ(field("AvvioConSecondoMezzo"), 1);
}

// The map start of the type-1 confirm is raised in the map mode with the CNC
// idle, whether or not the technology lets the fields be written; a confirm
// with neither window 24 nor its panels open is not taken at all.
TEST_F(Waterjet, TheTypeOneConfirmStartsTheHeightMap) {
  struct Case {
    const char* what;
    int16_t technology;
    double mode, open;
    bool executing;
    bool written, map;
  } cases[] = {
      {"technology 4, map mode", 4, 5.0, 0x01, false, true, true},
      {"technology 3: the map, nothing written", 3, 5.0, 0x01, false, false, true},
      {"the CNC executing", 4, 5.0, 0x01, true, true, false},
      {"another mode", 4, 4.0, 0x01, false, true, false},
      {"the window closed", 4, 5.0, 0x00, false, false, false},
      {"only window 35 open", 4, 5.0, 0x10, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    machine(1.0);
    set("TecnologiaAttiva", c.technology);
    fill(kWj1);
    set(campo(0x4ad0), c.mode);
    h.answer("is_cnc_work", c.executing ? 1 : 0);  // the CNC's working state
    h.scan();
    set("AvvioMappaturaDaHmi", 0);
    set("PassoMappaturaTesta1", 30);
    set("FinestreAperte3", c.open);
    code(-2402.0);
    EXPECT_EQ(v(804), c.written ? value(0x4ac8, 0.25) : -1.0);
    EXPECT_EQ(field("AvvioMappaturaDaHmi"), c.map);
    EXPECT_EQ(field("PassoMappaturaTesta1"), c.map ? 0 : 30);
    EXPECT_EQ(field("FinestreAperte3"), c.open == 0x10 ? 0x10 : 0.0);
  }
}

// The idle time goes into an unsigned word, in whole seconds; a field that
// no word holds leaves it as it was.
TEST_F(Waterjet, TheIdleTimeOfTheConfirm) {
  struct Case {
    double typed;
    double stored;
  } cases[] = {{12.7, 12}, {0.0, 0}, {65535.9, 65535}, {-1.0, 77}, {65536.0, 77}, {kNaN, 77}, {1e300, 77}};
  for (double type : {1.0, 2.0})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(type) + " " + std::to_string(c.typed));
      machine(type);
      set("TempoPompaInattiva", 77);
      set(campo(0x4d68), c.typed);
      set("FinestreAperte3", type == 1.0 ? 0x01 : 0x10);
      code(type == 1.0 ? -2402.0 : -3502.0);
      EXPECT_EQ(field("TempoPompaInattiva"), c.stored);
      ASSERT_FALSE(presets().empty());
      EXPECT_EQ(presets().front(), (std::pair<int, double>{29, c.stored}));
    }
}

TEST_F(Waterjet, TheTypeTwoConfirmWritesThePairsTheOptionsAndTheDelayRows) {
  machine(2.0);
  fill(kWj2);
  set(campo(0x4e80), 6.0);
  set(campo(0x4e88), 2.9);  // the order is the integer part
  set(campo(0x4d68), 30.0);
  set(campo(0x4ad0), 5.0);
  set(campo(0x4ac8), 1.0);
  for (unsigned k = 0; k < 3; ++k) {
    set(campo(0x4f08 + 8 * k), 100.0 + k);  // start row 6
    set(campo(0x4f38 + 8 * k), 200.0 + k);  // stop row 2
    set(campo(0x4f20 + 8 * k), 300.0 + k);  // stop row 1
  }
  set("V[1188]", 5.0);
  set("AltaPressioneM50", 0);
  set("AvvioConSecondoMezzo", 0);
  set("FinestreAperte3", 0x30);
  code(-3502.0);
  EXPECT_EQ(field("FinestreAperte3"), 0.0);
  for (const Coppia& c : kWj2)
    if (c.offset != 0x4e80 && c.offset != 0x4e88 && c.offset != 0x4ad0 && c.offset != 0x4ac8) {
      EXPECT_EQ(v(c.variabile), value(c.offset, 0.25)) << c.variabile;
    }
  EXPECT_EQ(v(1308), 6.0);
  EXPECT_EQ(v(1309), 2.9);
  EXPECT_EQ(v(947), 5.0);
  EXPECT_EQ(v(1188), 0.0);
  EXPECT_EQ(field("AltaPressioneM50"), 1);
  EXPECT_EQ(field("AvvioConSecondoMezzo"), 1);
  EXPECT_EQ(field("AvvioMappaturaDaHmi"), 1);
  for (unsigned k = 0; k < 3; ++k) {
    EXPECT_EQ(v(1300 + k), 100.0 + k);
    EXPECT_EQ(v(1303 + k), 200.0 + k);
  }
  // The type-2 presets follow the new delays on the same scan, after the
  // idle time.
  EXPECT_EQ(presets(), (Presets{{29, 30.0}, {53, 0.1}, {54, 0.101}, {55, 0.102},
                                {56, 0.2}, {57, 0.201}, {58, 0.202}}));
}

// An order outside 1 to 6 (or no number) leaves its delays; a confirm of
// another type or technology, or with window 35 closed, writes nothing.
TEST_F(Waterjet, WhatTheTypeTwoConfirmLeaves) {
  struct Case {
    const char* what;
    int16_t technology;
    double type, order, open;
    bool written, delays;
  } cases[] = {
      {"order 1", 4, 2.0, 1.0, 0x10, true, true},
      {"order 7", 4, 2.0, 7.0, 0x10, true, false},
      {"order 0", 4, 2.0, 0.0, 0x10, true, false},
      {"order -1", 4, 2.0, -1.0, 0x10, true, false},
      {"a NaN order", 4, 2.0, kNaN, 0x10, true, false},
      {"a huge order", 4, 2.0, 4294967297.0, 0x10, true, false},
      {"type 1", 4, 1.0, 1.0, 0x10, false, false},
      {"technology 1", 1, 2.0, 1.0, 0x10, false, false},
      {"window 35 closed", 4, 2.0, 1.0, 0x00, false, false},
      {"only window 24 open", 4, 2.0, 1.0, 0x01, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    machine(c.type);
    set("TecnologiaAttiva", c.technology);
    fill(kWj2);
    set(campo(0x4ad0), 0.0);
    set(campo(0x4e80), c.order);
    set(campo(0x4e88), c.order);
    for (unsigned k = 0; k < 3; ++k) {
      set(campo(0x4e90 + 8 * k), 10.0);
      set(campo(0x4f20 + 8 * k), 20.0);
      set(var(1300 + k), 1.0);
      set(var(1303 + k), 2.0);
    }
    set("FinestreAperte3", c.open);
    code(-3502.0);
    EXPECT_EQ(v(804), c.written ? value(0x4ac8, 0.25) : -1.0);
    for (unsigned k = 0; k < 3; ++k) {
      EXPECT_EQ(v(1300 + k), c.delays ? 10.0 : 1.0);
      EXPECT_EQ(v(1303 + k), c.delays ? 20.0 : 2.0);
    }
  }
}

// Every scan with technology 4: the six delays of type 2 as presets in
// seconds, and the two options of type 1 as bits.
TEST_F(Waterjet, TheTypeTwoDelaysArePresetsOnEveryScan) {
  machine(2.0);
  const double ms[] = {500.0, 0.0, 1.0, kNaN, -5.0, 2000.0};
  for (unsigned k = 0; k < 6; ++k) set(var(1300 + k), ms[k]);
  for (int scan = 0; scan < 3; ++scan) {
    h.clear_calls();
    h.scan();
    EXPECT_EQ(presets(), (Presets{{53, 0.5}, {54, 0.0}, {55, 0.001}, {58, 2.0}}))
        << "a delay that is no duration keeps its preset";
  }
  EXPECT_EQ(h.timers.preset(53), 0.5);
  set("TecnologiaAttiva", 3);
  h.clear_calls();
  h.scan();
  EXPECT_TRUE(presets().empty());
}

TEST_F(Waterjet, TheTypeOneOptionsFollowTheirVariables) {
  struct Case {
    double value;
    bool first, second;  // from both bits set
  } cases[] = {{0.0, false, false}, {1.0, true, false}, {2.0, false, true}, {3.0, true, true}, {kNaN, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    machine(1.0);
    for (const char* b : {"BassaPressioneM50", "AltaPressioneM50", "OpzioneAvvioMezzo", "AvvioConSecondoMezzo"})
      set(b, 1);
    set("V[839]", c.value);
    set("V[838]", c.value);
    h.scan();
    EXPECT_EQ(field("BassaPressioneM50"), c.first);
    EXPECT_EQ(field("AltaPressioneM50"), c.second);
    EXPECT_EQ(field("OpzioneAvvioMezzo"), c.first);
    EXPECT_EQ(field("AvvioConSecondoMezzo"), c.second);
  }
  // Type 2 leaves them.
  machine(2.0);
  set("V[839]", 0.0);
  set("BassaPressioneM50", 1);
  h.scan();
  EXPECT_EQ(field("BassaPressioneM50"), 1);
}

// The pump start window on a machine with two pumps of type 2, one per
// head, both heads active and the pumps switched on by M70.
struct AvvioPompe : Pumps {
  void SetUp() override {
    Pumps::SetUp();
    start({.tipo1 = 2.0, .tipo2 = 2.0, .due_pompe = 1.0});
    h.set(plc::TempoAvvioPompa1, 5.0);
    h.set(plc::TempoAvvioPompa2, 3.0);
    put(plc::TestaWj1Attiva, true);
    put(plc::TestaWj2Attiva, true);
    function(70);
    set("ArrestoPompa2", 0);
    h.scan();
  }
  void code(double c) {
    set("ComandoHmi", c);
    h.scan();
  }
  bool window() { return field("FinestreAperte2.6") != 0.0; }
  int delay(int pump) { return static_cast<int>(field("RitardoAvvioPompa" + std::to_string(pump))); }
  // Scans to the next second pulse and over it.
  void next_second() {
    do h.scan();
    while (field("SecondPulse") == 0.0);
  }
};

TEST_F(AvvioPompe, TheWindowIsOpenWhileAPumpOnAndNotStoppedIsNotReady) {
  EXPECT_TRUE(window());
  EXPECT_TRUE(field("FinestreAbilitate2.6"));
  struct Case {
    const char* what;
    bool ready1, stop1, ready2, stop2, on, machine, technology4, open;
  } cases[] = {
      {"both starting", false, false, false, false, true, true, true, true},
      {"pump 1 ready, pump 2 starting", true, false, false, false, true, true, true, true},
      {"pump 1 stopped, pump 2 ready", false, true, true, false, true, true, true, false},
      {"both ready", true, false, true, false, true, true, true, false},
      {"the pumps off", false, false, false, false, false, true, true, false},
      {"another technology", false, false, false, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("TecnologiaAttiva", c.technology4 ? 4 : 3);
    h.force(named("PompaPronta1"), c.ready1);
    h.force(named("PompaPronta2"), c.ready2);
    h.force(named("ArrestoPompa1"), c.stop1);
    h.force(named("ArrestoPompa2"), c.stop2);
    h.force(named("PompaOn"), c.on);
    h.scan();
    EXPECT_EQ(window(), c.open);
  }
}

TEST_F(AvvioPompe, PumpOneCountsDownOnceASecondFromItsStartTimeAndStopsAtZero) {
  EXPECT_EQ(delay(1), 5) << "reloaded while not started";
  code(-3602.0);
  EXPECT_TRUE(field("AvvioPompa1"));
  EXPECT_TRUE(field("PompaOn"));
  for (int expected = 4; expected >= 0; --expected) {
    next_second();
    EXPECT_EQ(delay(1), expected);
    EXPECT_EQ(field(campo(0x4e48)), expected);
  }
  // The pump task ends the start once the delay is over: the pump is ready.
  h.scan();
  EXPECT_FALSE(field("AvvioPompa1"));
  EXPECT_TRUE(field("PompaPronta1"));
  EXPECT_EQ(delay(1), 5);
  // Held started past its delay, the count stays at 0.
  h.force(named("AvvioPompa1"), 1);
  for (int s = 0; s < 8; ++s) next_second();
  EXPECT_EQ(delay(1), 0);
}

// The start time reloads in whole seconds held within the word: a time
// that no word holds gives its nearest end, a NaN 0; a negative delay is
// not counted further down.
TEST_F(AvvioPompe, TheStartTimeReloadsWithinTheWord) {
  struct Case {
    double time;
    int reloaded;
  } cases[] = {{7.9, 7}, {70000.0, 32767}, {1e300, 32767}, {kNaN, 0}, {-3.5, -3}, {-1e300, -32768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    h.set(plc::TempoAvvioPompa1, c.time);
    h.scan();
    EXPECT_EQ(delay(1), c.reloaded);
  }
  h.force(named("AvvioPompa1"), 1);
  next_second();
  next_second();
  EXPECT_EQ(delay(1), -32768);
}

TEST_F(AvvioPompe, APumpStartedWithATransducerShowsItsPressure) {
  h.set(plc::FondoScalaTrasduttorePompa1, 400.0);
  set("PressionePompa1", 123.5);
  code(-3602.0);
  for (int s = 0; s < 3; ++s) next_second();
  EXPECT_EQ(delay(1), 5);
  EXPECT_EQ(field(campo(0x4e48)), 123.5);
}

TEST_F(AvvioPompe, TheCodesOfTheWindow) {
  code(-3602.0);
  next_second();
  code(-3603.0);
  EXPECT_EQ(delay(1), 0) << "the delay skipped";
  code(-3612.0);
  EXPECT_TRUE(field("AvvioPompa2"));
  next_second();
  EXPECT_EQ(delay(2), 2);
  code(-3613.0);
  EXPECT_EQ(delay(2), 0);
  // A start in feed hold is undone in the same scan.
  set("AvvioPompa1", 0);
  h.force(named("CncInHold"), 1);
  code(-3602.0);
  EXPECT_FALSE(field("AvvioPompa1"));
  h.release(named("CncInHold"));
  // Either stop stops both pumps.
  for (double stop : {-3601.0, -3611.0}) {
    SCOPED_TRACE(stop);
    set("ArrestoPompa1", 0);
    set("ArrestoPompa2", 0);
    set("PompaOn", 1);
    code(stop);
    EXPECT_TRUE(field("ArrestoPompa1"));
    EXPECT_TRUE(field("ArrestoPompa2"));
    EXPECT_FALSE(field("PompaOn"));
  }
}

// Pump 2 counts while started even with the pumps off or a transducer; a
// pump whose head is inactive, or that is unavailable, is held stopped.
TEST_F(AvvioPompe, PumpTwoCountsWhileStartedAndAPumpWithoutItsHeadStaysStopped) {
  h.set(plc::FondoScalaTrasduttorePompa2, 400.0);
  set("PressionePompa2", 50.0);
  h.force(named("AvvioPompa2"), 1);
  h.force(named("PompaOn"), 0);
  next_second();
  next_second();
  EXPECT_EQ(delay(2), 1);
  EXPECT_EQ(field(campo(0x4e50)), 50.0);
  h.release(named("AvvioPompa2"));
  h.release(named("PompaOn"));
  struct Case {
    bool head1, unavailable1, head2, unavailable2, stop1, stop2;
  } cases[] = {
      {true, false, true, false, false, false},
      {false, false, true, false, true, false},
      {true, true, true, false, true, false},
      {true, false, false, false, false, true},
      {true, false, true, true, false, true},
  };
  for (const Case& c : cases) {
    put(plc::TestaWj1Attiva, c.head1);
    put(plc::TestaWj2Attiva, c.head2);
    h.force(named("Pompa1NonDisponibile"), c.unavailable1);
    h.force(named("Pompa2NonDisponibile"), c.unavailable2);
    set("ArrestoPompa1", 0);
    set("ArrestoPompa2", 0);
    h.scan();
    EXPECT_EQ(field("ArrestoPompa1"), c.stop1);
    EXPECT_EQ(field("ArrestoPompa2"), c.stop2);
  }
}

TEST_F(AvvioPompe, TheKeysOfThePumpStartWindow) {
  code(-3602.0);
  h.scan();  // the keys are written before the codes
  const auto bits = [&](const char* f) { return (static_cast<uint32_t>(field(f)) >> 6) & 0x3fu; };
  EXPECT_EQ(bits("StatoTastiBarra3"), 0b000001u);
  EXPECT_EQ(bits("AbilitazioneTastiBarra3"), 0b101011u);
  EXPECT_EQ(bits("VisibilitaTastiBarra3"), 0b111111u);
  h.force(named("AllarmiPompa2"), 1);
  h.scan();
  EXPECT_EQ(bits("AbilitazioneTastiBarra3") & 0b001000u, 0u) << "pump 2 with its alarm";
  h.set(plc::DuePompe, 0.0);
  h.scan();
  EXPECT_EQ(bits("VisibilitaTastiBarra3"), 0b000111u) << "pump 2's keys need two pumps";
}

}  // namespace
