// Start-up initialisation: the cleared ranges, the one-time defaults, the
// timer presets, the default technology and the build stamp; PLC_Left_Cut.
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "field_registry.h"
#include "internal.h"
#include "link/bytes.h"
#include "link/tasks.h"
#include "shared/DATI_PLC.h"
#include "shared/N_PLCINI.h"
#include "shared/N_VERRE.h"

namespace {

using plc::Area;
using Image = std::vector<uint8_t>;

// The factory defaults as a fresh installation receives them: machine
// variable -> value (the build stamp in place of the 0 of V[1000]).
const std::map<int, double> kVarDefaults = {
    {1000, 20220426.001}, {800, 0.2},   {801, 8},      {802, 2},     {808, 6},     {809, 4},     {810, 6},
    {811, 4},             {821, 1000},  {822, 179},    {823, 0},     {825, 1000},  {826, 179},   {827, 0},
    {829, 1000},          {830, 179},   {831, 0},      {833, 1000},  {834, 179},   {835, 0},     {836, 2},
    {837, 2},             {838, 2},     {839, 1},      {841, 1000},  {844, 1},     {846, 500},   {847, 179},
    {849, 100},           {850, 10},    {851, -10},    {852, 3},     {853, 2000},  {854, 1},     {855, 100},
    {903, 1},             {906, 1000},  {908, 3000},   {922, 0.5},   {923, 1},     {924, 1},     {930, 0.1},
    {932, 1},             {933, 1},     {938, 3000},   {942, 1},     {943, 1},     {944, 1},     {945, 1},
    {946, 30},            {948, 300},   {952, 4},      {953, 2.5},   {954, 30},    {955, 150},   {956, 3},
    {957, 2},             {959, 20},    {960, 0},      {961, 30},    {964, 3000},  {991, 4},     {992, 2.5},
    {993, 30},            {994, 150},   {995, 3},      {996, 2},     {998, 20},    {999, 1},     {1169, 1},
    {1187, 0.5},          {1189, 0.5},  {1206, 0},     {1205, 5000}, {1207, 1},    {1208, 1},    {1209, 1000},
    {1210, 1},            {1211, 1},    {1212, 1},     {5099, 1},    {1109, 5.0},  {1117, 0.1},  {1118, 0.0},
};
// Only with a waterjet of type 2.
const std::map<int, double> kWaterJet2Defaults = {
    {1308, 1}, {1309, 1}, {1300, 1}, {1301, 1}, {1302, 1}, {1303, 1}, {1304, 1}, {1305, 1}, {921, 1}, {928, 500},
};

// Counts the 8-byte doubles that fill N_VERRE, so V[n] is valid for n below kVars.
constexpr uint32_t kVars = plc::area_size(Area::N_VERRE) / 8;

// Reads V[n] from a saved copy of N_VERRE, not from live memory, so values from before a call stay
// available after it. Variable n starts at byte 8 * n: V[956] is at 0x1de0. There is no range
// check here, so n must stay below kVars.
double var_in(const Image& verre, uint32_t n) {
  return plc::bytes::read(verre.data(), plc::Double{Area::N_VERRE, 8 * n});
}

// Every machine variable equals the expected value, or else its value before.
void expect_vars(const Image& before, const Image& after, const std::map<int, double>& changed) {
  // Walks the whole area, not just the listed variables, so a stray write to any other variable
  // fails too.
  for (uint32_t n = 0; n < kVars; ++n) {
    auto it = changed.find(static_cast<int>(n));
    const double want = it != changed.end() ? it->second : var_in(before, n);
    const double got = var_in(after, n);
    // A NaN never equals itself, so an untouched variable whose pattern bytes form a NaN would
    // fail on == alone. Two NaNs count as equal whatever their payload, and 0.0 equals -0.0.
    EXPECT_TRUE(got == want || (std::isnan(got) && std::isnan(want))) << "V[" << n << "] = " << got << ", not " << want;
  }
}

// Compares two images byte by byte. A size mismatch returns from this helper only; the calling
// test goes on.
void expect_same(const Image& want, const Image& got, const char* what) {
  ASSERT_EQ(want.size(), got.size());
  // Stops after ten differing bytes, so that one wrong range does not flood the log with thousands
  // of lines.
  int shown = 0;
  for (size_t i = 0; i < want.size() && shown < 10; ++i)
    if (want[i] != got[i]) {
      // The int casts make the bytes print as numbers; a uint8_t would print as a character.
      // std::hex stays in force for the values that follow it.
      ADD_FAILURE() << what << " byte 0x" << std::hex << i << ": 0x" << int(got[i]) << ", not 0x" << int(want[i]);
      ++shown;
    }
}

// Writes a field into an expected image at the field's own offset, through the same descriptors
// the tests use on shared memory, so no offset has to be repeated by hand.
template <class F, class V>
void put(Image& img, F f, V v) {
  plc::bytes::write(img.data(), f, v);
}

// Fills an area with a repeatable pattern that varies from byte to byte, so that clearing or
// moving data shows. With seed 1 the first bytes are 1 >> 3 = 0, 132 >> 3 = 16 and 263 >> 3 = 32.
// Some bytes are 0 by themselves, so a single byte proves little; the comparison of whole images
// does.
void fill(host::Host& h, Area a, unsigned seed) {
  uint8_t* p = h.shm().area(a);
  for (uint32_t i = 0; i < plc::area_size(a); ++i) p[i] = static_cast<uint8_t>((i * 131u + seed) >> 3);
}

// The init scan that finds its defaults written already: everything of the
// cleared ranges becomes 0, nothing else changes but the fields the
// start-up writes on every init scan.
TEST_F(LoadedInternal, AnInitScanClearsItsFourRangesAndNothingElse) {
  fill(h, Area::DATI_PLC, 1);
  fill(h, Area::N_VERRE, 2);
  fill(h, Area::N_CANCEL, 3);
  fill(h, Area::syn_dat, 4);
  // These three come after the fills, which would overwrite them. The flag keeps the one-time
  // defaults out, the nonzero technology leaves nothing to choose, and PrimoCiclo at 1 makes this
  // an init scan.
  h.set(plc::DefaultsWritten, true);
  h.set(plc::TecnologiaAttiva, int16_t{6});
  h.set(plc::PrimoCiclo, uint8_t{1});
  const Image dati = h.shm().image(Area::DATI_PLC), verre = h.shm().image(Area::N_VERRE),
              cancel = h.shm().image(Area::N_CANCEL);

  // Called directly and not through h.scan(), so the images show the work of this routine alone,
  // without the other tasks of a scan.
  plc::PLC_Init();

  Image want = dati;
  // Half-open byte ranges. The gap from 0x16910 to 0x16aa0 must survive an init scan: wiping it
  // makes the next start write the one-time defaults again, as the loss-of-memory test below
  // shows.
  const std::pair<uint32_t, uint32_t> cleared[] = {{0x16780, 0x16910}, {0x16aa0, 0x17430}, {0x178e0, 0x18f80}};
  for (auto [begin, end] : cleared) std::fill(want.begin() + begin, want.begin() + end, 0);
  // Put in after the zeros, so the expected value holds even for a field inside a cleared range.
  // The two times are copies of V[956] and V[995], taken from the image before the call because
  // the call leaves those variables alone.
  put(want, plc::CustomerEnable, true);
  put(want, plc::TempoSfondamento1, var_in(verre, 956));
  put(want, plc::TempoSfondamento2, var_in(verre, 995));
  expect_same(want, h.shm().image(Area::DATI_PLC), "DATI_PLC");

  expect_vars(verre, h.shm().image(Area::N_VERRE),
              {{1000, 20220426.001}, {1169, 1.0}, {868, 0.0}, {869, 0.0}, {878, 0.0}, {879, 0.0}});

  Image want_cancel = cancel;
  // Two bytes are copied from syn_dat into N_CANCEL on an init scan, which is why syn_dat was
  // filled with a pattern as well.
  std::memcpy(want_cancel.data() + 0x6dd8, h.shm().area(Area::syn_dat) + 0x4804, 2);
  expect_same(want_cancel, h.shm().image(Area::N_CANCEL), "N_CANCEL");
}

TEST_F(LoadedInternal, ANonInitScanWritesNothingAndCallsNothing) {
  fill(h, Area::DATI_PLC, 5);
  fill(h, Area::N_VERRE, 6);
  fill(h, Area::N_CANCEL, 7);
  // Both values invite writing: missing defaults and no active technology. Only PrimoCiclo at 0
  // holds the routine back, so a broken gate would show in the images.
  h.set(plc::DefaultsWritten, false);
  h.set(plc::TecnologiaAttiva, int16_t{0});
  h.set(plc::PrimoCiclo, uint8_t{0});
  const Image dati = h.shm().image(Area::DATI_PLC), verre = h.shm().image(Area::N_VERRE),
              cancel = h.shm().image(Area::N_CANCEL);
  plc::PLC_Init();
  EXPECT_TRUE(h.calls().empty());
  EXPECT_EQ(h.shm().image(Area::DATI_PLC), dati);
  EXPECT_EQ(h.shm().image(Area::N_VERRE), verre);
  EXPECT_EQ(h.shm().image(Area::N_CANCEL), cancel);
}

// A fresh installation: all of memory zero, the one-time defaults and the
// every-scan values are all that appears.
TEST_F(LoadedInternal, TheOneTimeDefaultsWriteExactlyTheirFields) {
  for (double type : {1.0, 2.0}) {
    // Memory is wiped on every pass: the first one leaves DefaultsWritten set, and the second
    // would then skip the defaults it is meant to check.
    std::memset(h.shm().area(Area::DATI_PLC), 0, plc::area_size(Area::DATI_PLC));
    std::memset(h.shm().area(Area::N_VERRE), 0, plc::area_size(Area::N_VERRE));
    h.set_var(983, type);
    h.set(plc::PrimoCiclo, uint8_t{1});
    const Image verre = h.shm().image(Area::N_VERRE);

    plc::PLC_Init();

    std::map<int, double> vars = kVarDefaults;
    // The waterjet set is added to the common one, not put in its place. With type 1 these
    // variables must stay at 0, which expect_vars checks because they are then missing from the
    // map.
    if (type == 2.0) vars.insert(kWaterJet2Defaults.begin(), kWaterJet2Defaults.end());
    expect_vars(verre, h.shm().image(Area::N_VERRE), vars);

    Image want(plc::area_size(Area::DATI_PLC), 0);
    put(want, plc::DefaultsWritten, true);
    put(want, plc::VariabiliDaRipristinare, true);
    put(want, plc::BassaPressioneM50, true);
    put(want, plc::TempoPompaInattiva, uint16_t{30});
    put(want, plc::TempoPreriscaldoOssi, 10.0);
    put(want, plc::TempoSfondamentoOssi, 3.0);
    put(want, plc::TempoPostTaglioOssi, 2.0);
    put(want, plc::AltezzaAvvicinamento1, 50.0);
    put(want, plc::AltezzaAvvicinamento2, 50.0);
    // Not a default of its own: it is copied from V[956], which received its 3 earlier in the same
    // call. The next field gets its 3 from V[995] in the same way.
    put(want, plc::TempoSfondamento1, 3.0);
    put(want, plc::TempoSfondamento2, 3.0);
    put(want, plc::CustomerEnable, true);
    put(want, plc::TecnologiaAttiva, int16_t{4});  // the waterjet is the only process fitted
    expect_same(want, h.shm().image(Area::DATI_PLC), type == 2.0 ? "DATI_PLC, waterjet 2" : "DATI_PLC, waterjet 1");
  }
}

// Through the exports, on a host that holds the init flag for two scans.
TEST_F(Plc, TheFirstInitScanWritesTheDefaultsTheSecondOnlyWhatEveryInitScanWrites) {
  h.scan();
  EXPECT_TRUE(h.get(plc::DefaultsWritten));
  EXPECT_TRUE(h.get(plc::VariabiliDaRipristinare));
  EXPECT_EQ(h.var(800), 0.2);
  EXPECT_EQ(h.var(1000), 20220426.001);

  // The operator changes a default between the two init scans.
  h.set_var(800, 7.5);
  h.set(plc::TempoPreriscaldoOssi, 12.0);
  h.set_var(1000, 0.0);
  h.scan();
  EXPECT_TRUE(h.get(plc::DefaultsWritten));
  EXPECT_FALSE(h.get(plc::VariabiliDaRipristinare)) << "it lies in the cleared range";
  EXPECT_EQ(h.var(800), 7.5);
  EXPECT_EQ(h.get(plc::TempoPreriscaldoOssi), 12.0);
  EXPECT_EQ(h.var(1000), 20220426.001);
  // Each init scan loads timers 0 to 90 except 79, which makes 90 loads, so two scans give 180.
  EXPECT_EQ(h.count("lotime_kelvo"), 2u * 90u);

  // After the init scans the start-up does nothing.
  h.set_var(1000, 1.0);
  h.set_var(1169, 0.0);
  h.set(plc::TecnologiaAttiva, int16_t{0});
  // Fits a process while no technology is active. An init scan would now choose technology 1, so
  // the 0 expected below shows that the choice is not made any more.
  h.set_var(980, 1.0);
  // Drops the loads of the two init scans, so that the counts below cover the next scan only.
  h.clear_calls();
  h.scan();
  EXPECT_EQ(h.var(1000), 1.0);
  EXPECT_EQ(h.var(1169), 0.0);
  EXPECT_EQ(h.get(plc::TecnologiaAttiva), 0);
  // (The plasma task of this machine loads the presets of timers 72 and 73
  // on every scan: they are not the start-up's.)
  size_t presets = h.count("lotime");
  for (const host::Call& c : h.calls_named("lotime_kelvo"))
    if (c.i(0) != 72 && c.i(0) != 73) ++presets;
  EXPECT_EQ(presets, 0u);
}

TEST_F(Plc, TheWaterjetDefaultsComeOnlyWithTheFirstStartAndAgainAfterALossOfMemory) {
  h.set_var(983, 1.0);
  h.scans(3);
  EXPECT_EQ(h.var(1308), 0.0);
  EXPECT_EQ(h.var(928), 0.0);
  // The waterjet type is changed and the CNC restarts: the defaults are not
  // written again.
  h.set_var(983, 2.0);
  // Binding again starts a new run of init scans over the same shared memory, as a restart of the
  // CNC does; the three scans that follow go past them.
  ASSERT_EQ(h.bind(), 1);
  h.scans(3);
  EXPECT_EQ(h.var(1308), 0.0);
  // The retentive memory is lost: the next start writes every default again.
  std::memset(h.shm().area(Area::DATI_PLC) + 0x16910, 0, 0x16aa0 - 0x16910);
  // Zeroed so that the 0.2 expected below can only come from a new write. V[983] still holds 2, so
  // the waterjet defaults are due this time.
  h.set_var(800, 0.0);
  ASSERT_EQ(h.bind(), 1);
  h.scan();
  EXPECT_EQ(h.var(1308), 1.0);
  EXPECT_EQ(h.var(928), 500.0);
  EXPECT_EQ(h.var(800), 0.2);
  EXPECT_TRUE(h.get(plc::DefaultsWritten));
}

TEST(DefaultTechnology, IsTheFirstProcessFittedWhenNoneIsActive) {
  struct Case {
    double plasma1, plasma2, ossi, waterjet, fresa;
    int16_t before, after;
  };
  // A process counts as fitted when its value is above zero, and the first one in column order
  // wins: 0.5 in the third column gives 3, while -1 there is passed over and the waterjet gives 4.
  // Only 0 means that no technology is active, so 6 and even -3 are kept.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0},   {0, 2, 0, 0, 0, 0, 2},     {-1, 0, 0, 0, 0, 0, 0},  {1, 1, 1, 1, 1, 0, 1},
      {0, 0, 0.5, 1, 1, 0, 3}, {0, 0, -1, 1, 0, 0, 4},    {0, 0, 0, 0, 1, 0, 5},   {1, 0, 0, 0, 0, 6, 6},
      {1, 0, 0, 0, 0, -3, -3}, {-0.0, -0.0, 0, 0, 7, 0, 5},
  };
  for (const Case& c : cases) {
    host::Host h;
    h.set(plc::DefaultsWritten, true);
    h.set_var(980, c.plasma1);
    h.set_var(981, c.plasma2);
    h.set_var(982, c.ossi);
    h.set_var(983, c.waterjet);
    h.set_var(986, c.fresa);
    h.set(plc::TecnologiaAttiva, c.before);
    ASSERT_EQ(h.bind(), 1);
    h.scan();
    EXPECT_EQ(h.get(plc::TecnologiaAttiva), c.after)
        << c.plasma1 << " " << c.plasma2 << " " << c.ossi << " " << c.waterjet << " " << c.fresa << " from " << c.before;
  }
}

