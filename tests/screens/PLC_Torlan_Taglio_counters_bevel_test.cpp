// The milling, technology-7 and ignition windows of the machine-line
// screens, the torch counters, windows 30, 28 and 29 (axes 7 and 8, the
// retrace of axis 4, the technology values) and window 37 (the bevel head and
// the axis compensation).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

// NaN compares unequal to everything, itself included, so a test that expects NaN back has to ask
// std::isnan; a plain EXPECT_EQ would fail even when the value arrived intact.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Builds the name under which the fixture's set and field reach a double by its hexadecimal
// offset: 0x4af0 gives "DATI_PLC+0x4af0:d". The longest result, with eight hex digits, takes 22
// bytes with its terminator, so the 32-byte buffer cannot truncate it.
std::string campo(uint32_t offset) {
  char s[32];
  std::snprintf(s, sizeof s, "DATI_PLC+0x%x:d", offset);
  return s;
}

// Past the init scans, no plasma torch fitted (so no process task writes
// the torch bits the tests set), the home page shown.
struct Finestre : Plc {
  // The base SetUp has to come first, because the values set here go into the machine it prepares.
  // Tests that need a fitted torch set V[980] or V[981] themselves afterwards.
  void SetUp() override {
    Plc::SetUp();
    set("V[980]", 0.0);
    set("V[981]", 0.0);
    h.scans(3);
  }
  // The screen writes a window code for one scan.
  void code(double c) {
    set("ComandoHmi", c);
    h.scan();
  }
  // One scan with the host's one-second pulse.
  void second() {
    // The last argument limits the force to one scan. A force without it, such as the one on
    // TorciaOn1 in the tests below, holds until it is changed or released.
    h.force(named("SecondPulse"), 1, 1);
    h.scan();
  }
};

// The milling window's pairs in their order, and technology 7's.
struct Coppia {
  // A screen field's offset and the variable that receives its value on the confirm.
  uint32_t campo;
  const char* variabile;
};
// The order matters to the test, which derives each expected value from the index. The first
// offset lies apart from the rest, and 0x4d00 is absent here although technology 7 uses it.
const Coppia kFresa[] = {{0x4af0, "V[852]"}, {0x4cf0, "V[841]"}, {0x4cf8, "V[842]"}, {0x4d08, "V[844]"},
                         {0x4d10, "V[849]"}, {0x4d18, "V[850]"}, {0x4d20, "V[851]"}, {0x4d28, "V[855]"},
                         {0x4d30, "V[853]"}, {0x4d38, "V[854]"}};
// These offsets overlap the milling ones, so the window decides where a field lands: 0x4cf0 goes
// to V[841] for milling and to V[1206] here. The first two variables run against the order of
// their fields (V[1206] before V[1205]).
const Coppia kTecnologia7[] = {{0x4cf0, "V[1206]"}, {0x4cf8, "V[1205]"}, {0x4d00, "V[1207]"}, {0x4d08, "V[1208]"},
                               {0x4d10, "V[1209]"}, {0x4d18, "V[1210]"}, {0x4d20, "V[1211]"}, {0x4d28, "V[1212]"}};

