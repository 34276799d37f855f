// The height sensors of the waterjet heads on the machine-line screens
// (window 12 with the two-point calibration of each sensor), the held keys
// of the height trim, window 19 with the grids of the height maps, and the
// sensing-block keys.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Altezza : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
    machine_on(true);
    h.scans(3);
    ASSERT_EQ(field("MacchinaAccesa"), 1);
  }
  // A window code for one scan.
  void code(double c) {
    set("ComandoHmi", c);
    h.scan();
  }
  bool bit(const std::string& set_name, unsigned n) {
    return ((static_cast<uint64_t>(field(set_name)) >> n) & 1u) != 0;
  }
};

// Window 12 open in manual, the host admitting calibrations, head 1's
// sensing on (ControlloAltezzaTesta1, which the sensing request gives on a
// waterjet machine) and its axis at 10.0 over a count of 1000.
struct Calibrazione : Altezza {
  void SetUp() override {
    Altezza::SetUp();
    set("ModoManuale", 1);
    set("CodiceConfigurazioneHost", 30);
    set("ModoCalibrazioneSensore", 1);
    set("ControlloAltezzaTesta1", 1);
    set("ControlloAltezzaTesta2", 1);
    set("SensoreAltezza1", 1000);
    h.axes.position(4, 10.0);
    // The last calibration's results.
    set("RiferimentoSensoreAltezza1", 500.0);
    set("GuadagnoSensoreAltezza1", 0.5);
    set("ScalaAltezza1", 2.0);
    h.scan();
    ASSERT_EQ(field("FinestreAperte1.17"), 1);
  }
  double step() { return field("PassoCalibrazioneSensore1"); }
  // -1211 and the three take-points, the head moved to `position` over
  // `count` before the third; then the scans of steps 40 to 60.
  void calibrate(double position, int16_t count) {
    code(-1211.0);
    code(-1215.0);
    code(-1215.0);
    h.axes.position(4, position);
    set("SensoreAltezza1", count);
    code(-1215.0);
    h.scans(3);
  }
  void expect_last_calibration_kept() {
    EXPECT_EQ(field("RiferimentoSensoreAltezza1"), 500.0);
    EXPECT_EQ(field("GuadagnoSensoreAltezza1"), 0.5);
    EXPECT_EQ(field("ScalaAltezza1"), 2.0);
  }
};

TEST_F(Calibrazione, TheTwoPointsOfHeadOneGiveItsGainScaleAndReference) {
  EXPECT_EQ(field("EsitoCalibrazioneSensore1"), 3.0) << "never calibrated";
  struct Step {
    double code;
    double step, phase, state;
  } steps[] = {
      {-1211.0, 10, 1.0, 0.0},  // the request taken on the scan after it
      {-1215.0, 20, 2.0, 0.0},  // the first take-point only leaves step 10
      {-1215.0, 30, 3.0, 0.0},  // the first point
  };
  code(-1211.0);
  EXPECT_EQ(field("RichiestaCalibrazioneSensore1"), 1);
  EXPECT_EQ(step(), 10);
  h.scan();
  EXPECT_EQ(field("FaseCalibrazioneSensore1"), 1.0);
  for (const Step& s : steps) {
    if (s.code == -1211.0) continue;
    SCOPED_TRACE(s.step);
    code(s.code);
    EXPECT_EQ(step(), s.step);
    h.scan();
    EXPECT_EQ(field("FaseCalibrazioneSensore1"), s.phase);
    EXPECT_EQ(field("EsitoCalibrazioneSensore1"), s.state);
  }
  EXPECT_EQ(field("PrimaLetturaSensore1"), 1000);
  EXPECT_EQ(field("PrimaQuotaSensore1"), 10.0);
  EXPECT_EQ(field("RiferimentoSensoreAltezza1"), 500.0) << "the reference waits for the calibration to succeed";

  h.axes.position(4, 14.0);
  set("SensoreAltezza1", 1200);
  code(-1215.0);
  EXPECT_EQ(step(), 40);
  EXPECT_EQ(field("SecondaLetturaSensore1"), 1200);
  EXPECT_EQ(field("SecondaQuotaSensore1"), 14.0);
  h.scan();
  EXPECT_EQ(step(), 50);
  EXPECT_EQ(field("GuadagnoSensoreAltezza1"), 0.5) << "one step a scan";
  h.scan();
  EXPECT_EQ(step(), 60);
  EXPECT_EQ(field("GuadagnoSensoreAltezza1"), 0.5) << "written with the success marks";
  h.scan();
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(field("RiferimentoSensoreAltezza1"), 1000.0);
  EXPECT_EQ(field("GuadagnoSensoreAltezza1"), 4.0 / 200.0);
  EXPECT_EQ(field("ScalaAltezza1"), 1.0 / (4.0 / 200.0));
  EXPECT_EQ(field("SensoreCalibrato1"), 1);
  EXPECT_EQ(field("CalibrazioneSensoreFallita1"), 0);
  EXPECT_EQ(field("RichiestaCalibrazioneSensore1"), 0);
  EXPECT_EQ(field("EsitoCalibrazioneSensore1"), 1.0);
  EXPECT_EQ(field("FaseCalibrazioneSensore1"), 3.0) << "steps 40 to 60 write no phase";
  h.scan();
  EXPECT_EQ(field("FaseCalibrazioneSensore1"), 0.0);
  EXPECT_EQ(field("EsitoCalibrazioneSensore1"), 1.0);
}

