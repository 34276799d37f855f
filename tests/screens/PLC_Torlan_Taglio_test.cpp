// The frame of the pages and windows of the machine-line screens: the init
// scans, the choice of the page, the page dispatch and what follows it on
// every scan.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "internal.h"
#include "screens/screens.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// NaN is unequal to itself, so the plain comparison would fail on a page of NaN that was kept
// correctly. 0.0 and -0.0 count as the same here.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

const plc::Bit kVarianteHmi{plc::Area::N_VISPLC, 0x6ce, 1};
// Windows 22, 23 and 27, enabled on every scan after the page.
constexpr double kParametri = 67108864.0 + 134217728.0 + 1073741824.0;

// The windows of set 1 that the sections after the page enable on every
// scan: 15 (bit 9), 13, 14, 16, 17, 18 (bits 18 to 22), 20 (bit 24), the
// milling window (bit 28), the ignition window (bit 29) and window 28 (bit
// 31).
constexpr double kSempreAbilitate1 = (1u << 9) | (1u << 18) | (1u << 19) | (1u << 20) | (1u << 21) | (1u << 22) |
                                     (1u << 24) | (1u << 28) | (1u << 29) | (1u << 31);

// Past the init scans.
struct Taglio : Plc {
  // The base set-up comes first because the two scans need the host it prepares. They use up the
  // init scans, so a test that wants to see those has to bind again.
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
  }
};

TEST_F(Taglio, InitScansResetThePagesAndWindowsAndEndTheCall) {
  const char* const reset[] = {"FinestreAperte1", "ComandoPagina",      "PaginaHmi",       "ComandoHmi",
                               "FinestreAperte3", "FinestreAbilitate3", "FinestreAperte2", "FinestreAbilitate2"};
  const double expected[] = {1024.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (const char* f : reset) set(f, -7.5);
  set("FinestreAbilitate1", 3.5);
  set("SchermateLineaAttive", 0);
  ASSERT_EQ(h.bind(), 1);
  h.scan();  // an init scan
  for (size_t i = 0; i < std::size(reset); ++i) EXPECT_EQ(field(reset[i]), expected[i]) << reset[i];
  EXPECT_EQ(field("FinestreAbilitate1"), 3.5) << "nothing after the resets runs";
  EXPECT_EQ(field("SchermateLineaAttive"), 0);
  h.scan();  // the second init scan
  h.scan();
  EXPECT_EQ(field("SchermateLineaAttive"), 1);
  // The main panel enabled; windows 10 and 11 (the service and the gantry
  // window), windows 22, 23 and 27 (the parameter windows and the pump
  // window), window 19 (the height maps) and the set-up, retrace, carriage,
  // milling, ignition and bevel windows are enabled on every scan by their
  // own sections.
  EXPECT_EQ(field("FinestreAbilitate1"), 1024.0 + 3.0 + 32768.0 + 65536.0 + 8388608.0 + kParametri + kSempreAbilitate1)
      << "the main panel enabled, the fraction gone";
}

// Each case shows a page with a technology, then writes the page, the
// CNC's mode, the start key and the technology for one scan; a technology
// other than the one before is a change of technology on that scan.
TEST_F(Taglio, ChoosesThePage) {
  // closed goes to SchermateChiuse, start presses the key, and before is the technology the CNC
  // had until this scan. For a start, technologies 3, 4, 5 and 7 lead to page 2^(n-1), for example
  // 4 to 8.0, while 1, 2 and 6 share page 2.0. The later rows leave the mode and the cycle off, so
  // that the change of technology alone can move the page.
  struct Case {
    const char* what;
    double page;
    bool closed, automatic, cycle, start;
    int16_t before, technology;
    double expected;
  } cases[] = {
      {"0.0 comes back as the home page", 0.0, false, false, false, false, 1, 1, 1.0},
      {"so does -0.0", -0.0, false, false, false, false, 1, 1, 1.0},
      {"not after the home page's exit", 0.0, true, false, false, false, 1, 1, 0.0},
      {"a start in automatic brings the process page, also from 0.0", 0.0, true, true, true, true, 3, 3, 4.0},
      {"technology 1", 1.0, false, true, true, true, 1, 1, 2.0},
      {"technology 2", 128.0, false, true, true, true, 2, 2, 2.0},
      {"technology 3", 1.0, false, true, true, true, 3, 3, 4.0},
      {"technology 4", 1.0, false, true, true, true, 4, 4, 8.0},
      {"technology 5", 1.0, false, true, true, true, 5, 5, 16.0},
      {"technology 6", 32.0, false, true, true, true, 6, 6, 2.0},
      {"technology 7", 1.0, false, true, true, true, 7, 7, 64.0},
      {"technology 0 has no page", 1.0, false, true, true, true, 0, 0, 1.0},
      {"nor has technology 8", 512.0, false, true, true, true, 8, 8, 512.0},
      {"the start key outside automatic", 1.0, false, false, true, true, 3, 3, 1.0},
      {"automatic without a cycle", 1.0, false, true, false, true, 3, 3, 1.0},
      {"a cycle without the start key", 1.0, false, true, true, false, 3, 3, 1.0},
      {"a new technology moves between process pages", 2.0, false, false, false, false, 1, 3, 4.0},
      {"from the waterjet page too", 8.0, false, false, false, false, 4, 7, 64.0},
      {"the same technology does not", 2.0, false, false, false, false, 3, 3, 2.0},
      {"nor moves a new one away from the home page", 1.0, false, false, false, false, 1, 3, 1.0},
      {"nor from the torch-selection page", 32.0, false, false, false, false, 1, 3, 32.0},
      {"nor from a service page", 128.0, false, false, false, false, 1, 3, 128.0},
      {"nor from a page that is not exactly a process page", 2.5, false, false, false, false, 1, 3, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("PaginaHmi", 1.0);
    set("SchermateChiuse", 0);
    h.set(plc::ModoAutomatico, int16_t{0});
    h.set(plc::TecnologiaAttiva, c.before);
    h.scans(2);
    set("PaginaHmi", c.page);
    set("SchermateChiuse", c.closed);
    h.set(plc::ModoAutomatico, int16_t{c.automatic});
    h.set(plc::CicloAttivo, int16_t{c.cycle});
    h.set(plc::TecnologiaAttiva, c.technology);
    if (c.start) h.cnc_key(0xb2);  // the start key of the CNC keyboard
    // One scan is enough for the page to be chosen, and a second would no longer see the
    // technology as new.
    h.scan();
    EXPECT_EQ(field("PaginaHmi"), c.expected);
    EXPECT_EQ(field("SchermateChiuse"), c.closed) << "never cleared here";
  }
}

TEST_F(Taglio, AnyPageValueRunsTheCommonPartAndClearsThePageCode) {
  // 3.0 is the sum of two page values, and 4294967297.0 is 2^32 + 1, whose low 32 bits alone would
  // read as the home page. NaN, the infinities and 1e300 have no 32-bit integer value at all. None
  // of them may stop the rest of the scan.
  for (double page : {1.0, 3.0, -2.0, 512.0, 4294967297.0, kNaN, kInf, -kInf, 1e300}) {
    SCOPED_TRACE(page);
    set("PaginaHmi", page);
    set("ComandoPagina", -101.0);
    set("SchermateLineaAttive", 0);
    h.scan();
    EXPECT_TRUE(same(field("PaginaHmi"), page)) << "kept as the screen wrote it";
    EXPECT_EQ(field("ComandoPagina"), 0.0);
    EXPECT_EQ(field("SchermateLineaAttive"), 1);
  }
}

TEST_F(Taglio, TheMainPanelIsShownWithoutTheScreenVariantAndEnabledWithoutCommonWindows) {
  struct Case {
    bool variant;
    double common, open_before, open_after, enabled_after;
  } cases[] = {
      {false, 0.0, 0.0, 1024.0, 1024.0},
      {true, 0.0, 1024.0, 0.0, 1024.0},
      {false, 1.0, 1025.0, 1025.0, 0.0},
      {false, 0.0, 1024.5, 1024.0, 1024.0},
      // From -1.0 the sections after the page rewrite their own bits of the
      // set (manual mode, the routine windows, the panels, the calibration
      // window; the gantry window, bit 16, closes outside homing mode; window
      // 16 never open, window 18 following the handwheel, the ignition window
      // off page 32): each is clear here.
      {false, 0.0, -1.0, 4261250561.0 - 65536.0 - (1u << 20) - (1u << 22) - (1u << 29), 1024.0},
      {true, 0.0, -1.0, 4261249537.0 - 65536.0 - (1u << 20) - (1u << 22) - (1u << 29), 1024.0},
      {false, 0.5, kNaN, 1024.0, 1024.0},  // the common logic stores its set whole first
  };
  // Windows 10 and 11 (the service and the gantry window) are enabled on
  // every scan by their own sections.
  constexpr double kFinestre10e11 = 32768.0 + 65536.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.variant) + " " + std::to_string(c.common) + " " + std::to_string(c.open_before));
    h.set(kVarianteHmi, c.variant);
    set("FinestreComuni", c.common);
    set("FinestreAperte1", c.open_before);
    set("FinestreAbilitate1", 0.0);
    h.scan();
    EXPECT_EQ(field("FinestreAperte1"), c.open_after);
    EXPECT_EQ(field("FinestreAbilitate1"), c.enabled_after + kFinestre10e11 + 8388608.0 + kParametri + kSempreAbilitate1);
    EXPECT_EQ(field("FinestreAperte1.10"), c.variant ? 0 : 1);
  }
}