// A confirm must find its own window open, and milling also needs the right technology (5 writes,
// 3 does not). A confirm that writes nothing still closes the window.
TEST_F(Finestre, MillingAndTechnologySevenConfirmsWriteTheirPairsAndClose) {
  struct Case {
    const char* what;
    const char* open_bit;
    double code;
    // The state of the window's bit before the code arrives; open_after is its state one scan
    // later.
    bool open;
    int16_t technology;
    bool written, open_after;
  } cases[] = {
      {"milling confirmed with milling", "FinestreAperte1.28", -2502.0, true, 5, true, false},
      {"milling confirmed with oxy-fuel: closed only", "FinestreAperte1.28", -2502.0, true, 3, false, false},
      {"milling confirm with the window closed", "FinestreAperte1.28", -2502.0, false, 5, false, false},
      {"milling closed", "FinestreAperte1.28", -2501.0, true, 5, false, false},
      {"technology 7 confirmed with any technology", "FinestreAperte2.5", -3102.0, true, 1, true, false},
      {"technology 7 confirm with the window closed", "FinestreAperte2.5", -3102.0, false, 7, false, false},
      {"technology 7 closed", "FinestreAperte2.5", -3101.0, true, 7, false, false},
      {"another window's code", "FinestreAperte2.5", -2502.0, true, 5, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is chosen by the window under test, not by the code sent. In the last case that
    // checks that a milling confirm leaves the technology 7 variables at -1 and their window open.
    const bool fresa = std::string(c.open_bit) == "FinestreAperte1.28";
    // Both branches yield a temporary vector, since the two arrays have different lengths. Binding
    // it to a const reference keeps it alive to the end of the loop body.
    const auto& pairs = fresa ? std::vector<Coppia>(std::begin(kFresa), std::end(kFresa))
                              : std::vector<Coppia>(std::begin(kTecnologia7), std::end(kTecnologia7));
    // Fields get 10, 11, 12 and so on while the variables start at -1. A swapped pair therefore
    // shows up as a wrong number, and a skipped write as -1.
    for (size_t i = 0; i < pairs.size(); ++i) {
      set(campo(pairs[i].campo), 10.0 + static_cast<double>(i));
      set(pairs[i].variabile, -1.0);
    }
    set("TecnologiaAttiva", c.technology);
    set(c.open_bit, c.open);
    code(c.code);
    for (size_t i = 0; i < pairs.size(); ++i)
      EXPECT_EQ(field(pairs[i].variabile), c.written ? 10.0 + static_cast<double>(i) : -1.0) << pairs[i].variabile;
    EXPECT_EQ(field(c.open_bit), c.open_after);
    // The enable bits are expected at 1 in every case, whether the window ends open or closed;
    // only the open bit carries the state.
    EXPECT_EQ(field("FinestreAbilitate1.28"), 1);
    EXPECT_EQ(field("FinestreAbilitate2.5"), 1);
  }
}

// The ignition window, in either form, on page 32.
struct Accensione : Finestre {
  // Page 32 has to be current before a form is opened, because a scan on another page closes both
  // forms.
  void SetUp() override {
    Finestre::SetUp();
    set("PaginaHmi", 32.0);
    h.scan();
  }
  // max goes to V[1109] and timer 42, retry to V[1117] and timer 41, tries to V[1118]. The timer
  // numbers run against the order of the fields, which is easy to swap when editing the checks.
  void ignition_fields(double max, double retry, double tries) {
    set(campo(0x4cc0), max);
    set(campo(0x4cc8), retry);
    set(campo(0x4cd0), tries);
  }
};

TEST_F(Accensione, BothFormsCloseOnTheirButtonAndOffPageThirtyTwo) {
  for (const double page : {32.0, 2.0}) {
    SCOPED_TRACE(page);
    set("FinestreAperte1.29", 1);
    set("FinestreAperte2.12", 1);
    set("PaginaHmi", page);
    // Both bits were just set, so this scan alone decides whether they survive: on page 32 they
    // stay, on page 2 they drop.
    h.scan();
    EXPECT_EQ(field("FinestreAperte1.29"), page == 32.0);
    EXPECT_EQ(field("FinestreAperte2.12"), page == 32.0);
    EXPECT_EQ(field("FinestreAbilitate1.29"), 1);
    EXPECT_EQ(field("FinestreAbilitate2.12"), 1);
  }
  set("PaginaHmi", 32.0);
  code(-2601.0);
  EXPECT_EQ(field("FinestreAperte1.29"), 0);
  EXPECT_EQ(field("FinestreAperte2.12"), 0);
}

TEST_F(Accensione, TheResetsActOnlyWhileAFormIsOpen) {
  struct Case {
    double code;
    // The counters that the code sets to zero; nullptr fills the second place where the code
    // clears a single one.
    const char* cleared[2];
  } cases[] = {
      {-2602.0, {"AccensioniTorciaHmi1", "AccensioniTensione1"}},
      {-2603.0, {"TempoTorciaAccesa1", nullptr}},
      {-2604.0, {"AccensioniTorciaHmi2", "AccensioniTensione2"}},
      {-2605.0, {"TempoTorciaAccesa2", nullptr}},
  };
  // All six counters are checked after each code, so a reset that also touches the other torch or
  // the wrong counter is caught.
  const char* const counters[] = {"AccensioniTorciaHmi1", "AccensioniTensione1", "TempoTorciaAccesa1",
                                  "AccensioniTorciaHmi2", "AccensioniTensione2", "TempoTorciaAccesa2"};
  for (const char* form : {"FinestreAperte1.29", "FinestreAperte2.12", "none"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(form) + " " + std::to_string(c.code));
      set("FinestreAperte1.29", 0);
      set("FinestreAperte2.12", 0);
      // With "none" both forms stay closed, and the six counters must keep their 5.0 whatever the
      // code.
      if (std::string(form) != "none") set(form, 1);
      for (const char* f : counters) set(f, 5.0);
      code(c.code);
      for (const char* f : counters) {
        // The null test must precede the comparison, because a std::string cannot be compared with
        // a null pointer. For -2602 with a form open, the first torch's two ignition counters are
        // expected at 0 and the other four at 5.
        const bool cleared = std::string(form) != "none" &&
                             ((c.cleared[0] && std::string(f) == c.cleared[0]) ||
                              (c.cleared[1] && std::string(f) == c.cleared[1]));
        EXPECT_EQ(field(f), cleared ? 0.0 : 5.0) << f;
      }
    }
  }
}

TEST_F(Accensione, TheIgnitionValuesTakeEffectOnEveryScanWhileAFormIsOpen) {
  set("FinestreAperte2.12", 1);
  ignition_fields(4.0, 0.25, 3.0);
  h.scan();
  EXPECT_EQ(field("V[1109]"), 4.0);
  EXPECT_EQ(field("V[1117]"), 0.25);
  EXPECT_EQ(field("V[1118]"), 3.0);
  // The retry time feeds timer 41 and the maximum feeds timer 42, on the same scan that copies
  // them into the variables.
  EXPECT_EQ(h.timers.preset(41), 0.25);
  EXPECT_EQ(h.timers.preset(42), 4.0);
  set(campo(0x4cc8), 0.5);  // typed, no confirm
  h.scan();
  EXPECT_EQ(field("V[1117]"), 0.5);
  EXPECT_EQ(h.timers.preset(41), 0.5);

  // Closed, the fields no longer reach the variables.
  set("FinestreAperte2.12", 0);
  set(campo(0x4cc8), 0.75);
  // Emptying the call record here makes the count below cover just the scan with the form closed,
  // which must not call the host's timer function at all.
  h.clear_calls();
  h.scan();
  EXPECT_EQ(field("V[1117]"), 0.5);
  EXPECT_EQ(h.count("lotime_kelvo"), 0u);
}

// A value the host could not run as a preset goes into its variable, as
// typed, and the timer keeps its last preset.
TEST_F(Accensione, AValueThatIsNoPresetLeavesTheTimersLastPreset) {
  set("FinestreAperte1.29", 1);
  // Valid presets of 5.0 and 0.1 go in first, so that "last preset" has a known value. They must
  // then survive all four bad values in a row.
  ignition_fields(5.0, 0.1, 2.0);
  h.scan();
  for (const double bad : {kNaN, kInf, -kInf, -0.5}) {
    SCOPED_TRACE(bad);
    ignition_fields(bad, bad, 2.0);
    h.scan();
    // Equality covers the infinities and -0.5; NaN needs the second half, since bad == bad is
    // false for it.
    EXPECT_TRUE(field("V[1109]") == bad || (std::isnan(bad) && std::isnan(field("V[1109]"))));
    EXPECT_TRUE(field("V[1117]") == bad || (std::isnan(bad) && std::isnan(field("V[1117]"))));
    EXPECT_EQ(h.timers.preset(41), 0.1);
    EXPECT_EQ(h.timers.preset(42), 5.0);
  }
  ignition_fields(0.0, 0.0, 2.0);  // zero is a preset
  h.scan();
  EXPECT_EQ(h.timers.preset(41), 0.0);
  EXPECT_EQ(h.timers.preset(42), 0.0);
}

