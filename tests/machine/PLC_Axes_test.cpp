// The axes task through the exports: drive kinds and status, power and the
// ready delay, enables and brakes, the drive-fault and input alarms, the
// limit switches and their holds, the homed state and the key sequences.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/syn_dat.h"

namespace {

// Drives the axes task by writing inputs and fields by name, advancing it by scans or by time, and
// reading back fields, single bits and recorded host calls. Most tests begin with ready(), which
// leaves the drives powered, enabled and free of alarms; those about an earlier stage use start()
// or run the init scans themselves. Homing is not part of ready(), so a test that needs it calls
// home(). Effects pass through the task over several scans, so the scan counts between checks are
// part of what is tested.
struct Axes : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.drives.fit(0x0007);  // X, Y and the braked axis 2
  }
  void start() {
    h.scans(2);
    for (const char* input : {"ConsensoProcesso", "Ingresso7", "IngressoEsterno1"}) set(input, 1);
  }
  // Machine on, its alarm reset, the drives ready and enabled.
  void ready() {
    start();
    machine_on(true);
    h.scan();
    cnc_reset();
    // Outlasts the ready delay, which the switching-on test below brackets between 0.95 and 1.05
    // s. The assertions then stop a test whose starting state was not reached.
    h.run_for(1.5);
    ASSERT_EQ(field("AzionamentiPronti"), 1);
    ASSERT_EQ(h.get(plc::AllarmePlc), 0);
  }
  // The shift binds tighter than &, so this reads bit k of the word, counted from 0.
  bool bit(const char* word, unsigned k) { return (static_cast<unsigned>(field(word)) >> k & 1u) != 0; }
  // Sets the flags directly without any homing motion, which is enough for AssiAzzerati to follow.
  void home() {
    for (const char* a : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"}) set(a, 1);
  }
};

TEST_F(Axes, DriveKindsComeFromTheInitScansWithAClearedRecord) {
  // The second number decides AssiDrive300 and the third AssiTipo1: axis 0 gets only the first
  // bit, axis 1 only the second and axis 14 both.
  h.drives.info[0] = {0, 300, 0, true};
  h.drives.info[1] = {0, 0, 1, true};
  h.drives.info[2] = {-1, 300, 1, true};  // no such axis: its data is not read
  // Without clearing the record before the call, axis 3 could take over the data left there by
  // another axis.
  h.drives.info[3] = {0, 300, 1, false};  // answers without filling the record
  h.drives.info[14] = {5, 300, 1, true};
  h.scans(2);
  EXPECT_EQ(field("AssiDrive300"), (1 << 0) | (1 << 14));
  EXPECT_EQ(field("AssiTipo1"), (1 << 1) | (1 << 14));
  // 30 calls in two scans fit axes 0 to 14 being asked once on each.
  EXPECT_EQ(h.count("GetAxisInfo"), 30u);
  // Only on the init scans.
  h.drives.info[1] = {0, 300, 0, true};
  // Axis 1 would now answer 300 and add its bit to AssiDrive300 if the kinds were read again.
  h.scans(3);
  EXPECT_EQ(field("AssiDrive300"), (1 << 0) | (1 << 14));
  EXPECT_EQ(h.count("GetAxisInfo"), 30u);
}

TEST_F(Axes, AKind300DriveReportsItsInputUnlessForced) {
  // Has to come before start(), since the kinds are read only on the init scans.
  h.drives.info[0] = {0, 300, 0, true};
  start();
  struct Case {
    bool input, forced, ok;
  };
  // The third row has no input and still reports the drive as ok, so the force bit is enough by
  // itself. Bit 0 of the force word belongs to axis 0.
  for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    set("AzionamentoOk0", c.input);
    h.set(plc::ForzaAzionamentoOk, uint16_t(c.forced ? 1 : 0));
    h.scan();
    EXPECT_EQ(bit("StatoAzionamento0", 6), c.ok) << c.input << c.forced;
  }
}

