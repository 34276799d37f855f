// The manual-motion task through the exports: the jog-axis chain, the jog
// inputs, the handwheel, and the jog-key sequence against the host's key
// mailbox and its play of the CNC's jog.
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "field_registry.h"
#include "fixture.h"
#include "host.h"

namespace {

// The tests bind the control library to a substitute host, write fields by name, run whole scans
// and check the resulting fields, host calls and taken keys. Rig holds the host and the start-up
// sequence; Jog and Direct join it to a gtest fixture, and some tables build a fresh Rig per row.
// Fields keep their values between scans, so rows sharing a host must restore what earlier ones
// changed. In the key sequence an input sets a direction flag, a step posts a key in the mailbox,
// and the host takes it and plays the jog. Direct covers the jog through axis bit masks and feeds.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A freshly bound library on a substitute host, past nothing yet.
struct Rig : NamedFields<Rig> {
  host::Host h;
  // A fatal gtest assertion cannot be used in a constructor, so a failed bind is recorded as a
  // failure and the test body still runs.
  Rig() { EXPECT_EQ(h.bind(), 1); }

  // Past the init scans, the machine on (machine_on of the common fixture),
  // the CNC in manual in a mode in which the cut control posts no idle
  // key (ModoCnc56 set); with the host playing the CNC's jog, its axes stand.
  void manual(bool cnc_jog = true) {
    set("ModoCnc56", 1);
    // These two scans use up the init phase before the machine goes on. ModoCnc56 is set ahead of
    // them so that no idle key gets into the mailbox and later into taken().
    h.scans(2);
    machine_on(true);
    set("ModoManuale", 1);
    h.jog.cnc_jog = cnc_jog;
    // The host's jog play governs AssiFermi while it is on. With the play off, the field must be
    // set by hand, because a sequence cannot start while the axes count as moving.
    if (!cnc_jog) set("AssiFermi", 1);
  }
  // The machine goes off.
  void machine_off() { machine_on(false); }
  int step() { return static_cast<int>(field("PassoJogTasti")); }
  const std::vector<uint8_t>& taken() { return h.keys.taken; }
  // Scans until the step is the one given, at most n scans.
  bool scan_to_step(int s, int n = 10) {
    // The step is tested before each scan, so a step already reached costs no scan, and the result
    // is false if n scans were not enough.
    for (int i = 0; i < n && step() != s; ++i) h.scan();
    return step() == s;
  }
};

// Tests of this fixture use the Rig members directly. Those that declare a local Rig t work on t
// alone and must read steps and keys through it, not through the fixture.
struct Jog : ::testing::Test, Rig {};

// --- Init scans and the host's jog state ------------------------------------

TEST_F(Jog, InitScansSetTheHostBitAndClearStepByte32OnlyThen) {
  set("Aretplc32", 77);
  h.scan();
  // One scan is enough to clear the 77. The 5 written after the second scan must survive the
  // third, which shows that the clearing ends with the init phase.
  EXPECT_EQ(field("Aretplc32"), 0);
  EXPECT_EQ(field("Word1c4eBit11"), 1);
  h.scan();  // the last init scan
  set("Word1c4eBit11", 0);
  set("Aretplc32", 5);
  set("Word1c5cBit8", 0);
  h.scan();
  EXPECT_EQ(field("Word1c4eBit11"), 0) << "set on the init scans only";
  EXPECT_EQ(field("Aretplc32"), 5) << "cleared on the init scans only";
  EXPECT_EQ(field("Word1c5cBit8"), 1) << "set on every scan";
}

// Pins the order within a scan: chain, then modijog, then key choice. Axis 2 moves on to 3, where
// the clear status bit stops the chain, so modijog sees 3; the key then writes 10.
// TecnologiaAsse10 is set before the next scan, or the chain would move on from 10 before modijog
// could see it.
TEST_F(Jog, ModijogRunsEveryScanAndSeesTheChainButNotTheKeyChoiceOfItsScan) {
  h.scans(2);
  set("AsseJog", 2);  // unfitted: the chain moves it on before modijog
  set("TastoJogPiu10", 1);
  h.clear_calls();
  h.scan();
  ASSERT_EQ(h.count("modijog"), 1u);
  EXPECT_EQ(h.calls_named("modijog")[0].saw("AsseJog"), 3);
  EXPECT_EQ(field("AsseJog"), 10) << "the key chooses after modijog";
  set("TastoJogPiu10", 0);
  set("TecnologiaAsse10", 1.0);
  h.scan();
  EXPECT_EQ(h.calls_named("modijog")[1].saw("AsseJog"), 10) << "the CNC gets the key's axis one scan late";
  EXPECT_EQ(h.jog.axis(), 10);
}

// --- The jog-axis chain ------------------------------------------------------

TEST_F(Jog, TheChainSkipsUnfittedAxesInOneScanAndNeverWrapsTwice) {
  const char* const kFitting[] = {"PresenzaFresa",    "TipoWaterJet",     "TipoPlasma1",    "TipoPlasma2",
                                  "PresenzaAssi7e8",  "TecnologiaAsse10", "TecnologiaAsse11", "PresenzaAsse12",
                                  "PresenzaAsse13"};
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, double>> fitted;
    bool axis3_passed;  // bit 11 of axis 3's status word
    int from, to;
  };
  const Case cases[] = {
      {"milling, waterjet, torches and axes 7, 8 absent, axis 10 fitted", {{"TecnologiaAsse10", 1}}, true, 2, 10},
      {"axis 3 stops the chain while its bit is clear", {{"TecnologiaAsse10", 1}}, false, 2, 3},
      {"nothing fitted: from 3 through 13 to axis 0 in one scan", {}, true, 3, 0},
      {"nothing fitted from 10 on", {}, false, 10, 0},
      {"axis 0 is never skipped", {}, true, 0, 0},
      {"axis 1 is never skipped", {}, true, 1, 1},
      {"axis 13 fitted", {{"PresenzaAsse13", 1}}, true, 13, 13},
      {"axis 13 absent", {}, true, 13, 0},
      {"milling fitted: axis 2 stays", {{"PresenzaFresa", 1}}, true, 2, 2},
      {"milling fitted: the spindle axis 9 stays", {{"PresenzaFresa", 1}}, true, 9, 9},
      {"milling fitted, axes 7 and 8 absent: from 8 to the spindle axis 9", {{"PresenzaFresa", 1}}, true, 8, 9},
      {"waterjet fitted: axis 4 stays", {{"TipoWaterJet", 2}}, true, 4, 4},
      {"torch 1 fitted", {{"TipoPlasma1", 1}}, true, 4, 5},
      {"torch 2 fitted", {{"TipoPlasma2", 2}}, true, 5, 6},
      {"axes 7 and 8 fitted", {{"PresenzaAssi7e8", 1}}, true, 7, 7},
      {"axes 7 and 8 fitted, from 8", {{"PresenzaAssi7e8", 1}}, true, 8, 8},
      {"axis 11 fitted", {{"TecnologiaAsse11", 3}}, true, 10, 11},
      {"axis 12 fitted", {{"PresenzaAsse12", 1}}, true, 11, 12},
      {"a NaN counts as fitted", {{"PresenzaFresa", kNaN}}, true, 2, 2},
      {"minus zero counts as absent", {{"TipoWaterJet", -0.0}, {"TipoPlasma1", 1}}, true, 4, 5},
      {"an infinity counts as fitted", {{"TipoWaterJet", -HUGE_VAL}}, true, 4, 4},
      {"14 is no axis of the chain", {}, true, 14, 14},
      {"15, the PLC's direct jog", {}, true, 15, 15},
      {"255 from a screen", {}, true, 255, 255},
  };
  h.scans(2);
  for (const Case& c : cases) {
    for (const char* v : kFitting) set(v, 0.0);
    for (const auto& [v, value] : c.fitted) set(v, value);
    set("StatoAsse3Bit11", c.axis3_passed);
    set("AsseJog", c.from);
    h.clear_calls();
    h.scan();
    EXPECT_EQ(field("AsseJog"), c.to) << c.what;
    EXPECT_EQ(h.calls_named("modijog").at(0).saw("AsseJog"), c.to) << c.what;
  }
}

