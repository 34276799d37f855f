// The service pages of the machine-line screens: page 128 with window 10,
// its service mode and key bar 5; page 512 with the set-up functions of the
// line; the gantry window and its keys in key bar 1.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "pages.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

constexpr double kPannello = 1024.0;          // the main panel, open on every scan
constexpr double kFinestra10 = 32768.0;       // bit 15
constexpr double kGantry = 65536.0;           // bit 16
constexpr double kDueMacchine = 262144.0;     // bit 18

const plc::Bit kVarianteHmi{plc::Area::N_VISPLC, 0x6ce, 1};

// The gantry keys of key bar 1 (bits 25 to 27).
struct Servizio : Pagine {
  unsigned bar1() { return (static_cast<unsigned>(field("StatoTastiBarra1")) >> 25) & 7u; }
  unsigned bar1_enabled() { return (static_cast<unsigned>(field("AbilitazioneTastiBarra1")) >> 25) & 7u; }
};

// Key 0 compares the whole set 1 with window 10's bit: with a higher window
// open its lamp is lit and it can only close window 10. Kept as the screens
// expect it.
// The bits of set 1 that other sections of the screens write on every scan
// (manual mode, the routine windows, the panels, the calibration, retrace,
// handwheel and ignition windows): left out of the comparison.
constexpr uint32_t kAltreSezioni = 0x1fe | (0xfu << 11) | (1u << 17) | (1u << 20) | (1u << 22) | (1u << 25) |
                                   (1u << 29);
double senza_altre_sezioni(double set) {
  return static_cast<double>(static_cast<uint32_t>(set) & ~kAltreSezioni);
}

TEST_F(Servizio, PageOneTwentyEightKeyZeroComparesTheWholeSet) {
  struct Case {
    const char* what;
    double before;
    bool lamp;
    double after;
  } cases[] = {
      {"closed: opens", kPannello, false, kPannello + kFinestra10},
      {"open: closes", kPannello + kFinestra10, true, kPannello},
      {"the gantry window open: lit, nothing to close", kPannello + kGantry, true, kPannello + kGantry},
      {"with window 10: closes it", kPannello + kGantry + kFinestra10, true, kPannello + kGantry},
      {"a fraction below bit 15", 32767.5, false, 32767.0 + kFinestra10},
      {"NaN reads as empty: opens", kNaN, false, kPannello + kFinestra10},
      {"-1.0 reads as all bits: closes", -1.0, true, 4294967295.0 - kFinestra10},
  };
  set("ModoAzzeramento", 1);  // the gantry window stays open
  page(128.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("FinestreAperte1", c.before);
    press(-101.0);
    EXPECT_EQ(key("StatoTastiPagina", 0), c.lamp) << "the lamp of the set before the code";
    EXPECT_EQ(senza_altre_sezioni(field("FinestreAperte1")), senza_altre_sezioni(c.after));
  }
}

TEST_F(Servizio, PageOneTwentyEightServiceModeSurvivesARestartAndOnlyTwoCodesAct) {
  page(128.0);
  h.scan();
  EXPECT_EQ(keys("AbilitazioneTastiPagina"), 0x43u);
  EXPECT_EQ(keys("VisibilitaTastiPagina"), 0x43u);
  press(-102.0);
  EXPECT_EQ(field("ModoServizio"), 1);
  h.scan();
  EXPECT_EQ(keys("StatoTastiPagina"), 0x02u);
  for (double code : {-1000.0, -1001.0, -103.0, -107.0, 102.0, kNaN}) press(code);
  EXPECT_EQ(field("PaginaHmi"), 128.0) << "no way back by a page code";
  EXPECT_EQ(field("ModoServizio"), 1);
  ASSERT_EQ(h.bind(), 1);
  h.scans(4);
  EXPECT_EQ(field("ModoServizio"), 1) << "retentive";
  EXPECT_EQ(field("PaginaHmi"), 1.0);
  page(128.0);
  press(-102.0);
  EXPECT_EQ(field("ModoServizio"), 0);
}