TEST_F(Axes, SwitchingOnPowersEnablesAndReleasesTheBrakes) {
  start();
  machine_on(true);
  h.scan();
  reset_key();
  EXPECT_EQ(field("PotenzaAzionamenti"), 1);
  EXPECT_EQ(field("AzionamentiNonPronti"), 1);
  // 0.95 s falls short of the ready delay and 0.1 s more passes it. The enable requests appear
  // only together with AzionamentiPronti.
  h.run_for(0.95);
  EXPECT_EQ(field("AzionamentiPronti"), 0);
  EXPECT_EQ(field("AssiRichiestaAbilitazione"), 0);
  h.run_for(0.1);
  EXPECT_EQ(field("AzionamentiPronti"), 1);
  EXPECT_EQ(field("AzionamentiNonPronti"), 0);
  // 0x3fff is bits 0 to 13, and taking out bit 9 (0x200) leaves 0x3dff.
  EXPECT_EQ(static_cast<int>(field("AssiRichiestaAbilitazione")), 0x3dff) << "axis 9 is never requested";
  h.scans(2);
  EXPECT_TRUE(bit("AssiAbilitati", 2));
  EXPECT_EQ(field("AbilitaAsse0"), 1);
  EXPECT_EQ(field("AbilitaAsse2"), 1);
  EXPECT_TRUE(bit("ComandoAsse2", 10));
  // The drive is enabled first and the brake opens later, so the axis is not let go before its
  // drive can hold it.
  EXPECT_EQ(field("SbloccaFreno2"), 0);
  EXPECT_TRUE(bit("AssiGuasto", 2)) << "held until the on-delay has elapsed";
  h.run_for(0.25);
  EXPECT_EQ(field("SbloccaFreno2"), 1);
  EXPECT_FALSE(bit("AssiGuasto", 2));
  // AssiStop follows AssiGuasto one scan later, hence the extra scan.
  h.scan();
  EXPECT_FALSE(bit("AssiStop", 2));
  EXPECT_EQ(field("AbilitazioneAssiCompleta"), 1);
  // The host drops the enable: the brake closes at once, the drive stays
  // enabled 0.2 s more.
  h.drives.drive[2].refuse = true;
  h.scans(2);
  EXPECT_EQ(field("SbloccaFreno2"), 0);
  EXPECT_EQ(field("AbilitaAsse2"), 1);
  h.run_for(0.25);
  EXPECT_EQ(field("AbilitaAsse2"), 0);
  EXPECT_FALSE(bit("ComandoAsse2", 10));
  EXPECT_EQ(field("AbilitazioneAssiCompleta"), 0);
}

// The drives are ready only with the machine on: drive power follows the
// machine-on input at once and the ready delay runs its 1.0 s, but the
// machine is on only after the input's 2.0 s.
TEST_F(Axes, TheDrivesAreReadyOnlyOnceTheMachineIsOn) {
  start();
  h.force(named("IngressoMacchinaAccesa"), 1);
  h.run_for(1.5);
  EXPECT_EQ(field("PotenzaAzionamenti"), 1);
  EXPECT_EQ(field("TimerDone[13]"), 1) << "the ready delay has elapsed";
  EXPECT_EQ(field("MacchinaAccesa"), 0);
  EXPECT_EQ(field("AzionamentiPronti"), 0);
  EXPECT_EQ(field("AssiRichiestaAbilitazione"), 0);
  h.run_for(0.6);
  EXPECT_EQ(field("MacchinaAccesa"), 1);
  EXPECT_EQ(field("AzionamentiPronti"), 1);
}