// The choice of the page alone: a code that the screen wrote for the page it
// showed is not carried to a page forced in its place.
struct SceltaPagina : Internal {
  // Writes the page and its code straight into the shared structure by offset; the overload
  // without arguments reads the page back.
  void page(double p, double code) {
    h.set(plc::Double{plc::Area::DATI_PLC, 0x4850}, p);
    h.set(plc::Double{plc::Area::DATI_PLC, 0x4840}, code);
  }
  double page() { return h.get(plc::Double{plc::Area::DATI_PLC, 0x4850}); }
  double code() { return h.get(plc::Double{plc::Area::DATI_PLC, 0x4840}); }
};

// The code goes to 0.0 just when a forcing changes the page. Technology 6 on page 2.0 is forced to
// 2.0 again, so its code stays, and turning 0.0 into the home page does not count as a forcing.
TEST_F(SceltaPagina, AForcedPageDropsTheCodeOfThePageThatWasShown) {
  struct Case {
    const char* what;
    double page;
    bool start, changed;
    int16_t technology;
    double page_after, code_after;
  } cases[] = {
      {"a start forces the plasma page over the home page", 1.0, true, false, 1, 2.0, 0.0},
      {"a new technology moves to the oxy-fuel page", 2.0, false, true, 3, 4.0, 0.0},
      {"a forcing to the page shown keeps the code", 2.0, true, false, 6, 2.0, -101.0},
      {"no forcing keeps the code", 1.0, false, false, 3, 1.0, -101.0},
      {"a technology without a page keeps the code", 1.0, true, false, 0, 1.0, -101.0},
      {"the home page for 0.0 keeps the code", 0.0, false, false, 3, 1.0, -101.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page(c.page, -101.0);
    // Automatic and the cycle are on in every case, so the start key and the change flag alone
    // decide whether a forcing happens.
    h.set(plc::ModoAutomatico, int16_t{1});
    h.set(plc::CicloAttivo, int16_t{1});
    h.set(plc::TastoStart, c.start);
    h.set(plc::TecnologiaCambiata, c.changed);
    h.set(plc::TecnologiaAttiva, c.technology);
    // Called directly because a whole scan clears the page code in the end whatever the choice
    // did, which would hide the difference tested here. That is also why the start and change
    // flags are set by hand above.
    plc::scelta_pagina();
    EXPECT_EQ(page(), c.page_after);
    EXPECT_EQ(code(), c.code_after);
  }
}


// The home page, its parameter windows and the technology window, driven as
// the screen drives them: codes, boxes and edit fields written between
// scans.
struct Schermate : Taglio {
  uint32_t bits(const std::string& set_name) { return static_cast<uint32_t>(field(set_name)); }
  // One code of the page shown, for one scan.
  void page_code(double c) {
    set("ComandoPagina", c);
    h.scan();
  }
  // One code of a window, for one scan.
  void window_code(double c) {
    set("ComandoHmi", c);
    h.scan();
  }
};

TEST_F(Schermate, HomeKeysFollowTheConsoleTheTechnologyAndTheMachine) {
  struct Case {
    const char* what;
    bool console, link;
    int16_t technology;
    uint16_t process_type;
    double carriages, v5004;
    uint32_t lamps, enabled, visible;  // of the 8 keys
  } cases[] = {
      {"no console: key 1 dark, hidden; one carriage", false, false, 1, 0x0001, 1.0, 0.0, 0x00, 0xb7, 0xfd},
      {"the link on shows its lamp, the console the key", true, true, 1, 0x0000, 1.0, 0.0, 0x02, 0xb5, 0xff},
      {"plasma data for torch 2", true, false, 2, 0x0008, 1.0, 0.0, 0x00, 0xb7, 0xff},
      {"and for both torches", true, false, 6, 0x0100 | 0x0001, 1.0, 0.0, 0x00, 0xb7, 0xff},
      {"only the high byte: no plasma data", true, false, 1, 0xff00, 1.0, 0.0, 0x00, 0xb5, 0xff},
      {"oxy-fuel with its data", true, false, 3, 0x4000, 1.0, 0.0, 0x00, 0xb7, 0xff},
      {"oxy-fuel with waterjet data only", true, false, 3, 0x8000, 1.0, 0.0, 0x00, 0xb5, 0xff},
      {"waterjet with its data", true, false, 4, 0x8000, 1.0, 0.0, 0x00, 0xb7, 0xff},
      {"milling has no data", true, false, 5, 0xffff, 1.0, 0.0, 0x00, 0xb5, 0xff},
      {"two carriages, V[5004] exactly 1", false, false, 0, 0x0000, 2.0, 1.0, 0x00, 0xfd, 0xfd},
      {"1.5 carriages, V[5004] 1.5", false, false, 0, 0x0000, 1.5, 1.5, 0x00, 0xbd, 0xfd},
      {"carriages no number", false, false, 0, 0x0000, kNaN, kNaN, 0x00, 0xb5, 0xfd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("CutDbWithConsole", c.console);
    set("DATI_PLC+0x16aa0.0", c.link);
    h.set(plc::TecnologiaAttiva, c.technology);
    h.set(plc::CutDbProcessType, c.process_type);
    h.vars.user_words[51] = static_cast<int16_t>(c.process_type);  // as the console delivers it
    set("NumeroCarrelli", c.carriages);
    set("V[5004]", c.v5004);
    for (const char* s : {"StatoTastiPagina", "AbilitazioneTastiPagina", "VisibilitaTastiPagina"})
      set(s, 0xff00ff00u);  // the other bits are not the page's
    set("PaginaHmi", 1.0);
    h.scan();
    EXPECT_EQ(bits("StatoTastiPagina"), 0xff00ff00u | c.lamps);
    EXPECT_EQ(bits("AbilitazioneTastiPagina"), 0xff00ff00u | c.enabled);
    EXPECT_EQ(bits("VisibilitaTastiPagina"), 0xff00ff00u | c.visible);
  }
}

TEST_F(Schermate, HomeCodesAreActedOnOnceOnTheHomePageOnly) {
  struct Case {
    double code;
    int16_t technology;
    double page;  // expected
    bool carriages_window, link, closed;
  } cases[] = {
      {-102, 1, 1.0, false, true, false},    // whether or not its key is enabled or visible
      {-103, 1, 2.0, false, false, false},   {-103, 2, 2.0, false, false, false},
      {-103, 6, 2.0, false, false, false},   {-103, 3, 4.0, false, false, false},
      {-103, 4, 8.0, false, false, false},   {-103, 5, 16.0, false, false, false},
      {-103, 7, 64.0, false, false, false},  {-103, 0, 1.0, false, false, false},
      {-103, 8, 1.0, false, false, false},   {-104, 1, 1.0, true, false, false},
      {-105, 1, 128.0, false, false, false}, {-1001, 1, 512.0, false, false, false},
      {-1000, 1, 0.0, false, false, true},   {-102.9, 1, 1.0, false, true, false},  // truncated
      {-107, 1, 1.0, false, false, false},   {-108, 1, 1.0, false, false, false},
      {101, 1, 1.0, false, false, false},    {kNaN, 1, 1.0, false, false, false},
      {-1e300, 1, 1.0, false, false, false}, {kInf, 1, 1.0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " technology " + std::to_string(c.technology));
    set("PaginaHmi", 1.0);
    set("SchermateChiuse", 0);
    set("FinestreAperte1", 1024.0);
    set("DATI_PLC+0x16aa0.0", 0);
    h.set(plc::TecnologiaAttiva, c.technology);
    h.scans(2);  // the technology change has passed
    page_code(c.code);
    EXPECT_EQ(field("PaginaHmi"), c.page);
    EXPECT_EQ(field("FinestreAperte1.24"), c.carriages_window);
    EXPECT_EQ(field("DATI_PLC+0x16aa0.0"), c.link);
    EXPECT_EQ(field("SchermateChiuse"), c.closed);
    EXPECT_EQ(field("ComandoPagina"), 0.0);
  }
  // On another page the home page's codes do nothing.
  set("PaginaHmi", 4.0);
  set("DATI_PLC+0x16aa0.0", 0);
  page_code(-102);
  page_code(-105);
  EXPECT_EQ(field("DATI_PLC+0x16aa0.0"), 0);
  EXPECT_EQ(field("PaginaHmi"), 4.0);
}

// The CAM program counts as open only once the host accepts its start: a
// start refused, made while another request runs, or never made (no root,
// or one too long for a path) leaves CamAperto as it was.
TEST_F(Schermate, TheCamProgramCountsAsOpenOnlyOnAnAcceptedStart) {
  struct Case {
    const char* what;
    std::string root;
    bool missing, busy;
    std::optional<int16_t> refuse;
    bool started, toggled;
  } cases[] = {
      {"accepted", "C:\\CNC", false, false, {}, true, true},
      {"refused", "C:\\CNC", false, false, -5, false, false},
      {"while another request runs", "C:\\CNC", false, true, {}, false, false},
      {"no root", "C:\\CNC", true, false, {}, false, false},
      {"an empty root", "", false, false, {}, false, false},
      {"a root of 241 characters just fits", "C:\\" + std::string(238, 'r'), false, false, {}, true, true},
      {"one of 242 does not", "C:\\" + std::string(239, 'r'), false, false, {}, false, false},
      {"nor one of 300", std::string(300, 'r'), false, false, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::Host h;
    ASSERT_EQ(h.bind(), 1);
    h.scans(10);  // the language read is over
    h.files.root_path = c.root;
    h.files.root_missing = c.missing;
    h.files.refuse = c.refuse;
    h.files.busy_scans = 5;
    if (c.busy) {  // the cut database's console is being started
      h.set(plc::CutDbWithConsole, true);
      ASSERT_EQ(h.bind(), 1);
      h.scans(3);
    }
    h.clear_calls();
    h.files.programs_started.clear();
    const host::FieldRef cam = *host::find_field("CamAperto");
    const host::FieldRef code = *host::find_field("ComandoPagina");
    cam.write(h.shm(), 0);
    code.write(h.shm(), -101.0);
    h.scan();
    EXPECT_EQ(cam.read(h.shm()), c.toggled);
    const bool called = !c.missing && !c.root.empty() && c.root.size() <= 241;
    EXPECT_EQ(h.count("IOPLCRunFileExe"), called ? 1u : 0u);
    if (c.started) {
      ASSERT_EQ(h.files.programs_started.size(), 1u);
      EXPECT_EQ(h.files.programs_started[0], c.root + "\\FORMIX\\FORMIX.exe");
    } else {
      EXPECT_TRUE(h.files.programs_started.empty());
    }
  }
}

TEST_F(Schermate, TwoAcceptedStartsLeaveTheCamProgramAsItWas) {
  h.scans(10);  // the language read is over
  set("CamAperto", 1);
  page_code(-101);
  EXPECT_EQ(field("CamAperto"), 0);
  h.scans(10);
  page_code(-101);
  EXPECT_EQ(field("CamAperto"), 1);
  EXPECT_EQ(h.files.programs_started.size(), 2u);
}

// The seven parameter windows by their open bits, in the order of the
// blocks: set 1 b26, set 2 b10, set 1 b27, set 3 b0, set 3 b4, set 1 b28,
// set 2 b5.
struct ParameterWindow {
  const char* set;
  int bit;
};
const ParameterWindow kParameterWindows[] = {
    {"FinestreAperte1", 26}, {"FinestreAperte2", 10}, {"FinestreAperte1", 27}, {"FinestreAperte3", 0},
    {"FinestreAperte3", 4},  {"FinestreAperte1", 28}, {"FinestreAperte2", 5},
};

TEST_F(Schermate, CodeMinus106OpensTheWindowOfTheProcessAndClosesTheOthersOfItsRow) {
  struct Case {
    const char* what;
    double plasma1, plasma2, waterjet;
    int16_t technology;
    uint8_t all_open, none_open;  // the seven windows after the code, from all open, from none
  } cases[] = {
      {"plasma type 2", 2.0, 0.0, 0.0, 1, 0x01, 0x01},
      {"two type-2 torches, both", 2.0, 2.0, 0.0, 6, 0x01, 0x01},
      {"torch 2 of type 2", 0.0, 2.0, 0.0, 2, 0x01, 0x01},
      {"plasma type 1", 1.0, 0.0, 0.0, 1, 0x02, 0x02},
      {"one of each type: the type-1 form wins", 2.0, 1.0, 0.0, 6, 0x02, 0x02},
      {"and the other way round", 1.0, 2.0, 0.0, 2, 0x02, 0x02},
      {"plasma of type 3 has no window", 3.0, 0.0, 0.0, 1, 0x7f, 0x00},
      {"oxy-fuel", 2.0, 1.0, 1.0, 3, 0x04, 0x04},
      {"waterjet type 1", 0.0, 0.0, 1.0, 4, 0x08, 0x08},
      {"waterjet type 2", 0.0, 0.0, 2.0, 4, 0x10, 0x10},
      {"waterjet type 0", 0.0, 0.0, 0.0, 4, 0x7f, 0x00},
      {"waterjet type 3", 0.0, 0.0, 3.0, 4, 0x7f, 0x00},
      {"waterjet type no number", 0.0, 0.0, kNaN, 4, 0x7f, 0x00},
      {"milling", 1.0, 0.0, 1.0, 5, 0x20, 0x20},
      {"technology 7 leaves the waterjet type-2 window", 0.0, 0.0, 2.0, 7, 0x50, 0x40},
      {"technology 0", 2.0, 1.0, 1.0, 0, 0x7f, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("TipoPlasma1", c.plasma1);
    set("TipoPlasma2", c.plasma2);
    set("TipoWaterJet", c.waterjet);
    h.set(plc::TecnologiaAttiva, c.technology);
    for (bool open : {true, false}) {
      set("FinestreAperte1", open ? plc::bitset::only(26) + plc::bitset::only(27) + plc::bitset::only(28) + 1024.0 : 1024.0);
      set("FinestreAperte2", open ? plc::bitset::only(10) + plc::bitset::only(5) : 0.0);
      set("FinestreAperte3", open ? plc::bitset::only(0) + plc::bitset::only(4) : 0.0);
      set("PaginaHmi", 1.0);
      page_code(-106);
      uint8_t seen = 0;
      for (int w = 0; w < 7; ++w)
        if (field(std::string(kParameterWindows[w].set) + "." + std::to_string(kParameterWindows[w].bit)))
          seen = static_cast<uint8_t>(seen | (1u << w));
      EXPECT_EQ(seen, open ? c.all_open : c.none_open) << (open ? "from all open" : "from none open");
    }
  }
}

// Every edit field of each form, from a machine variable with a value of its
// own, so that a field loaded from the wrong variable shows.
struct Load {
  uint32_t offset;
  int variable;  // 0: the idle time of the pump
};
struct Form {
  const char* what;
  double plasma1, waterjet;
  int16_t technology;
  std::vector<Load> fields;
};

TEST_F(Schermate, EachFormLoadsEveryFieldFromItsVariable) {
  const Form forms[] = {
      {"plasma type 2", 2.0, 0.0, 1,
       {{0x4cf0, 909}, {0x4cf8, 939}, {0x4d00, 908}, {0x4d08, 938}, {0x4d10, 942}, {0x4d18, 945},
        {0x4d20, 952}, {0x4d28, 991}, {0x4d30, 884}, {0x4d38, 885}, {0x4d40, 953}, {0x4d48, 992},
        {0x4d50, 954}, {0x4d58, 993}, {0x4d60, 955}, {0x4d68, 994}, {0x4d70, 956}, {0x4d78, 995},
        {0x4d80, 967}, {0x4d88, 968}, {0x4d90, 957}, {0x4d98, 996}, {0x4da0, 958}, {0x4da8, 997},
        {0x4db0, 959}, {0x4db8, 998}, {0x4dc0, 960}, {0x4dc8, 999}, {0x4dd0, 808}, {0x4dd8, 810},
        {0x4de0, 809}, {0x4de8, 811}}},
      {"plasma type 1", 1.0, 0.0, 2,
       {{0x4cf0, 909}, {0x4cf8, 939}, {0x4d00, 908}, {0x4d08, 938}, {0x4d10, 942}, {0x4d18, 945},
        {0x4d20, 1400}, {0x4d28, 1401}, {0x4d30, 956}, {0x4d38, 995}, {0x4d40, 957}, {0x4d48, 996},
        {0x4d50, 958}, {0x4d58, 997}, {0x4d60, 959}, {0x4d68, 998}, {0x4d70, 960}, {0x4d78, 999},
        {0x4d80, 808}, {0x4d88, 810}, {0x4d90, 809}, {0x4d98, 811}}},
      {"oxy-fuel", 0.0, 0.0, 3,
       {{0x4cf0, 907}, {0x4cf8, 906}, {0x4d00, 943}, {0x4d08, 813}, {0x4d10, 814}, {0x4d18, 969},
        {0x4d20, 951}, {0x4d28, 961}, {0x4d30, 815}, {0x4d38, 880}, {0x4d40, 881}, {0x4d48, 882},
        {0x4d50, 883}, {0x4d58, 800}, {0x4d60, 801}, {0x4d68, 802}}},
      {"waterjet type 1", 0.0, 1.0, 4,
       {{0x4ac8, 804}, {0x4ad0, 947}, {0x4ad8, 921}, {0x4ae0, 839}, {0x4ae8, 838}, {0x4cf0, 965},
        {0x4cf8, 964}, {0x4d00, 944}, {0x4d08, 840}, {0x4d10, 946}, {0x4d18, 948}, {0x4d20, 928},
        {0x4d28, 922}, {0x4d30, 924}, {0x4d38, 923}, {0x4d40, 836}, {0x4d48, 837}, {0x4d50, 805},
        {0x4d58, 988}, {0x4d60, 812}, {0x4d68, 0}, {0x4d70, 5030}, {0x4d78, 5031}, {0x4d80, 1188},
        {0x4d88, 5815}}},
      {"waterjet type 2", 0.0, 2.0, 4,
       {{0x4ac8, 804}, {0x4ad0, 947}, {0x4cf0, 965}, {0x4cf8, 964}, {0x4d00, 944}, {0x4d10, 946},
        {0x4d18, 948}, {0x4ad8, 921}, {0x4d20, 928}, {0x4d28, 922}, {0x4d38, 923}, {0x4d60, 812},
        {0x4d68, 0}, {0x4d70, 5030}, {0x4d78, 5031}, {0x4e80, 1308}, {0x4e88, 1309}, {0x4d88, 5815}}},
      {"milling", 0.0, 0.0, 5,
       {{0x4cf0, 841}, {0x4cf8, 842}, {0x4d08, 844}, {0x4d10, 849}, {0x4d18, 850}, {0x4d20, 851},
        {0x4d28, 855}, {0x4d30, 853}, {0x4d38, 854}}},
      {"technology 7", 0.0, 0.0, 7,
       {{0x4cf0, 1206}, {0x4cf8, 1205}, {0x4d00, 1207}, {0x4d08, 1208}, {0x4d10, 1209}, {0x4d18, 1210},
        {0x4d20, 1211}, {0x4d28, 1212}}},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.what);
    set("TipoPlasma1", f.plasma1);
    set("TipoPlasma2", 0.0);
    set("TipoWaterJet", f.waterjet);
    h.set(plc::TecnologiaAttiva, f.technology);
    h.set(plc::TempoPompaInattiva, uint16_t{54321});  // above the signed range
    for (const Load& l : f.fields) {
      set("DATI_PLC+" + std::to_string(l.offset) + ":d", -1.0);
      if (l.variable) h.set_var(l.variable, 1000.0 + l.variable + 0.25);
    }
    set("PaginaHmi", 1.0);
    page_code(-106);
    for (const Load& l : f.fields)
      EXPECT_EQ(field("DATI_PLC+" + std::to_string(l.offset) + ":d"), l.variable ? 1000.0 + l.variable + 0.25 : 54321.0)
          << std::hex << l.offset;
  }
}

TEST_F(Schermate, MachineVariablesAreCopiedAsTheyAre) {
  set("TipoPlasma1", 1.0);
  h.set(plc::TecnologiaAttiva, int16_t{1});
  h.set_var(909, kNaN);
  h.set_var(939, -kInf);
  h.set_var(908, 1e308);
  page_code(-106);
  EXPECT_TRUE(std::isnan(field("DATI_PLC+0x4cf0:d")));
  EXPECT_EQ(field("DATI_PLC+0x4cf8:d"), -kInf);
  EXPECT_EQ(field("DATI_PLC+0x4d00:d"), 1e308);
}

TEST_F(Schermate, TheOxyFuelFormSetsItsThreeOptionBoxesFirst) {
  struct Case {
    double v816, v817, v990;
    bool b9, b10, b11;
  } cases[] = {
      {0.0, 0.0, 0.0, false, false, false},
      {1.0, 0.0, 2.5, true, false, true},
      {-0.0, kNaN, -1.0, false, true, true},
  };
  set("TipoOssi", 1.0);
  h.set(plc::TecnologiaAttiva, int16_t{3});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.v816) + " " + std::to_string(c.v817) + " " + std::to_string(c.v990));
    // Each box the other way round before, and bit 0 kept.
    set("SceltaUtensili", (c.b9 ? 0 : 0x200) + (c.b10 ? 0 : 0x400) + (c.b11 ? 0 : 0x800) + 1);
    h.set_var(816, c.v816);
    h.set_var(817, c.v817);
    h.set_var(990, c.v990);
    page_code(-106);
    EXPECT_EQ(field("SceltaUtensili.9"), c.b9);
    EXPECT_EQ(field("SceltaUtensili.10"), c.b10);
    EXPECT_EQ(field("SceltaUtensili.11"), c.b11);
    EXPECT_EQ(field("SceltaUtensili.0"), 1);
  }
}