TEST_F(Servizio, WindowTenAndKeyBarFive) {
  page(128.0);
  press(-101.0);
  ASSERT_EQ(field("FinestreAperte1"), kPannello + kFinestra10);
  EXPECT_EQ(field("FinestreAbilitate1.15"), 1);
  set("FinestreAbilitate1", 0.0);
  set("ModoServizio", 1);
  h.scan();
  EXPECT_EQ(field("FinestreAbilitate1.15"), 1) << "on every scan";
  EXPECT_EQ(field("StatoTastiBarra5"), 1.0);
  EXPECT_EQ(field("AbilitazioneTastiBarra5"), 1.0);
  h.set(kVarianteHmi, true);
  h.scan();
  EXPECT_EQ(field("StatoTastiBarra5"), 0.0) << "not in the screen variant";
  EXPECT_EQ(field("AbilitazioneTastiBarra5"), 1.0);
  h.set(kVarianteHmi, false);
  button(-3800.0);
  EXPECT_EQ(field("ModoServizio"), 0);
  EXPECT_EQ(field("StatoTastiBarra5"), 0.0);
  button(-1001.0);
  EXPECT_EQ(field("FinestreAperte1"), kPannello);
  EXPECT_EQ(field("PaginaHmi"), 1.0);
  for (double code : {-1002.0, -100.1, kNaN}) {
    page(128.0);
    set("FinestreAperte1", kFinestra10);
    set("ModoServizio", 1);
    button(code);
    EXPECT_EQ(field("FinestreAperte1.15"), 1);
    EXPECT_EQ(field("PaginaHmi"), 128.0);
    EXPECT_EQ(field("ModoServizio"), 1);
  }
}

TEST_F(Servizio, PageFiveTwelveKeys) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, double>> with;
    unsigned lamps, enabled;
  } cases[] = {
      {"nothing fitted", {}, 0x00, 0x40},
      {"the gantry in homing mode", {{"TipoGantry", 2.0}, {"ModoAzzeramento", 1}}, 0x00, 0x41},
      {"the gantry outside homing mode", {{"TipoGantry", 2.0}}, 0x00, 0x40},
      {"a NaN gantry type", {{"TipoGantry", kNaN}, {"ModoAzzeramento", 1}}, 0x00, 0x40},
      {"a fractional one", {{"TipoGantry", 2.5}, {"ModoAzzeramento", 1}}, 0x00, 0x40},
      {"the gantry window open", {{"ModoAzzeramento", 1}, {"FinestreAperte1", kGantry}}, 0x01, 0x40},
      {"calibration: waterjet, a head correction, manual",
       {{"TipoWaterJet", 1.0}, {"V[1126]", 1.0}, {"ModoManuale", 1}},
       0x00,
       0x42},
      {"not with a calibration request",
       {{"TipoWaterJet", 1.0}, {"V[1111]", 1.0}, {"ModoManuale", 1}, {"RichiestaCalibrazioneSensore2", 1}},
       0x00,
       0x40},
      {"nor outside manual", {{"TipoWaterJet", 1.0}, {"V[1111]", 1.0}}, 0x00, 0x40},
      {"the calibration mode", {{"ModoCalibrazioneSensore", 1}}, 0x02, 0x40},
      {"two machines", {{"DueMacchine", 1.0}, {"FinestreAperte1", kDueMacchine}}, 0x04, 0x44},
      {"self-teach, the CNC idle, axes not homed", {{"AbilitaSelfTeach", 1.0}}, 0x00, 0x48},
      {"self-teach, axes homed", {{"AbilitaSelfTeach", 1.0}, {"AsseAzzerato0", 1}, {"AsseAzzerato1", 1}}, 0x00, 0x58},
      {"the axis service switch", {{"SelettoreServizioAssi", 1}}, 0x08, 0x40},
      {"self-teach with its button", {{"ModoSelfTeach", 1}, {"PulsanteSelfTeach", 1}}, 0x10, 0x40},
      {"the bevel", {{"TipoCalibrazioneBevel", 1.0}, {"SelettoreBevel", 1}}, 0x20, 0x60},
  };
  page(512.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"TipoGantry", "TipoWaterJet", "V[1111]", "V[1126]", "DueMacchine", "AbilitaSelfTeach",
                          "TipoCalibrazioneBevel"})
      set(f, 0.0);
    for (const char* f : {"ModoAzzeramento", "ModoManuale", "RichiestaCalibrazioneSensore1",
                          "RichiestaCalibrazioneSensore2", "ModoCalibrazioneSensore", "SelettoreServizioAssi",
                          "ModoSelfTeach", "PulsanteSelfTeach", "SelettoreBevel"})
      set(f, 0);
    set("FinestreAperte1", 0.0);
    h.force(named("AsseAzzerato0"), 0);
    h.force(named("AsseAzzerato1"), 0);
    for (const auto& [f, v] : c.with) {
      if (std::string(f).rfind("AsseAzzerato", 0) == 0) h.force(named(f), v);
      else set(f, v);
    }
    h.scan();
    EXPECT_EQ(keys("StatoTastiPagina"), c.lamps);
    EXPECT_EQ(keys("AbilitazioneTastiPagina"), c.enabled);
    EXPECT_EQ(keys("VisibilitaTastiPagina"), 0xffu);
  }
}

