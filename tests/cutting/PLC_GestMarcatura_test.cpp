// Marking and cutting parameter sets, through the exports as the CNC drives
// them: functions 171 and 172 in cycle, the capture of a record's marking
// values, the sets applied by technology, the end of a switch by timer 51
// or by the power sources' confirmations, resets and bad values.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cutting/cut_database.h"
#include "fixture.h"
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace {

using namespace plc;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const int kTorch1[9] = {908, 909, 956, 967, 957, 953, 952, 884, 955};
const int kTorch2[9] = {938, 939, 995, 968, 996, 992, 991, 885, 994};
constexpr int kScansOfSwitch = 10;  // TempoCambioMarcatura 0.1 s at 10 ms a scan

struct Marking : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.set_var(1164, 0.1);
    h.set(TipoMarcatura, 1.0);
    h.set(FattoreTensioneArco1, 2.0);
    h.set(FattoreTensioneArco2, 4.0);
    h.scans(2);  // the init scans
    h.set(TecnologiaAttiva, int16_t{1});
    h.set(CicloAttivo, int16_t{1});
    // The sets: cutting 10 + i and 40 + i, marking 70 + i and 100 + i.
    for (int i = 0; i < 9; ++i) {
      h.set_var(5040 + i, 10.0 + i);
      h.set_var(5050 + i, 40.0 + i);
      h.set_var(5060 + i, 70.0 + i);
      h.set_var(5070 + i, 100.0 + i);
    }
  }
  bool on(const std::string& name) { return field(name) != 0; }
  void fn(uint8_t code) { h.function_a(code); }
  void reset() { h.force(named("ResetCnc"), 1, 1); }
  // The first value of each torch's variables: which set each holds.
  double torch1() { return h.var(908); }
  double torch2() { return h.var(938); }
  // Scans while a pass bit is set, at most n; the scans it took.
  int until_done(int n = 100) {
    int k = 0;
    while (k < n && (on("PassaAMarcatura") || on("PassaATaglio"))) h.scan(), ++k;
    return k;
  }
  void hqc(int source, bool marking, bool applied) {
    h.set(source == 1 ? PowerSource1Diag : PowerSource2Diag,
          static_cast<uint16_t>((marking ? 0x400 : 0) | (applied ? 0x20 : 0)));
    h.set(source == 1 ? PowerSource1Status : PowerSource2Status, static_cast<uint16_t>(applied ? 0x20 : 0));
  }
};

// Only 1.0 and 2.0 select a variant: any other value does nothing, not even
// the capture.
TEST_F(Marking, OnlyTheTwoVariantsAct) {
  const double before = torch1();
  for (double v : {0.5, 1.5, 3.0, -1.0, 1e300, kNaN, kInf}) {
    h.set(TipoMarcatura, v);
    h.set(PassoCaricamentoCutDb, uint8_t{20});
    h.set(CutDbRecordMirror(100), 555.0);
    fn(171);
    h.scans(2);
    EXPECT_FALSE(on("PassaAMarcatura")) << v;
    EXPECT_EQ(h.var(5060), 70.0) << v;
    EXPECT_EQ(torch1(), before) << v;
    EXPECT_EQ(h.count("SetVoltHcsControl"), 0u) << v;
  }
}