// --- The jog inputs ----------------------------------------------------------

// The 24 axis inputs of the panel, by place, with their axis and direction.
struct JogInput {
  const char* place;
  int axis;
  bool plus;
};
// Inputs are addressed by area, offset and bit, not by field name. Axes 3 and 9 have no entry, so
// no panel key can choose them.
const JogInput kAxisInputs[] = {
    {"DATI_PLC+0x16780.1", 0, true},   {"DATI_PLC+0x16780.2", 0, false}, {"DATI_PLC+0x16780.3", 1, true},
    {"DATI_PLC+0x16780.4", 1, false},  {"DATI_PLC+0x1678a.0", 2, true},  {"DATI_PLC+0x1678a.1", 2, false},
    {"DATI_PLC+0x16788.3", 4, true},   {"DATI_PLC+0x16788.4", 4, false}, {"DATI_PLC+0x16784.3", 5, true},
    {"DATI_PLC+0x16784.4", 5, false},  {"DATI_PLC+0x16784.11", 6, true}, {"DATI_PLC+0x16784.12", 6, false},
    {"DATI_PLC+0x1678c.8", 7, true},   {"DATI_PLC+0x1678c.9", 7, false}, {"DATI_PLC+0x1678c.10", 8, true},
    {"DATI_PLC+0x1678c.11", 8, false}, {"DATI_PLC+0x1678a.8", 10, true}, {"DATI_PLC+0x1678a.9", 10, false},
    {"DATI_PLC+0x16788.11", 11, true}, {"DATI_PLC+0x16788.12", 11, false}, {"DATI_PLC+0x16798.9", 12, true},
    {"DATI_PLC+0x16798.10", 12, false}, {"DATI_PLC+0x16798.7", 13, true}, {"DATI_PLC+0x16798.8", 13, false},
};

// Most of these axes are not fitted, yet the choice holds at the check because the key writes
// AsseJog after the chain has run. Each pass starts again from axis 1, which the chain never
// skips, and releases its input so that just one key is down per scan.
TEST_F(Jog, EachAxisInputChoosesItsAxisAndSetsItsFlagInCncJog) {
  h.scans(2);
  for (const JogInput& in : kAxisInputs) {
    set("AsseJog", 1);
    set(in.place, 1);
    h.scan();
    EXPECT_EQ(field("AsseJog"), in.axis) << in.place;
    EXPECT_EQ(field("JogPiuPremuto"), in.plus) << in.place;
    EXPECT_EQ(field("JogMenoPremuto"), !in.plus) << in.place;
    set(in.place, 0);
  }
  h.scan();
  EXPECT_EQ(field("JogPiuPremuto"), 0);
  EXPECT_EQ(field("JogMenoPremuto"), 0);
}

