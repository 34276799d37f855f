// The calibrations at 90 and 45 degrees, one step machine: function 193 or
// the screens' start, the two computations of the host, the parameter list
// read and written back, the new calibration taking effect once the host has
// the list, the failures and the CNC reset; then the system variables.
#include <array>
#include <map>
#include <utility>

#include "records/bevel_fixture.h"

namespace {

using Key = host::Variables::Key;

struct Kind {
  const char* name;
  double kind;
  const char* step1;
  const char* step2;
  bool writes_v5760;
};
void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }
const Kind kNovanta{"Novanta", 2.0, "TarTwtStep1", "TarTwtStep2", false};
const Kind kQuarantacinque{"Quarantacinque", 3.0, "TarTwt45Step1", "TarTwt45Step2", true};

const std::array<double, 10> kHostList = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
const char* const kLista[10] = {"ListaParametriBevel0", "ListaParametriBevel1", "ListaParametriBevel2",
                                "ListaParametriBevel3", "ListaParametriBevel4", "ListaParametriBevel5",
                                "ListaParametriBevel6", "ListaParametriBevel7", "ListaParametriBevel8",
                                "ListaParametriBevel9"};

struct Calibration : BevelTasks, ::testing::WithParamInterface<Kind> {
  void SetUp() override {
    BevelTasks::SetUp();
    const Kind& k = GetParam();
    // The measurements of the two steps: differences 10, 20, 30 and 40, 50, 60.
    const std::pair<int, double> v[] = {
        {5780, 1}, {5781, 11}, {5782, 2}, {5783, 22}, {5784, 3}, {5785, 33}, {5739, 1.5}, {5740, 2.5},
        {5741, 3.5}, {5786, 4}, {5787, 44}, {5788, 5}, {5789, 55}, {5790, 6}, {5791, 66}, {5742, 4.5},
        {5743, 5.5}, {5744, 6.5}, {5731, 10}, {5732, 20}, {5733, 100}, {1332, 0.5}};
    for (const auto& [n, x] : v) h.set_var(n, x);
    // The values before: the last calibration.
    for (int n : {5751, 5752, 5753, 5754, 5755, 5760}) h.set_var(n, -1.0);
    h.bevel.steps[k.step1] = {1, {0.75, 2.0}};
    h.bevel.steps[k.step2] = {1, {7.0, 8.0, 9.0}};
    h.bevel.list = kHostList;
    kind(k.kind);
    h.scan();  // the list read once
    ASSERT_EQ(field("ListaParametriBevel9"), 109.0);
    h.clear_calls();
  }
  double step() { return field("PassoCalibrazioneBevel"); }
  // Scans until the step is s, at most n scans.
  void until_step(double s, int n = 10) {
    for (int k = 0; k < n && step() != s; ++k) h.scan();
    ASSERT_EQ(step(), s);
  }
  // The last calibration, whole: variables, list values 0 to 4, host list.
  void expect_old_calibration() {
    for (int n : {5751, 5752, 5753, 5754, 5755, 5760}) EXPECT_EQ(h.var(n), -1.0) << "V" << n;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(field(kLista[k]), kHostList[k]) << kLista[k];
    EXPECT_EQ(h.bevel.list, kHostList);
    EXPECT_EQ(field("RichiestaSalvataggioCalibrazione1"), 0);
    EXPECT_EQ(field("RichiestaSalvataggioCalibrazione2"), 0);
  }
  // The four system variables as written, in the order of the calls.
  std::vector<std::pair<int, int>> system_writes() {
    std::vector<std::pair<int, int>> w;
    for (const host::Call& c : h.calls_named("write_var"))
      if (c.i(1) == 4243 || c.i(1) == 4244) w.emplace_back(static_cast<int>(c.i(1)), static_cast<int>(c.i(2)));
    return w;
  }
  double cnc(int number, int element = -1) { return h.vars.cnc[Key{4, number, element, -1}]; }
};

const std::vector<std::pair<int, int>> kFourWrites = {{4243, 0}, {4243, 2}, {4243, 4}, {4244, -1}};