// The marking values of the record being loaded go into the set of the
// torch being loaded; the pierce height by the variant.
TEST_F(Marking, TheRecordsMarkingValuesAreCaptured) {
  struct Case {
    double variant;
    int16_t technology;
    uint8_t step;
    bool set1, set2;
    double pierce;
  } cases[] = {
      {1.0, 1, 20, true, false, 6.0}, {2.0, 1, 20, true, false, 2.0}, {1.0, 6, 20, true, true, 6.0},
      {2.0, 6, 20, true, true, 2.0},  {1.0, 1, 30, false, true, 6.0}, {1.0, 2, 30, false, true, 6.0},
      {1.0, 1, 100, false, false, 0}, {2.0, 6, 25, false, false, 0},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 9; ++i) h.set_var(5060 + i, -1.0), h.set_var(5070 + i, -1.0);
    h.set(TipoMarcatura, c.variant);
    h.set(TecnologiaAttiva, c.technology);
    h.set(PassoCaricamentoCutDb, c.step);
    const Double mirror[9] = {CutDbRecordMirror(100), CutDbRecordMirror(101), CutDbRecordMirror(102),
                              CutDbRecordMirror(103), CutDbRecordMirror(104), CutDbRecordMirror(105),
                              CutDbRecordMirror(106), CutDbRecordMirror(107), CutDbRecordMirror(108)};
    for (int i = 0; i < 9; ++i) h.set(mirror[i], 200.0 + i);
    h.set(mirror[6], 4.0);
    h.set(mirror[7], 2.0);
    h.scan();
    const std::string what = std::to_string(c.variant) + " tech " + std::to_string(c.technology) + " step " +
                             std::to_string(c.step);
    for (int first : {5060, 5070}) {
      const bool captured = first == 5060 ? c.set1 : c.set2;
      EXPECT_EQ(h.var(first + 0), captured ? 200.0 : -1.0) << what << " V[" << first << "]";
      EXPECT_EQ(h.var(first + 6), captured ? 4.0 : -1.0) << what;
      EXPECT_EQ(h.var(first + 7), captured ? c.pierce : -1.0) << what;
      EXPECT_EQ(h.var(first + 8), captured ? 208.0 : -1.0) << what;
    }
  }
}

// Function 171 in cycle switches torch 1 to marking: the set, the presets,
// the height control once; the switch holds for the timer and the CNC
// waits meanwhile; function 172 brings the cutting set back. Out of cycle
// neither counts.
TEST_F(Marking, Variant1SwitchesAndWaitsForTheTimer) {
  const double torch2_before = torch2();
  h.set(CicloAttivo, int16_t{0});
  fn(171);
  h.scans(2);
  EXPECT_FALSE(on("PassaAMarcatura")) << "out of cycle";
  h.set(CicloAttivo, int16_t{1});
  fn(171);
  h.scan();
  EXPECT_TRUE(on("PassaAMarcatura"));
  EXPECT_TRUE(on("MarcaturaAttiva"));
  EXPECT_TRUE(on("UscitaMarcatura1"));
  EXPECT_FALSE(on("ApplicaSetMarcatura"));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(h.var(kTorch1[i]), 70.0 + i) << "V[" << kTorch1[i] << "]";
  EXPECT_EQ(torch2(), torch2_before) << "torch 2 untouched";
  EXPECT_EQ(h.var(962), 78.0 / 2.0);
  EXPECT_EQ(field("TempoSfondamento1"), 72.0);
  auto volts = h.calls_named("SetVoltHcsControl");
  ASSERT_EQ(volts.size(), 1u);
  EXPECT_EQ(volts[0].d(0), 39.0);
  EXPECT_EQ(volts[0].i(1), 5);
  std::vector<std::pair<int64_t, double>> loads;
  for (const host::Call& c : h.calls_named("lotime_kelvo"))
    if (c.scan == volts[0].scan) loads.push_back({c.i(0), c.d(1)});
  EXPECT_EQ(loads, (std::vector<std::pair<int64_t, double>>{{17, 72.0}, {19, 74.0}, {23, 73.0}}));
  const int scans = until_done();
  EXPECT_GE(scans, kScansOfSwitch - 1);
  EXPECT_LE(scans, kScansOfSwitch + 2);
  EXPECT_EQ(h.count("SetVoltHcsControl"), 1u) << "applied once";
  EXPECT_TRUE(on("UscitaMarcatura1"));
  h.scans(3);
  fn(172);
  h.scan();
  EXPECT_TRUE(on("PassaATaglio"));
  EXPECT_FALSE(on("MarcaturaAttiva"));
  EXPECT_FALSE(on("UscitaMarcatura1"));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(h.var(kTorch1[i]), 10.0 + i);
  until_done();
  EXPECT_FALSE(on("PassaATaglio"));
  EXPECT_EQ(h.count("SetVoltHcsControl"), 2u);
}