// The start and stop delays of the waterjet of type 2 fill the row of their
// order only; any other order fills no row, and the rows keep their values.
TEST_F(Schermate, WaterjetType2FillsTheDelayRowsOfItsOrders) {
  struct Case {
    double start, stop;
    int start_row, stop_row;  // 0: none
  } cases[] = {
      {1.0, 6.0, 1, 6}, {6.0, 1.0, 6, 1}, {3.0, 3.0, 3, 3}, {3.9, -3.9, 3, 0}, {0.0, 7.0, 0, 0},
      {-1.0, 0.5, 0, 0}, {kNaN, kInf, 0, 0}, {1e300, -1e300, 0, 0}, {4294967298.0, 2.0, 0, 2},
  };
  set("TipoWaterJet", 2.0);
  h.set(plc::TecnologiaAttiva, int16_t{4});
  for (int n = 0; n < 6; ++n) h.set_var(1300 + n, 10.0 + n);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.stop));
    h.set_var(1308, c.start);
    h.set_var(1309, c.stop);
    for (uint32_t o = 0x4e90; o <= 0x4fa8; o += 8) set("DATI_PLC+" + std::to_string(o) + ":d", -1.0);
    page_code(-106);
    for (int row = 1; row <= 6; ++row)
      for (int k = 0; k < 3; ++k) {
        const uint32_t start = 0x4e90 + 0x18 * (row - 1) + 8 * k, stop = 0x4f20 + 0x18 * (row - 1) + 8 * k;
        EXPECT_EQ(field("DATI_PLC+" + std::to_string(start) + ":d"), row == c.start_row ? 10.0 + k : -1.0)
            << "start row " << row;
        EXPECT_EQ(field("DATI_PLC+" + std::to_string(stop) + ":d"), row == c.stop_row ? 13.0 + k : -1.0)
            << "stop row " << row;
      }
  }
}