TEST_F(Axes, ADriveFaultDropsEveryEnableUntilACncReset) {
  ready();
  h.scans(3);
  h.drives.fail(1);
  // The effects are read in stages two scans apart: first the alarm, then power and requests gone,
  // then the enables dropped.
  h.scans(2);
  EXPECT_EQ(field("AllarmeAzionamento1"), 1);
  EXPECT_EQ(field("AllarmeAssi"), 1);
  EXPECT_NE(h.get(plc::AllarmePlc), 0);
  h.scans(2);
  EXPECT_EQ(field("PotenzaAzionamenti"), 0);
  EXPECT_EQ(field("AzionamentiPronti"), 0);
  EXPECT_EQ(field("AssiRichiestaAbilitazione"), 0);
  h.scans(2);
  // 0x3fff & ~0x7 clears bits 0 to 2, the drives fitted in SetUp(). The other axes keep their
  // bits, so the word does not fall to 0.
  EXPECT_EQ(field("AssiAbilitati"), 0x3fff & ~0x7) << "the fitted drives drop";
  // A CNC reset asks the drive for a fault reset; the alarm goes with it.
  h.set(plc::ResetCnc, int16_t{1});
  h.scan();
  EXPECT_TRUE(bit("ComandoAzionamento1", 6));
  // Drive 0 had no fault, so it gets no reset bit although its enable was dropped as well.
  EXPECT_FALSE(bit("ComandoAzionamento0", 6));
  h.scans(2);
  h.set(plc::ResetCnc, int16_t{0});
  h.scan();
  EXPECT_FALSE(bit("ComandoAzionamento1", 6));
  EXPECT_EQ(field("AllarmeAzionamento1"), 0);
  // The fault took the ready state away, so the whole ready delay runs again after the reset.
  h.run_for(1.1);
  EXPECT_EQ(field("AzionamentiPronti"), 1);
}

TEST_F(Axes, ADriveThatStaysFaultyReArmsItsAlarm) {
  ready();
  // Unlike the fault in the test before, this one stands through the reset, so the alarm is
  // present again on the scan after ResetCnc falls.
  h.drives.drive[0].ok = false;
  h.scans(2);
  h.set(plc::ResetCnc, int16_t{1});
  h.scans(2);
  h.set(plc::ResetCnc, int16_t{0});
  h.scan();
  EXPECT_EQ(field("AllarmeAzionamento0"), 1);
}