// One second of a torch on, from a value: the two decimals count seconds
// and carry into the minutes at 60, on every minute.
TEST_F(Finestre, TheOnTimeCarriesOnEveryMinute) {
  struct Case {
    double before, after;
  } cases[] = {
      {0.0, 0.01}, {0.58, 0.59}, {0.59, 1.0}, {1.0, 1.01}, {2.59, 3.0}, {9.59, 10.0},
      {59.59, 60.0}, {1234.59, 1235.0},
      {-0.3, -0.29},     // a negative value written by the screen counts up, without a carry
      {0.594, 1.0},      // a value between hundredths is taken to the nearest
      {3e7, 3e7 + 0.01}, // beyond twenty million minutes it only advances
  };
  // The torch is held on for the whole test, so the pulse given by second() is what advances the
  // time in each case.
  h.force(named("TorciaOn1"), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    set("TempoTorciaAccesa1", c.before);
    second();
    // The result comes from decimal steps that binary doubles cannot hold exactly, so the
    // comparison allows a few units in the last place. For 2.59, two minutes and 59 seconds, the
    // next second gives 3.0 and not 2.60.
    EXPECT_DOUBLE_EQ(field("TempoTorciaAccesa1"), c.after);
  }
  // With no usable number to count from, the pulse must leave the value as it is instead of
  // turning it into an ordinary time.
  for (const double bad : {kNaN, kInf}) {
    set("TempoTorciaAccesa1", bad);
    second();
    EXPECT_TRUE(field("TempoTorciaAccesa1") == bad || (std::isnan(bad) && std::isnan(field("TempoTorciaAccesa1"))));
  }
}

TEST_F(Finestre, TheOnTimeCountsOnlyOnTheSecondPulseWithItsTorchOn) {
  // Torch 2 alone is forced on, so torch 1's time doubles as the check that a pulse without its
  // torch counts nothing.
  h.force(named("TorciaOn2"), 1);
  set("TempoTorciaAccesa1", 0.0);
  set("TempoTorciaAccesa2", 0.0);
  // The pulse is forced to 0 for this scan, because the host's own clock could otherwise deliver
  // one just here and make the result depend on timing.
  h.force(named("SecondPulse"), 0, 1);
  h.scan();
  EXPECT_EQ(field("TempoTorciaAccesa2"), 0.0) << "no pulse";
  second();
  EXPECT_EQ(field("TempoTorciaAccesa1"), 0.0) << "torch 1 off";
  EXPECT_EQ(field("TempoTorciaAccesa2"), 0.01);
}

// The real clock: a torch held on from 0.0 reads minutes and seconds.
TEST_F(Finestre, ATorchHeldOnReadsMinutesAndSeconds) {
  set("TempoTorciaAccesa1", 0.0);
  h.force(named("TorciaOn1"), 1);
  // The first pulse comes with the next whole second of the host's clock.
  while (field("TempoTorciaAccesa1") == 0.0) h.scan();
  std::vector<double> read;
  // The loop starts at 2 because the wait above already counted the first second, 0.01. A hundred
  // scans make one second of the host's clock, so after pass s the torch has been on for s counted
  // seconds.
  for (int s = 2; s <= 180; ++s) {
    h.scans(100);
    // Samples are taken around the first carry and at the later ones: 59 s reads 0.59, 60 s reads
    // 1.0, 61 s reads 1.01, and 120 and 180 s read 2.0 and 3.0.
    if (s == 59 || s == 60 || s == 61 || s == 120 || s == 180) read.push_back(field("TempoTorciaAccesa1"));
  }
  // The vectors are compared exactly, so the count may not gather rounding error: after 180
  // separate steps it must still equal the literal 3.0.
  EXPECT_EQ(read, (std::vector<double>{0.59, 1.0, 1.01, 2.0, 3.0}));
}

TEST_F(Finestre, StartCountsTheVoltageLimitAndTheMessages) {
  machine_on(true);
  h.scans(3);
  set("V[980]", 2.0);  // a torch of type 2 is fitted for the message; no cut runs
  set("TecnologiaAttiva", 3);
  set("AccensioniTorciaHmi1", 0.0);
  set("AccensioniTensione1", 0.0);
  set("LimiteAccensioniTensione1", 3.0);
  set("LimiteAccensioniTorcia1", 3.0);
  set("V[955]", 120.0);
  // Held on until it is forced to 0 below, so the voltage count can reach its limit while the
  // reaction to it is put off.
  h.force(named("TaglioOn"), 1);
  for (int i = 0; i < 3; ++i) {
    // The start signal is renewed on three consecutive scans with no scan at 0 between them, and
    // each counts as a start. Both counters go from 0 to 3, which equals both limits.
    h.force(named("AvvioTorcia1"), 1, 1);
    h.scan();
  }
  EXPECT_EQ(field("AccensioniTorciaHmi1"), 3.0);
  EXPECT_EQ(field("AccensioniTensione1"), 3.0) << "the cut is on: the voltage limit waits";
  EXPECT_EQ(field("V[955]"), 120.0);
  EXPECT_EQ(field("LimiteAccensioniRaggiunto1"), 1);
  // Nothing else changes here, so the end of the cut is what lets the pending voltage limit act:
  // V[955] goes from 120 to 999 and its count returns to 0.
  h.force(named("TaglioOn"), 0);
  h.scan();
  EXPECT_EQ(field("V[955]"), 999.0);
  EXPECT_EQ(field("AccensioniTensione1"), 0.0);
  EXPECT_EQ(field("AccensioniTorciaHmi1"), 3.0) << "the start count is not reset by its limit";
  EXPECT_EQ(field("LimiteAccensioniRaggiunto1"), 1) << "the message stays until -2602";
  h.release(named("TaglioOn"));
}

