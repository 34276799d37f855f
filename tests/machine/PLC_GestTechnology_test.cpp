// Technology selection and usage counters, through the exports as the CNC
// drives them. The fields that other tasks write (the torch and water
// outputs, the start pulses, CncFermo, the axis positions) are set as those
// tasks would leave them.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"

namespace {

using namespace plc;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Technology : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);  // past the init scans
    cnc_moving(true);  // the torch times count in automatic motion
    h.scan();
  }
  // One scan with the host's one-second pulse.
  void second() {
    h.force(named("SecondPulse"), 1, 1);
    h.scan();
  }
  uint16_t word(const char* name) { return static_cast<uint16_t>(field(name)); }
};

TEST(TechnologySelection, Function20SelectsOnlyAFittedTechnology) {
  struct Case {
    int16_t parameter;
    const char* fitting;
    double value;
    bool in_cycle;
    int16_t expected;  // 0: unchanged
  };
  const Case cases[] = {
      {1, "TipoPlasma1", 1.0, false, 1},     {1, "TipoPlasma1", 0.0, false, 0},
      {1, "TipoPlasma1", -1.0, true, 0},     {1, "TipoPlasma1", kNaN, true, 0},
      {2, "TipoPlasma2", 2.0, true, 2},      {3, "TipoOssi", 1.0, false, 3},
      {4, "TipoWaterJet", 2.0, true, 4},     {5, "PresenzaFresa", 1.0, false, 5},
      {6, "AbilitaDueTorce", 1.0, true, 6},  {6, "AbilitaDueTorce", 0.0, true, 0},
      {7, "AbilitaDueTorce", 1.0, false, 7}, {6, "TipoPlasma1", 1.0, false, 0},
      {0, "TipoPlasma1", 1.0, true, 0},      {8, "AbilitaDueTorce", 1.0, true, 0},
      {-1, "AbilitaDueTorce", 1.0, true, 0},
  };
  for (const Case& c : cases) {
    host::Host h;
    ASSERT_EQ(h.bind(), 1);
    h.scans(2);  // nothing fitted: no default technology
    host::find_field(c.fitting)->write(h.shm(), c.value);
    h.set(CicloAttivo, int16_t{c.in_cycle});
    h.function_a(20, c.parameter);
    h.scan();
    EXPECT_EQ(h.get(TecnologiaAttiva), c.expected) << "parameter " << c.parameter << ", fitting " << c.value;
  }
}

// The selection is a level: on every scan of the strobe it wins over what
// another writer (the technology window) put there.
TEST_F(Technology, TheSelectionRepeatsOnEveryScanOfTheStrobe) {
  h.set(TipoPlasma2, 1.0);
  h.function_a(20, 2, 2);
  h.scan();
  set("TecnologiaAttiva", 1);
  h.scan();
  EXPECT_EQ(field("TecnologiaAttiva"), 2);
  set("TecnologiaAttiva", 1);
  h.scan();
  EXPECT_EQ(field("TecnologiaAttiva"), 1) << "the strobe has gone";
}

TEST_F(Technology, AChangeIsShownForOneScan) {
  set("TecnologiaAttiva", 3);
  h.scan();
  EXPECT_EQ(field("TecnologiaCambiata"), 1);
  EXPECT_EQ(field("TechnologyPrev"), 3);
  h.scan();
  EXPECT_EQ(field("TecnologiaCambiata"), 0);
  // The previous technology lies in the part that the init scans clear, so
  // a restart shows the technology as changed once more.
  ASSERT_EQ(h.bind(), 1);
  h.scan();
  EXPECT_EQ(field("TecnologiaCambiata"), 1);
  h.scan();
  h.scan();
  EXPECT_EQ(field("TecnologiaCambiata"), 0);
}

