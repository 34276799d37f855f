// The common logic of the machine-line screens, driven as the screen program
// and the CNC drive it: fields of the exchange block written between scans,
// CNC signals, key events and the host's services.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VISPLC.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Bound, before any scan.
using Lingua = Plc;

TEST_F(Lingua, IsReadOnceOnStartUp) {
  h.files.cnc_language = 3;
  set("LinguaCnc", 7.0);  // what the last run left
  // The read starts on the first init scan; the second init scan asks again
  // and is refused while the first read runs; the read after it is answered.
  std::vector<double> seen;
  for (int i = 0; i < 8; ++i) {
    h.scan();
    seen.push_back(field("LinguaCnc"));
  }
  EXPECT_EQ(seen, (std::vector<double>{-1, -2, -2, -1, -1, -1, 3, 3}));
  const size_t calls = h.count("IOPLCReadCNCLanguage");
  h.scans(100);
  EXPECT_EQ(field("LinguaCnc"), 3.0);
  EXPECT_EQ(h.count("IOPLCReadCNCLanguage"), calls) << "not read again";
  EXPECT_EQ(h.calls_named("IOPLCReadCNCLanguage").front().scan, 0u);
}

// The result word is shared by every file and program service: the language
// is only ever taken from the read this task started, after its call.
TEST(LinguaCnc, TakesNoOtherServicesResult) {
  struct Case {
    const char* what;
    bool refused_at_first, busy_late, console;
  } cases[] = {
      {"a refused call while the service is idle", true, false, false},
      {"a host that raises its busy word after the scan", false, true, false},
      {"the console start on the init scans, busy raised late", false, true, true},
  };
  const host::FieldRef lingua = *host::find_field("LinguaCnc");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::Host h;
    ASSERT_EQ(h.bind(), 1);
    h.files.cnc_language = 3;
    h.files.busy_from_next_scan = c.busy_late;
    if (c.refused_at_first) h.files.refuse = -5;
    h.set(plc::CutDbWithConsole, c.console);
    h.set(plc::EsitoIoplc, int16_t{9});  // another service's result
    std::vector<double> seen;
    for (int i = 0; i < 40; ++i) {
      if (i == 5) h.files.refuse.reset();
      h.scan();
      seen.push_back(lingua.read(h.shm()));
    }
    for (double v : seen) EXPECT_TRUE(v == -2.0 || v == -1.0 || v == 3.0) << v;
    EXPECT_EQ(seen.back(), 3.0);
    if (c.refused_at_first) {
      EXPECT_EQ(seen[4], -2.0) << "a refused read stays wanted";
      EXPECT_GE(h.count("IOPLCReadCNCLanguage"), 6u) << "and is asked for on every scan";
    }
  }
}

TEST_F(Lingua, AFailedReadIsAskedForAgain) {
  h.files.result = -4;  // every service answers with an error
  h.scans(30);
  EXPECT_LT(field("LinguaCnc"), 0.0);
  EXPECT_GE(h.count("IOPLCReadCNCLanguage"), 6u) << "retried after each failed answer";
  h.files.result.reset();
  h.files.cnc_language = 2;
  h.scans(10);
  EXPECT_EQ(field("LinguaCnc"), 2.0);
}

// Past the init scans.
struct Comune : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
    h.clear_calls();
  }
  bool on(const std::string& name) { return field(name) != 0; }
  uint32_t bits(const std::string& set_name) { return static_cast<uint32_t>(field(set_name)); }
  void word(plc::Word w, int v) { h.set(w, static_cast<int16_t>(v)); }
};

const plc::Word kSegnaleCnc1C{plc::Area::N_AREC, 0x1c};
const plc::Word kSegnaleCnc1E{plc::Area::N_AREC, 0x1e};
const plc::Word kSegnaleCnc54{plc::Area::N_AREC, 0x54};
const plc::Word kModoJogBA{plc::Area::N_AREC, 0xba};