TEST_F(Finestre, TheLimitsOfBothTorches) {
  struct Case {
    const char* what;
    // A limit counts as reached when it is not zero and the count is at least as large: 3 of 3
    // reaches it, 2 of 3 does not, and 0 against -1 does. A comparison with NaN is false on either
    // side, so it reaches nothing.
    double type, count, limit, volt_count, volt_limit;
    // The message also needs the machine on and a fitted torch, while the voltage limit needs
    // neither. That is why two cases expect volt_reached without a message.
    bool machine, message, volt_reached;
  } cases[] = {
      {"below the limits", 2.0, 2.0, 3.0, 2.0, 3.0, true, false, false},
      {"at the limits", 1.0, 3.0, 3.0, 3.0, 3.0, true, true, true},
      {"limits of 0.0 check nothing", 2.0, 9.0, 0.0, 9.0, 0.0, true, false, false},
      {"a negative limit is reached at once", 2.0, 0.0, -1.0, 0.0, -1.0, true, true, true},
      {"the machine off: no message", 2.0, 3.0, 3.0, 3.0, 3.0, false, false, true},
      {"a torch not fitted: no message", 0.0, 3.0, 3.0, 3.0, 3.0, true, false, true},
      {"a count that is no number reaches nothing", 2.0, kNaN, 3.0, kNaN, 3.0, true, false, false},
      {"a limit that is no number is never reached", 2.0, 3.0, kNaN, 3.0, kNaN, true, false, false},
      {"an infinite count reaches a huge limit", 2.0, kInf, 1e308, kInf, 1e308, true, true, true},
  };
  // The same table runs for both torches, which differ in the suffix of the counter names and in
  // the two variables picked below.
  for (const int torch : {1, 2}) {
    const std::string n = std::to_string(torch);
    const char* const volt = torch == 1 ? "V[955]" : "V[994]";
    const char* const type = torch == 1 ? "V[980]" : "V[981]";
    for (const Case& c : cases) {
      SCOPED_TRACE("torch " + n + ": " + c.what);
      machine_on(c.machine);
      h.scans(3);
      set(type, c.type);
      set("AccensioniTorciaHmi" + n, c.count);
      set("LimiteAccensioniTorcia" + n, c.limit);
      set("AccensioniTensione" + n, c.volt_count);
      set("LimiteAccensioniTensione" + n, c.volt_limit);
      set(volt, 120.0);
      h.scan();
      EXPECT_EQ(field("LimiteAccensioniRaggiunto" + n), c.message);
      // 120 was written just before the scan, so 999 can only come from the limit being reached,
      // and 120 shows that the scan left the voltage alone.
      EXPECT_EQ(field(volt), c.volt_reached ? 999.0 : 120.0);
      set(type, 0.0);
    }
  }
  // A count that is no number is cleared by its reset.
  set("PaginaHmi", 32.0);
  set("FinestreAperte1.29", 1);
  set("AccensioniTorciaHmi1", kNaN);
  code(-2602.0);
  EXPECT_EQ(field("AccensioniTorciaHmi1"), 0.0);
}