// Both flags are preset to 1 before each row, so an expected 0 shows that the scan cleared them
// and did not merely leave them alone. Minus zero compares equal to 0 and acts as the CNC jog; NaN
// equals neither 0 nor 1 and so behaves like any other mode.
TEST_F(Jog, TheFlagsFollowTheModeAndTheCommonInputsChooseNoAxis) {
  struct Case {
    double mode;
    const char* place;
    int plus, minus, axis;  // after one scan from AsseJog 1
  };
  const Case cases[] = {
      {0.0, "DATI_PLC+0x16782.10", 1, 0, 1},  // common plus
      {0.0, "DATI_PLC+0x16782.11", 0, 1, 1},  // common minus
      {-0.0, "DATI_PLC+0x16780.2", 0, 1, 0},
      {1.0, "DATI_PLC+0x16782.10", 1, 0, 1},
      {1.0, "DATI_PLC+0x16782.11", 0, 1, 1},
      {1.0, "DATI_PLC+0x16780.3", 0, 0, 1},   // the PLC's direct jog: axis keys post no CNC key
      {1.0, "DATI_PLC+0x16798.7", 0, 0, 1},
      {2.0, "DATI_PLC+0x16782.10", 0, 0, 1},  // any other mode: both flags clear, no choice
      {2.0, "DATI_PLC+0x16798.7", 0, 0, 1},
      {kNaN, "DATI_PLC+0x16782.11", 0, 0, 1},
  };
  h.scans(2);
  for (const Case& c : cases) {
    set("ModoJog", c.mode);
    set("AsseJog", 1);
    set("JogPiuPremuto", 1);
    set("JogMenoPremuto", 1);
    set(c.place, 1);
    h.scan();
    EXPECT_EQ(field("JogPiuPremuto"), c.plus) << c.mode << " " << c.place;
    EXPECT_EQ(field("JogMenoPremuto"), c.minus) << c.mode << " " << c.place;
    EXPECT_EQ(field("AsseJog"), c.axis) << c.mode << " " << c.place;
    set(c.place, 0);
  }
}

// The order in which a row lists its keys has no effect, since all are down before the scan. With
// axis 2 plus and axis 1 minus pressed, axis 1 is chosen first and axis 2 then overwrites it.
TEST_F(Jog, WithSeveralAxesPressedTheLastInTableOrderWins) {
  struct Case {
    std::vector<const char*> pressed;
    int axis;
  };
  const Case cases[] = {
      {{"TastoJogMeno0", "TastoJogPiu13"}, 13},
      {{"TastoJogPiu13", "TastoJogPiu12"}, 13},  // 12 comes before 13 in the table, though its bit is higher
      {{"TastoJogPiu2", "TastoJogMeno1"}, 2},
      {{"TastoJogPiu11", "TastoJogMeno10", "TastoJogPiu4"}, 11},
  };
  h.scans(2);
  for (const Case& c : cases) {
    set("AsseJog", 1);
    for (const char* k : c.pressed) set(k, 1);
    h.scan();
    EXPECT_EQ(field("AsseJog"), c.axis) << c.pressed[0];
    for (const char* k : c.pressed) set(k, 0);
  }
}

// The key puts 7 in AsseJog after the chain. On the next scan, with the key up, the chain passes
// 7, 8 and 9 as not fitted and stops on 10. Holding the key would have chosen 7 again.
TEST_F(Jog, AKeyOfAnUnfittedAxisChoosesItForOneScan) {
  h.scans(2);
  set("StatoAsse3Bit11", 1);
  set("TecnologiaAsse10", 1.0);
  set("AsseJog", 1);
  set("TastoJogPiu7", 1);
  h.scan();
  EXPECT_EQ(field("AsseJog"), 7);
  set("TastoJogPiu7", 0);
  h.scan();
  EXPECT_EQ(field("AsseJog"), 10);
}

// --- Handwheel ---------------------------------------------------------------

TEST_F(Jog, TheHandwheelScaleIsCoarseWhileAHeadSensesItsHeight) {
  const struct {
    bool head1, head2;
    double scale;
  } cases[] = {{false, false, 0.1}, {true, false, 1.0}, {false, true, 1.0}, {true, true, 1.0}};
  h.scans(2);
  for (const auto& c : cases) {
    set("TastaturaTesta1", c.head1);
    set("TastaturaTesta2", c.head2);
    h.scan();
    EXPECT_EQ(field("ScalaVolantino"), c.scale) << c.head1 << c.head2;
  }
}

// Each row first restores manual and clears the four words, then spoils one field. The values 1,
// -1 and 0x100 show that a whole word counts as set whenever it is not zero, whatever its sign or
// low byte.
TEST_F(Jog, TheHandwheelIsUpdatedOnlyInManualWithTheFourCncWordsClear) {
  const struct {
    const char* what;
    const char* field;
    double value;
    size_t calls;
  } cases[] = {
      {"manual, all clear", "ModoManuale", 1, 1},
      {"not in manual", "ModoManuale", 0, 0},
      {"word 0x28", "N_AREC+0x28:w", 1, 0},
      {"word 0x2a", "N_AREC+0x2a:w", -1, 0},
      {"head 1 height permitted", "N_AREC+0x2c:w", 1, 0},
      {"head 2 height permitted", "N_AREC+0x2e:w", 0x100, 0},
  };
  h.scans(2);
  for (const auto& c : cases) {
    set("ModoManuale", 1);
    for (const char* w : {"N_AREC+0x28:w", "N_AREC+0x2a:w", "N_AREC+0x2c:w", "N_AREC+0x2e:w"}) set(w, 0);
    set(c.field, c.value);
    h.clear_calls();
    h.scan();
    EXPECT_EQ(h.count("aggvol"), c.calls) << c.what;
  }
}

// --- The jog-key sequence ----------------------------------------------------

