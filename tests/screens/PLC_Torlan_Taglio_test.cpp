// The frame of the pages and windows of the machine-line screens: the init
// scans, the choice of the page, the page dispatch and what follows it on
// every scan.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "fixture.h"
#include "internal.h"
#include "screens/screens.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

const plc::Bit kVarianteHmi{plc::Area::N_VISPLC, 0x6ce, 1};
// Windows 22, 23 and 27, enabled on every scan after the page.
constexpr double kParametri = 67108864.0 + 134217728.0 + 1073741824.0;

// Past the init scans.
struct Taglio : Plc {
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
  // The main panel enabled, and windows 22, 23 and 27 (bits 26, 27, 30),
  // which are enabled on every scan.
  EXPECT_EQ(field("FinestreAbilitate1"), 1024.0 + 3.0 + kParametri) << "the fraction gone";
}

// Each case shows a page with a technology, then writes the page, the
// CNC's mode, the start key and the technology for one scan; a technology
// other than the one before is a change of technology on that scan.
TEST_F(Taglio, ChoosesThePage) {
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
    h.scan();
    EXPECT_EQ(field("PaginaHmi"), c.expected);
    EXPECT_EQ(field("SchermateChiuse"), c.closed) << "never cleared here";
  }
}

TEST_F(Taglio, AnyPageValueRunsTheCommonPartAndClearsThePageCode) {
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
      // window): each is clear here.
      {false, 0.0, -1.0, 4261250561.0, 1024.0},
      {true, 0.0, -1.0, 4261249537.0, 1024.0},
      {false, 0.5, kNaN, 1024.0, 1024.0},  // the common logic stores its set whole first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.variant) + " " + std::to_string(c.common) + " " + std::to_string(c.open_before));
    h.set(kVarianteHmi, c.variant);
    set("FinestreComuni", c.common);
    set("FinestreAperte1", c.open_before);
    set("FinestreAbilitate1", 0.0);
    h.scan();
    EXPECT_EQ(field("FinestreAperte1"), c.open_after);
    EXPECT_EQ(field("FinestreAbilitate1"), c.enabled_after + kParametri);
    EXPECT_EQ(field("FinestreAperte1.10"), c.variant ? 0 : 1);
  }
}

// The choice of the page alone: a code that the screen wrote for the page it
// showed is not carried to a page forced in its place.
struct SceltaPagina : Internal {
  void page(double p, double code) {
    h.set(plc::Double{plc::Area::DATI_PLC, 0x4850}, p);
    h.set(plc::Double{plc::Area::DATI_PLC, 0x4840}, code);
  }
  double page() { return h.get(plc::Double{plc::Area::DATI_PLC, 0x4850}); }
  double code() { return h.get(plc::Double{plc::Area::DATI_PLC, 0x4840}); }
};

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
    h.set(plc::ModoAutomatico, int16_t{1});
    h.set(plc::CicloAttivo, int16_t{1});
    h.set(plc::TastoStart, c.start);
    h.set(plc::TecnologiaCambiata, c.changed);
    h.set(plc::TecnologiaAttiva, c.technology);
    plc::scelta_pagina();
    EXPECT_EQ(page(), c.page_after);
    EXPECT_EQ(code(), c.code_after);
  }
}

}  // namespace