TEST_F(Finestre, TheCounterKeysAndTheApproachOptions) {
  struct Case {
    const char* what;
    double type1, type2;
    int16_t technology;
    // bar 2 bit 26 and bar 3 bit 20: enabled, visible; -1 for untouched
    int bar2_enabled, bar2_visible, bar3_enabled, bar3_visible;
  } cases[] = {
      {"type 2 on torch 1, technology 1", 2.0, 0.0, 1, 1, 0, -1, -1},
      {"type 1 on torch 2, technology 2", 0.0, 1.0, 2, -1, -1, 1, 1},
      {"one of each, technology 6", 2.0, 1.0, 6, 0, 1, 0, 1},
      {"no torch", 0.0, 0.0, 1, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 4294967295 is 2^32 - 1, all 32 bits set. A bit the scan does not write therefore reads 1,
    // and one it clears reads 0.
    for (const char* f : {"StatoTastiBarra2", "AbilitazioneTastiBarra2", "VisibilitaTastiBarra2", "StatoTastiBarra3",
                          "AbilitazioneTastiBarra3", "VisibilitaTastiBarra3"})
      set(f, 4294967295.0);
    set("V[980]", c.type1);
    set("V[981]", c.type2);
    set("TecnologiaAttiva", c.technology);
    h.scan();
    // An expectation of -1 means untouched and is checked as 1, the value every bit was given
    // before the scan.
    auto check = [&](const char* set_name, int bit, int expected) {
      const std::string f = std::string(set_name) + "." + std::to_string(bit);
      EXPECT_EQ(field(f), expected < 0 ? 1 : expected) << f;
    };
    // The lamp bit has no column of its own: it is expected at 0 wherever the key is written, and
    // untouched where the key is.
    check("StatoTastiBarra2", 26, c.bar2_enabled < 0 ? -1 : 0);
    check("AbilitazioneTastiBarra2", 26, c.bar2_enabled);
    check("VisibilitaTastiBarra2", 26, c.bar2_visible);
    check("StatoTastiBarra3", 20, c.bar3_enabled < 0 ? -1 : 0);
    check("AbilitazioneTastiBarra3", 20, c.bar3_enabled);
    check("VisibilitaTastiBarra3", 20, c.bar3_visible);
  }
  // 4096 is bit 12 and 8192 is bit 13. Ending with 0.0 checks that the second option is also
  // withdrawn, not just set.
  for (const double choice : {4096.0, 8192.0, 0.0}) {
    set("SceltaUtensili", choice);
    h.scan();
    EXPECT_EQ(field("AvvicinamentoTastatura1"), choice == 4096.0);
    EXPECT_EQ(field("AvvicinamentoTastatura2"), choice == 8192.0);
  }
}

TEST_F(Finestre, WindowThirtyAndWindowTwentyEight) {
  // The keys: the way to window 28 with the retrace of axis 4, routine B11
  // with axes 7 and 8 fitted and axes 4, 7 and 8 homed.
  struct Keys {
    // The bar 2 key needs a retrace of exactly 1: 2 and 0 both disable it. The bar 3 key needs
    // axes78 at 1 and all three axes homed.
    double retrace, axes78;
    bool homed4, homed7, homed8, bar2, bar3;
  } keys[] = {
      {1.0, 1.0, true, true, true, true, true},
      {2.0, 1.0, true, true, false, false, false},
      {0.0, 0.0, true, true, true, false, false},
      {1.0, 1.0, false, true, true, true, false},
  };
  for (const Keys& k : keys) {
    set("V[5080]", k.retrace);
    set("V[1133]", k.axes78);
    h.force(named("AsseAzzerato4"), k.homed4);
    h.force(named("AsseAzzerato7"), k.homed7);
    h.force(named("AsseAzzerato8"), k.homed8);
    h.scan();
    EXPECT_EQ(field("AbilitazioneTastiBarra2.31"), k.bar2);
    EXPECT_EQ(field("AbilitazioneTastiBarra3.19"), k.bar3);
    // Visibility does not follow the conditions: both keys stay visible in each case, so the two
    // bits must add up to 2.
    EXPECT_EQ(field("VisibilitaTastiBarra2.31") + field("VisibilitaTastiBarra3.19"), 2.0);
  }
  set("RichiesteCncB", 2048);
  // 2048 is bit 11 of the request word, the bit this lamp follows.
  h.scan();
  EXPECT_EQ(field("StatoTastiBarra3.19"), 1) << "the lamp shows routine B11 pending";

  // -3002 closes window 30 in any case but opens window 28 only with the retrace at 1. -3003
  // raises the routine's request and leaves window 30 open.
  struct Case {
    double code, retrace;
    bool open30, open28, b11;
  } cases[] = {
      {-3001.0, 1.0, false, false, false},
      {-3002.0, 1.0, false, true, false},
      {-3002.0, 0.0, false, false, false},
      {-3003.0, 1.0, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    set("FinestreAperte2.2", 1);
    set("FinestreAperte1.31", 0);
    set("RichiestaRoutineB11Hmi", 0);
    set("V[5080]", c.retrace);
    // Axis 4 is still forced to not homed by the last row of keys, so the request expected from
    // -3003 does not depend on the key being enabled.
    code(c.code);
    EXPECT_EQ(field("FinestreAperte2.2"), c.open30);
    EXPECT_EQ(field("FinestreAperte1.31"), c.open28);
    EXPECT_EQ(field("RichiestaRoutineB11Hmi"), c.b11);
    EXPECT_EQ(field("FinestreAbilitate2.2"), 1);
    EXPECT_EQ(field("FinestreAbilitate1.31"), 1);
  }
  for (const double c : {-2801.0, -2802.0}) {
    set("FinestreAperte1.31", 1);
    code(c);
    EXPECT_EQ(field("FinestreAperte1.31"), 0) << c;
  }
}

TEST_F(Finestre, WindowTwentyNineWritesByTechnology) {
  struct Case {
    int16_t technology;
    // The variables that take the fields 0x4e30, 0x4e38 and 0x4e40, in that order. Technology 4 is
    // irregular: its second field goes to V[5094] and its third to V[5093].
    const char* written[3];
  } cases[] = {
      {1, {"V[5090]", "V[5091]", "V[5092]"}},
      {2, {"V[5090]", "V[5091]", "V[5092]"}},
      {6, {"V[5090]", "V[5091]", "V[5092]"}},
      {4, {"V[5019]", "V[5094]", "V[5093]"}},
      {7, {"V[5095]", "V[5096]", "V[5097]"}},
      {3, {nullptr, nullptr, nullptr}},
  };
  const char* const all[] = {"V[5090]", "V[5091]", "V[5092]", "V[5019]", "V[5093]",
                             "V[5094]", "V[5095]", "V[5096]", "V[5097]"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.technology);
    set("TecnologiaAttiva", c.technology);
    // A change of technology closes window 29, so the change has to be over before the window is
    // opened below, or the confirm would find it shut.
    h.scans(2);  // past the change of technology
    // 7.0 marks a variable as unwritten. It has to be positive, because a scan replaces a zero or
    // negative value with 20 in V[5091], V[5094] and V[5096].
    for (const char* v : all) set(v, 7.0);
    set(campo(0x4e30), 31.0);
    set(campo(0x4e38), 32.0);
    set(campo(0x4e40), 33.0);
    set("FinestreAperte2.1", 1);
    code(-2902.0);
    for (const char* v : all) {
      // An unlisted variable must keep 7; a listed one gets the value of its field. For technology
      // 7, V[5096] stands second and so expects 32, and with technology 3 all nine stay at 7.
      double expected = 7.0;
      for (int i = 0; i < 3; ++i)
        if (c.written[i] && std::string(v) == c.written[i]) expected = 31.0 + i;
      EXPECT_EQ(field(v), expected) << v;
    }
    EXPECT_EQ(field("FinestreAperte2.1"), 0);
    EXPECT_EQ(field("FinestreAbilitate2.1"), 1);
  }
}

TEST_F(Finestre, WindowTwentyNineClosesAndKeepsItsValuesPositive) {
  set("FinestreAperte2.1", 1);
  h.scan();
  EXPECT_EQ(field("FinestreAperte2.1"), 1);
  code(-2901.0);
  EXPECT_EQ(field("FinestreAperte2.1"), 0);
  set("FinestreAperte2.1", 1);
  set("TecnologiaAttiva", field("TecnologiaAttiva") == 1 ? 3 : 1);
  // The new technology is picked to differ from the current one, whatever that is; writing the
  // same number would be no change and would not close the window.
  h.scan();
  EXPECT_EQ(field("FinestreAperte2.1"), 0) << "a change of technology closes it";

  for (const double v : {0.0, -3.0, kNaN, -kInf, 0.5, kInf}) {
    SCOPED_TRACE(v);
    for (const char* f : {"V[5091]", "V[5094]", "V[5096]"}) set(f, v);
    set("V[5090]", -1.0);  // not one of the three
    h.scan();
    // Written as v > 0.0 so that NaN, which fails every ordering test, falls to 20 along with zero
    // and the negative values. Positive infinity passes and is kept.
    const double expected = v > 0.0 ? v : 20.0;
    for (const char* f : {"V[5091]", "V[5094]", "V[5096]"}) EXPECT_EQ(field(f), expected) << f;
    EXPECT_EQ(field("V[5090]"), -1.0);
  }
  // Step 40 of the cut-database load forces V[5094] on every scan it lasts.
  set("V[5094]", 55.0);
  set("V[5091]", 55.0);
  // The step is held at 40 while 55 is written back after each scan, so every pass has a fresh
  // value to overwrite. One forced write on entering the step would fail the second pass.
  h.force(named("PassoCaricamentoCutDb"), 40);
  for (int i = 0; i < 3; ++i) {
    h.scan();
    EXPECT_EQ(field("V[5094]"), 20.0);
    set("V[5094]", 55.0);
  }
  EXPECT_EQ(field("V[5091]"), 55.0);
  // The 55 left by the last pass must now survive, which shows that the forcing ends with the
  // step.
  h.force(named("PassoCaricamentoCutDb"), 41);
  h.scan();
  EXPECT_EQ(field("V[5094]"), 55.0);
}

// Window 37 with the bevel switch on.
struct Bevel : Finestre {
  // Starting in mode 1 keeps the mode 0 variant closed, so its loading of the parameters has not
  // been triggered when a test begins.
  void SetUp() override {
    Finestre::SetUp();
    set("SelettoreBevel", 1);
    set("ModoBevel", 1);
    h.scan();
  }
  // Gives the seven variables consecutive values in table order: with base 20, V[5730] gets 20 and
  // V[5760], the last, gets 26.
  void variables(double base) {
    int i = 0;
    for (const char* v : kVariabili) set(v, base + i++);
  }
  // Parallel to kCampi: entry i of one belongs to entry i of the other, so a change must be made
  // to both, and to the loops that count to 7. The numbering skips V[5735], so it cannot be
  // computed from the index.
  static constexpr const char* kVariabili[] = {"V[5730]", "V[5731]", "V[5732]", "V[5733]",
                                               "V[5734]", "V[5736]", "V[5760]"};
  static constexpr uint32_t kCampi[] = {0x4c88, 0x4c90, 0x4c98, 0x4ca0, 0x4ca8, 0x4cb0, 0x4ce0};
  // Prepares the routine number and the two counts of the grid without running a scan; the caller
  // sends the code that uses them.
  void grid(double routine, double a, double b) {
    set(campo(0x4af8), routine);
    set("V[5749]", a);
    set("V[5750]", b);
  }
};

TEST_F(Bevel, TheVariantsFollowTheSwitchAndTheMode) {
  struct Case {
    bool selector;
    int16_t mode;
    unsigned open;  // bits 7, 8, 9 of set 2
  } cases[] = {{true, 0, 1}, {true, 1, 2}, {true, 2, 4}, {true, 3, 0}, {false, 0, 0}, {false, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selector) + " " + std::to_string(c.mode));
    set("SelettoreBevel", c.selector);
    set("ModoBevel", c.mode);
    h.scan();
    // Shifting by 7 brings bits 7 to 9 down to 0 to 2, so an open variant reads as 1 << mode: mode
    // 2 is bit 9 and gives 4. Mode 3 has no variant and gives 0.
    EXPECT_EQ((static_cast<unsigned>(field("FinestreAperte2")) >> 7) & 7u, c.open);
    EXPECT_EQ((static_cast<unsigned>(field("FinestreAbilitate2")) >> 7) & 7u, 7u);
    // The three lamps are packed into one number in the same way, but they follow the mode alone:
    // with the switch off and mode 2 the sum is still 4 although no variant is open.
    EXPECT_EQ(field("StatoTastiBarra3.12") + 2 * field("StatoTastiBarra3.13") + 4 * field("StatoTastiBarra3.14"),
              c.mode < 3 ? 1 << c.mode : 0);
  }
  // The mode keys; -3701 switches the bevel off, the variant closing on the
  // next scan.
  set("SelettoreBevel", 1);
  // The codes -3711, -3712 and -3713 select modes 0, 1 and 2. The loop ends in mode 2, which is
  // why bit 9 is the variant watched after -3701.
  for (const int k : {0, 1, 2}) {
    code(-3711.0 - k);
    EXPECT_EQ(field("ModoBevel"), k);
  }
  set("FinestreAperte2.15", 1);
  set("FinestreAbilitate2.15", 1);
  code(-3701.0);
  EXPECT_EQ(field("SelettoreBevel"), 0);
  EXPECT_EQ(field("FinestreAperte2.9"), 1) << "still open on the scan of the code";
  EXPECT_EQ(field("FinestreAperte2.15") + field("FinestreAbilitate2.15"), 0.0);
  h.scan();
  EXPECT_EQ(field("FinestreAperte2.9"), 0);
}