TEST_F(Jog, EveryTermOfTheStartConditionIsNeeded) {
  struct Case {
    const char* what;
    void (*spoil)(Rig&);
  };
  const Case cases[] = {
      {"nothing spoilt: the sequence starts", [](Rig&) {}},
      {"not in manual", [](Rig& t) { t.set("ModoManuale", 0); }},
      {"axes moving", [](Rig& t) { t.h.jog.cnc_jog = false; t.set("AssiFermi", 0); }},
      {"keyboard not ready", [](Rig& t) { t.h.keys.keyboard_ready = false; }},
      {"a CNC key pressed", [](Rig& t) { t.h.cnc_key(0x30); }},
      {"a key taken", [](Rig& t) { t.set("TastoOccupato", 1); }},
      {"a key pending", [](Rig& t) { t.h.keys.take_delay = -1; t.set("RichiestaTasto", 1); }},
      {"CNC signal 0x1a", [](Rig& t) { t.set("SegnaleCnc1A", 1); }},
      {"CNC reset", [](Rig& t) { t.set("ResetCnc", 1); }},
      {"CNC alarm", [](Rig& t) { t.set("AllarmeCnc", 1); }},
  };
  for (const Case& c : cases) {
    Rig t;
    t.manual();
    t.h.scan();  // the axes stand
    t.set("TastoJogPiu0", 1);
    c.spoil(t);
    t.h.scan();
    EXPECT_EQ(t.step(), &c == &cases[0] ? 10 : 0) << c.what;
  }
}

// The whole plain cycle: the press gives step 10, the next scan posts 0xa3 and goes to 20, and the
// release posts 0xb5 and returns to 0 within one scan. The host acts on a posted key only
// afterwards, which is why AssiFermi is checked one scan later than the step.
TEST_F(Jog, ACncJogRunsWhileTheKeyIsHeldAndStopsOnTheRelease) {
  manual();
  set("TastoJogPiu1", 1);
  h.scan();
  EXPECT_EQ(step(), 10);
  EXPECT_EQ(field("AsseJog"), 1);
  h.scan();
  EXPECT_EQ(step(), 20);
  EXPECT_EQ(field("CodiceTasto"), 0xa3);
  EXPECT_EQ(field("RichiestaTasto"), 1);
  h.scans(20);
  EXPECT_EQ(step(), 20) << "the stop waits for the release";
  EXPECT_EQ(h.jog.direction(), 1);
  EXPECT_EQ(h.jog.jogged_axis(), 1);
  EXPECT_EQ(field("JogPiuCnc"), 1);
  EXPECT_EQ(field("AssiFermi"), 0);
  set("TastoJogPiu1", 0);
  h.scan();
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(field("CodiceTasto"), 0xb5);
  h.scan();
  EXPECT_EQ(field("AssiFermi"), 1);
  EXPECT_EQ(taken(), (std::vector<uint8_t>{0xa3, 0xb5}));
}

// The minus branch mirrors the plus one with steps 30 and 40 and keys 0xa4 and 0xb4. With both
// flags set minus takes precedence, so 0xa3 is never posted.
TEST_F(Jog, PlusAndMinusTogetherStartTheMinusSequence) {
  manual();
  set("TastoJogPiu0", 1);
  set("TastoJogMeno1", 1);
  h.scan();
  EXPECT_EQ(step(), 30);
  h.scan();
  EXPECT_EQ(step(), 40);
  EXPECT_EQ(field("CodiceTasto"), 0xa4);
  set("TastoJogPiu0", 0);
  set("TastoJogMeno1", 0);
  h.scans(3);
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(taken(), (std::vector<uint8_t>{0xa4, 0xb4}));
}

// A held jog: a press starts it, the release does nothing, the next press of
// any jog key, once released, stops it with the stop key of its own
// direction.
TEST_F(Jog, AHeldJogStopsOnTheNextPressWithItsOwnStopKey) {
  const struct {
    const char* start;
    const char* stop_press;
    int steps[4];  // after the press, the post, the release, the second press
    std::vector<uint8_t> keys;
  } cases[] = {
      {"TastoJogPiu0", "TastoJogMeno0", {10, 11, 12, 20}, {0xa3, 0xb5}},
      {"TastoJogPiu0", "TastoJogPiu6", {10, 11, 12, 20}, {0xa3, 0xb5}},
      {"TastoJogMeno4", "TastoJogPiu4", {30, 31, 32, 40}, {0xa4, 0xb4}},
      {"TastoJogMenoComune", "TastoJogMenoComune", {30, 31, 32, 40}, {0xa4, 0xb4}},
  };
  for (const auto& c : cases) {
    Rig t;
    t.manual();
    t.set("JogMantenuto", 1);
    t.set(c.start, 1);
    t.h.scan();
    EXPECT_EQ(t.step(), c.steps[0]) << c.start;
    t.h.scans(4);
    EXPECT_EQ(t.step(), c.steps[1]) << "the held key waits for its release";
    t.set(c.start, 0);
    t.h.scan();
    EXPECT_EQ(t.step(), c.steps[2]) << c.start;
    t.h.scans(10);
    EXPECT_EQ(t.step(), c.steps[2]) << "the held jog runs";
    EXPECT_NE(t.h.jog.direction(), 0);
    t.set(c.stop_press, 1);
    t.h.scan();
    EXPECT_EQ(t.step(), c.steps[3]) << c.start;
    t.h.scans(5);
    EXPECT_EQ(t.step(), c.steps[3]) << "the stop waits for the release";
    t.set(c.stop_press, 0);
    t.h.scans(3);
    EXPECT_EQ(t.step(), 0) << c.start;
    EXPECT_EQ(t.taken(), c.keys) << c.start;
    EXPECT_EQ(t.field("AssiFermi"), 1) << c.start;
  }
}