// Applying a set by technology: the torch's variables, its timers and its
// height-control channel; both torches switch the torch-1 values and give
// torch 2 the torch-1 arc voltage; another technology applies nothing.
TEST_F(Marking, TheSetFollowsTheTechnology) {
  struct Case {
    int16_t technology;
    double t1, t2, arc2;
    std::vector<int64_t> channels, timers;
  } cases[] = {
      {1, 70.0, 0.0, 0.0, {5}, {17, 19, 23}},
      {2, 0.0, 100.0, 108.0, {6}, {20, 22, 24}},
      {6, 70.0, 0.0, 78.0, {5}, {17, 19, 23}},
      {3, 0.0, 0.0, 0.0, {}, {}},
      {0, 0.0, 0.0, 0.0, {}, {}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 9; ++i) h.set_var(kTorch1[i], 0.0), h.set_var(kTorch2[i], 0.0);
    h.call_log.clear();
    h.set(TecnologiaAttiva, c.technology);
    h.set(MarcaturaAttiva, false);
    fn(171);
    h.scan();
    EXPECT_EQ(torch1(), c.t1) << c.technology;
    EXPECT_EQ(torch2(), c.t2) << c.technology;
    EXPECT_EQ(h.var(994), c.arc2) << c.technology;
    std::vector<int64_t> channels, timers;
    for (const host::Call& k : h.calls_named("SetVoltHcsControl")) channels.push_back(k.i(1));
    for (const host::Call& k : h.calls_named("lotime_kelvo")) timers.push_back(k.i(0));
    EXPECT_EQ(channels, c.channels) << c.technology;
    EXPECT_EQ(timers, c.timers) << c.technology;
    if (c.technology == 2) {
      EXPECT_EQ(h.var(1100), 108.0 / 4.0);
    }
    until_done();
  }
}

// Variant 1 while the timer still runs: a repeat of the same switch is not
// applied again; a switch the other way is applied, drops the other pass bit
// and waits its whole time, also on the scan right after a switch ended.
TEST_F(Marking, Variant1SwitchesWhileTheTimerRuns) {
  struct Case {
    const char* what;
    uint8_t first, second;
    int after;  // scans after the first before the second; -1: on the scan right after its end
    double values;  // what torch 1 holds after the second
    bool marking;
  } cases[] = {
      {"171 twice", 171, 171, 3, 70.0, true},
      {"172 during 171", 171, 172, 3, 10.0, false},
      {"171 during 172", 172, 171, 3, 70.0, true},
      {"172 right after 171", 171, 172, -1, 10.0, false},
      {"171 right after 172", 172, 171, -1, 70.0, true},
  };
  for (const Case& c : cases) {
    h.set(MarcaturaAttiva, c.first == 172);
    h.set_var(908, 0.0);
    fn(c.first);
    h.scan();
    if (c.after < 0) until_done();
    else h.scans(c.after);
    fn(c.second);
    h.scan();
    EXPECT_EQ(torch1(), c.values) << c.what;
    EXPECT_EQ(on("MarcaturaAttiva"), c.marking) << c.what;
    EXPECT_EQ(on("UscitaMarcatura1"), c.marking) << c.what;
    const bool other_way = c.first != c.second;
    if (other_way) {
      EXPECT_EQ(on("PassaAMarcatura"), c.second == 171) << c.what;
      EXPECT_EQ(on("PassaATaglio"), c.second == 172) << c.what;
      const int scans = until_done();
      EXPECT_GE(scans, kScansOfSwitch - 1) << c.what << ": the whole time";
    } else {
      until_done();
    }
    EXPECT_FALSE(on("ApplicaSetMarcatura")) << c.what;
    h.scans(3);
  }
}

