// The manual keys, the CNC routine menu and its windows, the single height
// sensing and the manual cut that the machine-line screens hand to the MDI
// command sequence.
#include <cstdint>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

// In manual with the machine on and the axes homed, the CNC playing MDI
// lines.
struct Routine : Plc {
  // The axis flags are set only after machine_on() and its scans, and three more scans let the
  // program form AssiAzzerati from them. The closing ASSERT is fatal in SetUp, so a test body does
  // not run from a wrong starting state.
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
    machine_on(true);
    for (const char* a : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"}) set(a, 1);
    set("ModoManuale", 1);
    h.cnc.on = true;
    h.scans(3);
    ASSERT_EQ(field("AssiAzzerati"), 1);
  }
  // A window code for one scan.
  void code(double c) {
    set("ComandoHmi", c);
    // Exactly one scan follows the write, so whatever a test checks after code() is the state at
    // the end of the scan that handled the code.
    h.scan();
  }
  // One bit per routine window. Comparing the whole value with a single power of two therefore
  // also proves that no other routine window is open.
  double windows() { return field("FinestreComandoCnc"); }
  // The set is held as a floating-point value, so it is converted to an integer before bit n can
  // be shifted down.
  bool open(unsigned n) { return ((static_cast<uint64_t>(field("FinestreAperte1")) >> n) & 1u) != 0; }
  // Scans until the MDI sequence has handed its line to the CNC, or a limit.
  std::string line_sent(int scans = 20) {
    // A line already in the list is returned without a scan, and the front is the oldest one. A
    // test with several cases must clear the list between them. An empty string means nothing was
    // sent within the limit.
    for (int i = 0; i < scans && h.cnc.lines.empty(); ++i) h.scan();
    return h.cnc.lines.empty() ? std::string() : h.cnc.lines.front();
  }
};

TEST_F(Routine, TheMenuOpensWithTheAxesHomedAndClosesOutOfManual) {
  h.cnc_key(-145);
  h.scan();
  EXPECT_EQ(field("MenuRoutineCnc"), 1) << "the CNC key -145";
  EXPECT_TRUE(open(2));
  code(-201.0);
  EXPECT_EQ(windows(), 1.0);
  code(-104.0);
  EXPECT_EQ(field("MenuRoutineCnc"), 0);
  EXPECT_EQ(windows(), 0.0) << "-104 closes the menu and every routine window";

  code(-101.0);
  code(-202.0);
  // Window 4 has to be open here, or the zero expected after leaving manual would prove nothing.
  ASSERT_EQ(windows(), 2.0);
  set("ModoManuale", 0);
  h.scan();
  EXPECT_EQ(field("MenuRoutineCnc"), 0);
  EXPECT_EQ(windows(), 0.0) << "leaving manual closes all";
  EXPECT_FALSE(open(1));
  code(-101.0);
  EXPECT_EQ(field("MenuRoutineCnc"), 0) << "opened and closed in one scan";

  set("ModoManuale", 1);
  set("AsseAzzerato1", 0);
  // Manual is back on, so the missing axis is the only reason left for refusing the menu.
  h.scan();
  code(-101.0);
  EXPECT_EQ(field("MenuRoutineCnc"), 0) << "not with an axis not homed";
}

