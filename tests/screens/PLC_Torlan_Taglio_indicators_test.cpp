// The indicators of the machine-line screens that every page shares: the
// cut-database and plasma type-2 keys, the process panels, the adjustment of
// technology 7, the fitted processes, and the tool times with their colours.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <string>

#include "fixture.h"

namespace {

// Each test writes the inputs of the machine-line screens, runs one or more PLC scans and reads
// back the fields the screens published. The Indicatori fixture leaves the start-up scans behind,
// and its bit helper picks single window and key bits out of whole fields. The table-driven tests
// run their cases on one machine without a reset, so a result left by one case must be undone by
// the scan of the next. Inputs that the program itself would overwrite during a scan are forced
// rather than set.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The colours are doubles because the colour fields are read as doubles (the :d suffix) and
// compared exactly.
constexpr double kArancio = 33023.0, kGrigio = 12632256.0;

// Addressed by area and offset, so it is written through h.set and not through the by-name set.
const plc::Bit kVarianteHmi{plc::Area::N_VISPLC, 0x6ce, 1};

struct Indicatori : Plc {
  void SetUp() override {
    Plc::SetUp();
    // Two scans take the machine past its initialisation, so that a test's first scan is an
    // ordinary one.
    h.scans(2);
  }
  // The field is converted to an unsigned integer before the shift, so it must hold a non-negative
  // number; a full 32-bit mask such as 0xffffffff fits.
  bool bit(const std::string& set_name, unsigned n) {
    return ((static_cast<uint64_t>(field(set_name)) >> n) & 1u) != 0;
  }
};

TEST_F(Indicatori, TheProcessPanelOfTheTechnology) {
  struct Case {
    const char* what;
    int16_t technology;
    double type1;
    bool variant, handwheel, service;
    // set 1 bits 11 to 14, set 2 bit 11, set 2 bit 4
    bool p2, p1, oxy, wj, mill, t7;
  } cases[] = {
      {"torch 1 of type 2", 1, 2.0, false, false, false, true, false, false, false, false, false},
      {"torch 1 of type 1", 6, 1.0, false, false, false, false, true, false, false, false, false},
      {"technology 2 follows torch 1's type", 2, 2.0, false, false, false, true, false, false, false, false, false},
      {"oxy-fuel", 3, 1.0, false, false, false, false, false, true, false, false, false},
      {"oxy-fuel in service mode", 3, 1.0, false, false, true, false, false, false, false, false, false},
      {"waterjet", 4, 1.0, false, false, false, false, false, false, true, false, false},
      {"milling ignores the service mode", 5, 1.0, false, false, true, false, false, false, false, true, false},
      {"technology 7 too", 7, 1.0, false, false, true, false, false, false, false, false, true},
      {"the screen variant hides every panel", 5, 1.0, true, false, false, false, false, false, false, false, false},
      {"so does a handwheel in automatic", 1, 2.0, false, true, false, false, false, false, false, false, false},
      {"plasma in service mode", 1, 2.0, false, false, true, false, false, false, false, false, false},
      {"a NaN torch type opens no plasma panel", 1, kNaN, false, false, false, false, false, false, false, false,
       false},
  };
  // The open-window bits are not cleared between cases. A false expectation therefore also proves
  // closing: oxy-fuel opens bit 12, and the service-mode case after it must shut it again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("TecnologiaAttiva", c.technology);
    set("V[980]", c.type1);
    h.set(kVarianteHmi, c.variant);
    set("VolantinoInAutomatico", c.handwheel);
    set("ModoServizio", c.service);
    set("FinestreAbilitate1", 0xffffffff);
    set("FinestreAbilitate2", 0.0);
    h.scan();
    EXPECT_EQ(bit("FinestreAperte1", 11), c.p2);
    EXPECT_EQ(bit("FinestreAperte2", 11), c.p1);
    EXPECT_EQ(bit("FinestreAperte1", 12), c.oxy);
    EXPECT_EQ(bit("FinestreAperte1", 13), c.wj);
    EXPECT_EQ(bit("FinestreAperte1", 14), c.mill);
    EXPECT_EQ(bit("FinestreAperte2", 4), c.t7);
    // These bits start at 1 from 0xffffffff, so the scan has to clear all four whichever panel is
    // open.
    for (unsigned b : {11u, 12u, 13u, 14u}) EXPECT_FALSE(bit("FinestreAbilitate1", b)) << b;
    EXPECT_FALSE(bit("FinestreAbilitate2", 11));
    EXPECT_TRUE(bit("FinestreAbilitate2", 4)) << "the technology-7 panel's enabled bit is written 1";
  }
}