// A record loaded while marking switches to marking again at the end of the
// load, with the marking set over the record's cutting values, whether the
// timer runs or not.
TEST_F(Marking, ARecordLoadedWhileMarkingSwitchesBack) {
  for (int after : {0, 2}) {
    h.set(MarcaturaAttiva, true);
    if (after > 0) {
      fn(171);
      h.scans(after);
    }
    h.set_var(908, 10.0);  // the load wrote the cutting value
    h.set(PassoCaricamentoCutDb, uint8_t{100});
    h.scan();
    h.set(PassoCaricamentoCutDb, uint8_t{0});
    EXPECT_TRUE(on("PassaAMarcatura")) << after;
    EXPECT_EQ(torch1(), 70.0) << after;
    until_done();
  }
  h.set(MarcaturaAttiva, false);
  h.set(PassoCaricamentoCutDb, uint8_t{100});
  h.scan();
  EXPECT_FALSE(on("PassaAMarcatura")) << "cutting: nothing to do";
}

// The load waits at its end (step 100) for the console, often for many
// scans: the marking set goes back once, on the first of them, whether the
// timer runs or not; the switch then lasts its time and no longer, and the
// next load's end switches back again.
TEST_F(Marking, ALoadEndThatLastsSwitchesBackOnce) {
  for (int after : {0, 2}) {
    h.set(MarcaturaAttiva, true);
    if (after > 0) {
      fn(171);
      h.scans(after);
    }
    h.call_log.clear();
    h.set_var(908, 10.0);  // the load wrote the cutting value
    h.set(PassoCaricamentoCutDb, uint8_t{100});
    h.scan();
    EXPECT_TRUE(on("PassaAMarcatura")) << after;
    EXPECT_EQ(torch1(), 70.0) << after;
    const int scans = until_done(3 * kScansOfSwitch);  // the load still at its end
    EXPECT_FALSE(on("PassaAMarcatura")) << after << ": the switch ends while the load waits";
    EXPECT_LE(scans, kScansOfSwitch + 2) << after;
    h.scans(5);
    EXPECT_FALSE(on("PassaAMarcatura")) << after;
    EXPECT_EQ(h.count("SetVoltHcsControl"), 1u) << after << ": applied once";
    h.set(PassoCaricamentoCutDb, uint8_t{0});
    h.scans(2);
  }
}

// A CNC reset ends a running switch on the same scan and leaves the values
// applied, in both variants and for every interface type.
TEST_F(Marking, AResetEndsASwitch) {
  struct Case {
    double variant;
    uint16_t interface;
  } cases[] = {{1.0, 0}, {2.0, 7}, {2.0, 8}, {2.0, 1}, {2.0, 0x4305}};
  for (const Case& c : cases) {
    h.set(TipoMarcatura, c.variant);
    h.set(CutDbProcessType, c.interface);
    hqc(1, false, false);
    fn(171);
    h.scans(2);
    EXPECT_TRUE(on("PassaAMarcatura")) << c.interface;
    reset();
    h.scan();
    EXPECT_FALSE(on("PassaAMarcatura")) << c.interface;
    EXPECT_FALSE(on("ApplicaSetMarcatura")) << c.interface;
    EXPECT_EQ(torch1(), 70.0) << c.interface;
    h.scans(2);
    fn(172);
    h.scan();
    reset();
    h.scan();
    EXPECT_FALSE(on("PassaATaglio")) << c.interface;
    EXPECT_EQ(torch1(), 10.0) << c.interface;
    h.scans(3);
  }
}