TEST_F(Routine, TheButtonsOfTheMenu) {
  // Seven codes open a window and keep the menu. -205 and -209 raise their request and close the
  // menu, while -206 raises its request and leaves the menu open.
  struct Case {
    double code, windows;
    bool menu;
    const char* request;  // a request bit it raises, or none
  } cases[] = {
      {-201.0, 1.0, true, nullptr},  {-202.0, 2.0, true, nullptr},   {-203.0, 4.0, true, nullptr},
      {-204.0, 8.0, true, nullptr},  {-207.0, 16.0, true, nullptr},  {-208.0, 32.0, true, nullptr},
      {-102.0, 64.0, true, nullptr}, {-205.0, 0.0, false, "RichiestaRoutineA5"},
      {-209.0, 0.0, false, "RichiestaRoutineB12"}, {-206.0, 0.0, true, "RichiestaRoutineA6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    cnc_reset();  // the request bits of the case before go
    set("ModoManuale", 1);
    // The menu is opened first and the window set is then zeroed, so the value read afterwards
    // comes from the code under test alone.
    code(-101.0);
    set("FinestreComandoCnc", 0);
    code(c.code);
    EXPECT_EQ(windows(), c.windows);
    EXPECT_EQ(field("MenuRoutineCnc"), c.menu);
    if (c.request) {
      EXPECT_EQ(field(c.request), 1);
    }
  }
}

TEST_F(Routine, OpeningARoutineWindowClosesTheOtherAndWritesItsPresets) {
  // The nines are markers: a zero later shows that opening a window wrote the preset, and a nine
  // still in place shows that it did not. V[887] stays 9.0 after -201 and becomes 0.0 only with
  // -202.
  for (const char* v : {"V[919]", "V[920]", "V[886]", "V[887]", "V[888]", "V[889]"}) set(v, 9.0);
  set("V[5103]", 1.5);
  set("V[5104]", 2.5);
  set("V[918]", 3.5);
  code(-201.0);
  EXPECT_EQ(windows(), 1.0);
  EXPECT_EQ(field("V[919]"), 0.0);
  EXPECT_EQ(field("V[920]"), 0.0);
  EXPECT_EQ(field("V[886]"), 0.0);
  EXPECT_EQ(field("V[5107]"), 1.5);
  EXPECT_EQ(field("V[5108]"), 2.5);
  EXPECT_EQ(field("V[887]"), 9.0);
  code(-202.0);
  EXPECT_EQ(windows(), 2.0) << "window 3 closes, window 4 opens in the same scan";
  EXPECT_EQ(field("V[887]"), 0.0);
  EXPECT_EQ(field("V[888]"), 0.0);
  EXPECT_EQ(field("V[889]"), 0.0);
  // The expected value is read back from V[918], since the program may have replaced the 3.5 set
  // above.
  EXPECT_EQ(field("V[5109]"), field("V[918]")) << "as the part-program task publishes it";
  EXPECT_TRUE(open(5));
  EXPECT_FALSE(open(4));
}

TEST_F(Routine, TheButtonsOfTheRoutineWindows) {
  // Of these buttons only -301 closes the menu along with its window. The last row checks that
  // codes are matched exactly: -901.5 rounded to -902 would close the window, but the set stays at
  // 16.0.
  struct Case {
    double open, code, windows_after;
    const char* request;
    bool menu_after;
  } cases[] = {
      {-201.0, -301.0, 0.0, nullptr, false},
      {-201.0, -302.0, 0.0, "RichiestaRoutineA0", true},
      {-201.0, -303.0, 0.0, "RichiestaRoutineB4", true},
      {-202.0, -401.0, 0.0, nullptr, true},
      {-202.0, -402.0, 0.0, "RichiestaRoutineA9", true},
      {-203.0, -701.0, 0.0, nullptr, true},
      {-203.0, -702.0, 0.0, "RichiestaRoutineA1", true},
      {-208.0, -2102.0, 0.0, nullptr, true},
      {-204.0, -801.0, 0.0, nullptr, true},
      {-204.0, -802.0, 0.0, "RichiestaRoutineA4", true},
      {-207.0, -902.0, 0.0, nullptr, true},
      {-207.0, -901.5, 16.0, nullptr, true},  // no such code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    cnc_reset();
    set("ModoManuale", 1);
    // Without the menu open beforehand, menu_after could not tell a button that keeps it from one
    // that closes it.
    code(-101.0);
    code(c.open);
    code(c.code);
    EXPECT_EQ(windows(), c.windows_after);
    EXPECT_EQ(field("MenuRoutineCnc"), c.menu_after);
    if (c.request) {
      EXPECT_EQ(field(c.request), 1);
    }
  }
}

TEST_F(Routine, WindowFoursChoicesAndItsRequestThatNeedsTheMachineReady) {
  struct Case {
    double code, choice;
  } cases[] = {{-402.0, 1.0}, {-403.0, 2.0}, {-404.0, 3.0}};
  // The three choices share one request, A9, and differ only in the number left in V[5005], for
  // example 2.0 for -403. Each one also closes the window.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    set("V[5005]", 0.0);
    code(-202.0);
    code(c.code);
    EXPECT_EQ(field("V[5005]"), c.choice);
    EXPECT_EQ(field("RichiestaRoutineA9"), 1);
    EXPECT_EQ(windows(), 0.0);
  }
  // Request A9 is pending: the machine is not ready.
  ASSERT_EQ(field("MacchinaPronta"), 0);
  code(-202.0);
  code(-405.0);
  EXPECT_EQ(field("RichiestaRoutineB7"), 0) << "not without the machine ready";
  EXPECT_EQ(windows(), 2.0) << "the window stays open";
  // The reset drops the pending A9, and after one scan in manual the machine is ready again. The
  // same -405 now raises B7 and, unlike the three choices, leaves the window open.
  cnc_reset();
  set("ModoManuale", 1);
  h.scan();
  ASSERT_EQ(field("MacchinaPronta"), 1);
  code(-202.0);
  code(-405.0);
  EXPECT_EQ(field("RichiestaRoutineB7"), 1);
  EXPECT_EQ(windows(), 2.0);
}