TEST_F(Axes, ALimitHoldsItsAxisTwoScansLaterUnlessJoggedAway) {
  ready();
  // Outlasts the brake's on-delay, which would otherwise still keep axis 2 in AssiGuasto and
  // AssiStop.
  h.run_for(0.3);
  ASSERT_EQ(field("AssiStop"), 0);
  set("FinecorsaMeno0", 0);
  // One step per scan: the alarm on the first, AssiGuasto on the second, AssiStop on the third.
  h.scan();
  EXPECT_EQ(field("AllarmeFinecorsaMeno0"), 1);
  EXPECT_FALSE(bit("AssiGuasto", 0));
  h.scan();
  EXPECT_TRUE(bit("AssiGuasto", 0));
  EXPECT_FALSE(bit("AssiStop", 0));
  h.scan();
  EXPECT_TRUE(bit("AssiStop", 0));
  // Reads AssiStop as it was during the host call, so the call must come after the word is updated
  // in the same scan.
  EXPECT_EQ(h.calls_named("hldfre").back().saw("AssiStop"), 1);
  set("FinecorsaMeno0", 1);
  h.scans(3);
  EXPECT_EQ(field("AssiStop"), 0);

  struct Case {
    const char* what;
    const char* input;
    // A CNC jog names its axis in AsseJog and its direction by a flag; a PLC jog has one word per
    // direction with one bit per axis, so 1 << 1 is axis 1. The message stays away only when the
    // jog matches the limit in both axis and sign: a minus jog of axis 1 silences FinecorsaMeno1,
    // a plus jog of it or a minus jog of axis 0 does not.
    int jog_axis, cnc_plus, cnc_minus, plc_plus, plc_minus;
    bool message;
  };
  const Case cases[] = {
      {"CNC minus jog of axis 1", "FinecorsaMeno1", 1, 0, 1, 0, 0, false},
      {"CNC plus jog of axis 1", "FinecorsaMeno1", 1, 1, 0, 0, 0, true},
      {"CNC minus jog of axis 0", "FinecorsaMeno1", 0, 0, 1, 0, 0, true},
      {"PLC minus jog of axis 1", "FinecorsaMeno1", 0, 0, 0, 0, 1 << 1, false},
      {"PLC minus jog of axis 0", "FinecorsaMeno1", 0, 0, 0, 0, 1 << 0, true},
      {"CNC plus jog of axis 0", "FinecorsaPiu0", 0, 1, 0, 0, 0, false},
      {"PLC plus jog of axis 12", "FinecorsaPiu12", 0, 0, 0, 1 << 12, 0, false},
      {"no jog, axis 12", "FinecorsaPiu12", 0, 0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    h.force(named("AsseJog"), c.jog_axis);
    h.set(plc::JogPiuCnc, int16_t(c.cnc_plus));
    h.set(plc::JogMenoCnc, int16_t(c.cnc_minus));
    h.set(plc::JogPiuAssi, uint16_t(c.plc_plus));
    h.set(plc::JogMenoAssi, uint16_t(c.plc_minus));
    set(c.input, 0);
    h.scan();
    const std::string msg = std::string("Allarme") + c.input;
    EXPECT_EQ(field(msg), c.message) << c.what;
    set(c.input, 1);
    // With the input back, this scan lets the alarm fall before the next row.
    h.scan();
  }
}

TEST_F(Axes, TheHeadSensorHoldsAZAxisOnAnyMinusJog) {
  ready();
  h.run_for(0.3);
  set("MancaSensoreTesta1", 1);
  // The jogged axis is 0 and not 4, so the hold on axis 4 cannot come from matching axis numbers.
  h.force(named("AsseJog"), 0);
  h.set(plc::JogMenoCnc, int16_t{1});
  h.scans(2);
  EXPECT_TRUE(bit("AssiStop", 4));
  h.set(plc::JogMenoCnc, int16_t{0});
  h.scans(2);
  EXPECT_FALSE(bit("AssiStop", 4));
}

TEST_F(Axes, AnAxisThePlcDrivesIsNeverHeld) {
  ready();
  h.set(plc::RichiestaAssePlc5, int16_t{1});
  set("HoldAssiCnc", 1);  // the CNC holds every axis
  set("FinecorsaMeno5", 0);
  h.scans(3);
  // The PLC's request masks only the hold; the limit still marks the axis in AssiGuasto. Once the
  // request goes, the hold appears on the next scan.
  EXPECT_TRUE(bit("AssiGuasto", 5));
  EXPECT_FALSE(bit("AssiStop", 5));
  EXPECT_TRUE(bit("AssiStop", 6));
  // Axis 9 stays free even while the CNC holds the others, just as it is left out of the enable
  // requests.
  EXPECT_FALSE(bit("AssiStop", 9));
  h.set(plc::RichiestaAssePlc5, int16_t{0});
  h.scan();
  EXPECT_TRUE(bit("AssiStop", 5));
}

TEST_F(Axes, TheLimitsOfAxes7And8FollowTheirMode) {
  ready();
  set("FinecorsaMeno7", 0);
  set("FinecorsaPiu8", 0);
  h.scan();
  EXPECT_EQ(field("AllarmeFinecorsaMeno7"), 1);
  EXPECT_EQ(field("AllarmeFinecorsaPiu8"), 1);
  // Any other mode clears them, a NaN too.
  for (double mode : {2.0, std::numeric_limits<double>::quiet_NaN()}) {
    // In mode 0.0 both limits give their alarms, so the NaN row also starts from alarms that the
    // mode has to clear.
    h.set_var(1153, 0.0);
    h.scan();
    h.set_var(1153, mode);
    h.scan();
    EXPECT_EQ(field("AllarmeFinecorsaMeno7"), 0) << mode;
    EXPECT_EQ(field("AllarmeFinecorsaPiu8"), 0) << mode;
  }
  // 1.0: the minus message of axis 7 needs the side a plus jog remembered,
  // with bit 13 of the axis status clear and the input present.
  h.set_var(1153, 1.0);
  h.scan();
  EXPECT_EQ(field("AllarmeFinecorsaMeno7"), 0);
  set("FinecorsaMeno7", 1);
  h.set(plc::JogPiuCnc, int16_t{1});
  // The side is stored on this scan and outlives the jog: with the jog off and the input gone, the
  // message comes.
  h.scan();
  EXPECT_EQ(field("DirezioneFinecorsaAsse7Meno"), 1);
  EXPECT_EQ(field("DirezioneFinecorsaAsse7Piu"), 0);
  h.set(plc::JogPiuCnc, int16_t{0});
  set("FinecorsaMeno7", 0);
  h.scan();
  EXPECT_EQ(field("AllarmeFinecorsaMeno7"), 1);
}

TEST_F(Axes, TheAxesInputGivesItsAlarmOnlyWithoutTheSecondInput) {
  ready();
  set("AzionamentoOk7", 1);
  set("IngressoAssi", 0);
  h.scan();
  EXPECT_EQ(field("MancaIngressoAssi"), 1);
  EXPECT_EQ(field("AllarmeIngressoAssi"), 0);
  set("AzionamentoOk7", 0);
  h.scan();
  EXPECT_EQ(field("AllarmeIngressoAssi"), 1);
  // One scan after the alarm rises MancaIngressoAssi is down again, although the input is still
  // missing.
  h.scan();
  EXPECT_EQ(field("MancaIngressoAssi"), 0);
  set("IngressoPulsanteEsterno", 0);
  h.scan();
  EXPECT_EQ(field("AllarmeIngressoEsterno"), 1);
  EXPECT_EQ(field("AllarmeAssi"), 1);
}

TEST_F(Axes, HomingRunsTheFirstPowerOnSequenceOncePerLoad) {
  h.routines.delay_us = 30000;
  ready();
  set("ModoCnc56", 1);
  EXPECT_EQ(field("AssiNonAzzerati"), 0) << "the customer hook clears it";
  home();
  h.run_for(0.5);
  EXPECT_EQ(field("AssiAzzerati"), 1);
  // The sequence waits at step 40 until SegnaleCnc5A rises, so the key checks below mean nothing
  // unless it got here.
  ASSERT_EQ(field("PassoPrimaAccensione"), 40);
  // The CNC takes routine requests (the mirror words show them) and runs B13.
  h.set(plc::SegnaleCnc5A, int16_t{1});
  h.run_for(0.2);
  const std::vector<uint8_t>& keys = h.keys.taken;
  // Other keys may be among those taken, so only this sequence's two are kept; their order counts.
  std::vector<uint8_t> ours;
  for (uint8_t k : keys)
    if (k == 0x94 || k == 0x9a) ours.push_back(k);
  EXPECT_EQ(ours, (std::vector<uint8_t>{0x94, 0x9a}));
  EXPECT_EQ(field("PassoPrimaAccensione"), 0);
  EXPECT_EQ(field("RichiesteCncB"), 0) << "routine B13 served";
  // Off and on again: not again.
  h.set(plc::SegnaleCnc5A, int16_t{0});
  machine_on(false);
  h.run_for(0.1);
  machine_on(true);
  h.scan();
  cnc_reset();
  h.run_for(1.5);
  EXPECT_EQ(field("AssiAzzerati"), 1);
  // The count spans the whole test, so 1 means the second power-on added no key although the axes
  // were homed again.
  size_t n94 = 0;
  for (uint8_t k : h.keys.taken) n94 += k == 0x94;
  EXPECT_EQ(n94, 1u);
}

// The homed state needs axes 0 to 2 and each optional axis that is fitted:
// each needed axis alone left not homed, every other one homed, keeps it 0.
TEST_F(Axes, TheHomedStateNeedsEveryFittedOptionalAxis) {
  const char* const kFitting[] = {"TipoWaterJet",     "TipoPlasma1",      "TipoPlasma2",   "PresenzaAssi7e8",
                                  "TecnologiaAsse10", "TecnologiaAsse11", "PresenzaAsse12"};
  const int kOptional[] = {4, 5, 6, 7, 8, 10, 11, 12};
  struct Case {
    const char* fitting;
    double value;
    std::vector<int> needed;  // beyond axes 0 to 2
  } cases[] = {
      {"TipoWaterJet", 1, {4}},       {"TipoWaterJet", -0.0, {}},     {"TipoPlasma1", 2, {5}},
      {"TipoPlasma1", 1, {}},         {"TipoPlasma2", 2, {6}},        {"TipoPlasma2", 1, {}},
      {"PresenzaAssi7e8", 1, {7, 8}}, {"TecnologiaAsse10", 1, {10}}, {"TecnologiaAsse11", 3, {11}},
      {"PresenzaAsse12", 1, {12}},
  };
  h.scans(2);
  auto homed = [&](int axis, bool on) { set("AsseAzzerato" + std::to_string(axis), on); };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fitting) + " " + std::to_string(c.value));
    for (const char* v : kFitting) set(v, 0.0);
    set(c.fitting, c.value);
    home();
    for (int a : kOptional) homed(a, true);
    h.scan();
    EXPECT_EQ(field("AssiAzzerati"), 1);
    for (int a : c.needed) {
      homed(a, false);
      h.scan();
      EXPECT_EQ(field("AssiAzzerati"), 0) << "axis " << a << " not homed";
      homed(a, true);
    }
    for (int a : kOptional) homed(a, std::count(c.needed.begin(), c.needed.end(), a) != 0);
    h.scan();
    EXPECT_EQ(field("AssiAzzerati"), 1) << "the axes not fitted need no homing";
    homed(1, false);
    h.scan();
    EXPECT_EQ(field("AssiAzzerati"), 0) << "axis 1";
  }
}