// Variant 2 with interface 8 and both torches: function 171 sets both
// marking outputs and the set is re-applied until a source confirms; the
// switch ends when both report marking with the parameters applied. The
// return to cutting ends when both report applied without it.
TEST_F(Marking, Variant2WaitsForBothSources) {
  h.set(TipoMarcatura, 2.0);
  h.set(CutDbProcessType, uint16_t{0x0108});
  h.set(TecnologiaAttiva, int16_t{6});
  hqc(1, false, false);
  hqc(2, false, false);
  fn(171);
  h.scans(4);
  EXPECT_TRUE(on("MarcaturaTorcia1"));
  EXPECT_TRUE(on("MarcaturaTorcia2"));
  EXPECT_TRUE(on("UscitaMarcatura1"));
  EXPECT_TRUE(on("UscitaMarcatura2"));
  EXPECT_TRUE(on("PassaAMarcatura"));
  EXPECT_TRUE(on("ApplicaSetMarcatura"));
  EXPECT_EQ(h.count("SetVoltHcsControl"), 4u) << "re-applied on every scan";
  EXPECT_EQ(h.var(994), 78.0);
  hqc(1, true, true);
  h.scan();
  EXPECT_TRUE(on("ConfermaMarcatura1"));
  EXPECT_FALSE(on("ConfermaMarcaturaEntrambe"));
  EXPECT_TRUE(on("PassaAMarcatura")) << "source 2 has not confirmed";
  EXPECT_FALSE(on("ApplicaSetMarcatura")) << "one confirmation ends the re-applying";
  hqc(2, true, true);
  h.scan();
  EXPECT_TRUE(on("ConfermaMarcaturaEntrambe"));
  EXPECT_FALSE(on("PassaAMarcatura"));
  const size_t applied = h.count("SetVoltHcsControl");
  fn(172);
  h.scan();
  EXPECT_FALSE(on("UscitaMarcatura1"));
  EXPECT_FALSE(on("UscitaMarcatura2"));
  EXPECT_TRUE(on("PassaATaglio"));
  EXPECT_EQ(torch1(), 10.0);
  EXPECT_EQ(h.count("SetVoltHcsControl"), applied + 1);
  hqc(1, false, true);
  hqc(2, false, false);
  h.scans(2);
  EXPECT_TRUE(on("PassaATaglio"));
  EXPECT_TRUE(on("ConfermaTaglio1"));
  hqc(2, false, true);
  h.scan();
  EXPECT_TRUE(on("ConfermaTaglioEntrambe"));
  EXPECT_FALSE(on("PassaATaglio"));
}

// Variant 2 by interface and technology: which source's confirmation ends
// the switch; interface 7 and the interfaces without a confirmation end by
// the timer.
TEST_F(Marking, Variant2EndsByTheInterface) {
  struct Case {
    uint16_t interface;
    int16_t technology;
    int confirming;  // the source that confirms marking: 0 none
    bool ends;       // within a few scans
  } cases[] = {
      {8, 1, 1, true},  {8, 1, 2, false}, {8, 2, 2, true}, {8, 2, 1, false},
      {8, 6, 1, false}, {8, 3, 1, false}, {8, 0, 2, false},
  };
  h.set(TipoMarcatura, 2.0);
  for (const Case& c : cases) {
    h.set(CutDbProcessType, c.interface);
    h.set(TecnologiaAttiva, c.technology);
    hqc(1, false, false);
    hqc(2, false, false);
    fn(171);
    h.scans(2);
    hqc(c.confirming == 1 ? 1 : 2, c.confirming != 0, c.confirming != 0);
    h.scans(2);
    const std::string what = "interface " + std::to_string(c.interface) + " tech " + std::to_string(c.technology);
    EXPECT_EQ(on("PassaAMarcatura"), !c.ends) << what;
    reset();
    h.scan();
    EXPECT_FALSE(on("PassaAMarcatura")) << what;
    h.scans(2);
  }
  for (uint16_t interface : {7, 1, 0, 0xff}) {
    h.set(CutDbProcessType, interface);
    h.set(TecnologiaAttiva, int16_t{1});
    fn(171);
    h.scan();
    EXPECT_TRUE(on("ApplicaSetMarcatura")) << interface;
    const int scans = until_done();
    EXPECT_GE(scans, kScansOfSwitch - 2) << interface;
    EXPECT_LE(scans, kScansOfSwitch + 2) << interface;
    EXPECT_FALSE(on("ApplicaSetMarcatura")) << interface;
    h.scans(2);
  }
}