TEST_F(Servizio, PageFiveTwelveCodes) {
  page(512.0);
  set("ModoAzzeramento", 1);
  set("SceltaUtensili", 3.0 + 64.0 + 128.0);
  press(-101.0);
  EXPECT_EQ(field("FinestreAperte1.16"), 1);
  EXPECT_EQ(field("SceltaUtensili"), 3.0) << "both boxes of the gantry window cleared";
  for (const char* f : {"ModoCalibrazioneSensore", "SelettoreBevel"}) {
    SCOPED_TRACE(f);
    press(std::string(f) == "SelettoreBevel" ? -106.0 : -102.0);
    EXPECT_EQ(field(f), 1);
    press(std::string(f) == "SelettoreBevel" ? -106.0 : -102.0);
    EXPECT_EQ(field(f), 0);
  }
  press(-107.0);
  press(-108.0);
  EXPECT_EQ(field("PaginaHmi"), 512.0);
  press(-1000.0);
  EXPECT_EQ(field("PaginaHmi"), 1.0);
}

TEST_F(Servizio, TheTwoMachineWindowTakesTheZoneChoiceAndTheLimit) {
  struct Case {
    bool zone1, zone2;
    double choice;
  } cases[] = {{false, false, 1.0}, {false, true, 2.0}, {true, false, 4.0}, {true, true, 7.5}};
  page(512.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.zone1) + std::to_string(c.zone2));
    set("ZonaCondivisa1", c.zone1);
    set("ZonaCondivisa2", c.zone2);
    set("LimiteAntiCollisione", 6500.25);
    set("DATI_PLC+0x4ac0:d", 7.5);
    set("DATI_PLC+0x4ba0:d", 0.0);
    set("FinestreAperte1", 0.0);
    press(-103.0);
    EXPECT_EQ(field("FinestreAperte1"), kPannello + kDueMacchine);
    EXPECT_EQ(field("DATI_PLC+0x4ac0:d"), c.choice) << "both set: unchanged";
    EXPECT_EQ(field("DATI_PLC+0x4ba0:d"), 6500.25);
  }
}

