// The plasma page (page 2) and the torch-selection page (page 32) of the
// machine-line screens: their soft keys, the manual torch, the height-control
// toggle, the arc-voltage trim of type-2 torches, the auxiliary outputs of
// type-1 torches, the torch selection and the ignition window.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "pages.h"

namespace {

// NaN compares unequal to everything, itself included, so an expected value that may be NaN needs
// std::isnan on both sides and cannot go through EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A plasma machine past the init scans, the plasma page shown, in manual
// with the machine on and both torch axes homed.
struct PaginaPlasma : Pagine {
  // The base set-up comes first because the rest acts on the machine it prepares. The machine, the
  // manual mode and the homed flags are set before the three scans, so the library has already
  // worked on them when page 2 is shown. A test that needs another state changes it itself and
  // scans again.
  void SetUp() override {
    Pagine::SetUp();
    machine_on(true);
    set("ModoManuale", 1);
    homed(5, true);
    homed(6, true);
    h.scans(3);
    page(2.0);
  }
  // Builds the flag name from the axis number, so homed(5, true) sets AsseAzzerato5. In these
  // tests axis 5 goes with torch 1 and axis 6 with torch 2.
  void homed(int axis, bool on) { set("AsseAzzerato" + std::to_string(axis), on); }
  // V[980] holds the type of torch 1 and V[981] that of torch 2; 0.0 stands for a torch not
  // fitted. No scan is run here, so the caller has to scan or press before it reads anything that
  // depends on these values.
  void technology(int16_t t, double type1, double type2) {
    set("TecnologiaAttiva", t);
    set("V[980]", type1);
    set("V[981]", type2);
  }
  // The host's work before a scan and the library's scan, without the
  // host's work after it.
  void library_scan() {
    // The caller must close the scan with h.end_scan() once it has read its fields. The gap
    // between the two is the point: values are seen as the library left them.
    h.begin_scan();
    h.lnk_qal();
  }
  // The timed auxiliary function of a torch was asked for: the request
  // stands, or the plasma task, later in the scan, has already taken it.
  bool asked(int torch) {
    // Either field alone would make the result depend on how far the plasma task got within the
    // same scan, so both are looked at.
    const std::string n = std::to_string(torch);
    return field("RichiestaAusiliaria" + n) != 0 || field("FunzioneAusiliaria" + n) != 0;
  }
};

// Technology 1 needs axis 5, technology 2 axis 6 and technology 6 both. Each row that expects a
// disabled key fails one condition only, so a failure points at that condition.
TEST_F(PaginaPlasma, KeyZeroIsEnabledWithTheMachineOnInManualAndTheTorchAxesOfTheTechnologyHomed) {
  struct Case {
    const char* what;
    int16_t technology;
    bool machine, manual, axis5, axis6, enabled;
  } cases[] = {
      {"technology 1 with axis 5", 1, true, true, true, false, true},
      {"technology 1 without it", 1, true, true, false, true, false},
      {"technology 2 with axis 6", 2, true, true, false, true, true},
      {"technology 2 without it", 2, true, true, true, false, false},
      {"technology 6 with both", 6, true, true, true, true, true},
      {"technology 6 with one", 6, true, true, true, false, false},
      {"technology 3: no torch", 3, true, true, true, true, false},
      {"the machine off", 1, false, true, true, true, false},
      {"automatic", 1, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both torches are fitted in every row, so the torch type cannot be what disables the key.
    technology(c.technology, 2.0, 2.0);
    machine_on(c.machine);
    set("ModoManuale", c.manual);
    homed(5, c.axis5);
    homed(6, c.axis6);
    h.scans(2);
    EXPECT_EQ(key("AbilitazioneTastiPagina", 0), c.enabled);
    // Key 0 stays visible in every row; only its enable bit follows the conditions.
    EXPECT_TRUE(key("VisibilitaTastiPagina", 0));
  }
}

// Bit n of a mask stands for key n. 0xce is keys 1, 2, 3, 6 and 7; 0xc2 drops keys 2 and 3 of
// torch 1; 0xf2 shows keys 4 and 5 of torch 2 instead. Enabling does not follow visibility: under
// technology 2 the enable mask is 0xfe, so keys 2 and 3 are enabled although hidden.
TEST_F(PaginaPlasma, KeyBitsOfThePage) {
  struct Case {
    const char* what;
    int16_t technology;
    double type1, type2;
    const char* input;  // an auxiliary input set, or none
    const char* output;  // an auxiliary output set, or none
    // Lamp example: 0x0a is keys 1 and 3, the inhibit output clear and output B of torch 1 set.
    // With output A of torch 2 set it becomes 0x12, keys 1 and 4.
    unsigned lamps, enabled, visible;  // keys 1 to 7 (key 0 apart)
  } cases[] = {
      // Key 1 is lit by a type-1 torch whose inhibit output is clear.
      {"technology 1, type 1", 1, 1.0, 0.0, nullptr, nullptr, 0x02, 0xce, 0xce},
      {"output A of torch 1", 1, 1.0, 0.0, nullptr, "UscitaAusiliariaA1", 0x06, 0xce, 0xce},
      {"output B of torch 1", 1, 1.0, 0.0, nullptr, "UscitaAusiliariaB1", 0x0a, 0xce, 0xce},
      {"input A disables torch 1's keys", 1, 1.0, 0.0, "IngressoAusiliarioA1", nullptr, 0x02, 0xc2, 0xce},
      {"input B too", 1, 1.0, 0.0, "IngressoAusiliarioB1", nullptr, 0x02, 0xc2, 0xce},
      {"technology 2 shows torch 2's keys", 2, 1.0, 1.0, nullptr, "UscitaAusiliariaA2", 0x12, 0xfe, 0xf2},
      {"technology 6 shows all four", 6, 1.0, 1.0, "IngressoAusiliarioB2", nullptr, 0x02, 0xce, 0xfe},
      {"a type-2 torch lights no output", 1, 2.0, 0.0, nullptr, "UscitaAusiliariaA1", 0x00, 0xce, 0xce},
      {"nor does it light key 1 without its height control", 1, 2.0, 0.0, nullptr, nullptr, 0x00, 0xce, 0xce},
      {"a torch not fitted disables its keys", 1, 0.0, 0.0, nullptr, nullptr, 0x00, 0xc2, 0xce},
      {"a NaN type counts as fitted and matches no type", 1, kNaN, 0.0, nullptr, "UscitaAusiliariaA1", 0x00, 0xce, 0xce},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    technology(c.technology, c.type1, c.type2);
    // All inputs and outputs are held at 0 first, then the row's own one is held at 1 over that.
    // The order matters: the other way round the row's signal would be wiped.
    for (const char* f : {"IngressoAusiliarioA1", "IngressoAusiliarioB1", "IngressoAusiliarioA2", "IngressoAusiliarioB2",
                          "UscitaAusiliariaA1", "UscitaAusiliariaB1", "UscitaAusiliariaA2", "UscitaAusiliariaB2",
                          "UscitaInibizioneHcs1", "UscitaInibizioneHcs2"})
      hold(f, 0);
    if (c.input) hold(c.input, 1);
    if (c.output) hold(c.output, 1);
    h.scan();
    // The mask 0xfe drops key 0, whose enable bit depends on the homed axes and has its own test.
    EXPECT_EQ(keys("StatoTastiPagina") & 0xfeu, c.lamps);
    EXPECT_EQ(keys("AbilitazioneTastiPagina") & 0xfeu, c.enabled);
    EXPECT_EQ(keys("VisibilitaTastiPagina") & 0xfeu, c.visible);
    release_all();
  }
}

TEST_F(PaginaPlasma, TheHeightControlLampOfATypeTwoTorchBlinksUntilTheHostsHeightControlIsOn) {
  technology(1, 2.0, 0.0);
  hold("AbilitaHcs1", 1);
  std::vector<int> lamp;
  // The run has to be long enough to catch both phases of the blink. Only the presence of lit and
  // dark scans is checked, so the test does not tie down the blink period.
  for (int i = 0; i < 250; ++i) {
    h.scan();
    lamp.push_back(key("StatoTastiPagina", 1));
  }
  EXPECT_NE(std::count(lamp.begin(), lamp.end(), 1), 0) << "lit with the blink";
  EXPECT_NE(std::count(lamp.begin(), lamp.end(), 0), 0) << "dark without it";
  hold("HcsAttivoAsse5", 1);
  // As many scans as in the blinking run, so a lamp still blinking would show a dark scan here and
  // stop the test at once.
  for (int i = 0; i < 250; ++i) {
    h.scan();
    ASSERT_TRUE(key("StatoTastiPagina", 1)) << "steady once the host's height control is on";
  }
  // HcsAttivoAsse5 is still held at 1, so the lamp going dark comes from AbilitaHcs1 alone.
  hold("AbilitaHcs1", 0);
  h.scan();
  EXPECT_FALSE(key("StatoTastiPagina", 1)) << "not enabled";
}

TEST_F(PaginaPlasma, TheHeightControlKeyTogglesTheInhibit) {
  press(-102.0);
  EXPECT_EQ(field("InibisciControlloAltezza"), 1);
  press(-102.0);
  EXPECT_EQ(field("InibisciControlloAltezza"), 0);
}

// Each press adds 0.5 to V[955], and the set-point in V[962] is that voltage divided by the
// factor: 125.0 / 2.0 = 62.5. Steps of 0.5 are exact in binary, so the sums can be compared for
// equality without a tolerance.
TEST_F(PaginaPlasma, TenRaisesOfTorchOneAddExactlyFiveVoltsEachSentOnChannelFive) {
  technology(1, 2.0, 0.0);
  set("V[955]", 120.0);
  set("N_CANCEL+0xb40:d", 2.0);
  for (int i = 0; i < 10; ++i) press(-103.0);
  EXPECT_EQ(field("V[955]"), 125.0);
  EXPECT_EQ(field("V[962]"), 62.5);
  auto sent = h.calls_named("SetVoltHcsControl");
  ASSERT_EQ(sent.size(), 10u);
  for (size_t i = 0; i < sent.size(); ++i) {
    // The first call carries 120.5 / 2 = 60.25 and the tenth 125.0 / 2 = 62.5, so every press
    // sends the voltage already raised, not the one before it.
    EXPECT_EQ(sent[i].d(0), (120.0 + 0.5 * static_cast<double>(i + 1)) / 2.0);
    EXPECT_EQ(sent[i].i(1), 5);
  }
  press(-104.0);
  EXPECT_EQ(field("V[955]"), 124.5);
  EXPECT_EQ(h.calls_named("SetVoltHcsControl").back().d(0), 62.25);
}

// Codes -103 and -104 act on torch 1 through V[955] and channel 5, -105 and -106 on torch 2
// through V[994] and channel 6. The torch must also belong to the active technology: under
// technology 2, -103 does nothing even though torch 1 is of type 2.
TEST_F(PaginaPlasma, TheTrimReachesOnlyATypeTwoTorchOfTheTechnology) {
  struct Case {
    const char* what;
    int16_t technology;
    double type1, type2, code;
    double v955, v994;  // after one press from 100.0 each
    int channel;        // of the one call, or 0 for none
  } cases[] = {
      {"technology 2, -105 raises torch 2 on channel 6", 2, 2.0, 2.0, -105.0, 100.0, 100.5, 6},
      {"technology 2, -103 does nothing", 2, 2.0, 2.0, -103.0, 100.0, 100.0, 0},
      {"technology 6, -106 lowers torch 2", 6, 2.0, 2.0, -106.0, 100.0, 99.5, 6},
      {"technology 6, -103 raises torch 1", 6, 2.0, 2.0, -103.0, 100.5, 100.0, 5},
      {"a type-1 torch is not trimmed", 1, 1.0, 0.0, -103.0, 100.0, 100.0, 0},
      {"nor a NaN type", 1, kNaN, 0.0, -103.0, 100.0, 100.0, 0},
      {"nor a fractional one", 1, 2.5, 0.0, -103.0, 100.0, 100.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    technology(c.technology, c.type1, c.type2);
    set("V[955]", 100.0);
    set("V[994]", 100.0);
    set("N_CANCEL+0xb40:d", 1.0);
    set("N_CANCEL+0xb68:d", 1.0);
    // Recorded calls pile up across rows, so they are cleared before the press that is to be
    // counted.
    h.clear_calls();
    press(c.code);
    EXPECT_EQ(field("V[955]"), c.v955);
    EXPECT_EQ(field("V[994]"), c.v994);
    auto sent = h.calls_named("SetVoltHcsControl");
    // An ASSERT, because sent[0] is read below and must exist.
    ASSERT_EQ(sent.size(), c.channel ? 1u : 0u);
    if (c.channel) {
      EXPECT_EQ(sent[0].i(1), c.channel);
    }
  }
}

// Faults of the trim: the voltage is never lowered below zero, and a
// factor or a voltage that gives no set-point sends none.
TEST_F(PaginaPlasma, TheTrimNeverGoesBelowZeroAndSendsNoSetPointThatIsNotANumber) {
  struct Case {
    // Worked rows: 0.5 - 0.5 = 0.0 is accepted, 0.25 - 0.5 = -0.25 is refused and leaves 0.25. The
    // limit applies to lowering only, so -3.0 can be raised to -2.5, and that value is sent.
    const char* what;
    double volts, factor, code, volts_after;
    bool sent;
  } cases[] = {
      {"lowering to 0.0 is taken", 0.5, 1.0, -104.0, 0.0, true},
      {"below zero is not", 0.25, 1.0, -104.0, 0.25, false},
      {"nor from a negative voltage", -3.0, 1.0, -104.0, -3.0, false},
      {"a raise from a negative voltage is", -3.0, 1.0, -103.0, -2.5, true},
      {"a factor of 0.0 trims but sends nothing", 100.0, 0.0, -103.0, 100.5, false},
      {"a NaN voltage stays NaN and is never sent", kNaN, 1.0, -103.0, kNaN, false},
      {"nor lowered", kNaN, 1.0, -104.0, kNaN, false},
  };
  technology(1, 2.0, 0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("V[955]", c.volts);
    set("V[962]", 7.0);
    set("N_CANCEL+0xb40:d", c.factor);
    h.clear_calls();
    press(c.code);
    const double v = field("V[955]");
    EXPECT_TRUE(v == c.volts_after || (std::isnan(v) && std::isnan(c.volts_after))) << v;
    EXPECT_EQ(h.count("SetVoltHcsControl"), c.sent ? 1u : 0u);
    // V[962] was preset to 7.0, a value no row would compute, so any write to the set-point shows
    // even when no call goes out.
    if (!c.sent) {
      EXPECT_EQ(field("V[962]"), 7.0) << "the set-point kept";
    }
  }
}

// The rows run in order and each starts from the state the previous one left. 103 followed by 104
// shows that choosing B drops A; -103 after 104 shows that the code paired with A also clears B.
// Reordering the rows changes what they prove.
TEST_F(PaginaPlasma, TheAuxiliaryCodesOfATypeOneTorchSelectAOrBAndTheNegativeCodeClearsBoth) {
  struct Case {
    double code;
    bool a1, b1, a2, b2;
  } cases[] = {
      {103.0, true, false, false, false}, {104.0, false, true, false, false}, {-103.0, false, false, false, false},
      {104.0, false, true, false, false}, {-104.0, false, false, false, false}, {105.0, false, false, true, false},
      {106.0, false, false, false, true}, {-105.0, false, false, false, false}, {106.0, false, false, false, true},
      {-106.0, false, false, false, false},
  };
  // Technology 6 brings both torches into play, so the codes of either one are taken.
  technology(6, 1.0, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    press(c.code);
    EXPECT_EQ(field("ComandoAusiliarioA1"), c.a1);
    EXPECT_EQ(field("ComandoAusiliarioB1"), c.b1);
    EXPECT_EQ(field("ComandoAusiliarioA2"), c.a2);
    EXPECT_EQ(field("ComandoAusiliarioB2"), c.b2);
  }
  technology(6, 2.0, 2.0);
  set("ComandoAusiliarioA1", 1);
  // On a type-1 torch 104 would set B1 and -103 would clear A1. A1 still at 1 and B1 still at 0
  // show that neither code was taken.
  press(104.0);
  press(-103.0);
  EXPECT_EQ(field("ComandoAusiliarioA1"), 1) << "a type-2 torch leaves the commands alone";
  EXPECT_EQ(field("ComandoAusiliarioB1"), 0);
}

// The same code -101 is sent twice: the first press switches on, the second off. Switching off
// depends on the types: a type-2 torch goes to step 200, a type-1 torch asks for its auxiliary
// function. Under technology 6 with mixed types both torches ask and neither retracts, the type-2
// one included.
TEST_F(PaginaPlasma, TheManualTorchByTechnology) {
  struct Case {
    const char* what;
    int16_t technology;
    double type1, type2;
    bool manual1, manual2;  // after the second press
    int step1, step2;
    bool request1, request2;
  } cases[] = {
      {"technology 1, type 2: off retracts", 1, 2.0, 0.0, false, false, 200, 0, false, false},
      {"technology 1, type 1: off asks for the auxiliary function", 1, 1.0, 0.0, false, false, 0, 0, true, false},
      {"technology 2, type 2", 2, 2.0, 2.0, false, false, 0, 200, false, false},
      {"technology 2, type 1", 2, 2.0, 1.0, false, false, 0, 0, false, true},
      {"technology 6, both type 2: both retract", 6, 2.0, 2.0, false, false, 200, 200, false, false},
      {"technology 6, one of each type: both requests, no retract", 6, 2.0, 1.0, false, false, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    technology(c.technology, c.type1, c.type2);
    // The steps are held at 0 so that only the page acts, not the plasma
    // tasks' sequences.
    hold("PassoPlasma1", 0);
    hold("PassoPlasma2", 0);
    // TaglioOn and the torch flags must start at 0, otherwise the first press would be taken as
    // switching off.
    for (const char* f : {"TorciaManuale1", "TorciaManuale2", "RichiestaAusiliaria1", "RichiestaAusiliaria2",
                          "FunzioneAusiliaria1", "FunzioneAusiliaria2", "TaglioOn"})
      set(f, 0);
    set("ComandoPagina", -101.0);
    library_scan();
    EXPECT_EQ(field("TaglioOn"), 1);
    // Torch 1 takes part under technologies 1 and 6, torch 2 under 2 and 6.
    EXPECT_EQ(field("TorciaManuale1"), c.technology != 2);
    EXPECT_EQ(field("TorciaManuale2"), c.technology != 1);
    h.end_scan();
    set("ComandoPagina", -101.0);
    library_scan();
    EXPECT_EQ(field("TaglioOn"), 0);
    EXPECT_EQ(field("TorciaManuale1"), c.manual1);
    EXPECT_EQ(field("TorciaManuale2"), c.manual2);
    // Read before end_scan, so the page's own write of 200 is seen although the step is held at 0.
    EXPECT_EQ(field("PassoPlasma1"), c.step1);
    EXPECT_EQ(field("PassoPlasma2"), c.step2);
    EXPECT_EQ(asked(1), c.request1);
    EXPECT_EQ(asked(2), c.request2);
    h.end_scan();
    release_all();
  }
}

// Under technology 6 one busy torch is enough to block both: with step 30 on either side, neither
// torch flag nor TaglioOn is set.
TEST_F(PaginaPlasma, ATorchWhoseSequenceIsNotIdleIgnoresTheKey) {
  struct Case {
    int16_t technology;
    int step1, step2;
  } cases[] = {{1, 30, 0}, {2, 0, 30}, {6, 30, 0}, {6, 0, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.technology);
    technology(c.technology, 2.0, 2.0);
    hold("PassoPlasma1", c.step1);
    hold("PassoPlasma2", c.step2);
    set("ComandoPagina", -101.0);
    library_scan();
    EXPECT_EQ(field("TorciaManuale1"), 0);
    EXPECT_EQ(field("TorciaManuale2"), 0);
    EXPECT_EQ(field("TaglioOn"), 0);
    h.end_scan();
    release_all();
  }
}

// A fault of the page as given: -101 lit the torch whatever key 0 showed,
// with the machine off, in automatic or with the torch axes not homed.
// Switching on now needs key 0's enable condition; switching off is always
// taken.
TEST_F(PaginaPlasma, TheManualTorchSwitchesOnOnlyWhereKeyZeroIsEnabledAndOffAlways) {
  struct Case {
    const char* what;
    bool machine, manual, axis5;
  } cases[] = {
      {"the machine off", false, true, true},
      {"automatic", true, false, true},
      {"axis 5 not homed", true, true, false},
  };
  technology(1, 1.0, 0.0);
  // With the step held idle, a refused press can only come from key 0's condition, not from a
  // running sequence.
  hold("PassoPlasma1", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    machine_on(c.machine);
    set("ModoManuale", c.manual);
    homed(5, c.axis5);
    h.scans(3);
    // Checks the precondition of the row: without a disabled key the press below would prove
    // nothing.
    ASSERT_FALSE(key("AbilitazioneTastiPagina", 0));
    press(-101.0);
    EXPECT_EQ(field("TorciaManuale1"), 0);
    EXPECT_EQ(field("TaglioOn"), 0);
  }
  machine_on(true);
  set("ModoManuale", 1);
  homed(5, true);
  h.scans(3);
  press(-101.0);
  ASSERT_EQ(field("TaglioOn"), 1) << "on, with the key enabled";
  set("ModoManuale", 0);
  set("TorciaManuale1", 1);  // held for this press, as the plasma task would drop it out of manual
  set("ComandoPagina", -101.0);
  library_scan();
  EXPECT_EQ(field("TaglioOn"), 0) << "off, with the key disabled";
  // Torch 1 is of type 1, so the request for the auxiliary function shows that the full switch-off
  // path ran and not just the clearing of TaglioOn.
  EXPECT_TRUE(asked(1));
  h.end_scan();
}

TEST_F(PaginaPlasma, NavigationAndCodesOfOtherPagesOrValues) {
  press(-102.75);
  EXPECT_EQ(field("InibisciControlloAltezza"), 1) << "a page code is truncated toward zero";
  // A second toggle puts the inhibit back to 0, which the loop at the end relies on.
  press(-102.0);
  press(-1001.0);
  EXPECT_EQ(field("PaginaHmi"), 32.0);
  press(-1000.0);
  EXPECT_EQ(field("PaginaHmi"), 2.0) << "page 32 goes back to page 2";
  press(-1000.0);
  EXPECT_EQ(field("PaginaHmi"), 1.0);
  page(2.0);
  // None of these may act: NaN has no integer value, -100.5 truncates to -100, the two huge values
  // fit no integer type and 101.0 has the wrong sign for the torch key. C++ leaves converting NaN
  // or an out-of-range double to an integer undefined, so the range has to be tested before the
  // conversion.
  for (double code : {kNaN, -100.5, 1e300, -1e300, 101.0}) {
    SCOPED_TRACE(code);
    press(code);
    EXPECT_EQ(field("PaginaHmi"), 2.0);
    EXPECT_EQ(field("TorciaManuale1"), 0);
    EXPECT_EQ(field("InibisciControlloAltezza"), 0);
    // The command is cleared even when no action matches, so an unknown code does not linger into
    // later scans.
    EXPECT_EQ(field("ComandoPagina"), 0.0);
  }
}

// On this page -102 and -103 select torches 1 and 2, whereas on page 2 the same codes act on the
// height control and the voltage. Visibility 0xc3 is keys 0, 1, 6 and 7; fitting torch 2 adds key
// 2 and gives 0xc7.
TEST_F(PaginaPlasma, TorchSelectionPage) {
  page(32.0);
  technology(1, 2.0, 0.0);
  h.scan();
  EXPECT_EQ(keys("StatoTastiPagina"), 0u);
  EXPECT_EQ(keys("AbilitazioneTastiPagina"), 0xffu);
  EXPECT_EQ(keys("VisibilitaTastiPagina"), 0xc3u) << "key 2 hidden without torch 2, keys 3 to 5 always";
  set("V[981]", 1.0);
  press(-102.0);
  EXPECT_EQ(field("TorciaSelezionata1"), 1);
  EXPECT_EQ(keys("VisibilitaTastiPagina"), 0xc7u);
  h.scan();
  EXPECT_EQ(keys("StatoTastiPagina"), 0x02u);
  press(-103.0);
  h.scan();
  // Keys 1 and 2 are both lit: selecting torch 2 does not deselect torch 1.
  EXPECT_EQ(keys("StatoTastiPagina"), 0x06u);
  machine_on(false);
  h.scans(3);
  // 0xf9 is 0xff without bits 1 and 2, the two selection keys.
  EXPECT_EQ(keys("AbilitazioneTastiPagina"), 0xf9u) << "the selections enabled with the machine on";
}

// The value 536870912 is 2^29, bit 29 of the first set, and 4096 is 2^12, bit 12 of the second.
// Only type 2 opens the window in the first set; type 1, no torch and NaN all fall to the second.
// The three V values are copied to DATI_PLC whatever the type.
TEST_F(PaginaPlasma, TheIgnitionWindowOpensInTheSetOfTorchOnesType) {
  struct Case {
    double type1;
    double set1, set2;  // the window sets after -101 from 1024.0 and 0.0
  } cases[] = {{2.0, 1024.0 + 536870912.0, 0.0}, {1.0, 1024.0, 4096.0}, {0.0, 1024.0, 4096.0}, {kNaN, 1024.0, 4096.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type1);
    page(32.0);
    set("V[980]", c.type1);
    set("V[1109]", 3.5);
    set("V[1117]", 0.75);
    set("V[1118]", 4.0);
    set("FinestreAperte1", 1024.0);
    set("FinestreAperte2", 0.0);
    press(-101.0);
    EXPECT_EQ(field("DATI_PLC+0x4cc0:d"), 3.5);
    EXPECT_EQ(field("DATI_PLC+0x4cc8:d"), 0.75);
    EXPECT_EQ(field("DATI_PLC+0x4cd0:d"), 4.0);
    // The sums in the table serve as yes or no here: set1 above 1024.0 means bit 29 is expected, a
    // non-zero set2 means bit 12 is. Checking both bits also shows that the window does not open
    // in the other set.
    EXPECT_EQ(field("FinestreAperte1.29"), c.set1 > 1024.0);
    EXPECT_EQ(field("FinestreAperte2.12"), c.set2 != 0.0);
  }
}

}  // namespace