// The stop of a held jog, which any jog key's press asks for, waits until no
// jog key is pressed: a key of the other direction still held would
// otherwise start a jog of its own at once.
TEST_F(Jog, TheStopWaitsForBothDirectionsToBeReleased) {
  manual();
  set("JogMantenuto", 1);
  set("TastoJogPiu1", 1);
  h.scans(2);
  set("TastoJogPiu1", 0);
  ASSERT_TRUE(scan_to_step(12));
  set("TastoJogMeno1", 1);  // pressed and held
  h.scans(10);
  EXPECT_EQ(step(), 20);
  EXPECT_EQ(taken(), std::vector<uint8_t>{0xa3}) << "no stop key while minus is held";
  EXPECT_EQ(h.jog.direction(), 1);
  set("TastoJogMeno1", 0);
  h.scans(5);
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(taken(), (std::vector<uint8_t>{0xa3, 0xb5})) << "and no minus jog after it";
  EXPECT_EQ(h.jog.direction(), 0);
}

// Without the held jog, releasing the key of the running direction stops
// that direction whatever the other key does; the key still held then starts
// its own jog. (This used to wait for both keys, and the axis went on
// jogging the released direction while the other key was held.) Both keys
// pressed together start the minus jog, as at rest.
TEST_F(Jog, WithoutTheHeldJogReleasingTheRunningDirectionStopsIt) {
  const struct {
    const char* what;
    const char* first;    // pressed first
    const char* second;   // pressed on the same scan, or once the first jogs
    bool together;
    const char* release;  // released, the other key held
    std::vector<uint8_t> keys;
    int direction;        // of the CNC's jog after the release
  } cases[] = {
      {"both together, minus released", "TastoJogPiu0", "TastoJogMeno1", true, "TastoJogMeno1",
       {0xa4, 0xb4, 0xa3}, 1},
      {"plus, then minus, plus released", "TastoJogPiu1", "TastoJogMeno1", false, "TastoJogPiu1",
       {0xa3, 0xb5, 0xa4}, -1},
      {"minus, then plus, minus released", "TastoJogMeno1", "TastoJogPiu1", false, "TastoJogMeno1",
       {0xa4, 0xb4, 0xa3}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig t;
    t.manual();
    t.set(c.first, 1);
    if (c.together) t.set(c.second, 1);
    ASSERT_TRUE(t.scan_to_step(c.together || c.first[8] == 'M' ? 40 : 20));
    t.set(c.second, 1);
    t.h.scans(5);
    EXPECT_EQ(t.taken().size(), 1u) << "both held: the first jog runs";
    t.set(c.release, 0);
    t.h.scans(5);
    EXPECT_EQ(t.taken(), c.keys);
    EXPECT_EQ(t.h.jog.direction(), c.direction);
    t.set(c.first, 0);
    t.set(c.second, 0);
    t.h.scans(5);
    EXPECT_EQ(t.step(), 0);
    EXPECT_EQ(t.h.jog.direction(), 0);
  }
}

// Unlike the start key, the stop key never replaces a pending one. Once the host takes 0x9d and
// the request is withdrawn, 0xb5 is posted, so both arrive in that order.
TEST_F(Jog, TheStopKeyWaitsForAFreeMailbox) {
  manual();
  set("TastoJogPiu1", 1);
  ASSERT_TRUE(scan_to_step(20));
  // These scans let the host take 0xa3 first. Otherwise the 0x9d written by hand would overwrite
  // it and it would be missing from taken().
  h.scans(3);
  h.keys.take_delay = -1;
  set("CodiceTasto", 0x9d);  // another task's key, not taken
  set("RichiestaTasto", 1);
  set("TastoJogPiu1", 0);
  h.scans(5);
  EXPECT_EQ(step(), 20);
  EXPECT_EQ(field("CodiceTasto"), 0x9d);
  h.keys.take_delay = 0;
  h.scans(4);
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(taken(), (std::vector<uint8_t>{0xa3, 0x9d, 0xb5}));
}

// The abort: machine off or CNC reset with the step not 0. The sequence
// returns to 0 and posts no stop key; a jog key of its own that the CNC has
// not taken is withdrawn, another task's key stays.
TEST_F(Jog, TheAbortReturnsToRestAndWithdrawsOnlyItsOwnPendingKey) {
  struct Case {
    const char* what;
    const char* cause;
    double value;
    bool own_key_pending;
  };
  const Case cases[] = {
      {"reset, own key pending", "ResetCnc", 1, true},
      {"machine off, own key pending", "MacchinaAccesa", 0, true},
      {"reset, another task's key pending", "ResetCnc", 1, false},
      {"machine off, another task's key pending", "MacchinaAccesa", 0, false},
  };
  for (const Case& c : cases) {
    Rig t;
    t.manual();
    t.set("JogMantenuto", 1);
    t.set("TastoJogPiu1", 1);
    t.h.scan();
    ASSERT_EQ(t.step(), 10);
    if (c.own_key_pending) {
      t.h.keys.take_delay = -1;  // the CNC does not take the jog key
      t.h.scan();
      ASSERT_EQ(t.step(), 11);
      ASSERT_EQ(t.field("RichiestaTasto"), 1);
    } else {
      // JogMantenuto and the pressed key hold the sequence at step 11 while the host takes 0xa3.
      // The step is therefore not 0 when the other key is put in the mailbox, as the abort
      // requires.
      t.h.scans(4);
      ASSERT_EQ(t.field("RichiestaTasto"), 0);
      t.h.keys.take_delay = -1;
      t.set("CodiceTasto", 0x9d);
      t.set("RichiestaTasto", 1);
    }
    // Machine off goes through the helper, so the value in such a row is not used. The jog key is
    // released before the scan so that the sequence cannot start again once it is at rest.
    if (c.cause == std::string("MacchinaAccesa")) t.machine_off();
    else t.set(c.cause, c.value);
    t.set("TastoJogPiu1", 0);
    t.h.scan();
    EXPECT_EQ(t.step(), 0) << c.what;
    EXPECT_EQ(t.field("RichiestaTasto"), c.own_key_pending ? 0 : 1) << c.what;
    t.set("ResetCnc", 0);
    t.h.keys.take_delay = 0;
    // With the host taking keys again, anything still pending shows up in taken(). A withdrawn jog
    // key leaves the list empty, while 0x9d arrives after the 0xa3 that was taken earlier.
    t.h.scans(3);
    EXPECT_EQ(t.taken(), c.own_key_pending ? std::vector<uint8_t>{} : (std::vector<uint8_t>{0xa3, 0x9d})) << c.what;
  }
}

TEST_F(Jog, AResetDuringAHeldJogPostsNoStopKey) {
  manual();
  set("JogMantenuto", 1);
  set("TastoJogPiu1", 1);
  h.scans(2);
  set("TastoJogPiu1", 0);
  h.scans(5);
  ASSERT_EQ(step(), 12);
  set("ResetCnc", 1);
  h.scan();
  EXPECT_EQ(step(), 0);
  set("ResetCnc", 0);
  h.scans(5);
  // The held jog was at step 12 with 0xa3 already taken, so there was no key to withdraw. The
  // direction goes to 0 through the host's own reaction to the reset.
  EXPECT_EQ(taken(), std::vector<uint8_t>{0xa3});
  EXPECT_EQ(h.jog.direction(), 0) << "the reset stopped the CNC";
}

// Steps 10 and 30 post at once: over another task's key that the host has
// not taken, which is replaced; but not over a key that the host has just
// taken, which the closing logic withdraws and the jog key with it.
TEST_F(Jog, TheStartKeyReplacesAKeyAnotherTaskLeftPending) {
  manual();
  set("TastoJogPiu1", 1);
  h.scan();
  ASSERT_EQ(step(), 10);
  // A later task posts in the same scan, and the keyboard does not take it.
  h.keys.take_delay = 3;
  set("CodiceTasto", 0xb2);
  set("RichiestaTasto", 1);
  // The delay of three keeps 0xb2 pending through this scan, so step 10 finds the mailbox occupied
  // and writes 0xa3 over it. 0xb2 then never appears in taken().
  h.scan();
  EXPECT_EQ(step(), 20);
  EXPECT_EQ(field("CodiceTasto"), 0xa3) << "replaced";
  h.keys.take_delay = 0;
  h.scans(3);
  EXPECT_EQ(taken(), std::vector<uint8_t>{0xa3});
  EXPECT_EQ(h.jog.direction(), 1);
}

TEST_F(Jog, TheStartKeyWaitsOneScanWhenTheHostHasJustTakenAnotherKey) {
  manual();
  set("TastoJogPiu1", 1);
  h.scan();
  ASSERT_EQ(step(), 10);
  // A later task of the same scan posts the idle key, and the host takes it.
  set("CodiceTasto", 0x98);
  set("RichiestaTasto", 1);
  set("TastoOccupato", 1);
  // TastoOccupato is set by hand to stand for a key just taken, so 0x98 is not recorded in
  // taken(). Step 10 leaves the mailbox alone while the request is withdrawn and posts 0xa3 on the
  // following scan; posting now would lose the jog key.
  h.scan();
  EXPECT_EQ(step(), 10) << "the step waits";
  EXPECT_EQ(field("CodiceTasto"), 0x98);
  EXPECT_EQ(field("RichiestaTasto"), 0) << "the closing logic withdrew the taken key";
  h.scan();
  EXPECT_EQ(step(), 20);
  EXPECT_EQ(field("CodiceTasto"), 0xa3);
  h.scan();
  EXPECT_EQ(taken(), std::vector<uint8_t>{0xa3});
  EXPECT_EQ(h.jog.direction(), 1) << "the jog started";
}

// The key stays pressed, but in each of these modes an axis key no longer sets a direction flag.
// The sequence sees that as a release and posts 0xb5, and since the flags stay clear no new jog
// starts.
TEST_F(Jog, AModeChangeWithAKeyHeldStopsTheJog) {
  for (double mode : {2.0, kNaN, 1.0}) {
    Rig t;
    t.manual();
    t.set("TastoJogPiu1", 1);
    ASSERT_TRUE(t.scan_to_step(20));
    t.h.scans(3);
    t.set("ModoJog", mode);
    t.h.scans(3);
    EXPECT_EQ(t.step(), 0) << mode;
    EXPECT_EQ(t.taken(), (std::vector<uint8_t>{0xa3, 0xb5})) << mode;
    EXPECT_EQ(t.h.jog.direction(), 0) << mode;
  }
}

TEST_F(Jog, InThePlcDirectJogTheSequenceRunsOnTheCommonInputs) {
  manual();
  set("ModoJog", 1.0);
  set("TastoJogPiu1", 1);
  h.scans(3);
  EXPECT_EQ(step(), 0) << "an axis key is the PLC's own jog";
  set("TastoJogPiu1", 0);
  set("TastoJogMenoComune", 1);
  h.scans(2);
  EXPECT_EQ(step(), 40);
  set("TastoJogMenoComune", 0);
  h.scans(3);
  EXPECT_EQ(taken(), (std::vector<uint8_t>{0xa4, 0xb4}));
}

// An unknown step is neither corrected nor taken as rest: the pressed key posts nothing and 77
// stays. The abort depends only on the step not being 0, so a reset still recovers it.
TEST_F(Jog, AStepThatNoStepHandlesWaitsForTheAbort) {
  manual();
  set("PassoJogTasti", 77);
  set("TastoJogPiu1", 1);
  h.scans(3);
  EXPECT_EQ(step(), 77);
  EXPECT_TRUE(taken().empty());
  set("ResetCnc", 1);
  h.scan();
  EXPECT_EQ(step(), 0);
}

}  // namespace