// Every cell of the publishing table; a cell that a technology leaves alone
// keeps what the technology before wrote.
TEST_F(Technology, PublishesEachTechnologyByItsRow) {
  struct Case {
    int16_t tecnologia;
    double valore;  // NaN: left alone
    int16_t indice, numero;  // -1: left alone
    int p1, p2;              // -1: left alone
    double rampa;            // NaN: left alone
  };
  const Case cases[] = {
      {1, 909, 0, 1, 1, 0, kNaN},   {2, 939, 1, 2, 0, 1, kNaN},    {3, 907, 2, 3, -1, -1, 951},
      {4, 965, 3, 4, -1, -1, kNaN}, {5, kNaN, 4, 5, -1, -1, kNaN}, {6, 909, 5, 6, 1, 1, kNaN},
      {7, kNaN, -1, 7, -1, -1, kNaN}, {0, kNaN, -1, -1, -1, -1, kNaN}, {8, kNaN, -1, -1, -1, -1, kNaN},
      {-32768, kNaN, -1, -1, -1, -1, kNaN},
  };
  h.set(V909, 909.0);
  h.set(V939, 939.0);
  h.set(V907, 907.0);
  h.set(V965, 965.0);
  h.set(TempoRampaOverrideOssi, 951.0);
  for (const Case& c : cases) {
    // What the technology before left.
    set("ValoreTecnologiaAttiva", -1.5);
    set("TechnologyIndex", 99);
    set("TechnologyNumber", 98);
    set("PlcTechnology", 97);
    set("Processo1Selezionato", 0);
    set("Processo2Selezionato", 1);
    set("TempoRampaOverride", -2.5);
    set("TecnologiaAttiva", c.tecnologia);
    h.scan();
    SCOPED_TRACE(c.tecnologia);
    EXPECT_EQ(field("ValoreTecnologiaAttiva"), std::isnan(c.valore) ? -1.5 : c.valore);
    EXPECT_EQ(field("TechnologyIndex"), c.indice < 0 ? 99 : c.indice);
    EXPECT_EQ(field("TechnologyNumber"), c.numero < 0 ? 98 : c.numero);
    EXPECT_EQ(field("PlcTechnology"), c.numero < 0 ? 97 : c.numero);
    EXPECT_EQ(field("Processo1Selezionato"), c.p1 < 0 ? 0 : c.p1);
    EXPECT_EQ(field("Processo2Selezionato"), c.p2 < 0 ? 1 : c.p2);
    EXPECT_EQ(field("TempoRampaOverride"), std::isnan(c.rampa) ? -2.5 : c.rampa);
  }
}

TEST_F(Technology, ATorchWithoutItsPermissionIsShownWhileTheMachineIsOn) {
  set("TorciaSenzaConsenso", 1);
  h.scan();
  EXPECT_EQ(field("MsgTorciaSenzaConsenso"), 0) << "machine off";
  machine_on(true);
  h.scan();
  EXPECT_EQ(field("MsgTorciaSenzaConsenso"), 1);
  set("TorciaSenzaConsenso", 0);
  h.scan();
  EXPECT_EQ(field("MsgTorciaSenzaConsenso"), 0);
}

TEST_F(Technology, ASecondCarriesIntoMinutesAndHours) {
  struct Case {
    uint16_t s, m, o;  // before
    uint16_t s1, m1, o1;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 0, 0},
      {59, 59, 3, 0, 0, 4},
      {58, 59, 3, 59, 59, 3},
      {70, 5, 0, 0, 6, 0},           // seconds written above 59 by the screen
      {10, 70, 1, 11, 0, 2},         // minutes carry although the seconds did not
      {59, 59, 65535, 0, 0, 0},      // the hours wrap
      {65535, 0, 0, 0, 0, 0},        // 16-bit seconds: the sum wraps to 0, no carry
  };
  set("TecnologiaAttiva", 1);
  set("TorciaOn1", 1);
  for (const Case& c : cases) {
    set("TaglioOn", 1);  // the cut control clears it again with the machine off
    set("TempoTorcia1Secondi", c.s);
    set("TempoTorcia1Minuti", c.m);
    set("TempoTorcia1Ore", c.o);
    second();
    EXPECT_EQ(word("TempoTorcia1Secondi"), c.s1) << c.s << " " << c.m << " " << c.o;
    EXPECT_EQ(word("TempoTorcia1Minuti"), c.m1) << c.s << " " << c.m << " " << c.o;
    EXPECT_EQ(word("TempoTorcia1Ore"), c.o1) << c.s << " " << c.m << " " << c.o;
  }
}