TEST_F(Calibrazione, TheGainTakesTheSignOfTheCountsAndAnyDistance) {
  struct Case {
    const char* what;
    double position;
    int16_t count;
    double gain;
  } cases[] = {
      {"a lower second count: a negative gain", 14.0, 800, 4.0 / -200.0},
      {"the head moved down: the distance counts", 6.0, 1200, 4.0 / 200.0},
      {"counts that a 16-bit difference would wrap", 14.0, -32000, 4.0 / -33000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.axes.position(4, 10.0);
    set("SensoreAltezza1", 1000);
    calibrate(c.position, c.count);
    EXPECT_EQ(field("SensoreCalibrato1"), 1);
    EXPECT_EQ(field("GuadagnoSensoreAltezza1"), c.gain);
    EXPECT_EQ(field("ScalaAltezza1"), 1.0 / c.gain);
  }
}

// Points that cannot calibrate fail in step 40. The reference was written
// at the first point, before the calibration had succeeded, so that a
// failure left the old gain and scale with a new reference: it is written
// now with the gain and the scale, and a failure keeps the last
// calibration whole. A position that is not a number, or two positions
// too close for their gain's inverse, failed nowhere and gave a gain or a
// scale that is no number.
TEST_F(Calibrazione, PointsThatCannotCalibrateFailAndKeepTheLastCalibration) {
  struct Case {
    const char* what;
    double first, position;
    int16_t count;
  } cases[] = {
      {"equal counts", 10.0, 14.0, 1000},
      {"equal positions", 10.0, 10.0, 1200},
      {"a position that is not a number", 10.0, kNaN, 1200},
      {"an infinite position", 10.0, kInf, 1200},
      {"positions too close for a gain", 0.0, 5e-324, 1200},
      {"a gain too small for its scale", 0.0, 1e-306, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.axes.position(4, c.first);
    set("SensoreAltezza1", 1000);
    code(-1211.0);
    code(-1215.0);
    code(-1215.0);
    h.axes.position(4, c.position);
    set("SensoreAltezza1", c.count);
    code(-1215.0);
    ASSERT_EQ(step(), 40);
    h.scan();
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(field("CalibrazioneSensoreFallita1"), 1);
    EXPECT_EQ(field("SensoreCalibrato1"), 0);
    EXPECT_EQ(field("RichiestaCalibrazioneSensore1"), 0);
    EXPECT_EQ(field("EsitoCalibrazioneSensore1"), 2.0);
    EXPECT_EQ(field("FaseCalibrazioneSensore1"), 0.0);
    expect_last_calibration_kept();
  }
  // A calibration that succeeds clears the failure.
  h.axes.position(4, 10.0);
  set("SensoreAltezza1", 1000);
  calibrate(14.0, 1200);
  EXPECT_EQ(field("CalibrazioneSensoreFallita1"), 0);
  EXPECT_EQ(field("EsitoCalibrazioneSensore1"), 1.0);
}

TEST_F(Calibrazione, ACncResetAbortsWithTheFailureMarksAndTheMachineOffWithout) {
  set("SensoreCalibrato1", 1);
  code(-1211.0);
  code(-1215.0);
  code(-1215.0);
  ASSERT_EQ(step(), 30);
  cnc_reset();
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(field("RichiestaCalibrazioneSensore1"), 0);
  EXPECT_EQ(field("CalibrazioneSensoreFallita1"), 1);
  EXPECT_EQ(field("SensoreCalibrato1"), 0);
  EXPECT_EQ(field("EsitoCalibrazioneSensore1"), 2.0);
  EXPECT_EQ(field("EsitoCalibrazioneSensore2"), 3.0) << "head 2 was not calibrating";
  expect_last_calibration_kept();

  // As late as step 60, with both points good.
  code(-1211.0);
  code(-1215.0);
  code(-1215.0);
  h.axes.position(4, 14.0);
  set("SensoreAltezza1", 1200);
  code(-1215.0);
  h.scans(2);
  ASSERT_EQ(step(), 60);
  cnc_reset();
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(field("CalibrazioneSensoreFallita1"), 1);
  expect_last_calibration_kept();

  set("CalibrazioneSensoreFallita1", 0);
  set("SensoreCalibrato1", 1);
  code(-1211.0);
  code(-1215.0);
  ASSERT_EQ(step(), 20);
  machine_on(false);
  h.scans(2);
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(field("RichiestaCalibrazioneSensore1"), 0);
  EXPECT_EQ(field("CalibrazioneSensoreFallita1"), 0) << "no failure marks with the machine off";
}

TEST_F(Calibrazione, APointIsTakenOnlyWithAValidPositionAndTheFirstOnlyWithSensing) {
  code(-1211.0);
  code(-1215.0);
  ASSERT_EQ(step(), 20);
  set("ControlloAltezzaTesta1", 0);
  const size_t asked = h.calls_named("qvax").size();
  code(-1215.0);
  EXPECT_EQ(step(), 20) << "without sensing the take-point is lost";
  set("ControlloAltezzaTesta1", 1);
  h.scan();
  EXPECT_EQ(step(), 20) << "the take-point lasts one scan";

  // A negative result, with the position written or not, keeps the step
  // until the next take-point.
  h.axes.qvax_answers[4] = {{-1, true}, {-3, false}};
  code(-1215.0);
  EXPECT_EQ(step(), 20);
  code(-1215.0);
  EXPECT_EQ(step(), 20);
  h.scan();
  EXPECT_EQ(step(), 20);
  code(-1215.0);
  EXPECT_EQ(step(), 30);
  std::vector<host::Call> qvax4;
  for (const host::Call& c : h.calls_named("qvax"))
    if (c.i(0) == 4) qvax4.push_back(c);
  EXPECT_EQ(qvax4.size(), 3u) << "asked only on the take-points that reached it";
  EXPECT_GT(h.calls_named("qvax").size(), asked);
  h.axes.qvax_answers[4] = {{-2, true}};
  code(-1215.0);
  EXPECT_EQ(step(), 30) << "the second point too";
  code(-1216.0);
  EXPECT_EQ(step(), 30) << "head 2's take-point";
}

TEST_F(Calibrazione, HeadTwoOnAxisElevenShowsItsStartAndBlinksForTheSecondPoint) {
  set("SensoreAltezza2", 2000);
  h.axes.position(11, 20.0);
  set("EsitoCalibrazioneSensore2", 7.0);
  code(-1212.0);
  EXPECT_EQ(field("RichiestaCalibrazioneSensore2"), 1);
  EXPECT_EQ(field("PassoCalibrazioneSensore2"), 10);
  EXPECT_EQ(field("EsitoCalibrazioneSensore2"), 0.0) << "cleared as the request is taken";
  code(-1216.0);
  code(-1215.0);
  EXPECT_EQ(field("PassoCalibrazioneSensore2"), 20) << "head 1's take-point is not head 2's";
  code(-1216.0);
  ASSERT_EQ(field("PassoCalibrazioneSensore2"), 30);
  for (bool blink : {true, false}) {
    h.force(named("Lampeggio"), blink);
    h.scan();
    EXPECT_EQ(field("EsitoCalibrazioneSensore2"), blink ? 0.0 : 3.0);
    h.release(named("Lampeggio"));
  }
  h.axes.position(11, 16.0);
  set("SensoreAltezza2", 1900);
  code(-1216.0);
  h.scans(3);
  EXPECT_EQ(field("PassoCalibrazioneSensore2"), 0);
  EXPECT_EQ(field("SensoreCalibrato2"), 1);
  EXPECT_EQ(field("GuadagnoSensoreAltezza2"), 4.0 / -100.0);
  EXPECT_EQ(field("RiferimentoSensoreAltezza2"), 2000.0);
  EXPECT_EQ(field("PrimaQuotaSensore2"), 20.0);
  EXPECT_EQ(field("SecondaQuotaSensore2"), 16.0);
  EXPECT_EQ(step(), 0) << "head 1 untouched";
}

TEST_F(Calibrazione, TheRequestsNeedTheHostsCodeAndReplaceEachOther) {
  set("CodiceConfigurazioneHost", 29);
  code(-1211.0);
  EXPECT_EQ(field("RichiestaCalibrazioneSensore1"), 0);
  EXPECT_EQ(field("CalibrazioneNonAmmessa"), 1);
  h.scan();
  EXPECT_EQ(field("CalibrazioneNonAmmessa"), 1) << "while the code stays";
  set("CodiceConfigurazioneHost", 30);
  h.scan();
  EXPECT_EQ(field("CalibrazioneNonAmmessa"), 0);
  set("CodiceConfigurazioneHost", 29);
  code(-1212.0);
  ASSERT_EQ(field("CalibrazioneNonAmmessa"), 1);
  set("ModoCalibrazioneSensore", 0);
  h.scan();
  EXPECT_EQ(field("CalibrazioneNonAmmessa"), 0) << "the window closing clears it";

  // A request during the other head's calibration replaces the other
  // request and starts the second step machine as well.
  set("ModoCalibrazioneSensore", 1);
  set("CodiceConfigurazioneHost", 30);
  h.scan();
  code(-1211.0);
  ASSERT_EQ(step(), 10);
  code(-1212.0);
  EXPECT_EQ(field("RichiestaCalibrazioneSensore1"), 0);
  EXPECT_EQ(field("RichiestaCalibrazioneSensore2"), 1);
  EXPECT_EQ(step(), 10) << "head 1 runs on";
  EXPECT_EQ(field("PassoCalibrazioneSensore2"), 10);
}

TEST_F(Calibrazione, TheWindowsButtonsActOnlyWhileItIsOpenAndItClosesOnlyIdle) {
  struct Case {
    double code;
    const char* field;
  } cases[] = {{-1208.0, "RichiestaTastatura1"},
               {-1210.0, "RichiestaTastatura2"},
               {-1211.0, "RichiestaCalibrazioneSensore1"},
               {-1212.0, "RichiestaCalibrazioneSensore2"},
               {-1213.0, "EsclusioneSensoreTesta1"},
               {-1214.0, "EsclusioneSensoreTesta2"}};
  for (bool open : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.code);
      cnc_reset();
      set("ModoCalibrazioneSensore", open);
      set("PassoCalibrazioneSensore1", 0);
      set("PassoCalibrazioneSensore2", 0);
      set(c.field, 0);
      h.scan();
      code(c.code);
      // (the sensing requests are the waterjet task's to drop, which this
      // machine does not run)
      EXPECT_EQ(field(c.field), open);
    }
  }
  // The sensing requests toggle; an exclusion needs the sensor missing and
  // goes while the sensor is present.
  code(-1208.0);
  EXPECT_EQ(field("RichiestaTastatura1"), 0);
  set("EsclusioneSensoreTesta1", 0);
  set("SensoreTesta1", 1);
  code(-1213.0);
  EXPECT_EQ(field("EsclusioneSensoreTesta1"), 0);
  set("SensoreTesta1", 0);
  code(-1213.0);
  EXPECT_EQ(field("EsclusioneSensoreTesta1"), 1);
  set("SensoreTesta1", 1);
  h.scan();
  EXPECT_EQ(field("EsclusioneSensoreTesta1"), 0);

  // -1201 closes the window only with both steps 0.
  set("RichiestaCalibrazioneSensore1", 0);
  set("RichiestaCalibrazioneSensore2", 0);
  code(-1212.0);
  code(-1201.0);
  EXPECT_EQ(field("ModoCalibrazioneSensore"), 1) << "a calibration runs";
  cnc_reset();
  code(-1201.0);
  EXPECT_EQ(field("ModoCalibrazioneSensore"), 0);
  h.scan();
  EXPECT_EQ(field("FinestreAperte1.17"), 0);
}