TEST_F(Axes, TheKey9bSequenceAndItsAbort) {
  h.routines.delay_us = 30000;
  ready();
  h.set(plc::SegnaleCnc5A, int16_t{1});
  set("PassoRichiestaMdi", 10);
  h.scan();
  EXPECT_EQ(field("PassoRichiestaMdi"), 15);
  h.run_for(0.1);
  size_t n9b = 0;
  for (uint8_t k : h.keys.taken) n9b += k == 0x9b;
  EXPECT_EQ(n9b, 1u);
  h.run_for(0.2);
  EXPECT_EQ(field("PassoRichiestaMdi"), 0);
  EXPECT_FALSE(bit("RichiesteCncA", 7)) << "routine A7 served";
  // Step 20 asks for the routine only once the CNC is idle, out of its feed
  // hold and its keyboard ready.
  for (const char* busy : {"CncInHold", "CncInLavoro", "TastieraCncPronta"}) {
    SCOPED_TRACE(busy);
    set("PassoRichiestaMdi", 20);
    const bool idle = std::string(busy) == "TastieraCncPronta";
    h.force(named(busy), !idle);
    h.scans(5);
    EXPECT_EQ(field("PassoRichiestaMdi"), 20);
    EXPECT_FALSE(bit("RichiesteCncA", 7));
    h.release(named(busy));
    set(busy, idle);
    h.run_for(0.2);
    EXPECT_EQ(field("PassoRichiestaMdi"), 0) << "asked and served once it went";
  }
  // The machine off ends it before its key.
  set("RichiestaTasto", 1);  // a key pending: the sequence waits in 15
  set("PassoRichiestaMdi", 10);
  h.scans(2);
  EXPECT_EQ(field("PassoRichiestaMdi"), 15);
  machine_on(false);
  h.scans(2);
  EXPECT_EQ(field("PassoRichiestaMdi"), 0);
}

TEST_F(Axes, RoutineB11IsTakenOnlyOnTheScanTheScreensAskIt) {
  ready();
  set("RichiestaRoutineB11Hmi", 1);
  h.set(plc::ResetCnc, int16_t{1});  // not ready: the request is lost
  h.scan();
  h.set(plc::ResetCnc, int16_t{0});
  // The request is used up even though the machine was not ready; it is not kept for later, so it
  // has to be made again below.
  EXPECT_EQ(field("RichiestaRoutineB11Hmi"), 0);
  EXPECT_FALSE(bit("RichiesteCncB", 11));
  h.scans(2);
  ASSERT_EQ(field("MacchinaPronta"), 1);
  set("RichiestaRoutineB11Hmi", 1);
  h.scan();
  EXPECT_TRUE(bit("RichiesteCncB", 11));
}

}  // namespace