TEST_F(Bevel, TheParametersLoadOnceAsTheModeZeroVariantOpens) {
  variables(1.0);
  for (const uint32_t f : kCampi) set(campo(f), -1.0);
  set("ModoBevel", 0);
  h.scan();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(field(campo(kCampi[i])), 1.0 + i) << kVariabili[i];
  // The variables change while the variant is open. If the load ran on each scan, it would bring
  // in these values and overwrite the edited field.
  variables(10.0);
  set(campo(0x4c88), -5.0);  // edited on the screen
  h.scans(3);
  EXPECT_EQ(field(campo(0x4c88)), -5.0) << "loaded only on the opening";
  // Back to mode 1 and to 0: loaded again, once.
  set("ModoBevel", 1);
  // This scan in mode 1 is needed: without it the PLC would never see the variant closed, and
  // returning to mode 0 would not count as an opening.
  h.scan();
  set("ModoBevel", 0);
  h.scan();
  EXPECT_EQ(field(campo(0x4c88)), 10.0);
  // The switch off and on again opens it afresh too.
  set("SelettoreBevel", 0);
  // The same holds for the switch, which must be seen off for one scan. The mode stays 0
  // throughout, so switching on reopens the same variant.
  h.scan();
  variables(20.0);
  set("SelettoreBevel", 1);
  h.scan();
  EXPECT_EQ(field(campo(0x4ce0)), 26.0);
}