TEST_F(Routine, TheManualCutIsHandedToTheMdiSequenceAndItsWindowClosedInOneScan) {
  code(-102.0);
  ASSERT_TRUE(open(3));
  code(-602.0);
  EXPECT_FALSE(open(3));
  // The step is read before line_sent(), which runs further scans, so this shows that the start
  // falls in the same scan as the closing.
  EXPECT_NE(field("PassoComandoMdi"), 0) << "started";
  EXPECT_EQ(line_sent(), "L<MAN_CUT>");
}

TEST_F(Routine, WithTheMdiSequenceBusyTheManualCutIsLostAndItsWindowStaysOpen) {
  code(-102.0);
  // Any step other than 0 means busy. Forcing it holds the sequence there through the scan that
  // handles -602.
  h.force(named("PassoComandoMdi"), 40);
  code(-602.0);
  EXPECT_TRUE(open(3));
  h.release(named("PassoComandoMdi"));
  EXPECT_TRUE(h.cnc.lines.empty());
}

// A fault of the window as given: -602 handed the manual cut over with its
// window closed, also in automatic (the close rule runs first). It acts now
// only while the window is open.
TEST_F(Routine, TheManualCutActsOnlyWhileItsWindowIsOpen) {
  code(-602.0);
  EXPECT_EQ(field("PassoComandoMdi"), 0) << "no window open";
  code(-102.0);
  set("ModoManuale", 0);
  set("ModoAutomatico", 1);
  // The window was open until this scan. Leaving manual closes it before -602 is looked at, so the
  // code finds no open window.
  code(-602.0);
  EXPECT_FALSE(open(3)) << "closed out of manual";
  EXPECT_EQ(field("PassoComandoMdi"), 0) << "and nothing handed over in automatic";
  // Ten more scans show that the start was not merely delayed.
  EXPECT_TRUE(line_sent(10).empty());
}