TEST_F(Schermate, MillingRepairsAnInvalidModeInTheMachineVariable) {
  struct Case {
    double mode, mode_after;
  } cases[] = {{3.0, 3.0}, {4.0, 4.0}, {5.0, 3.0}, {3.5, 3.0}, {0.0, 3.0}, {kNaN, 3.0}};
  set("PresenzaFresa", 1.0);
  h.set(plc::TecnologiaAttiva, int16_t{5});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    h.set_var(852, c.mode);
    page_code(-106);
    EXPECT_EQ(field("V[852]"), c.mode_after);
    EXPECT_EQ(field("DATI_PLC+0x4af0:d"), c.mode_after);
  }
}

// The technology window on a machine with everything fitted: two torches of
// type 1 (technologies 6 and 7 allowed), oxy-fuel, waterjet with two heads,
// the spindle.
struct FinestraTecnologia : Schermate {
  void SetUp() override {
    Schermate::SetUp();
    for (const char* v : {"TipoPlasma1", "TipoPlasma2", "TipoOssi", "TipoWaterJet", "PresenzaTestaWj2",
                          "PresenzaFresa", "AbilitaDueTorce"})
      set(v, 1.0);
    h.set(plc::TecnologiaAttiva, int16_t{1});
    // The selectors of the heads on: the waterjet task keeps a head off
    // while its selector is off.
    set("SelettoreTestaWj1", 1);
    set("SelettoreTestaWj2", 1);
    h.scan();
  }
  // The window opened by the screen with these boxes (bits 0 to 3), and its
  // opening scan.
  void open(uint32_t boxes) {
    set("FinestreAperte1.0", 1);
    set("SceltaUtensili", boxes);
    h.scan();
  }
  void boxes(uint32_t b) { set("SceltaUtensili", b); }
  int16_t technology() { return h.get(plc::TecnologiaAttiva); }
  bool is_open() { return field("FinestreAperte1.0") != 0; }
};