// The presets as the host receives them, with every machine variable V[n]
// holding n + 0.25.
TEST_F(Plc, EveryTimerOfThePlcBankButSeventyNineGetsItsPreset) {
  // The value names its source: a preset of 1186.25 can only come from V[1186], so a timer wired
  // to a neighbouring variable fails.
  for (uint32_t n = 0; n < kVars; ++n) h.set_var(static_cast<int>(n), n + 0.25);
  // The production log off: enabled, it loads timers 80 and 81 again on
  // every scan, after the init presets.
  h.set_var(1420, 0.0);
  // Without this the one-time defaults would overwrite many of the tagged variables before the
  // presets are read.
  h.set(plc::DefaultsWritten, true);
  h.set(plc::TempoPostTaglioOssi, 27.5);
  // The top of the unsigned range: read as a signed word it would give timer 29 a preset of -1
  // instead of 65535.
  h.set(plc::TempoPompaInattiva, uint16_t{65535});
  // A marker value, so that a load of timer 79 would be noticed.
  h.timers.set_preset(79, 4.5);
  h.clear_calls();
  h.scan();

  const auto v = [](int n) { return n + 0.25; };
  // Timers 0 to 11 share the preset 0.2 and are handled in the loop below. Some entries are
  // computed: timer 34 is 1116.25 + 1162.25 = 2278.5, and timer 53 is 1300.25 / 1000 = 1.30025.
  const std::map<int, double> want = {
      {12, 2.0},
      {13, 1.0},
      {14, 0.1},
      {15, 0.0},
      {16, 0.8},
      {17, v(956)},  // TempoSfondamento1, copied from V[956] just before
      {18, v(958)},
      {19, v(957)},
      {20, v(995)},  // TempoSfondamento2
      {21, v(997)},
      {22, v(996)},
      {23, v(967)},
      {24, v(968)},
      {25, v(969)},
      {26, v(1156)},
      {27, 27.5},
      {28, v(1144)},
      {29, 65535.0},
      {30, 0.5},
      {31, 0.1},
      {32, v(1186)},
      {33, v(1162)},
      {34, v(1116) + v(1162)},
      {35, 1.5},
      {36, v(1187)},
      {37, 1.0},
      {38, 1.0},
      {39, 10.0},
      {40, v(1116)},
      {41, v(1117)},
      {42, v(1109)},
      {43, v(1116)},
      {44, v(1150)},
      {45, v(1132)},
      {46, 1.0},
      {47, v(1146)},
      {48, v(1158)},
      {49, v(1161)},
      {50, 1.0},
      {51, v(1164)},
      {52, v(1167)},
      {53, v(1300) / 1000},
      {54, v(1301) / 1000},
      {55, v(1302) / 1000},
      {56, v(1303) / 1000},
      {57, v(1304) / 1000},
      {58, v(1305) / 1000},
      {59, v(1311)},
      {60, v(1312)},
      {61, v(1313)},
      {62, 5.0},
      {63, v(1321)},
      {64, v(1322)},
      {65, v(1323)},
      {66, 5.0},
      {67, v(1314)},
      {68, v(1324)},
      {69, v(1413)},
      {70, 0.5},
      {71, 0.5},
      {72, v(1400)},
      {73, v(1401)},
      {74, 0.05},
      {75, 3.0},
      {76, 3.0},
      {77, 1.5},
      {78, 1.5},
      {80, v(1421)},
      {81, v(1422)},
      {82, 0.2},
      {83, 0.2},
      {84, v(1174)},
      {85, v(1175)},
      {86, v(1147)},
      {87, 8.0},
      {88, 3.0},
      {89, 8.0},
      {90, 3.0},
  };
  for (int t = 0; t <= 90; ++t) {
    if (t == 79) continue;
    // The test on t must come first, since at() throws for a timer that is not in the map.
    const double expected = t < 12 ? 0.2 : want.at(t);
    EXPECT_TRUE(h.timers.preset_loaded(t)) << "timer " << t;
    EXPECT_EQ(h.timers.preset(t), expected) << "timer " << t;
  }
  EXPECT_EQ(h.timers.preset(79), 4.5) << "timer 79 keeps the host's preset";
  for (int t = 91; t < 128; ++t) EXPECT_FALSE(h.timers.preset_loaded(t)) << "timer " << t;

  const auto loads = h.calls_named("lotime_kelvo");
  ASSERT_EQ(loads.size(), 90u);
  // The loads come in rising order with 79 left out: k = 78 is timer 78, k = 79 is timer 80, and
  // the last, k = 89, is timer 90.
  for (size_t k = 0; k < loads.size(); ++k) EXPECT_EQ(loads[k].i(0), static_cast<int64_t>(k < 79 ? k : k + 1));

  const auto first = h.calls_named("lotime");
  ASSERT_EQ(first.size(), 14u);
  // The other bank gets only these fourteen timers, in this order and all at 0.2.
  const int first_bank[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 112, 113};
  for (size_t k = 0; k < first.size(); ++k) {
    EXPECT_EQ(first[k].i(0), first_bank[k]);
    EXPECT_EQ(h.timers.first_bank_preset(first_bank[k]), 0.2);
  }
  // The first bank first, then the PLC bank.
  std::vector<std::string> order;
  for (const host::Call& c : h.calls())
    if (c.name == std::string("lotime") || c.name == std::string("lotime_kelvo")) order.push_back(c.name);
  ASSERT_EQ(order.size(), 14u + 90u);
  for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], k < 14 ? "lotime" : "lotime_kelvo") << k;
}