// --- The PLC's direct jog ------------------------------------------------------

namespace {

// The direct jog on a machine past its init scans, the machine on, in manual,
// with the jog feeds set apart so that each group shows which one it got.
struct Direct : ::testing::Test, Rig {
  void SetUp() override {
    set("ModoJog", 1.0);
    set("VelJogPiano", 10);
    set("VelJogPianoAlternativa", 11);
    set("VelJogTeste", 20);
    set("VelJogTesteAlternativa", 21);
    set("VelJogAusiliari", 30);
    set("VelJogAusiliariAlternativa", 31);
    set("VelocitaLimiteSensore", 5);
    manual(false);
  }
  double feed(int axis) { return field("VelJogAsse" + std::to_string(axis)); }
  uint32_t plus() { return static_cast<uint32_t>(field("JogPiuAssi")); }
  uint32_t minus() { return static_cast<uint32_t>(field("JogMenoAssi")); }
};

// The division by 1000 drops the fraction towards zero on both sides: -1500 gives -1, not -2, and
// -999 gives 0. The last row is the lowest 32-bit integer and must not overflow.
TEST_F(Direct, TheJogStepIsTruncatedThousandths) {
  const std::pair<double, double> cases[] = {{2500, 2}, {-1500, -1}, {999, 0}, {-999, 0}, {-2147483648.0, -2147483}};
  for (const auto& [passo, atteso] : cases) {
    set("PassoJog", passo);
    h.scan();
    EXPECT_EQ(field("PassoJogPlc"), atteso) << passo;
  }
}

// Either selector switches all three groups to their alternative feeds. The sensor limit writes 5
// to axes 0, 1, 10, 4 and 11 and leaves the rest alone. The last row therefore expects 21 and 31,
// left over from the row before, although both selectors are clear; changing the order of the rows
// would change its result.
TEST_F(Direct, TheFeedsFollowTheSelectorAndTheSensorLimit) {
  struct Case {
    const char* what;
    int b8, bc;
    bool sensore;
    double piano, teste, ausiliari;  // axes 0, 2, 7 (the limit: 0 and 4)
  } cases[] = {
      {"normal", 0, 0, false, 10, 20, 30},
      {"selector B8", 1, 0, false, 11, 21, 31},
      {"selector BC", 0, 1, false, 11, 21, 31},
      {"sensor limit: the others keep theirs", 0, 0, true, 5, 21, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("ModoJogB8", c.b8);
    set("ModoJogBC", c.bc);
    set("LimVelSensore", c.sensore);
    h.scan();
    for (int a : {0, 1, 10}) EXPECT_EQ(feed(a), c.piano) << a;
    for (int a : {2, 5, 6, 12}) EXPECT_EQ(feed(a), c.teste) << a;
    for (int a : {7, 8, 13}) EXPECT_EQ(feed(a), c.ausiliari) << a;
    for (int a : {4, 11}) EXPECT_EQ(feed(a), c.sensore ? 5 : c.teste) << a;
    for (int a : {3, 9, 14, 15}) EXPECT_EQ(feed(a), 0) << "not written: " << a;
  }
}

// Either mode bit alone turns the fast jog on. JogRapidoBit1 is preset to 1 each time, so the 0
// shows that the scan clears it whatever the outcome.
TEST_F(Direct, FastJogAndItsSecondBit) {
  const int cases[][3] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}};
  for (const auto& c : cases) {
    set("ModoJogBE", c[0]);
    set("ModoJogBC", c[1]);
    set("JogRapidoBit1", 1);
    h.scan();
    EXPECT_EQ(field("JogRapido"), c[2]);
    EXPECT_EQ(field("JogRapidoBit1"), 0);
  }
}