// -3702 writes the seven fields back as they stand, whether or not the
// window is open.
TEST_F(Bevel, TheWriteBackTakesTheFieldsAsTheyStand) {
  for (const bool selector : {true, false}) {
    SCOPED_TRACE(selector);
    set("SelettoreBevel", selector);
    h.scan();
    variables(0.0);
    for (int i = 0; i < 7; ++i) set(campo(kCampi[i]), 50.0 + i);
    set(campo(0x4c90), kNaN);
    // The second field holds NaN by now and must reach V[5731] unchanged, as the write-back
    // applies no check to the values.
    code(-3702.0);
    for (int i = 0; i < 7; ++i)
      if (i == 1) EXPECT_TRUE(std::isnan(field(kVariabili[i])));
      else EXPECT_EQ(field(kVariabili[i]), 50.0 + i) << kVariabili[i];
  }
}

TEST_F(Bevel, TheGridWindowAndItsAlarm) {
  struct Case {
    const char* what;
    // For routine 3 the product of the two counts is tested: 59 x 100 = 5900 passes and 60 x 100 =
    // 6000 does not. NaN must count as too large, and it also arises from infinity times zero;
    // 1e300 x 1e300 overflows to infinity.
    double routine, a, b;
    bool alarm, open;
  } cases[] = {
      {"59 x 100 opens", 3.0, 59.0, 100.0, false, true},
      {"60 x 100 raises the alarm", 3.0, 60.0, 100.0, true, false},
      {"routine 1 is not tested", 1.0, 600.0, 100.0, false, true},
      {"routine 2 is not tested", 2.0, 600.0, 100.0, false, true},
      {"a count that is no number is too large", 3.0, kNaN, 10.0, true, false},
      {"an infinite product is too large", 3.0, 1e300, 1e300, true, false},
      {"an infinite count times zero is no number", 3.0, kInf, 0.0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The alarm outlasts the case that raised it and would hold the window shut in the next one,
    // so each case starts with a reset.
    cnc_reset();
    set("FinestreAperte2.15", 0);
    set("FinestreAbilitate2.15", 0);
    grid(c.routine, c.a, c.b);
    code(-3703.0);
    EXPECT_EQ(field("GrigliaCompensazioneEccessiva"), c.alarm);
    EXPECT_EQ(field("FinestreAperte2.15"), c.open);
    EXPECT_EQ(field("FinestreAbilitate2.15"), c.open);
  }
  // The alarm holds the window shut, even for a grid that fits, until a CNC
  // reset.
  grid(3.0, 59.0, 100.0);
  code(-3703.0);
  EXPECT_EQ(field("FinestreAperte2.15"), 0);
  cnc_reset();
  EXPECT_EQ(field("GrigliaCompensazioneEccessiva"), 0);
  code(-3703.0);
  EXPECT_EQ(field("FinestreAperte2.15"), 1);
  code(-3717.0);
  EXPECT_EQ(field("FinestreAperte2.15") + field("FinestreAbilitate2.15"), 0.0);
}

TEST_F(Bevel, TheMeasuringRoutinesOfTheGrid) {
  struct Case {
    double routine;
    bool ready;
    unsigned requests;  // RichiesteCncB bits 8 to 10
  } cases[] = {{1.0, true, 1}, {2.0, true, 2}, {3.0, true, 4}, {3.0, false, 0}, {4.0, true, 0}, {kNaN, true, 0}};
  // Routines 1, 2 and 3 request bits 8, 9 and 10, which read 1, 2 and 4 after the shift below.
  // Routine 4 and NaN match none and request nothing, and neither does routine 3 with the machine
  // not ready.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.routine) + (c.ready ? " ready" : " not ready"));
    // The machine is ready once it is on and no request is pending.
    set("RichiesteCncB", 0);
    machine_on(c.ready);
    h.scans(3);
    // An assertion that stops the test, since the checks below mean nothing if the machine did not
    // reach the intended state.
    ASSERT_EQ(field("MacchinaPronta"), c.ready);
    set("FinestreAperte2.15", 1);
    set("FinestreAbilitate2.15", 1);
    set("TestSondeBevel", 1);
    grid(c.routine, 1.0, 1.0);
    code(-3716.0);
    EXPECT_EQ((static_cast<unsigned>(field("RichiesteCncB")) >> 8) & 7u, c.requests);
    EXPECT_EQ(field("FinestreAperte2.15"), c.requests == 0) << "closed only with a request";
    EXPECT_EQ(field("TestSondeBevel"), 0) << "the probe test ends in every case";
  }
}