// Bad values: a factor of zero or not a number gives no set-point; values
// that are not numbers reach neither the variables, nor a preset, nor the
// height control; the switch still ends.
TEST_F(Marking, BadValuesReachNoHostService) {
  struct Case {
    const char* what;
    double factor, arc, pierce_time, mirror;
    bool volts;
  } cases[] = {
      {"factor 0", 0.0, 78.0, 72.0, 1.0, false},
      {"factor NaN", kNaN, 78.0, 72.0, 1.0, false},
      {"factor inf", kInf, 78.0, 72.0, 1.0, true},
      {"tiny factor", 1e-320, 78.0, 72.0, 1.0, false},
      {"arc NaN: the old arc voltage", 2.0, kNaN, 72.0, 1.0, true},
      {"time inf", 2.0, 78.0, kInf, 1.0, true},
      {"huge mirror", 2.0, 78.0, 72.0, 1e308, true},
      {"NaN mirror", 2.0, 78.0, 72.0, kNaN, true},
  };
  for (const Case& c : cases) {
    h.call_log.clear();
    h.set(MarcaturaAttiva, false);
    h.set(FattoreTensioneArco1, c.factor);
    h.set_var(955, 5.0);
    h.set_var(956, 6.0);
    h.set_var(5067, 1.0);
    h.set(PassoCaricamentoCutDb, uint8_t{20});
    h.set(CutDbRecordMirror(102), 72.0);
    h.set(CutDbRecordMirror(106), c.mirror);
    h.set(CutDbRecordMirror(107), c.mirror);
    h.set(CutDbRecordMirror(108), 78.0);
    h.scan();
    h.set(PassoCaricamentoCutDb, uint8_t{0});
    h.set_var(5068, c.arc);
    h.set_var(5062, c.pierce_time);
    fn(171);
    h.scan();
    for (const host::Call& k : h.calls_named("SetVoltHcsControl")) EXPECT_TRUE(std::isfinite(k.d(0))) << c.what;
    for (const host::Call& k : h.calls_named("lotime_kelvo")) EXPECT_TRUE(std::isfinite(k.d(1))) << c.what;
    EXPECT_EQ(h.count("SetVoltHcsControl"), c.volts ? 1u : 0u) << c.what;
    EXPECT_TRUE(std::isfinite(h.var(955))) << c.what;
    EXPECT_TRUE(std::isfinite(h.var(884))) << c.what;
    EXPECT_TRUE(std::isfinite(h.var(5067))) << c.what;
    EXPECT_TRUE(std::isfinite(h.var(962))) << c.what;
    EXPECT_TRUE(std::isfinite(field("TempoSfondamento1"))) << c.what;
    until_done();
    EXPECT_FALSE(on("PassaAMarcatura")) << c.what;
  }
}

}  // namespace

namespace {

// The HQC source model and the link: the marking bit of the transmit record
// answered with diagnosis bit 10 and the parameters applied after the delay
// set, or never confirmed; the switch ends with the confirmation alone.
TEST(MarkingOnHqc, TheSourceAnswersTheMarkingBitAfterItsDelay) {
  struct Case {
    const char* delay;  // "never": it never confirms
    int scans;          // the scans from function 171 to the end of the switch; 0: it does not end
  } cases[] = {{"0", 3}, {"2", 5}, {"6", 9}, {"never", 0}};
  for (const Case& c : cases) {
    host::Host h;
    ASSERT_EQ(h.bind(), 1);
    h.set(TipoPlasma1, 2.0);
    h.set(DefaultsWritten, true);
    h.set(CutDbWithConsole, true);
    h.set(PowerSource1NodeCfg, uint16_t{1001});
    h.set(TipoMarcatura, 2.0);
    h.set(FattoreTensioneArco1, 2.0);
    h.power_sources.apply({"1001", "fit"});
    h.power_sources.apply({"1001", "marking", c.delay});
    h.scans(2);
    machine_on(h, true);
    h.vars.user_words[51] = 8;
    h.scans(3);
    h.set(TecnologiaAttiva, int16_t{1});
    h.set(CicloAttivo, int16_t{1});
    h.function_a(171);
    int k = 0;
    do h.scan(), ++k;
    while (k < 50 && h.get(PassaAMarcatura));
    EXPECT_EQ(h.get(PowerSource1TxWord3) & 0x400, 0x400) << c.delay;
    EXPECT_EQ(k == 50 ? 0 : k, c.scans) << c.delay;
    EXPECT_EQ(h.get(PowerSource1Diag) & 0x420, c.scans ? 0x420 : 0x400) << c.delay;
    EXPECT_EQ(h.get(PowerSource1Status) & 0x20, c.scans ? 0x20 : 0) << c.delay;
  }
}

}  // namespace