TEST_F(Direct, TheKeysJogInManualUnlessTheHostBlocksTheDirection) {
  set("AsseJog", 2);
  set("N_AREC+0x126:uw", 0x1203);
  set("TastoJogPiu10", 1);
  set("TastoJogMeno4", 1);
  set("FinecorsaMenoAssi", 1u << 4);
  h.scan();
  EXPECT_EQ(plus(), 1u << 10);
  EXPECT_EQ(minus(), 0) << "blocked by the host";
  EXPECT_EQ(field("AsseJogPlc"), 15);
  EXPECT_EQ(field("AsseJog"), 15);
  EXPECT_EQ(field("N_AREC+0x126:uw"), 0x120f) << "the low byte only";
  set("FinecorsaMenoAssi", 0);
  h.scan();
  EXPECT_EQ(minus(), 1u << 4);
  set("ModoManuale", 0);
  set("AsseJog", 3);
  h.scan();
  EXPECT_EQ(plus() | minus(), 0) << "not in manual";
  EXPECT_EQ(field("AsseJog"), 3) << "no request: left as it is";
}

// Another mode writes none of the direct jog's fields, but clears the two
// request words on its first scan, so that a request set before the mode
// changed does not keep the host moving the axis; after that scan it leaves
// them alone. (This used to leave the request standing.) The init scans
// clear them too with a mode other than 1.0.
TEST_F(Direct, AnotherModeClearsTheRequestWordsOnItsFirstScan) {
  for (double mode : {2.0, 0.0, kNaN}) {
    SCOPED_TRACE(mode);
    Rig t;
    t.set("ModoJog", 1.0);
    t.manual(false);
    t.set("TastoJogPiu10", 1);
    t.set("AsseJoystick1", 3);
    t.set("DirezioniJoystick", 0x100);
    t.h.scan();
    ASSERT_EQ(t.field("JogPiuAssi"), 1u << 10);
    ASSERT_EQ(t.field("JogMenoAssi"), 1u << 3);
    t.set("ModoJog", mode);
    t.h.scan();
    EXPECT_EQ(t.field("JogPiuAssi"), 0);
    EXPECT_EQ(t.field("JogMenoAssi"), 0);
    t.set("JogPiuAssi", 0x10002);
    t.set("JogMenoAssi", 4);
    t.h.scans(3);
    EXPECT_EQ(t.field("JogPiuAssi"), 0x10002) << "written by none after the first scan";
    EXPECT_EQ(t.field("JogMenoAssi"), 4);
  }
  // On the init scans: with mode 1.0 the direct jog writes the bits of the
  // keyed axes (their inputs read their presets, released) and leaves the
  // rest of the words.
  const struct {
    double mode;
    uint32_t plus, minus;  // what the first init scan leaves
  } init[] = {{2.0, 0, 0}, {0.0, 0, 0}, {1.0, 0x20000, 0x30000}};
  for (const auto& c : init) {
    SCOPED_TRACE(c.mode);
    Rig t;
    t.set("ModoJog", c.mode);
    t.set("ModoManuale", 1);
    t.set("JogPiuAssi", 0x20000 | (1u << 10));
    t.set("JogMenoAssi", 0x30000);
    t.h.scan();
    EXPECT_EQ(t.field("JogPiuAssi"), c.plus);
    EXPECT_EQ(t.field("JogMenoAssi"), c.minus);
  }
}