TEST_P(Calibration, Function193RunsItWhileTheCncWaits) {
  const Kind& k = GetParam();
  function(193);
  EXPECT_EQ(step(), 10);
  EXPECT_EQ(field("CalibrazioneInCorso"), 1);
  until_step(50);
  EXPECT_EQ(field("AllClear"), 0) << "the CNC waits";
  EXPECT_EQ(h.bevel.steps[k.step1].calls, 1);
  EXPECT_EQ(h.bevel.steps[k.step1].differences, (std::array<double, 3>{10, 20, 30}));
  EXPECT_EQ(h.bevel.steps[k.step1].angles, (std::array<double, 2>{1.5, 2.5}));
  EXPECT_EQ(h.bevel.steps[k.step1].angle, 3.5);
  EXPECT_EQ(h.bevel.steps[k.step2].differences, (std::array<double, 3>{40, 50, 60}));
  EXPECT_EQ(h.bevel.steps[k.step2].angles, (std::array<double, 2>{4.5, 5.5}));
  EXPECT_EQ(h.bevel.steps[k.step2].angle, 6.5);
  EXPECT_EQ(h.bevel.steps[k.step2].step1, (std::array<double, 2>{0.75, 2.0}));
  // The host busy with the write: nothing new is in force meanwhile.
  h.bevel.busy = 3;
  h.scans(3);
  EXPECT_EQ(step(), 50);
  expect_old_calibration();
  EXPECT_TRUE(system_writes().empty());
  // The write taken: the new calibration, the save requests, the CNC free,
  // and the system variables in the same scan.
  h.scan();
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(field("CalibrazioneInCorso"), 0);
  const double value4 = 100 - (20 - 10 * 0.5) + 2.0;
  const std::array<double, 10> list = {7, 8, 9, 0.75, value4, 105, 106, 107, 108, 109};
  EXPECT_EQ(h.bevel.list, list) << "values 5 to 9 kept as the host had them";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(field(kLista[i]), list[i]) << kLista[i];
  EXPECT_EQ(h.var(5751), 7.0);
  EXPECT_EQ(h.var(5752), 8.0);
  EXPECT_EQ(h.var(5753), 9.0);
  EXPECT_EQ(h.var(5754), 0.75);
  EXPECT_EQ(h.var(5755), value4);
  EXPECT_EQ(h.var(5760), k.writes_v5760 ? 2.0 : -1.0);
  EXPECT_EQ(field("RichiestaSalvataggioCalibrazione1"), 1);
  EXPECT_EQ(field("RichiestaSalvataggioCalibrazione2"), 1);
  EXPECT_EQ(system_writes(), kFourWrites);
  EXPECT_EQ(cnc(4243, 0), 7.0);
  EXPECT_EQ(cnc(4243, 2), 8.0);
  EXPECT_EQ(cnc(4243, 4), 9.0);
  EXPECT_EQ(cnc(4244), 0.75);
  EXPECT_EQ(cnc(4245), value4 + 0.5);
  // Function 193 left on past the end of a run does not start another.
  h.set(plc::CicloAttivo, int16_t{1});
  h.function_a(193, 0, 20);
  h.scans(20);
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(h.bevel.steps[k.step1].calls, 2);
}

TEST_P(Calibration, TheScreensStartItWithoutHoldingTheCnc) {
  working(true);
  set("AvvioCalibrazioneBevel", 1);
  h.scan();
  EXPECT_EQ(step(), 0) << "the CNC working";
  EXPECT_EQ(field("AvvioCalibrazioneBevel"), 0) << "seen by the dispatch";
  working(false);
  set("AvvioCalibrazioneBevel", 1);
  h.scan();
  EXPECT_EQ(step(), 10);
  EXPECT_EQ(field("CalibrazioneInCorso"), 0);
  // Nothing reaches the system variables while it runs; the four writes follow it.
  until_step(50);
  EXPECT_TRUE(system_writes().empty());
  EXPECT_EQ(h.count("tartwt"), 1u) << "the step's read alone";
  h.scan();
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(system_writes(), kFourWrites);
  EXPECT_EQ(cnc(4243, 0), 7.0);
}