TEST_F(FinestraTecnologia, ABoxOrAButtonChoosesTheTechnologyAndClosesTheWindow) {
  struct Case {
    const char* what;
    uint32_t opened, boxes;
    double code;
    int16_t technology;  // -1: none chosen, the window stays open
    uint32_t boxes_after;
  } cases[] = {
      {"-503 confirms torch 1", 0x1, 0x1, -503, 1, 0x1},
      {"torch 2 unticked leaves torch 1", 0x3, 0x1, 0, 1, 0x1},
      {"torch 1 unticked leaves torch 2", 0x3, 0x2, 0, 2, 0x2},
      {"torch 2 ticked beside torch 1", 0x1, 0x3, 0, 6, 0x3},
      {"-504", 0x1, 0x1, -504, 3, 0x1},
      {"-505 confirms head 1", 0x5, 0x5, -505, 4, 0x5},
      {"head 2 ticked beside head 1", 0x5, 0xd, 0, 4, 0xd},
      {"-506", 0x1, 0x1, -506, 5, 0x1},
      {"-507", 0x1, 0x1, -507, 7, 0x1},
      {"a plasma and a waterjet box: plasma wins", 0x5, 0xa, 0, 2, 0xa},
      {"-504 with a plasma box changed: plasma wins", 0x1, 0x3, -504, 6, 0x3},
      {"torch 1 unticked alone: torch 2 ticked, nothing yet", 0x1, 0x0, 0, -1, 0x2},
      {"as read before the re-tick: -504 in the same scan chooses", 0x1, 0x0, -504, 3, 0x2},
      {"head 1 unticked alone: head 2 ticked, nothing yet", 0x4, 0x0, 0, -1, 0x8},
      {"head 2 unticked alone: head 1 ticked", 0x8, 0x0, 0, -1, 0x4},
      {"-502 is no button", 0x1, 0x1, -502, -1, 0x1},
      {"-503.5 is not -503", 0x1, 0x1, -503.5, -1, 0x1},
      {"nor is NaN", 0x1, 0x1, kNaN, -1, 0x1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(plc::TecnologiaAttiva, int16_t{1});
    h.scan();
    open(c.opened);
    ASSERT_TRUE(is_open()) << "the opening scan chooses nothing";
    ASSERT_EQ(technology(), 1);
    boxes(c.boxes);
    window_code(c.code);
    EXPECT_EQ(technology(), c.technology < 0 ? 1 : c.technology);
    EXPECT_EQ(is_open(), c.technology < 0);
    EXPECT_EQ(bits("SceltaUtensili"), c.boxes_after);
    EXPECT_EQ(field("ComandoHmi"), 0.0) << "the code lives one scan";
    set("FinestreAperte1.0", 0);
  }
}

TEST_F(FinestraTecnologia, WaterjetTakesTheHeadsOfTheBoxes) {
  struct Case {
    uint32_t opened, boxes;
    bool head1, head2;
  } cases[] = {{0x4, 0x8, false, true}, {0x8, 0xc, true, true}, {0xc, 0x4, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxes);
    h.set(plc::TestaWj1Attiva, !c.head1);
    h.set(plc::TestaWj2Attiva, !c.head2);
    open(c.opened);
    boxes(c.boxes);
    h.scan();
    EXPECT_EQ(technology(), 4);
    EXPECT_EQ(h.get(plc::TestaWj1Attiva), c.head1);
    EXPECT_EQ(h.get(plc::TestaWj2Attiva), c.head2);
  }
}

TEST_F(FinestraTecnologia, ARetickedBoxChoosesOnTheNextScan) {
  set("TipoPlasma2", 0.0);  // one torch: unticking it ticks it again
  open(0x1);
  boxes(0x0);
  h.scan();
  EXPECT_TRUE(is_open());
  EXPECT_EQ(bits("SceltaUtensili"), 0x1u);
  h.set(plc::TecnologiaAttiva, int16_t{3});
  h.scan();
  EXPECT_EQ(technology(), 1);
  EXPECT_FALSE(is_open());
}

// The only waterjet box unticked: it is ticked again, and only then chosen,
// with its head; waterjet is never chosen with no head.
TEST_F(FinestraTecnologia, WaterjetIsNeverChosenWithoutAHead) {
  set("PresenzaTestaWj2", 0.0);
  h.set(plc::TestaWj1Attiva, false);
  open(0x5);
  boxes(0x1);
  h.scan();
  EXPECT_TRUE(is_open());
  EXPECT_EQ(technology(), 1);
  EXPECT_EQ(bits("SceltaUtensili"), 0x5u);
  h.scan();
  EXPECT_EQ(technology(), 4);
  EXPECT_TRUE(h.get(plc::TestaWj1Attiva));
  EXPECT_FALSE(is_open());
  // -505 with both boxes clear chooses nothing either.
  set("PresenzaTestaWj2", 1.0);
  h.set(plc::TecnologiaAttiva, int16_t{1});
  open(0x1);
  window_code(-505);
  EXPECT_TRUE(is_open());
  EXPECT_EQ(technology(), 1);
}

// A process that is not fitted is not chosen, as function 20 would not
// choose it: the window stays open for another choice.
TEST_F(FinestraTecnologia, AProcessThatIsNotFittedIsNotChosen) {
  struct Case {
    const char* what;
    const char* missing;
    uint32_t opened, boxes;
    double code;
    int16_t technology;
  } cases[] = {
      {"oxy-fuel", "TipoOssi", 0x1, 0x1, -504, 3},
      {"the spindle", "PresenzaFresa", 0x1, 0x1, -506, 5},
      {"both torches", "AbilitaDueTorce", 0x1, 0x3, 0, 6},
      {"technology 7", "AbilitaDueTorce", 0x1, 0x1, -507, 7},
      {"waterjet", "TipoWaterJet", 0x5, 0x5, -505, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (double fitted : {0.0, kNaN, -1.0, 1.0}) {
      SCOPED_TRACE(fitted);
      set(c.missing, fitted);
      h.set(plc::TecnologiaAttiva, int16_t{1});
      h.set(plc::TestaWj1Attiva, false);
      h.scan();
      open(c.opened);
      boxes(c.boxes);
      window_code(c.code);
      const bool chosen = fitted > 0.0;
      EXPECT_EQ(technology(), chosen ? c.technology : 1);
      EXPECT_EQ(is_open(), !chosen);
      if (c.technology == 4) {
        EXPECT_EQ(h.get(plc::TestaWj1Attiva), chosen);
      }
      set("FinestreAperte1.0", 0);
      set(c.missing, 1.0);
    }
  }
}

// The boxes as an opening loads them are not taken for the operator's ticks,
// whatever the last opening left in the memories.
TEST_F(FinestraTecnologia, AnOpeningChoosesNothingWhateverTheLastOpeningLeft) {
  open(0x1);
  window_code(-501);
  EXPECT_FALSE(is_open());
  h.set(plc::TecnologiaAttiva, int16_t{2});  // function 20 chose torch 2 meanwhile
  open(0x2);                                 // and the window opens with its box
  h.scans(5);
  EXPECT_TRUE(is_open());
  EXPECT_EQ(technology(), 2);
  boxes(0x3);  // the operator's tick still chooses
  h.scan();
  EXPECT_EQ(technology(), 6);
  EXPECT_FALSE(is_open());
  // Closed by a choice and opened again by the screen before the next scan.
  set("FinestreAperte1.0", 1);
  boxes(0x1);
  h.scan();
  EXPECT_TRUE(is_open());
  EXPECT_EQ(technology(), 6);
}

TEST_F(FinestraTecnologia, ButtonMinus501ClosesBeforeAnythingIsChosen) {
  open(0x1);
  boxes(0x3);
  window_code(-501);
  EXPECT_FALSE(is_open());
  EXPECT_EQ(technology(), 1);
}

TEST_F(FinestraTecnologia, BoxesOfHeadsThatAreNotFittedAreClearedWhileTheWindowIsOpen) {
  set("TipoPlasma2", 0.0);
  set("PresenzaTestaWj2", 0.0);
  set("SceltaUtensili", 0xf);
  h.scan();
  EXPECT_EQ(bits("SceltaUtensili"), 0xfu) << "not while it is closed";
  open(0xf);
  EXPECT_EQ(bits("SceltaUtensili"), 0x5u);
  EXPECT_EQ(technology(), 1);
}

TEST_F(Schermate, TechnologyKeysShowTheActiveTechnologyAndWhatIsFitted) {
  struct Case {
    const char* what;
    double plasma1, plasma2, oxy, waterjet, head2, spindle, axis12;
    int16_t technology;
    uint32_t lamps, enabled, visible;  // bits 13 to 20 of bar 1
    bool lamp29, enabled29;
  } cases[] = {
      {"nothing fitted", 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x99, false, false},
      {"everything fitted, torch 1", 1, 1, 1, 1, 1, 1, 1, 1, 0x01, 0xff, 0xff, false, true},
      {"torch 2", 1, 0, 0, 0, 0, 0, 0, 2, 0x01, 0x01, 0x99, false, false},
      {"both torches", 2, 2, 0, 0, 0, 0, 0, 6, 0x01, 0x07, 0x9f, false, false},
      {"torch 2 alone gives no plasma key", 0, 1, 0, 0, 0, 0, 0, 2, 0x01, 0x00, 0x99, false, false},
      {"oxy-fuel", 0, 0, 2, 0, 0, 0, 0, 3, 0x08, 0x08, 0x99, false, false},
      {"waterjet, one head", 0, 0, 0, 1, 0, 0, 0, 4, 0x10, 0x10, 0x99, false, false},
      {"waterjet, two heads", 0, 0, 0, 2, 1, 0, 0, 4, 0x10, 0x70, 0xf9, false, false},
      {"a second head without waterjet", 0, 0, 0, 0, 1, 0, 0, 4, 0x10, 0x00, 0x99, false, false},
      {"milling", 0, 0, 0, 0, 0, 1, 0, 5, 0x80, 0x80, 0x99, false, false},
      {"technology 7", 0, 0, 0, 0, 0, 0, 1, 7, 0x00, 0x00, 0x99, true, true},
      {"no numbers count as fitted", kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, 0, 0x00, 0xff, 0xff, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("TipoPlasma1", c.plasma1);
    set("TipoPlasma2", c.plasma2);
    set("TipoOssi", c.oxy);
    set("TipoWaterJet", c.waterjet);
    set("PresenzaTestaWj2", c.head2);
    set("PresenzaFresa", c.spindle);
    set("PresenzaAsse12", c.axis12);
    h.set(plc::TecnologiaAttiva, c.technology);
    h.scan();
    auto keys = [&](const char* s) { return (bits(s) >> 13) & 0xffu; };
    EXPECT_EQ(keys("StatoTastiBarra1"), c.lamps);
    EXPECT_EQ(keys("AbilitazioneTastiBarra1"), c.enabled);
    EXPECT_EQ(keys("VisibilitaTastiBarra1"), c.visible);
    EXPECT_EQ(field("StatoTastiBarra2.29"), c.lamp29);
    EXPECT_EQ(field("AbilitazioneTastiBarra2.29"), c.enabled29);
    EXPECT_EQ(field("VisibilitaTastiBarra2.29"), 0);
  }
}

// The last section consumes the window code of the scan and ends the
// auto-repeat when the screen lets a key go.
TEST_F(Schermate, TheWindowCodeLivesOneScanAndALetGoKeyEndsTheRepeat) {
  for (double c : {-501.0, -1e300, kNaN, 7.5}) {
    set("ComandoHmi", c);
    h.scan();
    EXPECT_EQ(field("ComandoHmi"), 0.0);
  }
  // The feed-override key of the common logic held past the start of its
  // repeat: it steps on every scan.
  set("OverrideDaHmi", 1);
  set("OverrideAvanzamentoMax", 200);
  set("ValoreOverrideAvanzamento", 10.0);
  set("TastoPremutoComune", 102.0);
  h.scans(160);
  const double held = field("ValoreOverrideAvanzamento");
  h.scan();
  EXPECT_EQ(field("ValoreOverrideAvanzamento"), held + 1.0) << "repeating";
  // A key of the pages let go ends the repeat: one step, then a wait again.
  set("TastoPremuto", -105.0);
  h.scan();
  EXPECT_EQ(field("TastoPremuto"), 0.0);
  h.scans(3);
  EXPECT_EQ(field("ValoreOverrideAvanzamento"), held + 3.0) << "one step after the repeat ended";
  set("TastoPremuto", 105.0);  // a held key stays as it is
  h.scan();
  EXPECT_EQ(field("TastoPremuto"), 105.0);
}

}  // namespace