// Which tool times count, by technology, working output, cut and motion; the
// program's seconds count with them. The powered time counts with the
// machine-on input alone.
TEST_F(Technology, ToolTimesCountOnTheSecondPulseWhileTheirToolCuts) {
  struct Case {
    const char* what;
    int16_t tecnologia;
    std::vector<std::string> on;  // bits set
    bool pulse;
    std::vector<std::string> counting;  // tool times that count
  };
  const Case cases[] = {
      {"torch 1", 1, {"TaglioOn", "TorciaOn1", "TorciaOn2"}, true, {"TempoTorcia1"}},
      {"torch 2", 2, {"TaglioOn", "TorciaOn1", "TorciaOn2"}, true, {"TempoTorcia2"}},
      {"both torches", 6, {"TaglioOn", "TorciaOn1", "TorciaOn2"}, true, {"TempoTorcia1", "TempoTorcia2"}},
      {"torch 1 not on", 1, {"TaglioOn", "TorciaOn2"}, true, {}},
      {"oxy-fuel", 3, {"TaglioOn"}, true, {"TempoOssitaglio"}},
      {"head 1", 4, {"TaglioOn", "AcquaTesta1"}, true, {"TempoAcquaTesta1"}},
      {"both heads", 4, {"TaglioOn", "AcquaTesta1", "AcquaTesta2"}, true, {"TempoAcquaTesta1", "TempoAcquaTesta2"}},
      {"water without technology 4", 3, {"TaglioOn", "AcquaTesta1"}, true, {"TempoOssitaglio"}},
      {"no cut", 1, {"TorciaOn1"}, true, {}},
      {"the CNC stopped", 1, {"TaglioOn", "CncFermo", "TorciaOn1"}, true, {}},
      {"no pulse", 1, {"TaglioOn", "TorciaOn1"}, false, {}},
      {"technology outside 0 to 7", 9, {"TaglioOn", "TorciaOn1", "AcquaTesta1"}, true, {}},
      {"negative technology", -1, {"TaglioOn", "TorciaOn1", "AcquaTesta1"}, true, {}},
      {"machine-on input", 0, {"IngressoMacchinaAccesa"}, true, {"TempoMacchinaAccesa"}},
      {"machine-on input, no pulse", 0, {"IngressoMacchinaAccesa"}, false, {}},
  };
  const std::map<std::string, std::string> kTools = {
      {"TempoTorcia1", "SecondiTorcia1Programma"},       {"TempoTorcia2", "SecondiTorcia2Programma"},
      {"TempoOssitaglio", "SecondiOssiProgramma"},       {"TempoAcquaTesta1", "SecondiAcquaTesta1Programma"},
      {"TempoAcquaTesta2", "SecondiAcquaTesta2Programma"}, {"TempoMacchinaAccesa", ""},
  };
  const char* const kBits[] = {"TaglioOn", "TorciaOn1", "TorciaOn2", "CncFermo",
                               "AcquaTesta1", "AcquaTesta2", "IngressoMacchinaAccesa"};
  for (const Case& c : cases) {
    for (const char* b : kBits) set(b, 0);
    for (const auto& [tool, program] : kTools) {
      set(tool + "Secondi", 0);
      if (!program.empty()) set(program, 0);
    }
    set("TecnologiaAttiva", c.tecnologia);
    for (const std::string& b : c.on) set(b, 1);
    if (c.pulse) second();
    else h.scan();
    for (const auto& [tool, program] : kTools) {
      const bool counts = std::find(c.counting.begin(), c.counting.end(), tool) != c.counting.end();
      EXPECT_EQ(field(tool + "Secondi"), counts ? 1 : 0) << c.what << ": " << tool;
      if (!program.empty()) {
        EXPECT_EQ(field(program), counts ? 1 : 0) << c.what << ": " << program;
      }
    }
  }
}