// A fault of the page as given: -104 switched the axis service mode (bit 11
// of every axis command word) while the CNC executes, and -105 started the
// self-teach recorder on axes that are not homed, whatever their keys
// showed. Switching either on now needs its key's enable condition;
// switching off is always taken.
TEST_F(Servizio, TheAxisServiceModeAndSelfTeachSwitchOnOnlyWhereTheirKeysAreEnabled) {
  set("AbilitaSelfTeach", 1.0);  // the self-teach recorder runs
  machine_on(true);
  h.force(named("AsseAzzerato0"), 1);
  h.force(named("AsseAzzerato1"), 1);
  h.scans(3);
  page(512.0);
  // The normal path: both on and off with their keys enabled.
  press(-104.0);
  EXPECT_EQ(field("SelettoreServizioAssi"), 1);
  h.scan();
  EXPECT_EQ(field("N_XIN+0x42.11"), 1) << "the axes task takes it: bit 11 of axis 1's command word";
  press(-105.0);
  EXPECT_EQ(field("ModoSelfTeach"), 1);
  press(-104.0);
  press(-105.0);
  EXPECT_EQ(field("SelettoreServizioAssi"), 0);
  EXPECT_EQ(field("ModoSelfTeach"), 0);
  // The CNC executing: the service switch is not switched on, and is
  // switched off.
  h.answer("is_cnc_work", 1);
  h.scan();
  press(-104.0);
  EXPECT_FALSE(key("AbilitazioneTastiPagina", 3));
  EXPECT_EQ(field("SelettoreServizioAssi"), 0);
  set("SelettoreServizioAssi", 1);
  press(-104.0);
  EXPECT_EQ(field("SelettoreServizioAssi"), 0);
  h.answer("is_cnc_work", 0);
  // Axis 0 not homed: self-teach not switched on, and switched off.
  h.force(named("AsseAzzerato0"), 0);
  press(-105.0);
  EXPECT_FALSE(key("AbilitazioneTastiPagina", 4));
  EXPECT_EQ(field("ModoSelfTeach"), 0);
  set("ModoSelfTeach", 1);
  press(-105.0);
  EXPECT_EQ(field("ModoSelfTeach"), 0);
  // Without self-teach fitted neither key is enabled, and neither switches on.
  set("AbilitaSelfTeach", 0.0);
  h.force(named("AsseAzzerato0"), 1);
  press(-104.0);
  press(-105.0);
  EXPECT_EQ(field("SelettoreServizioAssi"), 0);
  EXPECT_EQ(field("ModoSelfTeach"), 0);
}

// The gantry window open in homing mode, on a machine with the gantry file.
struct FinestraGantry : Servizio {
  void SetUp() override {
    Servizio::SetUp();
    set("TipoGantry", 2.0);
    set("ModoAzzeramento", 1);
    h.force(named("AsseAzzerato1"), 1);
    machine_on(true);
    h.scans(3);
    page(512.0);
    press(-101.0);
    ASSERT_EQ(field("FinestreAperte1.16"), 1);
  }
};

TEST_F(FinestraGantry, OpenItShowsTheValuesAndTakesTheBoxes) {
  set("DistanzaGantry", 12.5);
  set("OffsetGantry", 11.0);
  set("SceltaUtensili", 64.0);
  h.scan();
  EXPECT_EQ(field("DATI_PLC+0x4b90:d"), 12.5);
  EXPECT_EQ(field("DATI_PLC+0x4b98:d"), 11.0);
  EXPECT_EQ(field("ComandoGantryHmi"), 1);
  EXPECT_EQ(field("OpzioneGantryB"), 0);
  EXPECT_EQ(field("FinestreAbilitate1.16"), 1);
  set("SceltaUtensili", 128.0);
  h.scan();
  EXPECT_EQ(field("ComandoGantryHmi"), 0);
  EXPECT_EQ(field("OpzioneGantryB"), 1);
  // Box 7 is cleared on a CNC reset, or with axis 1 homed and the
  // measurement pending.
  h.force(named("ResetCnc"), 1, 1);
  h.scan();
  EXPECT_EQ(field("SceltaUtensili.7"), 0);
  set("SceltaUtensili", 128.0);
  set("RichiestaRoutineB6", 1);
  h.scan();
  EXPECT_EQ(field("SceltaUtensili.7"), 0);
  set("SceltaUtensili", 128.0);
  h.force(named("AsseAzzerato1"), 0);
  h.scan();
  EXPECT_EQ(field("SceltaUtensili.7"), 1) << "axis 1 not homed";
}

TEST_F(FinestraGantry, ItClosesOnItsButtonOrOutsideHomingModeAndItsCodesAreThenIgnored) {
  button(-1101.0);
  EXPECT_EQ(field("FinestreAperte1.16"), 0);
  press(-101.0);
  set("SceltaUtensili", 64.0);
  set("ModoAzzeramento", 0);
  set("DistanzaGantry", 3.0);
  set("OffsetGantry", 1.0);
  set("ComandoHmi", -1105.0);
  h.scan();
  set("ComandoHmi", 0.0);
  EXPECT_EQ(field("FinestreAperte1.16"), 0) << "closed in the same scan";
  EXPECT_EQ(field("OffsetGantry"), 1.0);
  EXPECT_EQ(field("ComandoGantryHmi"), 0);
  EXPECT_EQ(field("DATI_PLC+0x4b90:d"), 0.0) << "the fields are not loaded";
  press(-101.0);
  EXPECT_EQ(field("FinestreAperte1.16"), 0) << "nor opened outside homing mode";
}