// The single height sensing: a fault of the window as given is that -3900
// started it in any mode and with sensors not calibrated. It starts now only
// where its key (bar 4 bit 18) is enabled, and in manual mode.
TEST_F(Routine, TheSingleHeightSensingStartsOnlyWhereItsKeyIsEnabledInManual) {
  // Only the first case starts. Each of the others changes a single condition from it, so a
  // failing case points to the condition that is not respected.
  struct Case {
    const char* what;
    int16_t technology;
    bool axis4, axis11, uncalibrated, manual, starts;
  } cases[] = {
      {"waterjet, both Z axes homed, calibrated, manual", 4, true, true, false, true, true},
      {"plasma", 1, true, true, false, true, false},
      {"axis 4 not homed", 4, false, true, false, true, false},
      {"axis 11 not homed", 4, true, false, false, true, false},
      {"a sensor not calibrated", 4, true, true, true, true, false},
      {"automatic", 4, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.cnc.lines.clear();
    h.force(named("TecnologiaAttiva"), c.technology);
    h.force(named("AsseAzzerato4"), c.axis4);
    h.force(named("AsseAzzerato11"), c.axis11);
    h.force(named("SensoreNonCalibrato1"), c.uncalibrated);
    h.force(named("ModoManuale"), c.manual);
    h.force(named("AssiAzzerati"), 1);
    // This scan works out the key enables from the forced values before the code arrives.
    h.scan();
    // The enable bit does not depend on manual mode. In the automatic case starts and manual are
    // both false, so the key is expected enabled although the start is refused; for plasma the
    // expected bit is 0.
    EXPECT_EQ(((static_cast<uint64_t>(field("AbilitazioneTastiBarra4")) >> 18) & 1u) != 0,
              c.starts || !c.manual);
    code(-3900.0);
    EXPECT_EQ(field("PassoComandoMdi") != 0, c.starts);
    if (c.starts) {
      EXPECT_EQ(line_sent(), "M61");
    }
    for (const char* f : {"TecnologiaAttiva", "AsseAzzerato4", "AsseAzzerato11", "SensoreNonCalibrato1",
                          "ModoManuale", "AssiAzzerati"})
      h.release(named(f));
    cnc_reset();
  }
}

TEST_F(Routine, TheSingleHeightSensingWaitsForTheSequenceToBeIdle) {
  for (const char* f : {"AsseAzzerato4", "AsseAzzerato11"}) h.force(named(f), 1);
  h.force(named("TecnologiaAttiva"), 4);
  h.force(named("PassoComandoMdi"), 40);
  code(-3900.0);
  h.release(named("PassoComandoMdi"));
  set("PassoComandoMdi", 0);
  // A scan with the sequence idle again would reveal a start that had been remembered. Only
  // sending the code a second time starts it.
  h.scan();
  EXPECT_TRUE(h.cnc.lines.empty()) << "a start refused while busy is lost";
  code(-3900.0);
  EXPECT_EQ(line_sent(), "M61");
}

TEST_F(Routine, TheWindowBitsOfSetOneFollowTheRoutineWindows) {
  struct Case {
    // The bit in set 1 does not follow from the one in FinestreComandoCnc: -208 gives 32.0 there,
    // which is bit 5, but bit 25 here.
    double code;
    unsigned bit;
  } cases[] = {{-201.0, 4}, {-202.0, 5}, {-203.0, 6}, {-204.0, 7}, {-207.0, 8}, {-208.0, 25}, {-102.0, 3}};
  code(-101.0);
  EXPECT_TRUE(open(2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    code(c.code);
    // All seven bits are checked for each code, so the window opened by the case before must have
    // gone out as well.
    for (unsigned b : {3u, 4u, 5u, 6u, 7u, 8u, 25u}) EXPECT_EQ(open(b), b == c.bit) << b;
  }
  set("ModoCalibrazioneSensore", 1);
  h.scan();
  EXPECT_TRUE(open(17));
  EXPECT_EQ(((static_cast<uint64_t>(field("FinestreAbilitate1")) >> 17) & 1u), 1u);
}

TEST_F(Routine, TheKeysOfTheRoutineWindowsShowWhatIsOpenAndPending) {
  code(-203.0);
  // The lamps are read one scan after the one that handled the code.
  h.scan();
  auto bar1 = [&](unsigned n) { return ((static_cast<uint64_t>(field("StatoTastiBarra1")) >> n) & 1u) != 0; };
  EXPECT_TRUE(bar1(8)) << "window 7 open";
  EXPECT_TRUE(bar1(0)) << "manual";
  code(-205.0);
  h.scan();
  EXPECT_TRUE(bar1(10)) << "request A5 pending";
  set("AsseAzzerato2", 0);
  // Two scans are allowed for the lost axis to reach the key enables.
  h.scan();
  h.scan();
  EXPECT_EQ(((static_cast<uint64_t>(field("AbilitazioneTastiBarra1")) >> 2) & 1u), 0u) << "not homed";
}

}  // namespace