TEST_F(Bevel, TheCompileWindowOpensWhenTheCncHasRunTheThirdRoutine) {
  struct Case {
    const char* what;
    // Bit 10 is the request that measuring routine 3 sets. Code 1001, a running cycle and this bit
    // are all needed; each of the last three cases takes away one of them.
    unsigned requests;
    uint16_t code;
    bool in_cycle, open;
  } cases[] = {
      {"1001 in a cycle with bit 10 pending", 1u << 10, 1001, true, true},
      {"out of a cycle", 1u << 10, 1001, false, false},
      {"another code", 1u << 10, 1002, true, false},
      {"without bit 10", 1u << 8, 1001, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("FinestreAperte2.13", 0);
    set("FinestreAbilitate2.13", 0);
    set("RichiesteCncB", c.requests);
    set("CicloAttivo", c.in_cycle);
    h.function_b(c.code);
    h.scan();
    EXPECT_EQ(field("FinestreAperte2.13"), c.open);
    EXPECT_EQ(field("FinestreAbilitate2.13"), c.open);
    h.scan();
  }
  set("CicloAttivo", 0);
  set("FinestreAperte2.13", 1);
  set("FinestreAbilitate2.13", 1);
  // Both codes close the window, but -3714 alone asks for the rename and compile. -3715 is tried
  // first, while the request is still 0, so that a wrong request from it would show.
  code(-3715.0);
  EXPECT_EQ(field("FinestreAperte2.13") + field("FinestreAbilitate2.13"), 0.0);
  EXPECT_EQ(field("RichiestaRinominaCompila"), 0);
  set("FinestreAperte2.13", 1);
  code(-3714.0);
  EXPECT_EQ(field("FinestreAperte2.13"), 0);
  EXPECT_EQ(field("RichiestaRinominaCompila"), 1);
}

TEST_F(Bevel, KeysFileProbesAndTheCalibrationStart) {
  // The keys of bars 3 and 4 that depend on something.
  for (const bool working : {false, true}) {
    // The two conditions are crossed to show that they are independent: the bar 3 key follows the
    // host's answer alone, and the bar 4 keys follow V[5088] alone.
    for (const double compensation : {0.0, 1.0}) {
      set("StatoTastiBarra4.14", 1);
      h.answer("is_cnc_work", working);
      set("V[5088]", compensation);
      h.scan();
      EXPECT_EQ(field("AbilitazioneTastiBarra3.16"), !working);
      for (const char* f : {"AbilitazioneTastiBarra4.13", "VisibilitaTastiBarra4.13", "AbilitazioneTastiBarra4.14",
                            "VisibilitaTastiBarra4.14"})
        EXPECT_EQ(field(f), compensation != 0.0) << f;
      EXPECT_EQ(field("StatoTastiBarra4.14"), 1) << "bar 4 bit 14 has no lamp of its own";
    }
  }
  // The answer is put back to "not working" before the lamp of the bar 3 key is checked against
  // the calibration phase.
  h.answer("is_cnc_work", 0);
  set("FaseCalibrazioneBevel3", 1);
  h.scan();
  EXPECT_EQ(field("StatoTastiBarra3.16"), 1);

  // The active compensation file; both flags leave it as it was.
  struct File {
    bool f0, f1;
    double shown;
  } files[] = {{true, false, 0.0}, {false, true, 1.0}, {false, false, 2.0}, {true, true, 2.0}};
  // The order of the cases matters: with both flags on the value is kept, so the last case expects
  // the 2 left by the case before it. Placed after the first case it would show 0.
  for (const File& f : files) {
    set("CorrezioneFile0Attiva", f.f0);
    set("CorrezioneFile1Attiva", f.f1);
    h.scan();
    EXPECT_EQ(field("FileCorrezioneHmi"), f.shown);
  }

  // The probes: the contact first, then the output.
  struct Probe {
    bool contact, output;
    double state;
  } probes[] = {{true, true, 1.0}, {false, true, 2.0}, {false, false, 0.0}};
  for (const Probe& p : probes) {
    h.force(named("SondaBevel1"), p.contact);
    h.force(named("UscitaSondaBevel1"), p.output);
    // Probe 2 gets its contact just in the case where probe 1 has neither signal, so the expected
    // states are 1 for one and 0 for the other, and crossed inputs would be noticed.
    h.force(named("SondaBevel2"), !p.contact && !p.output);
    h.force(named("UscitaSondaBevel2"), false);
    h.scan();
    EXPECT_EQ(field("StatoSondaBevel1"), p.state);
    EXPECT_EQ(field("StatoSondaBevel2"), !p.contact && !p.output ? 1.0 : 0.0);
  }

  // The probe test toggles; the calibration start clears the save requests
  // and drops with a CNC reset.
  set("TestSondeBevel", 0);
  // Sent twice, because a code that merely set the flag would pass the first check and fail the
  // second.
  code(-3704.0);
  EXPECT_EQ(field("TestSondeBevel"), 1);
  code(-3704.0);
  EXPECT_EQ(field("TestSondeBevel"), 0);
  set("RichiestaSalvataggioCalibrazione1", 1);
  set("RichiestaSalvataggioCalibrazione2", 1);
  code(-3705.0);
  EXPECT_EQ(field("RichiestaSalvataggioCalibrazione1") + field("RichiestaSalvataggioCalibrazione2"), 0.0);
  h.scans(2);
  EXPECT_EQ(field("AvvioCalibrazioneBevel"), 1) << "held until the calibration takes it";
  set("ResetCnc", 1);
  // The reset is given for a single scan, which is enough to drop the start that had been held
  // over the scans before.
  h.scan();
  set("ResetCnc", 0);
  EXPECT_EQ(field("AvvioCalibrazioneBevel"), 0);
}

}  // namespace