TEST_F(Calibrazione, TheSensorNotCalibratedMessage) {
  struct Case {
    const char* what;
    bool calibrated;
    double correction;
    bool active, running, message;
  } cases[] = {
      {"an active head with its correction on", false, 1.0, true, false, true},
      {"calibrated", true, 1.0, true, false, false},
      {"correction off", false, 0.0, true, false, false},
      {"correction not a number", false, kNaN, true, false, false},
      {"head not active", false, 1.0, false, false, false},
      {"calibrating", false, 1.0, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("SensoreCalibrato1", c.calibrated);
    set("V[1111]", c.correction);
    set("TestaWj1Attiva", c.active);
    set("PassoCalibrazioneSensore1", c.running ? 10 : 0);
    h.scan();
    EXPECT_EQ(field("SensoreNonCalibrato1"), c.message);
    if (c.calibrated) {
      EXPECT_EQ(field("EsitoCalibrazioneSensore1"), 1.0);
    }
  }
  // Head 2 with its own fields.
  set("SensoreCalibrato2", 0);
  set("V[1126]", 1.0);
  set("TestaWj2Attiva", 1);
  h.scan();
  EXPECT_EQ(field("SensoreNonCalibrato2"), 1);
}

TEST_F(Calibrazione, TheKeysOfTheWindowFollowTheHeadsAndAreLeftAloneWhileItIsClosed) {
  set("V[1111]", 1.0);
  set("V[1124]", 1.0);
  set("V[1126]", 1.0);
  set("AsseAzzerato4", 1);
  set("RichiestaCalibrazioneSensore1", 1);
  h.scan();
  EXPECT_TRUE(bit("StatoTastiBarra3", 22));
  EXPECT_TRUE(bit("StatoTastiBarra3", 23)) << "sensing on";
  EXPECT_TRUE(bit("StatoTastiBarra3", 25)) << "the request";
  EXPECT_TRUE(bit("AbilitazioneTastiBarra3", 25)) << "manual, machine on, axis 4 homed, head 2 idle";
  EXPECT_FALSE(bit("AbilitazioneTastiBarra3", 30)) << "axis 11 not homed, head 1 calibrating";
  EXPECT_TRUE(bit("VisibilitaTastiBarra3", 31));
  EXPECT_TRUE(bit("VisibilitaTastiBarra4", 16));
  h.scan();  // head 1's step 10
  EXPECT_TRUE(bit("AbilitazioneTastiBarra3", 26));
  EXPECT_FALSE(bit("AbilitazioneTastiBarra3", 29));
  set("ModoManuale", 0);
  set("V[1124]", 0.0);
  h.scan();
  EXPECT_FALSE(bit("AbilitazioneTastiBarra3", 23)) << "out of manual";
  for (unsigned b : {27u, 28u, 29u, 30u, 31u}) EXPECT_FALSE(bit("VisibilitaTastiBarra3", b)) << b;
  EXPECT_FALSE(bit("VisibilitaTastiBarra4", 16));

  set("ModoCalibrazioneSensore", 0);
  h.scan();
  set("StatoTastiBarra3", 0.0);
  set("VisibilitaTastiBarra4", 0.0);
  h.scan();
  // Bits 22 to 31 of bar 3 are this window's (the bevel window writes bit 12).
  EXPECT_EQ(static_cast<uint32_t>(field("StatoTastiBarra3")) & 0xffc00000u, 0u) << "not written while the window is closed";
  EXPECT_FALSE(bit("VisibilitaTastiBarra4", 15));
  EXPECT_FALSE(bit("VisibilitaTastiBarra4", 16));
}

// The held keys of the height trim, in any window: one step on the press,
// then, past 250 scans, one every fifth scan.
TEST_F(Altezza, AHeldTrimKeyStepsOnScansOneTwoHundredFiftyTwoAndEveryFifth) {
  set("V[5016]", 0.002);
  set("DivisoreVolantino", 1);
  set("TastoPremuto", 201.0);
  std::vector<int> changes;
  int16_t last = 0;
  for (int scan = 1; scan <= 300; ++scan) {
    h.scan();
    const auto now = static_cast<int16_t>(field("CorrezioneZ1"));
    if (now != last) changes.push_back(scan);
    last = now;
  }
  const std::vector<int> expected = {1, 252, 257, 262, 267, 272, 277, 282, 287, 292, 297};
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(field("CorrezioneZ1"), 2.0 * 11);
  set("TastoPremuto", -1.0);  // let go: the counter starts again
  h.scan();
  struct Case {
    double key;
    const char* word;
    double after;
  } cases[] = {{202.0, "CorrezioneZ1", 20.0}, {203.0, "CorrezioneZ2", 2.0}, {204.0, "CorrezioneZ2", 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    set("TastoPremuto", c.key);
    h.scan();
    EXPECT_EQ(field(c.word), c.after);
    set("TastoPremuto", -1.0);
    h.scan();
  }
}

// The step: V[5016] × 1000 / DivisoreVolantino added as a double and the
// sum truncated. A divisor of 0 gave an infinite step and a NaN V[5016] a
// NaN one (the integer of either is undefined): neither steps now; an
// infinite or huge step is held to the 16-bit range before the addition.
TEST_F(Altezza, TheTrimStepIsAddedAsADoubleAndTheSumTruncated) {
  struct Case {
    const char* what;
    double v5016;
    int divisor;
    int16_t before;
    double key;
    int16_t after;
  } cases[] = {
      {"2 units at divisor 4", 0.002, 4, 10, 201.0, 10},
      {"a step of 0.75 on 1 gives 1.75", 0.00075, 1, 1, 201.0, 1},
      {"and lowered gives 0.25", 0.00075, 1, 1, 202.0, 0},
      {"a step of 1.5 twice is kept whole", 0.0015, 1, -2, 201.0, 0},
      {"lowered past zero, toward zero", 0.0015, 1, 1, 202.0, 0},
      {"divisor 0: no step", 1.0, 0, 7, 201.0, 7},
      {"a NaN step: no step", kNaN, 1, 7, 202.0, 7},
      {"an infinite step held to 32767", kInf, 1, 0, 201.0, 32767},
      {"and lowered by as much", kInf, 1, 0, 202.0, -32767},
      {"a sum past 32767 wraps, as the sensing's", 0.001, 1, 32767, 201.0, -32768},
      {"a huge lowering wraps too", 1e300, 1, -32768, 202.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("V[5016]", c.v5016);
    set("DivisoreVolantino", c.divisor);
    set("CorrezioneZ1", c.before);
    set("TastoPremuto", c.key);
    h.scan();
    EXPECT_EQ(field("CorrezioneZ1"), c.after);
    set("TastoPremuto", -1.0);
    h.scan();
  }
}

// Window 19 of a machine with head 1 alone active, the axes homed, height
// maps enabled and the grids' present values in V[5800] to V[5814].
struct Mappe : Altezza {
  void SetUp() override {
    Altezza::SetUp();
    set("TestaWj1Attiva", 1);
    for (const char* a : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"}) set(a, 1);
    set("V[5087]", 1.0);
    for (int k = 0; k < 15; ++k) set("V[" + std::to_string(5800 + k) + "]", 100.0 + k);
    set("FinestreAperte1.23", 1);
    h.scan();
  }
  // The head-1 grid's fields 0 to 6 at 0x51f0, head 2's at 0x5228.
  std::string grid(int head, int k) {
    char name[32];
    std::snprintf(name, sizeof name, "DATI_PLC+0x%x:d", (head == 1 ? 0x51f0 : 0x5228) + 8 * k);
    return name;
  }
  void fill_grid(int head, double x, double y, double number) {
    for (int k = 0; k < 7; ++k) set(grid(head, k), 10.0 + k);
    set(grid(head, 2), x);
    set(grid(head, 3), y);
    set(grid(head, 6), number);
    set("CampoMappaComune", 77.0);
  }
};

TEST_F(Mappe, TheGridsOpenByTheModeOfTheirHead) {
  struct Case {
    double code;
    const char* mode;
    double value;
    unsigned opened, closed;
    int head, first;  // the head and its first variable
  } cases[] = {
      {-1904.0, "ModoMappatura", 1.0, 8, 9, 1, 5800},
      {-1904.0, "ModoMappatura", 2.0, 10, 11, 1, 5800},
      {-1909.0, "ModoMappatura2", 1.0, 9, 8, 2, 5807},
      {-1909.0, "ModoMappatura2", 2.0, 11, 10, 2, 5807},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    for (int k = 0; k < 7; ++k) set(grid(c.head, k), -1.0);
    set("CampoMappaComune", -1.0);
    set("FinestreAperte3", 0xf00);
    set("FinestreAbilitate3", 0xf00);
    set(c.mode, c.value);
    code(c.code);
    for (int k = 0; k < 7; ++k) {
      const bool loaded = c.value == 1.0 || k < 4 || k == 6;
      EXPECT_EQ(field(grid(c.head, k)), loaded ? 100.0 + (c.first - 5800) + k : -1.0) << k;
    }
    EXPECT_EQ(field("CampoMappaComune"), 114.0);
    for (const char* s : {"FinestreAperte3", "FinestreAbilitate3"}) {
      EXPECT_TRUE(bit(s, c.opened));
      EXPECT_FALSE(bit(s, c.closed)) << "the other head's grid of the mode";
      for (unsigned b = 8; b <= 11; ++b) {
        if (b != c.opened && b != c.closed) {
          EXPECT_TRUE(bit(s, b)) << "the other mode's grid stays";
        }
      }
    }
    set(c.mode, 0.0);
  }
  set("FinestreAperte3", 0.0);
  set(grid(1, 0), -1.0);
  set("ModoMappatura", 3.0);
  code(-1904.0);
  EXPECT_EQ(field("FinestreAperte3"), 0.0) << "no grid of mode 3";
  EXPECT_EQ(field(grid(1, 0)), -1.0);
}

TEST_F(Mappe, AnAcceptedGridIsStoredNamedAndHandedOverWithTheWriteRequest) {
  struct Case {
    const char* what;
    int head;
    double x, y, number;
    const char* name;
  } cases[] = {
      {"5 x 10, map 7", 1, 5, 10, 7.0, "\\WORK\\HMAP_1.7"},
      {"map 12 with no blank and no decimals", 1, 1, 1, 12.0, "\\WORK\\HMAP_1.12"},
      {"map 0", 1, 50, 1, -0.0, "\\WORK\\HMAP_1.0"},
      {"map 999, head 2", 2, 7, 7, 999.0, "\\WORK\\HMAP_2.999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("PuntiMappaEccessivi", 1);
    fill_grid(c.head, c.x, c.y, c.number);
    code(c.head == 1 ? -1907.0 : -1912.0);
    const int first = c.head == 1 ? 5800 : 5807;
    for (int k = 0; k < 7; ++k)
      EXPECT_EQ(field("V[" + std::to_string(first + k) + "]"), field(grid(c.head, k))) << k;
    EXPECT_EQ(field("V[5814]"), 77.0);
    const auto calls = h.calls_named("WrParplcStr");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().scan, h.scan_count() - 1);
    EXPECT_EQ(calls.back().i(0), 0);
    EXPECT_EQ(calls.back().text(1), c.name);
    EXPECT_EQ(h.vars.text_parameters[0], c.name);
    EXPECT_EQ(field("PuntiMappaEccessivi"), 0);
    EXPECT_EQ(field(c.head == 1 ? "RichiestaScritturaMappa" : "RichiestaScritturaMappa2"), 1);
  }
}

// A grid of more than 50 points is refused with the message. The counts
// were checked only by their product, so that -10 × 10, 0 × 7, 2.5 × 3.3
// and NaN passed; the map number went unchecked into the file name, so that
// -3, 2.5, NaN or 1e300 (a text of 301 characters) gave names of no map or
// overflowed the name. Both are refused now, before anything is stored.
TEST_F(Mappe, AGridOrAMapNumberThatNamesNoMapIsRefused) {
  struct Case {
    const char* what;
    double x, y, number;
    bool message;
  } cases[] = {
      {"6 x 9", 6, 9, 7, true},
      {"51 x 1", 51, 1, 7, true},
      {"-10 x 10", -10, 10, 7, true},
      {"0 x 7", 0, 7, 7, true},
      {"2.5 x 3.3", 2.5, 3.3, 7, true},
      {"NaN points", kNaN, 2, 7, true},
      {"map -3", 5, 10, -3, false},
      {"map 2.5", 5, 10, 2.5, false},
      {"map NaN", 5, 10, kNaN, false},
      {"map 1e300", 5, 10, 1e300, false},
      {"map 1000", 5, 10, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("RichiestaScritturaMappa", 1);
    set("PuntiMappaEccessivi", 0);
    fill_grid(1, c.x, c.y, c.number);
    const size_t handed = h.count("WrParplcStr");
    code(-1907.0);
    EXPECT_EQ(field("RichiestaScritturaMappa"), 0);
    EXPECT_EQ(field("PuntiMappaEccessivi"), c.message);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(field("V[" + std::to_string(5800 + k) + "]"), 100.0 + k) << k;
    EXPECT_EQ(field("V[5814]"), 114.0);
    EXPECT_EQ(h.count("WrParplcStr"), handed) << "no name handed over";
  }
}

// The write request was raised whatever WrParplcStr answered, so that a
// name the CNC did not take was shown as ready to record. It is raised now
// only when the host has taken it (1); the grid is stored all the same.
TEST_F(Mappe, TheWriteRequestWaitsForTheHostToTakeTheName) {
  h.answer("WrParplcStr", 0);
  fill_grid(1, 5, 10, 7);
  code(-1907.0);
  EXPECT_EQ(h.count("WrParplcStr"), 1u);
  EXPECT_EQ(field("RichiestaScritturaMappa"), 0);
  EXPECT_EQ(field("V[5806]"), 7.0);
  EXPECT_EQ(field("PuntiMappaEccessivi"), 0);
  h.answer("WrParplcStr", 1);
  code(-1907.0);
  EXPECT_EQ(field("RichiestaScritturaMappa"), 1);
}

TEST_F(Mappe, TheWriteRequestsDrop) {
  struct Case {
    const char* what;
    double code;
    bool reset, off;
    bool request1, request2;  // after
    double grids;             // FinestreAperte3 after, from 0xf00
  } cases[] = {
      {"-1905", -1905.0, false, false, false, true, 0xa00},
      {"-1908", -1908.0, false, false, false, true, 0xa00},
      {"-1910", -1910.0, false, false, true, false, 0x500},
      {"-1913", -1913.0, false, false, true, false, 0x500},
      {"a CNC reset", 0, true, false, false, false, 0xf00},
      {"the machine off", 0, false, true, false, false, 0xf00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("RichiestaScritturaMappa", 1);
    set("RichiestaScritturaMappa2", 1);
    set("FinestreAperte3", 0xf00);
    set("ResetCnc", c.reset);
    if (c.off) {
      machine_on(false);
      h.scan();
    }
    code(c.code);
    EXPECT_EQ(field("RichiestaScritturaMappa"), c.request1);
    EXPECT_EQ(field("RichiestaScritturaMappa2"), c.request2);
    EXPECT_EQ(field("FinestreAperte3"), c.grids);
    set("ResetCnc", 0);
    if (c.off) {
      machine_on(true);
      h.scans(3);
    }
  }
}

TEST_F(Mappe, TheMapCycleIsHandedToTheMdiSequence) {
  h.cnc.on = true;
  set("RichiestaScritturaMappa", 1);
  code(-1906.0);
  EXPECT_EQ(field("RichiestaScritturaMappa"), 0);
  EXPECT_NE(field("PassoComandoMdi"), 0);
  for (int i = 0; i < 20 && h.cnc.lines.empty(); ++i) h.scan();
  ASSERT_FALSE(h.cnc.lines.empty());
  EXPECT_EQ(h.cnc.lines.front(), "L<HMAP_TESTA1>");
  h.scans(100);
  ASSERT_EQ(field("PassoComandoMdi"), 0);

  // Head 2's, with head 2 alone active.
  set("TestaWj1Attiva", 0);
  set("TestaWj2Attiva", 1);
  set("RichiestaScritturaMappa2", 1);
  h.cnc.lines.clear();
  code(-1911.0);
  EXPECT_EQ(field("RichiestaScritturaMappa2"), 0);
  for (int i = 0; i < 20 && h.cnc.lines.empty(); ++i) h.scan();
  ASSERT_FALSE(h.cnc.lines.empty());
  EXPECT_EQ(h.cnc.lines.front(), "L<HMAP_TESTA2>");
}

// The map cycle moves the head over the sheet. It started from any window
// and in any mode, also in automatic with a program running; it starts now
// only where its keys are enabled (the head alone active, out of
// automatic) and with window 19 open. A busy sequence refuses it, as the
// window was given.
TEST_F(Mappe, TheMapCycleStartsOnlyFromTheOpenWindowOutOfAutomaticWithItsHeadAlone) {
  struct Case {
    const char* what;
    bool open, automatic, head2_active, busy;
  } cases[] = {
      {"window 19 closed", false, false, false, false},
      {"in automatic", true, true, false, false},
      {"both heads active", true, false, true, false},
      {"the MDI sequence busy", true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("FinestreAperte1.23", c.open);
    set("ModoAutomatico", c.automatic);
    set("TestaWj2Attiva", c.head2_active);
    if (c.busy) h.force(named("PassoComandoMdi"), 40);
    set("RichiestaScritturaMappa", 1);
    code(-1906.0);
    EXPECT_EQ(field("PassoComandoMdi"), c.busy ? 40 : 0);
    EXPECT_EQ(field("RichiestaScritturaMappa"), 1);
    if (c.busy) h.release(named("PassoComandoMdi"));
    set("PassoComandoMdi", 0);
  }
}

TEST_F(Mappe, TheSensingBlockTogglesAndItsReleaseStartsSensing) {
  struct Case {
    const char* what;
    double code;
    const char* pulse;
    const char* blocked;
    const char* sensing;
  } cases[] = {
      {"-1902", -1902.0, nullptr, "TastaturaBloccata1", "TastaturaTesta1"},
      {"push-button 4", 0, "DATI_PLC+0x1679a.4", "TastaturaBloccata1", "TastaturaTesta1"},
      {"-1903", -1903.0, nullptr, "TastaturaBloccata2", "TastaturaTesta2"},
      {"push-button 5", 0, "DATI_PLC+0x1679a.5", "TastaturaBloccata2", "TastaturaTesta2"},
  };
  // The buttons pulse with the correction of their head on.
  set("V[1111]", 1.0);
  set("V[1126]", 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set(c.blocked, 1);
    set(c.sensing, 0);
    if (c.pulse) h.force(named(c.pulse), 1, 1);
    code(c.code);
    EXPECT_EQ(field(c.blocked), 0);
    EXPECT_EQ(field(c.sensing), 1) << "released: sensing starts";
    set(c.sensing, 0);
    h.scan();  // the button let go
    if (c.pulse) h.force(named(c.pulse), 1, 1);
    code(c.code);
    EXPECT_EQ(field(c.blocked), 1);
    EXPECT_EQ(field(c.sensing), 0) << "blocked: no sensing started";
  }
}

TEST_F(Mappe, TheKeysOfWindowNineteenAndTheSensingBlockKeys) {
  struct Case {
    const char* what;
    bool head1, head2, input, automatic, mdi_busy, request1, request2;
    double v1111, mode1, v1126, mode2;
    unsigned enabled, visible;  // bits 0 to 7 of bar 4
  } cases[] = {
      {"head 1 alone, machine-on input", true, false, true, false, false, false, false, 1.0, 0.0, 0.0, 0.0, 0x0b,
       0xef},
      {"head 1 in map mode 2 without correction", true, false, true, false, false, true, false, 0.0, 2.0, 0.0, 0.0,
       0x0f, 0xef},
      {"head 1 without the input", true, false, false, false, false, false, false, 1.0, 0.0, 0.0, 0.0, 0x03, 0xef},
      {"head 1 in automatic", true, false, true, true, false, false, false, 1.0, 0.0, 0.0, 0.0, 0x00, 0xef},
      {"head 1, the MDI sequence busy", true, false, true, false, true, false, false, 1.0, 0.0, 0.0, 0.0, 0x01,
       0xef},
      {"head 2 alone", false, true, true, false, false, false, true, 0.0, 0.0, 1.0, 0.0, 0xf0, 0xff},
      {"head 2 without the input: its first key hidden", false, true, false, false, false, false, false, 0.0, 0.0,
       1.0, 0.0, 0x00, 0xef},
      {"both heads", true, true, true, false, false, false, false, 1.0, 0.0, 1.0, 0.0, 0x00, 0xef},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("TestaWj1Attiva", c.head1);
    set("TestaWj2Attiva", c.head2);
    h.force(named("IngressoMacchinaAccesa"), c.input);
    set("ModoAutomatico", c.automatic);
    if (c.mdi_busy) h.force(named("PassoComandoMdi"), 40);
    set("RichiestaScritturaMappa", c.request1);
    set("RichiestaScritturaMappa2", c.request2);
    set("V[1111]", c.v1111);
    set("ModoMappatura", c.mode1);
    set("V[1126]", c.v1126);
    set("ModoMappatura2", c.mode2);
    set("StatoTastiBarra4", 0xff);
    h.scan();
    EXPECT_EQ(static_cast<uint32_t>(field("AbilitazioneTastiBarra4")) & 0xffu, c.enabled);
    EXPECT_EQ(static_cast<uint32_t>(field("VisibilitaTastiBarra4")) & 0xffu, c.visible);
    EXPECT_EQ(static_cast<uint32_t>(field("StatoTastiBarra4")) & 0xffu, 0u) << "lamps off";
    EXPECT_TRUE(bit("FinestreAbilitate1", 23));
    h.release(named("IngressoMacchinaAccesa"));
    if (c.mdi_busy) h.release(named("PassoComandoMdi"));
    set("PassoComandoMdi", 0);
    machine_on(true);
  }

  // Bar 2: lit while sensing is free.
  set("TastaturaBloccata1", 1);
  set("TastaturaBloccata2", 0);
  set("V[1111]", 0.0);
  set("V[1126]", 1.0);
  set("V[1124]", 0.0);
  h.scan();
  EXPECT_FALSE(bit("StatoTastiBarra2", 6));
  EXPECT_TRUE(bit("StatoTastiBarra2", 7));
  EXPECT_FALSE(bit("AbilitazioneTastiBarra2", 6));
  EXPECT_TRUE(bit("AbilitazioneTastiBarra2", 7));
  EXPECT_TRUE(bit("VisibilitaTastiBarra2", 6));
  EXPECT_FALSE(bit("VisibilitaTastiBarra2", 7));

  code(-1901.0);
  EXPECT_FALSE(bit("FinestreAperte1", 23));
}

}  // namespace