// Enabling and visibility are separate masks, and a hidden key can stay enabled: without the
// console the enabled mask is still 0b1111 while 0b1001 leaves just keys 21 and 24 in view.
TEST_F(Indicatori, TheCutDatabaseAndPlasmaTypeTwoKeysOfBarOne) {
  struct Case {
    const char* what;
    int16_t technology;
    double type1, type2;
    bool console, service, variant;
    unsigned enabled, visible;  // bits 21 to 24 of bar 1, bit 21 first
  } cases[] = {
      {"torch 1, both type 2, console", 1, 2.0, 2.0, true, false, false, 0b1010, 0b1111},
      {"torch 2", 2, 2.0, 2.0, true, false, false, 0b0101, 0b1111},
      {"both torches", 6, 2.0, 2.0, true, false, false, 0b1111, 0b1111},
      {"oxy-fuel: key 22 only", 3, 2.0, 2.0, true, false, false, 0b0010, 0b1111},
      {"no console hides 22 and 23", 6, 2.0, 2.0, false, false, false, 0b1111, 0b1001},
      {"no torch 2 hides 23 and 21", 1, 2.0, 0.0, true, false, false, 0b1010, 0b1010},
      {"type-1 torches: no type-2 keys", 6, 1.0, 1.0, true, false, false, 0b0110, 0b0111},
      {"service mode", 6, 2.0, 2.0, true, true, false, 0b0110, 0b0110},
      {"the screen variant hides the type-2 keys", 6, 2.0, 2.0, true, false, true, 0b1111, 0b0110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("TecnologiaAttiva", c.technology);
    set("V[980]", c.type1);
    set("V[981]", c.type2);
    set("CutDbWithConsole", c.console);
    set("ModoServizio", c.service);
    h.set(kVarianteHmi, c.variant);
    set("StatoTastiBarra1", 0xffffffff);
    h.scan();
    for (unsigned b = 21; b <= 24; ++b) {
      // The lowest mask bit belongs to key 21. For torch 1, 0b1010 has bits 1 and 3 set, which
      // means keys 22 and 24.
      EXPECT_EQ(bit("AbilitazioneTastiBarra1", b), ((c.enabled >> (b - 21)) & 1u) != 0) << b;
      EXPECT_EQ(bit("VisibilitaTastiBarra1", b), ((c.visible >> (b - 21)) & 1u) != 0) << b;
      // The state word was filled with ones before the scan, so a 0 here was written by the
      // screens.
      EXPECT_FALSE(bit("StatoTastiBarra1", b)) << b;
    }
  }
}

TEST_F(Indicatori, TechnologySevenIsHeldBetween50And150ByItsHeldKeys) {
  set("PercentualeTecnologia7", 0.0);
  h.scan();
  EXPECT_EQ(field("PercentualeTecnologia7"), 50.0) << "never set: raised to 50";

  // Key 105 held for 200 scans from a released key: a step at once, then
  // one on each of scans 152 to 200.
  set("TastoPremuto", -1.0);
  h.scan();
  set("TastoPremuto", 105.0);
  std::vector<int> steps;
  double before = field("PercentualeTecnologia7");
  for (int scan = 1; scan <= 200; ++scan) {
    h.scan();
    // Comparing after every scan records when the value moved, not by how much; the size of the
    // step follows from the total checked below.
    if (field("PercentualeTecnologia7") != before) steps.push_back(scan);
    before = field("PercentualeTecnologia7");
  }
  // One immediate step plus 49 on scans 152 to 200 makes 50, which takes the percentage from 50 to
  // 100.
  ASSERT_EQ(steps.size(), 50u);
  EXPECT_EQ(steps.front(), 1);
  EXPECT_EQ(steps[1], 152);
  EXPECT_EQ(steps.back(), 200);
  EXPECT_EQ(field("PercentualeTecnologia7"), 100.0);
  // The key is still held, so each scan would add one more; 50 scans reach the limit and the other
  // 50 push against it.
  for (int i = 0; i < 100; ++i) h.scan();
  EXPECT_EQ(field("PercentualeTecnologia7"), 150.0) << "never above 150";

  // Key 106 lowers it, never below 50.
  set("TastoPremuto", -1.0);
  // A scan with no key separates the two holds, so key 106 acts at once and does not inherit the
  // repeat of key 105.
  h.scan();
  set("TastoPremuto", 106.0);
  h.scan();
  EXPECT_EQ(field("PercentualeTecnologia7"), 149.0);
  // The hold goes on from the scan above, so the wait before repeating is part of these 400 scans;
  // the 99 steps from 149 down to 50 still fit, with scans left to test the lower limit.
  for (int i = 0; i < 400; ++i) h.scan();
  EXPECT_EQ(field("PercentualeTecnologia7"), 50.0);
}

// The value is the percentage of V[1209], capped by V[1213]. 150 % of 10 is 15, cut to 12; a
// percentage of 200 is first held to 150 and gives 15 under a cap of 100. A NaN cap does not
// limit.
TEST_F(Indicatori, TheValueOfTechnologySevenIsCappedAndANaNPercentageStartsFrom50) {
  struct Case {
    double percentage, v1209, v1213, percentage_after, value;
  } cases[] = {
      {150.0, 10.0, 12.0, 150.0, 12.0},
      {100.0, 10.0, 12.0, 100.0, 10.0},
      {200.0, 10.0, 100.0, 150.0, 15.0},
      {kNaN, 10.0, 100.0, 50.0, 5.0},
      {100.0, kNaN, 12.0, 100.0, kNaN},  // published as it comes
      {100.0, 10.0, kNaN, 100.0, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percentage);
    set("PercentualeTecnologia7", c.percentage);
    set("V[1209]", c.v1209);
    set("V[1213]", c.v1213);
    h.scan();
    EXPECT_EQ(field("PercentualeTecnologia7"), c.percentage_after);
    const double v = field("ValoreTecnologia7");
    // NaN never compares equal to itself, so the case expecting NaN needs its own test.
    EXPECT_TRUE(v == c.value || (std::isnan(v) && std::isnan(c.value))) << v;
  }
}

TEST_F(Indicatori, TheFittedProcesses) {
  set("V[983]", 1.0);
  set("V[980]", 2.0);
  set("V[982]", 0.0);
  set("V[1124]", kNaN);
  set("V[981]", 0.5);
  h.scan();
  // The sum is 19, binary 10011: weights 1, 2 and 16 are present, 4 and 8 are not. The field is a
  // mask of processes, not a count.
  EXPECT_EQ(field("ProcessiPresenti"), 1.0 + 2.0 + 16.0);
}

TEST_F(Indicatori, ToolTimesAreShownAsHoursMinutesSecondsWithTheirColours) {
  set("V[983]", 1.0);
  set("V[980]", 0.0);
  set("TempoMacchinaAccesaOre", 65535);
  set("TempoMacchinaAccesaMinuti", 59);
  set("TempoMacchinaAccesaSecondi", 7);
  set("TempoAcquaTesta1Ore", 3);
  set("TempoTorcia1Ore", 9);
  set("DATI_PLC+0x5378:d", -1.0);  // the row of torch 1, not fitted
  set("DATI_PLC+0x53d0:d", -2.0);
  h.scan();
  // Read as a signed 16-bit word, these hours would show as -1.
  EXPECT_EQ(field("DATI_PLC+0x5330:d"), 65535.0) << "unsigned";
  EXPECT_EQ(field("DATI_PLC+0x5338:d"), 59.0);
  EXPECT_EQ(field("DATI_PLC+0x5340:d"), 7.0);
  EXPECT_EQ(field("DATI_PLC+0x5348:d"), 3.0);
  // Neither -1 nor -2 can come from a time or a colour, so finding them again shows that the scan
  // did not write there. The 9 hours set for torch 1 would have appeared otherwise.
  EXPECT_EQ(field("DATI_PLC+0x5378:d"), -1.0) << "a tool not fitted keeps its row";
  EXPECT_EQ(field("DATI_PLC+0x53d0:d"), -2.0) << "and its colour";
  // Head 1 is fitted but not cutting, so its colour is written, as grey.
  EXPECT_EQ(field("DATI_PLC+0x53c0:d"), kGrigio);
}

TEST_F(Indicatori, AColourIsOrangeWhileItsToolWorks) {
  struct Case {
    const char* what;
    int16_t technology;
    const char* output;  // the output that shows the tool at work
    bool moving;
    uint32_t colour;  // its offset
  } cases[] = {
      {"head 1 cutting", 4, "AcquaTesta1", true, 0x53c0},
      {"head 2 cutting", 4, "AcquaTesta2", true, 0x53c8},
      {"torch 1, technology 6", 6, "TorciaOn1", true, 0x53d0},
      {"torch 2, technology 2", 2, "TorciaOn2", true, 0x53d8},
      {"oxy-fuel", 3, nullptr, true, 0x53e0},
  };
  // Every tool is fitted first, because the colour of an unfitted one is left as it was.
  for (const char* v : {"V[980]", "V[981]", "V[982]", "V[983]", "V[1124]"}) set(v, 1.0);
  machine_on(true);
  cnc_moving(true);
  for (const char* f : {"ConsensoTorcia1", "ConsensoTorcia2"}) h.force(named(f), 1);  // no torch holds the CNC
  h.scans(3);
  h.function_a(50);  // the cut on, in cycle
  h.scan();
  // The colours depend on the cut being on and the CNC moving, so the test stops here if the
  // set-up did not reach that state.
  ASSERT_EQ(field("TaglioOn"), 1);
  ASSERT_EQ(field("CncFermo"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("TecnologiaAttiva", c.technology);
    // The force holds the output at 1 through the scan, where its own task could otherwise rewrite
    // it.
    if (c.output) h.force(named(c.output), 1);  // written by its task after the screens
    h.scan();
    char colour[32];
    std::snprintf(colour, sizeof colour, "DATI_PLC+0x%x:d", c.colour);
    EXPECT_EQ(field(colour), kArancio);
    if (c.output) {
      // The force has to go before the 0 is set, so that the output is really at rest when the
      // next scan picks the colour.
      h.release(named(c.output));
      set(c.output, 0);
      h.scan();
      EXPECT_EQ(field(colour), kGrigio) << "at rest";
    }
  }
  // Technology 3 is still active from the last case, which has no output of its own, so its colour
  // must turn grey from the CNC stopping alone.
  cnc_moving(false);
  h.scan();
  h.scan();
  EXPECT_EQ(field("DATI_PLC+0x53e0:d"), kGrigio) << "the CNC standing";
}

TEST_F(Indicatori, TheMachineOnColourFollowsItsInput) {
  h.force(named("IngressoMacchinaAccesa"), 1);
  h.scan();
  EXPECT_EQ(field("DATI_PLC+0x53e8:d"), kArancio);
  // The second half starts from orange, so grey here shows the colour being written back and not
  // merely left at a default.
  h.force(named("IngressoMacchinaAccesa"), 0);
  h.scan();
  EXPECT_EQ(field("DATI_PLC+0x53e8:d"), kGrigio);
}

}  // namespace