// Function 99 in cycle starts the program's counts again, the starts after
// those of the same scan are counted (so that start is lost); the lifetime
// counters stay. Out of cycle it does nothing.
TEST_F(Technology, Function99InCycleClearsTheProgramCounts) {
  const char* const kProgram[] = {"SecondiTorcia1Programma", "SecondiTorcia2Programma", "SecondiOssiProgramma",
                                  "SecondiAcquaTesta1Programma", "SecondiAcquaTesta2Programma",
                                  "AccensioniTorcia1", "AccensioniTorcia2", "AvviiOssi",
                                  "AvviiAcquaTesta1", "AvviiAcquaTesta2"};
  for (bool in_cycle : {false, true}) {
    for (const char* c : kProgram) set(c, 7);
    set("TempoTorcia1Secondi", 7);
    set("AvvioTorcia1", 1);
    h.set(CicloAttivo, int16_t{in_cycle});
    h.function_a(99);
    h.scan();
    set("AvvioTorcia1", 0);
    for (const char* c : kProgram)
      EXPECT_EQ(field(c), in_cycle ? 0 : (std::string(c) == "AccensioniTorcia1" ? 8 : 7)) << c << in_cycle;
    EXPECT_EQ(field("TempoTorcia1Secondi"), 7) << "the lifetime counter stays";
  }
}

TEST_F(Technology, StartsCountWhetherOrNotTheCutIsOn) {
  struct Case {
    std::vector<const char*> on;
    const char* counting;  // nullptr: none
  };
  const Case cases[] = {
      {{"AvvioTorcia1"}, "AccensioniTorcia1"},
      {{"AvvioTorcia2"}, "AccensioniTorcia2"},
      {{"AvvioTaglioOssi"}, "AvviiOssi"},
      {{"FronteAcqua", "AcquaTesta1"}, "AvviiAcquaTesta1"},
      {{"FronteAcqua", "AcquaTesta2"}, "AvviiAcquaTesta2"},
      {{"FronteAcqua"}, nullptr},
      {{"AcquaTesta1", "AcquaTesta2"}, nullptr},
  };
  const char* const kStarts[] = {"AccensioniTorcia1", "AccensioniTorcia2", "AvviiOssi", "AvviiAcquaTesta1",
                                 "AvviiAcquaTesta2"};
  for (const Case& c : cases) {
    for (const char* s : kStarts) set(s, 65535);
    for (const char* b : c.on) set(b, 1);
    h.scan();
    for (const char* b : c.on) set(b, 0);
    for (const char* s : kStarts)
      EXPECT_EQ(word(s), c.counting && std::string(s) == c.counting ? 0 : 65535) << s << ": the count wraps";
  }
}

// Each scan of a cut adds the motion of one scan, from the positions of the
// scan before; positions that are not finite add nothing, so the lengths,
// kept for the life of the machine, stay numbers.
TEST_F(Technology, PathLengthsAddTheMotionOfOneScan) {
  struct Case {
    const char* what;
    double x0, y0, u0, x1, y1, u1;  // axes 0, 1 and 10, before and now
    bool cut, stopped;
    double add1, add2;
  };
  const Case cases[] = {
      {"3 and 4", 0, 0, 0, 3, 4, 0, true, false, 5, 4},
      {"backwards", 3, 4, 3, 0, 0, 0, true, false, 5, 5},
      {"axis 10 with axis 1", 0, 0, 0, 0, 3, 4, true, false, 3, 5},
      {"no cut", 0, 0, 0, 3, 4, 0, false, false, 0, 0},
      {"the CNC stopped", 0, 0, 0, 3, 4, 0, true, true, 0, 0},
      {"a position not a number", 0, 0, 0, kNaN, 4, 0, true, false, 0, 4},
      {"an infinite position", 0, 0, 0, 3, kInf, 0, true, false, 0, 0},
      {"a motion whose square overflows", 0, 0, 0, 1e200, 0, 0, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    set("PathLength1", 100);
    set("PathLength2", 200);
    set("QuotaPrecedenteAsse0", c.x0);
    set("QuotaPrecedenteAsse1", c.y0);
    set("QuotaPrecedenteAsse10", c.u0);
    set("QuotaAsse0", c.x1);
    set("QuotaAsse1", c.y1);
    set("QuotaAsse10", c.u1);
    set("TaglioOn", c.cut);
    set("CncFermo", c.stopped);
    h.scan();
    EXPECT_EQ(field("PathLength1"), 100 + c.add1) << c.what;
    EXPECT_EQ(field("PathLength2"), 200 + c.add2) << c.what;
  }
}

}  // namespace