TEST_P(Calibration, NeedsTheAxesHomedAndNoAlarm) {
  set("AsseAzzerato0", 0);
  function(193);
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(field("CalibrazioneInCorso"), 0);
  set("AsseAzzerato0", 1);
  set("AllarmeCalibrazioneBevel", 1);
  function(193);
  set("AvvioCalibrazioneBevel", 1);
  h.scan();
  EXPECT_EQ(step(), 0);
}

// A failure anywhere raises its alarm, returns to step 0 and leaves the last
// calibration whole; the CNC stays held until the reset, which clears the
// alarm.
TEST_P(Calibration, AFailureLeavesTheLastCalibrationWhole) {
  const Kind& k = GetParam();
  struct Row {
    const char* what;
    void (*fault)(host::Host&, const Kind&);
    bool read_alarm;
  };
  const Row rows[] = {
      {"step 1 refused", [](host::Host& h, const Kind& k) { h.bevel.steps[k.step1].result = 0; }, false},
      {"step 1 negative", [](host::Host& h, const Kind& k) { h.bevel.steps[k.step1].result = -3; }, false},
      {"step 1 no number", [](host::Host& h, const Kind& k) { h.bevel.steps[k.step1].outputs = {0.5, kNaN}; }, false},
      {"step 2 refused", [](host::Host& h, const Kind& k) { h.bevel.steps[k.step2].result = 0; }, false},
      {"step 2 infinite",
       [](host::Host& h, const Kind& k) { h.bevel.steps[k.step2].outputs = {1.0, 1e308 * 10, 2.0}; }, false},
      {"list read refused", [](host::Host& h, const Kind&) { h.bevel.read_result = -1; }, true},
      {"list write refused", [](host::Host& h, const Kind&) { h.bevel.write_result = -2; }, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    h.bevel.steps[k.step1] = {1, {0.75, 2.0}};
    h.bevel.steps[k.step2] = {1, {7.0, 8.0, 9.0}};
    h.bevel.read_result = h.bevel.write_result = 1;
    r.fault(h, k);
    h.clear_calls();
    function(193);
    for (int n = 0; n < 10 && step() != 0; ++n) h.scan();
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(field("AllarmeCalibrazioneBevel"), !r.read_alarm);
    EXPECT_EQ(field("AllarmeLetturaParametriBevel"), r.read_alarm);
    EXPECT_EQ(field("CalibrazioneInCorso"), 1) << "held until the reset";
    expect_old_calibration();
    // Refused again while the calibration alarm stands.
    if (!r.read_alarm) {
      function(193);
      EXPECT_EQ(step(), 0);
    }
    cnc_reset();
    EXPECT_EQ(field("AllarmeCalibrazioneBevel"), 0);
    EXPECT_EQ(field("AllarmeLetturaParametriBevel"), 0);
    EXPECT_EQ(field("CalibrazioneInCorso"), 0);
  }
}

TEST_P(Calibration, ABusyReadKeepsItsStepAndAResetEndsIt) {
  function(193);
  until_step(40);
  h.bevel.busy = 1000;
  h.scans(20);
  EXPECT_EQ(step(), 45) << "no time-out";
  set("RichiestaSalvataggioCalibrazione1", 1);
  set("RichiestaSalvataggioCalibrazione2", 1);
  set("AllarmeLetturaParametriBevel", 1);
  set("ResetCnc", 1);
  h.scan();
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(field("CalibrazioneInCorso"), 0);
  EXPECT_EQ(field("RichiestaSalvataggioCalibrazione1"), 0);
  EXPECT_EQ(field("RichiestaSalvataggioCalibrazione2"), 0);
  EXPECT_EQ(field("AllarmeLetturaParametriBevel"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Calibration, ::testing::Values(kNovanta, kQuarantacinque),
                         [](const ::testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

}  // namespace