TEST_F(Comune, PublishesTheCncStatusWordOutsideTheInitScans) {
  h.station.status = 0xa5a5a5a5u;
  h.scan();
  EXPECT_EQ(h.get(plc::StatoCnc), 0xa5a5a5a5u);
  EXPECT_EQ(h.count("GetStsCnc"), 1u);
  ASSERT_EQ(h.bind(), 1);
  h.clear_calls();
  h.station.status = 7;
  h.scan();  // an init scan
  EXPECT_EQ(h.count("GetStsCnc"), 0u);
  EXPECT_EQ(h.get(plc::StatoCnc), 0xa5a5a5a5u);
}

TEST_F(Comune, TakesTheJogAxisChosenOnTheScreenInItsLowEightBits) {
  h.set_var(1145, 2.0);  // a jog mode in which the jog task leaves the jog axis alone
  struct Case {
    double chosen;
    int axis;        // AsseJog after the scan (it was 1)
    double pending;  // SelezioneAsseJog after the scan
  } cases[] = {
      {3.0, 3, -1.0},  {3.9, 3, -1.0},  {255.5, 255, -1.0}, {300.0, 44, -1.0}, {-0.0, 0, -1.0},
      {-1.0, 1, -1.0}, {-0.5, 1, -0.5}, {kNaN, 1, kNaN},     {kInf, 0, -1.0},  {1e10, 0, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    h.set(plc::AsseJog, uint8_t{1});
    set("SelezioneAsseJog", c.chosen);
    h.scan();
    EXPECT_EQ(h.get(plc::AsseJog), c.axis);
    EXPECT_TRUE(same(field("SelezioneAsseJog"), c.pending)) << field("SelezioneAsseJog");
  }
}

TEST_F(Comune, AHeldKeyStepsAtOnceThenEveryScanAfter150) {
  set("ValoreOverrideAvanzamento", 50.0);
  set("TastoPremutoComune", 102.0);
  std::vector<int> steps_on;
  for (int scan = 1; scan <= 200; ++scan) {
    const double before = field("ValoreOverrideAvanzamento");
    h.scan();
    if (field("ValoreOverrideAvanzamento") != before) steps_on.push_back(scan);
    EXPECT_EQ(h.get(plc::OverrideAvanzamento), field("ValoreOverrideAvanzamento"));
  }
  EXPECT_EQ(field("ValoreOverrideAvanzamento"), 100.0);
  ASSERT_EQ(steps_on.size(), 50u);
  EXPECT_EQ(steps_on[0], 1);
  EXPECT_EQ(steps_on[1], 152);
  EXPECT_EQ(steps_on.back(), 200);
  // Let go: the screen writes a negative code, which the task clears, and
  // the next press steps at once again.
  set("TastoPremutoComune", -1.0);
  h.scan();
  EXPECT_EQ(field("TastoPremutoComune"), 0.0);
  set("TastoPremutoComune", 101.0);
  h.scan();
  EXPECT_EQ(field("ValoreOverrideAvanzamento"), 99.0);
  h.scan();
  EXPECT_EQ(field("ValoreOverrideAvanzamento"), 99.0);
}

TEST_F(Comune, AKeyHeldForEverKeepsSteppingEveryScan) {
  set("TastoPremutoComune", 104.0);
  h.scans(40000);  // more scans than a 16-bit counter holds
  set("ValoreOverrideRapido", 10.0);
  h.scans(5);
  EXPECT_EQ(field("ValoreOverrideRapido"), 15.0);
}

TEST_F(Comune, KeysStepTheirOverrideBetweenItsFloorAndCeiling) {
  // The limits of the standard build: feed 120, rapid 100, spindle 30 to 150.
  struct Case {
    const char* value;
    double key, before, after;
    const char* byte;
    int expected_byte;
  } cases[] = {
      {"ValoreOverrideAvanzamento", 101, 10, 9, "OverrideAvanzamento", 9},
      {"ValoreOverrideAvanzamento", 102, 10, 11, "OverrideAvanzamento", 11},
      {"ValoreOverrideAvanzamento", 101, 0.5, 0, "OverrideAvanzamento", 0},  // -0.5 is at or below 0
      {"ValoreOverrideAvanzamento", 102, 120, 120, "OverrideAvanzamento", 120},
      {"ValoreOverrideAvanzamento", 0, 200, 120, "OverrideAvanzamento", 120},  // a lowered maximum
      {"ValoreOverrideAvanzamento", 0, -3, 0, "OverrideAvanzamento", 0},
      {"ValoreOverrideAvanzamento", 0, 55.7, 55.7, "OverrideAvanzamento", 55},
      {"ValoreOverrideAvanzamento", 0, kNaN, 0, "OverrideAvanzamento", 0},
      {"ValoreOverrideAvanzamento", 0, kInf, 120, "OverrideAvanzamento", 120},
      {"ValoreOverrideAvanzamento", 0, -kInf, 0, "OverrideAvanzamento", 0},
      {"ValoreOverrideRapido", 103, 1, 0, "OverrideRapido", 0},
      {"ValoreOverrideRapido", 104, 99, 100, "OverrideRapido", 100},
      {"ValoreOverrideRapido", 104, 100, 100, "OverrideRapido", 100},
      {"ValoreOverrideRapido", 0, kNaN, 0, "OverrideRapido", 0},
      {"ValoreOverrideMandrino", 105, 31, 30, "OverrideMandrino", 30},
      {"ValoreOverrideMandrino", 105, 30.5, 30, "OverrideMandrino", 30},
      {"ValoreOverrideMandrino", 0, 10, 30, "OverrideMandrino", 30},  // raised to the minimum
      {"ValoreOverrideMandrino", 106, 149, 150, "OverrideMandrino", 150},
      {"ValoreOverrideMandrino", 106, 150, 150, "OverrideMandrino", 150},
      {"ValoreOverrideMandrino", 0, kNaN, 30, "OverrideMandrino", 30},
      {"ValoreOverrideMandrino", 103, 80, 80, "OverrideMandrino", 80},  // another override's key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + std::to_string(c.before) + " key " + std::to_string(c.key));
    set("TastoPremutoComune", -1.0);  // the key of the last case let go
    h.scan();
    set(c.value, c.before);
    set("TastoPremutoComune", c.key);
    h.scan();
    EXPECT_EQ(field(c.value), c.after);
    EXPECT_EQ(field(c.byte), c.expected_byte);
  }
  EXPECT_EQ(field("LimiteOverrideAvanzamento"), 120.0);
  EXPECT_EQ(field("LimiteOverrideRapido"), 100.0);
  EXPECT_EQ(field("LimiteMaxOverrideMandrino"), 150.0);
  EXPECT_EQ(field("LimiteMinOverrideMandrino"), 30.0);
}

TEST_F(Comune, EitherSpindleLockHoldsTheSpindleOverrideAt100) {
  for (auto [lock1, lock2] : {std::pair{true, false}, {false, true}, {true, true}, {false, false}}) {
    set("ValoreOverrideMandrino", 70.0);
    set("BloccoOverrideMandrino1", lock1);
    set("BloccoOverrideMandrino2", lock2);
    h.scan();
    EXPECT_EQ(h.get(plc::OverrideMandrino), lock1 || lock2 ? 100 : 70);
    EXPECT_EQ(field("ValoreOverrideMandrino"), 70.0);
  }
}

TEST_F(Comune, WithoutTheScreensOverridesNothingIsSteppedClampedOrWritten) {
  h.set(plc::AbilitaGestCncKey, true);  // the host serves the CNC keys:
  h.scan();                             // the customer hook takes the overrides from the screens
  h.overrides.feed = 77;                // and the CNC writes its own
  h.overrides.rapid = 66;
  h.set(plc::OverrideMandrino, uint8_t{55});
  set("ValoreOverrideAvanzamento", 500.0);
  set("ValoreOverrideMandrino", 1.0);
  set("TastoPremutoComune", 102.0);
  h.scans(3);
  EXPECT_EQ(h.get(plc::OverrideAvanzamento), 77);
  EXPECT_EQ(h.get(plc::OverrideRapido), 66);
  EXPECT_EQ(h.get(plc::OverrideMandrino), 55);
  EXPECT_EQ(field("ValoreOverrideAvanzamento"), 500.0);
  EXPECT_EQ(field("ValoreOverrideMandrino"), 1.0);
}

// The cut control ramps the feed override of an oxy-fuel cut by scaling the
// byte; it runs earlier in the scan, so the screen's value goes to the CNC
// scaled by the same percentage. The percentage rises by half a percent a
// scan over a ramp of 2 s at 10 ms scans, and is 0 while the pierce runs.
TEST_F(Comune, TheOxyFuelRampScalesTheFeedOverrideThatTheCncGets) {
  struct Case {
    bool oxy;
    double ramp_time;
    int step;
    double percent_before;
    int expected;
  } cases[] = {
      {true, 2.0, 40, 30.0, 0},  {true, 2.0, 0, 49.5, 40}, {true, 2.0, 0, 100.0, 80}, {true, 2.0, 0, 32.8, 26},
      {true, 0.0, 0, 49.5, 80},  {false, 2.0, 0, 49.5, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent_before);
    set("ValoreOverrideAvanzamento", 80.0);
    set("TempoRampaOverride", c.ramp_time);
    h.force(named("TaglioOssiAttivo"), c.oxy);
    h.force(named("PassoOxy"), c.step);
    h.set(plc::PercentualeRampaOverride, c.percent_before);
    h.scan();
    EXPECT_EQ(h.get(plc::OverrideAvanzamento), c.expected);
    EXPECT_EQ(field("ValoreOverrideAvanzamento"), 80.0);
  }
}

TEST_F(Comune, TakesTheTypedJogValueInManualWithAJogSelector) {
  constexpr uint32_t kOpen = 0x7f;  // every common window open before the scan
  struct Case {
    const char* what;
    int manuale, segnale1a, jog_ba, jog_b8;
    double typed1, typed2;
    int32_t passo;  // PassoJog after (it was 1000)
    double after1, after2;
    uint32_t windows;
  } cases[] = {
      {"0.25 in the first field", 1, 0, 0, 1, 0.25, 7.0, 250, 0, 0, kOpen & ~0x44u},
      {"with the other selector", 1, 0, 1, 0, 2.0, 0.0, 2000, 0, 0, kOpen & ~0x44u},
      {"the second field while the first is negative", 1, 0, 0, 1, -1.0, 0.5, 500, 0, 0, kOpen & ~0x44u},
      {"the first field negative, the second not positive", 1, 0, 0, 1, -1.0, 0.0, 1000, 0, 0, kOpen & ~0x40u},
      {"the second field waits while the first is 0", 1, 0, 0, 1, 0.0, 0.5, 1000, 0, 0.5, kOpen & ~0x40u},
      {"a thousandth below 1", 1, 0, 0, 1, 0.0004, 0.0, 0, 0, 0, kOpen & ~0x44u},
      {"the largest step", 1, 0, 0, 1, 2147483.647, 0.0, 2147483647, 0, 0, kOpen & ~0x44u},
      {"thousandths beyond 32 bits are refused", 1, 0, 0, 1, 2147483.648, 3.0, 1000, 0, 3.0, kOpen & ~0x40u},
      {"an infinite value is refused", 1, 0, 0, 1, kInf, 0.0, 1000, 0, 0, kOpen & ~0x40u},
      {"refused in the second field", 1, 0, 0, 1, -1.0, 1e300, 1000, -1.0, 0, kOpen & ~0x40u},
      {"a NaN changes nothing", 1, 0, 0, 1, kNaN, 0.5, 1000, kNaN, 0.5, kOpen & ~0x40u},
      {"no jog selector: the value window closes", 1, 0, 0, 0, 0.25, 0.0, 1000, 0.25, 0, kOpen & ~0x44u},
      {"the CNC's signal 1A: nothing", 1, 1, 0, 1, 0.25, 0.0, 1000, 0.25, 0, kOpen},
      {"outside manual the manual windows close", 0, 0, 0, 1, 0.25, 0.0, 1000, 0.25, 0, kOpen & ~0x74u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    word(plc::ModoManuale, c.manuale);
    word(plc::SegnaleCnc1A, c.segnale1a);
    word(plc::ModoJogB8, c.jog_b8);
    word(kModoJogBA, c.jog_ba);
    h.set(plc::PassoJog, int32_t{1000});
    set("FinestreComuni", kOpen);
    set("PassoJogDigitato1", c.typed1);
    set("PassoJogDigitato2", c.typed2);
    h.scan();
    EXPECT_EQ(h.get(plc::PassoJog), c.passo);
    EXPECT_EQ(field("PassoJogVisualizzato"), c.passo / 1000.0);
    EXPECT_TRUE(same(field("PassoJogDigitato1"), c.after1)) << field("PassoJogDigitato1");
    EXPECT_EQ(field("PassoJogDigitato2"), c.after2);
    EXPECT_EQ(bits("FinestreComuni"), c.windows);
  }
}

// The window toggles: each case starts from a window set, writes a command
// or a key of the CNC keyboard, and looks at the set and the command after
// one scan.
TEST_F(Comune, TheWindowTogglesOpenAndCloseTheCommonWindows) {
  struct Case {
    const char* what;
    double before, command;
    int key;  // 0: no key event
    int manuale, segnale1a, jog_b8;
    double windows, command_after;
  } cases[] = {
      {"-1 opens window 0 alone", 0x28, -1, 0, 0, 0, 0, 0x01, 0},
      {"-1 closes an open window 0", 0x09, -1, 0, 0, 0, 0, 0x08, 0},
      {"a key -147 does the same", 0x08, 0, -147, 0, 0, 0, 0x01, 0},
      {"a key -150 too", 0x01, 0, -150, 0, 0, 0, 0x00, 0},
      {"-2 in manual opens window 4", 0x01, -2, 0, 1, 0, 0, 0x10, 0},
      {"-2 closes it", 0x11, -2, 0, 1, 0, 0, 0x01, 0},
      {"-2 outside manual waits", 0x01, -2, 0, 0, 0, 0, 0x01, -2},
      {"a key -265 with window 4 closed: opened and closed again", 0x01, 0, -265, 1, 0, 0, 0x00, 0},
      {"a key -268 with window 4 open closes it", 0x11, 0, -268, 1, 0, 0, 0x01, 0},
      {"-3 in manual with a jog selector opens window 2", 0x01, -3, 0, 1, 0, 1, 0x04, 0},
      {"-3 without a jog selector", 0x01, -3, 0, 1, 0, 0, 0x01, 0},
      {"-3 with the CNC's signal 1A", 0x01, -3, 0, 1, 1, 1, 0x01, 0},
      {"-3 outside manual", 0x01, -3, 0, 0, 0, 1, 0x01, 0},
      {"-4 outside manual opens window 3", 0x01, -4, 0, 0, 0, 0, 0x08, 0},
      {"-4 in manual", 0x01, -4, 0, 1, 0, 0, 0x01, 0},
      {"a key -153 outside manual", 0x00, 0, -153, 0, 0, 0, 0x08, 0},
      {"-5 in manual opens window 5", 0x01, -5, 0, 1, 0, 0, 0x20, 0},
      {"a key -401 in manual", 0x20, 0, -401, 1, 0, 0, 0x00, 0},
      {"-5 outside manual", 0x01, -5, 0, 0, 0, 0, 0x01, 0},
      {"-6 in manual with signal 1A opens window 6", 0x01, -6, 0, 1, 1, 0, 0x40, 0},
      {"a key -406 the same", 0x01, 0, -406, 1, 1, 0, 0x40, 0},
      {"-6 without signal 1A", 0x01, -6, 0, 1, 0, 0, 0x01, 0},
      {"-7 is no window's", 0x01, -7, 0, 0, 0, 0, 0x01, -7},
      {"a key of window 0 takes a pending -3 with it", 0x00, -3, -145, 1, 0, 1, 0x01, 0},
      {"a set written with a fraction is stored whole", 9.5, -1, 0, 0, 0, 0, 0x08, 0},
      {"a negative set reads as every bit", -1.0, -4, 0, 0, 0, 0, 4294967295.0 - 0x7c, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    word(plc::ModoManuale, c.manuale);
    word(plc::SegnaleCnc1A, c.segnale1a);
    word(plc::ModoJogB8, c.jog_b8);
    set("PassoJogDigitato1", 0.0);
    set("FinestreComuni", c.before);
    set("ComandoFinestraComune", c.command);
    if (c.key != 0) h.cnc_key(static_cast<int16_t>(c.key));
    h.scan();
    EXPECT_EQ(field("FinestreComuni"), c.windows);
    EXPECT_EQ(field("ComandoFinestraComune"), c.command_after);
  }
}

TEST_F(Comune, OpeningTheJogValueWindowClearsTheTypedFields) {
  word(plc::ModoManuale, 1);
  word(plc::ModoJogB8, 1);
  set("PassoJogDigitato1", -1.0);  // not a step: the jog step clears the first field
  set("PassoJogDigitato2", -2.0);
  set("ComandoFinestraComune", -3.0);
  h.scan();
  EXPECT_TRUE(on("FinestreComuni.2"));
  EXPECT_EQ(field("PassoJogDigitato2"), 0.0);
  // Closing it keeps what is typed.
  set("PassoJogDigitato1", -1.0);
  set("PassoJogDigitato2", -2.0);
  set("ComandoFinestraComune", -3.0);
  h.scan();
  EXPECT_FALSE(on("FinestreComuni.2"));
  EXPECT_EQ(field("PassoJogDigitato2"), -2.0);
}

TEST_F(Comune, Command201LatchesStatusBit2UntilMinus301OrKey159) {
  set("FinestreComuni", 1.0);
  const struct Step {
    double command;  // -1: window command -1 instead
    int key;
    bool bit2;
    double windows;
  } steps[] = {
      {201, 0, true, 1}, {0, 0, true, 1},  {-201, 0, true, 0}, {-301, 0, false, 0},
      {201, 0, true, 0}, {-1, 0, true, 1}, {0, -159, false, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.command) + " " + std::to_string(s.key));
    if (s.command == -1) set("ComandoFinestraComune", -1.0);
    else set("ComandoComune", s.command);
    if (s.key != 0) h.cnc_key(static_cast<int16_t>(s.key));
    h.scan();
    EXPECT_EQ(on("StatoComune.2"), s.bit2);
    EXPECT_EQ(field("FinestreComuni"), s.windows);
    EXPECT_EQ(field("ComandoComune"), 0.0) << "every command lives one scan";
  }
}

TEST_F(Comune, StatusBitsFollowTheKeyboardsAndModes) {
  struct Case {
    bool gest_cnc_key, selection;
    int manuale;
    bool machine_lamp;
    uint32_t status;  // bits 0, 1, 3, 6, 7, 8
  } cases[] = {
      // The customer hook makes the keyboards and the screens' overrides
      // follow the host's CNC-key service; the task reads them on the next
      // scan.
      {false, false, 0, false, 0x003},
      {false, true, 0, false, 0x180},
      {true, false, 1, false, 0x000},
      {false, false, 1, true, 0x04b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    h.set(plc::AbilitaGestCncKey, c.gest_cnc_key);
    set("SelezioneTastieraHmi", c.selection);
    word(plc::ModoManuale, c.manuale);
    h.set(plc::IngressoMacchinaAccesa, c.machine_lamp);
    h.scans(2);
    EXPECT_EQ(bits("StatoComune") & 0x1cbu, c.status);
  }
}

TEST_F(Comune, Key201IsShownPressedOnlyWhileHeld) {
  set("TastoPremutoComune", 201.0);
  h.scans(2);
  EXPECT_TRUE(h.get(plc::TastoComune201Premuto));
  set("TastoPremutoComune", -201.0);
  h.scan();
  EXPECT_FALSE(h.get(plc::TastoComune201Premuto));
  EXPECT_EQ(field("TastoPremutoComune"), 0.0);
}

// The 27 common soft keys: lamp, enabled and visible bits for the CNC states
// of each row, written on every scan but the init scans.
TEST_F(Comune, SoftKeysShowTheCncState) {
  struct Case {
    const char* what;
    std::vector<std::pair<plc::Word, int>> cnc;
    bool machine_lamp, armed, spindle_in_use;
    uint32_t lamp, enabled, visible;
  } cases[] = {
      {"idle", {}, false, false, false, 0x000200, 0xffff3f, 0x37feff},
      {"manual, jogging plus with selector B8, machine on, shutdown armed, spindle in use",
       {{plc::JogPiuCnc, 1}, {plc::ModoManuale, 1}, {plc::ModoJogB8, 1}},
       true, true, true, 0x312206, 0x7cfff3e, 0x7fffeff},
      {"automatic cycle with signals 52 and 54, repositioning, MDI, homing, mode 56, jogging minus",
       {{plc::ModoAutomatico, 1}, {plc::CicloAttivo, 1}, {plc::SegnaleCnc52, 1}, {kSegnaleCnc54, 1},
        {plc::ModoRiposizionamento, 1}, {plc::ModoCnc56, 1}, {plc::JogMenoCnc, 1}, {plc::ModoJogBE, 1},
        {plc::ModoJogBC, 1}, {kSegnaleCnc1C, 1}, {plc::SegnaleCnc0A, 1}, {plc::ModoMdi, 1},
        {plc::ModoAzzeramento, 1}},
       false, false, false, 0x07d1f9, 0xfffffd, 0x33ffff},
      {"a cycle without signal 52, signal 1E, selector BA with signal 0A",
       {{plc::CicloAttivo, 1}, {kSegnaleCnc1E, 1}, {kModoJogBA, 1}, {plc::SegnaleCnc0A, 1}},
       false, false, false, 0x02a800, 0x1ffff3f, 0x737feff},
      {"signal 52 without a cycle, signal 1A", {{plc::SegnaleCnc52, 1}, {plc::SegnaleCnc1A, 1}},
       false, false, false, 0x020400, 0xffff3f, 0x37feff},
  };
  const plc::Word every_word[] = {plc::JogPiuCnc,   plc::JogMenoCnc,    plc::ModoManuale,    plc::ModoMdi,
                                  plc::ModoAzzeramento, plc::ModoAutomatico, plc::ModoRiposizionamento,
                                  plc::CicloAttivo, plc::SegnaleCnc52,  plc::ModoCnc56,      plc::ModoJogB8,
                                  plc::ModoJogBC,   plc::ModoJogBE,     plc::SegnaleCnc0A,   plc::SegnaleCnc1A,
                                  kSegnaleCnc1C,    kSegnaleCnc1E,      kSegnaleCnc54,       kModoJogBA};
  const char* const sets[] = {"StatoTastiComuni", "AbilitazioneTastiComuni", "VisibilitaTastiComuni"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (plc::Word w : every_word) h.set(w, int16_t{0});
    for (const auto& [w, v] : c.cnc) h.set(w, static_cast<int16_t>(v));
    h.set(plc::IngressoMacchinaAccesa, c.machine_lamp);
    h.set(plc::RichiestaMandrino, c.spindle_in_use);
    set("SpegnimentoPcArmato", c.armed);
    for (const char* s : sets) set(s, -1.0);  // the five bits above the keys are kept
    h.scans(2);  // the customer hook's lamps reach the task on its next scan
    EXPECT_EQ(bits("StatoTastiComuni"), 0xf8000000u | c.lamp);
    EXPECT_EQ(bits("AbilitazioneTastiComuni"), 0xf8000000u | c.enabled);
    EXPECT_EQ(bits("VisibilitaTastiComuni"), 0xf8000000u | c.visible);
  }
  // An init scan writes none of them.
  for (const char* s : sets) set(s, 1024.5);
  ASSERT_EQ(h.bind(), 1);
  h.scan();
  for (const char* s : sets) EXPECT_EQ(field(s), 1024.5) << s;
}

// The PC shutdown: each case is a run of commands, one a scan, with the
// calls of the host service and the armed bit after them.
TEST_F(Comune, TheShutdownIsArmedThenCarriedOutOrDisarmed) {
  struct Case {
    const char* what;
    std::vector<double> commands;
    int16_t answer;
    const char* held;  // a bit held set through the run, or nothing
    int calls;
    bool armed;
  } cases[] = {
      {"-603 alone makes no call", {-603}, 0, nullptr, 0, false},
      {"-602 arms", {-602}, 0, nullptr, 0, true},
      {"-602 then -603 shuts down", {-602, -603, 0}, 0, nullptr, 1, false},
      {"a refused call stays armed and is not repeated", {-602, -603, 0, 0}, -1, nullptr, 1, true},
      {"a refused call needs a new -603", {-602, -603, 0, -603}, -1, nullptr, 2, true},
      {"-604 disarms", {-602, -604, -603}, 0, nullptr, 0, false},
      {"not while the machine is on", {-602, -603}, 0, "TimerDone[TimerMacchinaAccesa]", 0, true},
      {"not while its lamp is on", {-602, -603}, 0, "IngressoMacchinaAccesa", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("SpegnimentoPcArmato", 0);
    h.station.shutdown_result = c.answer;
    h.station.shutdown_requests = 0;
    h.clear_calls();
    if (c.held) h.force(named(c.held), 1);
    h.scans(2);
    for (double command : c.commands) {
      set("ComandoComune", command);
      h.scan();
      EXPECT_EQ(field("ComandoComune"), 0.0);
    }
    EXPECT_EQ(h.station.shutdown_requests, c.calls);
    EXPECT_EQ(h.count("IOPLCShutDown"), static_cast<size_t>(c.calls));
    EXPECT_EQ(on("SpegnimentoPcArmato"), c.armed);
    EXPECT_EQ(bits("VisibilitaTastiComuni") >> 22 & 3u, c.armed ? 3u : 0u) << "its two keys";
    if (c.held) {
      h.release(named(c.held));
      set(c.held, 0);
    }
  }
}

TEST_F(Comune, NothingRunsWhileSuspendedAndALeftShutdownIsNotCarriedOut) {
  set("ComandoComune", -602.0);
  h.scan();
  ASSERT_TRUE(on("SpegnimentoPcArmato"));
  set("LogicaComuneSospesa", 1);
  set("ComandoComune", -603.0);
  set("TastoPremutoComune", -1.0);
  set("ComandoFinestraComune", -1.0);
  set("StatoComune", 0.5);
  h.scans(3);
  EXPECT_EQ(field("ComandoComune"), -603.0);
  EXPECT_EQ(field("TastoPremutoComune"), -1.0);
  EXPECT_EQ(field("ComandoFinestraComune"), -1.0);
  EXPECT_EQ(field("StatoComune"), 0.5);
  EXPECT_EQ(h.count("GetStsCnc"), 1u) << "only on the scan before";
  // On resume the shutdown that waited through the suspension is dropped.
  set("LogicaComuneSospesa", 0);
  h.scan();
  EXPECT_EQ(h.count("IOPLCShutDown"), 0u);
  EXPECT_EQ(field("ComandoComune"), 0.0);
  EXPECT_TRUE(on("SpegnimentoPcArmato"));
  EXPECT_TRUE(on("FinestreComuni.0")) << "the rest acts as usual";
  set("ComandoComune", -603.0);
  h.scan();
  EXPECT_EQ(h.count("IOPLCShutDown"), 1u);
  EXPECT_FALSE(on("SpegnimentoPcArmato"));
}

TEST_F(Comune, OnInitScansOnlyTheLanguageTheStatusBitsAndTheResetsRun) {
  h.scans(10);  // the start-up language read is over
  set("FinestreComuni", 5.0);
  set("PassoJogDigitato1", 1.0);
  set("PassoJogDigitato2", 2.0);
  set("ComandoComune", -602.0);
  set("TastoPremutoComune", -1.0);
  set("StatoComune", 0.0);
  set("SelezioneAsseJog", 4.0);
  ASSERT_EQ(h.bind(), 1);
  h.clear_calls();
  h.scan();
  EXPECT_EQ(field("FinestreComuni"), 0.0);
  EXPECT_EQ(field("PassoJogDigitato1"), 0.0);
  EXPECT_EQ(field("PassoJogDigitato2"), 0.0);
  EXPECT_EQ(field("ComandoComune"), -602.0);
  EXPECT_EQ(field("TastoPremutoComune"), -1.0);
  EXPECT_EQ(field("SelezioneAsseJog"), -1.0) << "no axis chosen at start";
  EXPECT_FALSE(on("SpegnimentoPcArmato"));
  EXPECT_EQ(bits("StatoComune"), 0x003u) << "the keyboard and override bits";
  EXPECT_EQ(field("LinguaCnc"), -1.0);
  EXPECT_EQ(h.count("GetStsCnc"), 0u);
}

}  // namespace