// On a fresh installation the presets taken from fields see the defaults of
// the same scan.
TEST_F(Plc, PresetsAreReadAfterTheDefaultsOfTheSameScan) {
  h.set_var(983, 2.0);
  h.scan();
  // Timer 53 shows the order of work: V[1300] gets its default 1 and the preset is then 1 / 1000 =
  // 0.001; read too early it would be 0. Timer 18 takes V[958], which has no default, and so stays
  // at 0.
  const std::map<int, double> want = {{17, 3.0}, {19, 2.0}, {20, 3.0}, {22, 2.0}, {27, 2.0},   {29, 30.0},
                                      {36, 0.5}, {41, 0.1}, {42, 5.0}, {53, 0.001}, {58, 0.001}, {18, 0.0}};
  for (auto [t, s] : want) EXPECT_EQ(h.timers.preset(t), s) << "timer " << t;
}

TEST(LeftCut, DropsLeadingBlanksOnly) {
  // A text of blanks only stays whole, a leading tab does not count as a blank, and blanks inside
  // or at the end are kept.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"   12.500", "12.500"}, {"12.500", "12.500"}, {"   ", "   "},  {"", ""},
      {"\t 1", "\t 1"},       {" a b ", "a b "},     {" -3", "-3"},   {"                             7", "7"},
  };
  for (const auto& c : cases) {
    char buf[64];
    // The filler shows writes past the text. For "   12.500", 9 characters long, the terminator
    // lies at index 9 and index 10 must still hold 'x' after the call.
    std::memset(buf, 'x', sizeof buf);
    std::strcpy(buf, c.in);
    plc::PLC_Left_Cut(buf);
    EXPECT_STREQ(buf, c.out) << '"' << c.in << '"';
    EXPECT_EQ(buf[std::strlen(c.in) + 1], 'x') << "nothing written past the text";
  }
  // A null pointer must be accepted; the check is simply that the call returns.
  plc::PLC_Left_Cut(nullptr);
}

TEST(Fields, TheStartUpFieldsAreNamedForTheTools) {
  // The names are looked up as text, so renaming one of these fields in the code breaks whoever
  // finds it by name, and this test along with it.
  for (const char* name : {"DefaultsWritten", "VariabiliDaRipristinare", "TempoPompaInattiva", "BuildStamp",
                           "TempoSfondamento1", "ForzaAzionamentoOk", "CopiaForzaAzionamentoOk"})
    EXPECT_TRUE(host::find_field(name).has_value()) << name;
}

}  // namespace