TEST_F(FinestraGantry, MeasureThenTakeTheValueThenWriteTheFile) {
  set("AvvisoGantry", 1);
  set("StatoOffsetGantry", 1.0);
  set("DistanzaGantry", 250.125);
  set("OffsetGantry", 0.0);
  button(-1104.0);
  EXPECT_EQ(field("AvvisoGantry"), 0);
  EXPECT_EQ(field("StatoOffsetGantry"), 0.0);
  EXPECT_EQ(field("RichiestaGantry"), 1);
  EXPECT_EQ(field("RichiestaRoutineB6"), 1);
  EXPECT_EQ(field("OffsetGantry"), 0.0);
  set("AvvisoGantry", 1);
  button(-1105.0);  // the measurement still pending: the present distance
  EXPECT_EQ(field("AvvisoGantry"), 0);
  EXPECT_EQ(field("StatoOffsetGantry"), 1.0);
  EXPECT_EQ(field("OffsetGantry"), 250.125);
  set("AvvisoGantry", 1);
  set("StatoOffsetGantry", 0.0);
  button(-1106.0);
  EXPECT_EQ(field("AvvisoGantry"), 0);
  EXPECT_EQ(field("StatoOffsetGantry"), 1.0);
  EXPECT_EQ(h.count("IOPLCWriteFile"), 1u) << "the gantry task writes it in the same scan";
  EXPECT_EQ(field("PassoScritturaGantry"), 2);
  button(-1102.0);
  button(-1103.0);
  EXPECT_EQ(field("RichiestaRoutineA2"), 1);
  EXPECT_EQ(field("RichiestaRoutineA3"), 1);
}

// A fault of the window as given: -1105 took any distance, so a distance
// that is no number became the CNC's gantry offset. Such a distance is not
// taken: the code changes nothing.
TEST_F(FinestraGantry, ADistanceThatIsNoNumberIsNotTaken) {
  for (double d : {kNaN, kInf, -kInf}) {
    SCOPED_TRACE(d);
    set("AvvisoGantry", 1);
    set("StatoOffsetGantry", 0.0);
    set("OffsetGantry", 42.0);
    set("DistanzaGantry", d);
    button(-1105.0);
    EXPECT_EQ(field("OffsetGantry"), 42.0);
    EXPECT_EQ(field("StatoOffsetGantry"), 0.0);
    EXPECT_EQ(field("AvvisoGantry"), 1);
  }
  set("DistanzaGantry", -1e300);
  button(-1105.0);
  EXPECT_EQ(field("OffsetGantry"), -1e300) << "any finite distance is";
}

TEST_F(FinestraGantry, TheGantryKeysOfKeyBarOne) {
  EXPECT_EQ(bar1(), 0u);
  EXPECT_EQ(bar1_enabled(), 4u);
  EXPECT_EQ((static_cast<unsigned>(field("VisibilitaTastiBarra1")) >> 25) & 7u, 7u);
  set("SceltaUtensili", 64.0 + 128.0);
  h.scan();
  ASSERT_EQ(field("MacchinaPronta"), 1);
  EXPECT_EQ(bar1_enabled(), 7u);
  button(-1102.0);
  EXPECT_EQ(bar1(), 1u) << "routine 2 pending";
  h.scan();
  EXPECT_EQ(bar1_enabled(), 4u) << "the machine no longer ready";
  set("RichiesteCncA", 0);
  button(-1104.0);
  EXPECT_EQ(bar1(), 2u) << "the measurement pending";
  set("FinestreAperte1", 0.0);
  set("RichiesteCncB", 0);
  h.scans(2);
  EXPECT_EQ(bar1(), 0u);
  EXPECT_EQ(bar1_enabled(), 4u) << "the window closed: neither flag";
}

}  // namespace