// The request words are tested each as the 32-bit value of its slot: a bit
// of the upper half alone makes the jog axis 15.
TEST_F(Direct, TheRequestWordsAreTestedAs32BitValues) {
  for (uint32_t piu : {0u, 0x10000u, 0x80000000u}) {
    for (uint32_t meno : {0u, 0x10000u}) {
      SCOPED_TRACE(piu + meno);
      set("ModoManuale", 0);  // the keys write nothing in the upper half
      set("DirezioniJoystick", 0);
      set("AsseJog", 1);
      set("AsseJogPlc", 0);
      set("JogPiuAssi", piu);
      set("JogMenoAssi", meno);
      h.scan();
      const bool any = piu != 0 || meno != 0;
      EXPECT_EQ(field("AsseJog"), any ? 15 : 1);
      EXPECT_EQ(field("AsseJogPlc"), any ? 15 : 0);
    }
  }
}

// DirezioniJoystick holds the plus bits of channels 1 to 3 in its low byte and the minus bits in
// its high byte. Channels 1 and 3 both name axis 3, so channel 3 replaces both the feed and the
// direction. With channel 2 on axis 9, the minus mask becomes 0x208. Manual is off, so no key
// contributes.
TEST_F(Direct, TheJoystickChannelsJogAnyAxisInAnyModeTheLastWinning) {
  set("ModoManuale", 0);
  set("AsseJoystick1", 3);
  set("AsseJoystick2", 9);
  set("AsseJoystick3", 3);
  set("VelJoystick1", 100);
  set("VelJoystick2", 200);
  set("VelJoystick3", 300);
  set("DirezioniJoystick", 0x0001 | 0x0200 | 0x0400);  // 1 plus, 2 minus, 3 minus
  h.scan();
  EXPECT_EQ(feed(3), 300) << "channel 3 after channel 1";
  EXPECT_EQ(feed(9), 200);
  EXPECT_EQ(plus(), 0) << "channel 3 overrides channel 1's plus";
  EXPECT_EQ(minus(), (1u << 3) | (1u << 9));
  EXPECT_EQ(field("AsseJog"), 15);
  set("DirezioniJoystick", 0);
  h.scan();
  EXPECT_EQ(plus() | minus(), 0) << "released: axes 3 and 9 stop, no key holds them";
  struct Case {
    const char* what;
    double axis;
    // Axes 16 and 255 lie outside the 16-bit masks and must be ignored, not wrapped onto another
    // axis. Channels 2 and 3 are set to 255 so that only channel 1 is under test.
    int directions;
  } none[] = {{"no direction", 5, 0}, {"axis 16", 16, 1}, {"axis 255", 255, 1}};
  for (const Case& c : none) {
    SCOPED_TRACE(c.what);
    set("AsseJoystick1", c.axis);
    set("AsseJoystick2", 255);
    set("AsseJoystick3", 255);
    set("DirezioniJoystick", c.directions);
    set("JogPiuAssi", 0);
    set("JogMenoAssi", 0);
    set("VelJogAsse5", 7);
    h.scan();
    EXPECT_EQ(plus() | minus(), 0);
    // The feed was preset to 7, so 20 proves that the head group's feed was written in this scan
    // and that the joystick's 100 was not.
    EXPECT_EQ(feed(5), 20) << "the group's feed only";
  }
  set("AsseJoystick1", 6);
  set("DirezioniJoystick", 0x0101);
  set("FinecorsaPiuAssi", 1u << 6);
  // Channel 1 asks for both directions of axis 6 at once. The end-stop mask removes plus alone and
  // minus still goes through, so each direction is blocked separately.
  h.scan();
  EXPECT_EQ(plus(), 0) << "blocked";
  EXPECT_EQ(minus(), 1u << 6);
}

}  // namespace
