// Whatever the shared memory holds, a scan runs to its end, stays inside the
// structures and does nothing undefined. This program and the host in it are
// built with the address and undefined-behaviour sanitizers; it loads the
// library built with them too (and the built one, which the guards watch):
// the first report of either sanitizer ends the program.
//
// PLC_ROBUSTNESS_ROUNDS sets the number of rounds of random content for each
// library and layout (a quick run unless set), PLC_ROBUSTNESS_SEED the seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "field_registry.h"
#include "host.h"

namespace {

constexpr int kQuickRounds = 200;

uint64_t setting(const char* name, uint64_t otherwise) {
  const char* v = std::getenv(name);
  if (!v || !*v) return otherwise;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(v, &end, 0);
  return *end == 0 ? n : otherwise;
}

// Random content for every structure: random bytes, and then, where they
// matter, the values that careless code fears: NaN, infinities and huge
// doubles, edge and index-sized integers, and step bytes in the range of real
// steps (the step bytes of ARETPLC are named byte fields).
class RandomContent {
 public:
  explicit RandomContent(uint64_t seed) : rng_(seed) {}

  void fill(host::SharedArea& shm) {
    for (int k = 1; k <= host::kEntryCount; ++k) {
      uint8_t* p = shm.entry(k);
      const uint32_t n = shm.entry_size(k);
      for (uint32_t i = 0; i < n; i += 8) {
        const uint64_t r = rng_();
        std::memcpy(p + i, &r, std::min<uint32_t>(8, n - i));
      }
      // Doubles anywhere, at any alignment.
      for (uint32_t m = n / 64 + 1; m > 0 && n >= 8; --m) put_double(p + below(n - 7), special());
    }
    // Machine variables, the doubles that switches and presets come from.
    uint8_t* verre = shm.area(plc::Area::N_VERRE);
    for (uint32_t v = 0; v * 8 + 8 <= plc::area_size(plc::Area::N_VERRE); v += 1 + below(7))
      put_double(verre + 8 * v, special());
    for (const host::FieldRef& f : host::named_fields())
      if (below(2)) put_field(shm, f);
  }

  uint32_t below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
  // The CNC variables that the tasks read: a word, a double that careless
  // code fears, or a read that fails.
  void vary(host::Variables& vars) {
    const std::pair<int, int> read[] = {{1, 1912}, {1, 1057}, {4, 1002}, {1, 5016}};
    for (const auto& [cls, number] : read) {
      if (below(4) == 0) vars.fail_cnc(cls, number);
      else vars.set_cnc(cls, number, cls == 1 ? static_cast<double>(static_cast<int16_t>(rng_())) : special());
    }
  }

  double any_double() { return special(); }

 private:
  static void put_double(uint8_t* p, double v) { std::memcpy(p, &v, 8); }

  double special() {
    static const double kSpecial[] = {
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::signaling_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), DBL_MAX, -DBL_MAX, 1e308, -1e308, 2147483648.0,
        -2147483649.0, 4294967296.0, 9223372036854775808.0, -9223372036854775808.0, 1.8446744073709552e19,
        DBL_TRUE_MIN, -0.0, 0.0, 0.5, -0.5, 1e-300, 65536.0, -32769.0};
    if (below(3) == 0) return static_cast<double>(static_cast<int>(below(40)) - 8);  // switches, types, counts
    return kSpecial[below(std::size(kSpecial))];
  }

  // An integer a careless index or count would take: an edge of its width,
  // a small index, or anything.
  int64_t edge(int bits, bool is_signed) {
    const int64_t max = is_signed ? (int64_t{1} << (bits - 1)) - 1 : (int64_t{1} << bits) - 1;
    const int64_t min = is_signed ? -max - 1 : 0;
    switch (below(6)) {
      case 0: return max;
      case 1: return min;
      case 2: return is_signed ? -1 : max - 1;
      case 3: return 0;
      case 4: return below(64);  // steps, indices, counts
      default: return static_cast<int64_t>(rng_());
    }
  }

  void put_field(host::SharedArea& shm, const host::FieldRef& f) {
    uint8_t* p = shm.area(f.area) + f.offset;
    switch (f.kind) {
      case host::FieldRef::Bit: {
        const plc::Bit b{f.area, f.offset, f.bit};
        plc::bytes::write(shm.area(f.area), b, below(2) != 0);
        break;
      }
      case host::FieldRef::Byte: *p = static_cast<uint8_t>(edge(8, false)); break;
      case host::FieldRef::SByte: *p = static_cast<uint8_t>(edge(8, true)); break;
      case host::FieldRef::Word: plc::bytes::store16(p, static_cast<uint16_t>(edge(16, true))); break;
      case host::FieldRef::UWord: plc::bytes::store16(p, static_cast<uint16_t>(edge(16, false))); break;
      case host::FieldRef::DWord: plc::bytes::store32(p, static_cast<uint32_t>(edge(32, below(2) != 0))); break;
      case host::FieldRef::Long: plc::bytes::store32(p, static_cast<uint32_t>(edge(32, true))); break;
      case host::FieldRef::Double: put_double(p, special()); break;
      case host::FieldRef::SetBit: break;  // a bit of a named double, which has its own turn
    }
  }

  std::mt19937_64 rng_;
};

struct Library {
  const char* name;
  const char* path;  // empty: the built library
};
void PrintTo(const Library& l, std::ostream* os) { *os << l.name; }
const Library kSanitized{"sanitized", PLC_SANITIZED_LIBRARY};
const Library kBuilt{"built", ""};

std::string broken_guards(const host::SharedArea& shm) {
  std::string s;
  for (const host::BrokenGuard& g : shm.broken_guards()) s += "\n  " + g.str();
  return s;
}

struct Case {
  Library library;
  bool misalign;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.library.name << (c.misalign ? ", odd offsets" : ""); }

struct ScansOverRandomContent : ::testing::TestWithParam<Case> {
  // The host of the case: its library, its layout.
  host::Options options() const {
    host::Options o;
    o.library = GetParam().library.path;
    o.misalign = GetParam().misalign;
    return o;
  }
  // After the scans of a round: every guard intact, no call of a slot that
  // is not a service; the call log starts again.
  static void end_round(host::Host& h) {
    ASSERT_TRUE(h.shm().guards_intact()) << broken_guards(h.shm());
    for (const host::Call& c : h.calls()) ASSERT_FALSE(c.unexpected) << c.str();
    h.clear_calls();
  }
};

TEST_P(ScansOverRandomContent, StayInsideTheStructuresAndRaiseNoReport) {
  host::Host h(options());
  ASSERT_EQ(h.bind(), 1);
  const uint64_t seed = setting("PLC_ROBUSTNESS_SEED", 20220426);
  const uint64_t rounds = setting("PLC_ROBUSTNESS_ROUNDS", kQuickRounds);
  RandomContent content(seed);
  for (uint64_t round = 0; round < rounds; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
    content.fill(h.shm());
    content.vary(h.vars);
    // What the host itself writes before each scan is random too: the scan
    // period it reports, the CNC's overrides, its event channels.
    h.scan_period.reported = content.any_double();
    h.overrides.feed = static_cast<uint8_t>(content.below(256));
    h.spindle.target = content.any_double();
    h.spindle.speed = content.any_double();
    h.spindle.target_fails = content.below(4) == 0;
    if (content.below(2)) h.events.raise(0, static_cast<uint16_t>(2 + content.below(2)));
    // The machine's inputs that the host maps after the init scans over the
    // presets, and which of them it maps.
    for (int i = 0; i < host::Inputs::kWords; ++i) {
      h.inputs.image[i] = static_cast<uint16_t>(content.below(0x10000));
      h.inputs.wired[i] = static_cast<uint16_t>(content.below(0x10000));
    }
    // Now and then the CNC restarts over what shared memory holds: binding
    // and init scans over random content too.
    if (content.below(16) == 0) {
      ASSERT_EQ(h.bind(), 1);
    }
    for (int s = 0; s < 4; ++s) ASSERT_EQ(h.scan(), 0);
    ASSERT_NO_FATAL_FAILURE(end_round(h));
  }
}

INSTANTIATE_TEST_SUITE_P(Libraries, ScansOverRandomContent,
                         ::testing::Values(Case{kSanitized, false}, Case{kSanitized, true}, Case{kBuilt, false},
                                           Case{kBuilt, true}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.library.name) + (i.param.misalign ? "_odd" : "_aligned");
                         });

// Random content alone seldom opens a task's gates or reaches its steps: a
// task's start may need several words at 0 at once, and a step byte its
// exact step numbers, a sub-task its dispatcher's switches. Each row names a
// field and the values that reach a branch; before every scan each field
// takes one of its values, three times in four, over the random content.
struct Steering {
  const char* field;
  std::vector<double> values;
};
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const Steering kSteering[] = {
    // The jog-key sequence, the jog-axis chain and the joystick set-up.
    {"ModoJog", {0.0, 1.0, 2.0, kNaN}},
    {"PassoJogTasti", {0, 10, 11, 12, 20, 30, 31, 32, 40, 77}},
    {"AsseJog", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 255}},
    {"MacchinaAccesa", {0, 1}},
    {"ModoManuale", {1}},
    {"AssiFermi", {1}},
    {"ResetCnc", {0}},
    {"AllarmeCnc", {0}},
    {"SegnaleCnc1A", {0}},
    {"RichiestaTasto", {0, 1}},
    {"TastoOccupato", {0, 1}},
    {"JogMantenuto", {0, 1}},
    {"PanelKeyboardEnable", {1}},
    {"ModoCnc56", {0, 1}},
    {"ModoJoystick", {1.0}},
    // The waterjet pumps behind their dispatcher.
    {"TipoWaterJet", {1, 2}},
    {"TipoPompa1", {0, 1, 2, 3, kNaN, 2.5}},
    {"TipoPompa2", {0, 1, 2, 3, -0.0}},
    {"DuePompe", {0, 1, 2, kNaN}},
    {"TecnologiaAttiva", {4, 4, 4, 1, 2, 6, 3, 3}},
    {"StrobeFunzione", {1, 0}},
    {"CodiceFunzione", {70, 71, 0, 50, 72}},
    // The pumps of types 1 and 3: running and ready or starting, with and
    // without a transducer, raw values and lamp counters at their extremes,
    // durations and scales that are not numbers.
    {"PompaOn", {1, 1, 0}},
    {"PompaPronta1", {1, 0}},
    {"AvvioPompa1", {1, 0}},
    {"AvvioPompa2", {1, 0}},
    {"RitardoAvvioPompa1", {0, 5, -32768}},
    {"FondoScalaTrasduttorePompa1", {0.0, 0.0, 1000.0, kNaN, -1.0, 1e-300}},
    {"FondoScalaTrasduttorePompa2", {0.0, 1000.0, kNaN}},
    {"PressioneGrezzaPompa1", {-32768, 32767, 0, 800}},
    {"PressioneLavoroPompa1", {3000.0, kNaN, -1e308}},
    {"StatoPompa1", {0, 1}},
    {"ConsensoPompa1", {0, 1}},
    {"ConsensoPompa2", {0, 1}},
    {"ContaAccesoPompa1", {32767, -32768, 9999, 49, 0}},
    {"ContaSpentoPompa1", {32767, -1, 9999, 99, 0}},
    {"ContaAccesoPompa2", {32767, -32768, 50}},
    {"DurataLampeggioPompa1", {0.5, kNaN, -0.5, 1e300, 0.0}},
    {"FinestraLampeggioPompa1", {0.5, kNaN, -1e308}},
    {"DurataLampeggioPompa2", {0.5, kNaN}},
    // The MDI command sequence and the part-program sequencer.
    {"PassoComandoMdi", {0, 10, 11, 12, 20, 30, 40, 77}},
    {"PassoProgramma", {0, 1, 10, 20, 30, 40, 50, 77}},
    {"ModoMdi", {0, 1}},
    {"ModoAutomatico", {1}},
    {"CncInLavoro", {0, 1}},
    {"CicloAttivo", {0}},
    {"TastieraCncPronta", {1}},
    {"HmiRequest", {1, 13, 99, 2}},
    {"AbilitaRichiestaHmiProgramma", {1.0, kNaN}},
    {"RichiestaSalvaStatoProgramma", {0, 1}},
    {"RichiestaRipristinoStatoProgramma", {0, 1}},
    {"TecnologiaAsse0", {0.0, 1.0, 5.0, 6.0, 7.0, kNaN}},
    {"TecnologiaAsse10", {0.0, 2.0, 3.0, 4.0, -0.0, 1e308}},
    // Plasma process type 1 behind its dispatcher (type 2 as well), both
    // torches at the steps of its sequence and at one it does not name,
    // functions 50 and 72 (above), the machine on or off by the done bit of
    // its input timer.
    {"TipoPlasma1", {1.0, 2.0}},
    {"TipoPlasma2", {1.0, 2.0}},
    {"PassoPlasma1", {0, 10, 20, 30, 40, 50, 177, 250}},
    {"PassoPlasma2", {0, 10, 20, 30, 40, 50, 177, 250}},
    {"TimerDone[TimerMacchinaAccesa]", {0, 1}},
    // Plasma process type 2: every step of its sequences, heights, channels
    // and samples that are not numbers, the axes handed over or not.
    {"PassoPlasma1", {0, 10, 11, 12, 20, 30, 31, 32, 40, 50, 60, 70, 71, 72, 80, 85, 86, 90, 150, 200, 210, 250}},
    {"PassoPlasma2", {0, 10, 11, 12, 20, 30, 31, 32, 40, 50, 60, 70, 71, 72, 80, 85, 86, 90, 150, 200, 210, 250}},
    {"ConfermaAssePlc5", {0, 1}},
    {"ConfermaAssePlc6", {0, 1}},
    {"AltezzaAccensionePlasma1", {5.0, kNaN, 1e308}},
    {"CanaleAnalogicoArco1", {0.0, 2.7, 3.0, 4.0, -1.0, kNaN, 1e300}},
    {"CanaleAnalogicoArco2", {1.0, -0.5, kNaN}},
    {"FondoScalaAnalogico1", {0.0, 10.0, kNaN, 1e-300}},
    {"FattoreTensioneArco1", {1.0, kNaN, 1e308}},
    {"TensioneArcoCampionata1", {10000.0, 120.0, kNaN}},
    {"RaggioSaltoTastatura1", {0.0, 20.0, kNaN}},
    // The HQC power-source link behind the cut-database link: every step of
    // its three channels, handles found or not, the command bits.
    {"CutDbWithConsole", {1}},
    {"CutDbProcessType", {8, 0x4008, 0}},
    {"PowerSourceDownloadStep", {0, 100, 101, 102, 103, 104, 105, -100, -101, 77}},
    {"PowerSourceInfoStep", {0, 10, 20, 30, 40, 50, 60, -100, -110, 77}},
    {"PowerSourceStatusStep", {0, 10, 15, 30, 200, -100, -110, 77}},
    {"PowerSource1Index", {0, -1, 5}},
    {"PowerSource2Index", {0, -1}},
    {"PowerSource1Configured", {1}},
    {"PowerSourceCommand", {0, 0x1fff, 0x0800, 0x1000}},
    {"PowerSourceAlarmMode", {0.0, 1.0, 2.0, kNaN}},
    // The machine-line screens: the common logic running, its held keys,
    // commands, window commands, jog choices and typed values, and the pages
    // with their codes; sets written with a fraction, negative or NaN.
    {"LogicaComuneSospesa", {0, 0, 0, 1}},
    {"TastoPremutoComune", {101, 102, 103, 104, 105, 106, 201, -1, kNaN}},
    {"ComandoComune", {201, -201, -301, -602, -603, -604, 0, kNaN}},
    {"ComandoFinestraComune", {-1, -2, -3, -4, -5, -6, -7, kNaN}},
    {"SelezioneAsseJog", {-1, 0, 13, 300, 1e10, kNaN, -kNaN}},
    {"PassoJogDigitato1", {0.25, -1, 0, 2147483.648, kNaN, 1e300}},
    {"PassoJogDigitato2", {0.5, -1, 0, 1e300, kNaN}},
    {"ValoreOverrideAvanzamento", {-1, 50, 500, kNaN}},
    {"ValoreOverrideMandrino", {-1, 50, 500, kNaN}},
    {"ModoJogB8", {0, 1}},
    {"FinestreComuni", {0, 1, 16, 1024.5, -1, kNaN}},
    {"PaginaHmi", {0, -0.0, 1, 2, 3, 4, 8, 16, 32, 64, 128, 512, 4294967297.0, kNaN}},
    {"ComandoPagina", {-101, 101, -1000, -1001, kNaN}},
    {"SchermateChiuse", {0, 1}},
    {"FinestreAperte1", {0, 1024.5, -1, kNaN}},
    // The common indicators and the CNC routine windows: the window codes,
    // the held keys, the percentage of technology 7, the routine windows
    // and the MDI sequence the buttons start.
    {"ComandoHmi", {-101, -104, -201, -202, -203, -205, -206, -209, -302, -303, -402, -405, -602, -702, -703,
                    -802, -3900, kNaN}},
    {"TastoPremuto", {105, 106, -1, kNaN}},
    {"PercentualeTecnologia7", {0, 49.5, 150.5, kNaN, -1e300}},
    {"FinestreComandoCnc", {0, 64, 0xffff}},
    {"MenuRoutineCnc", {0, 1}},
    {"ModoServizio", {0, 1}},
    {"PassoComandoMdi", {0, 0, 40}},
    // The plasma and torch-selection pages: every code, the steps the manual
    // torch waits for, the voltages and factors of the trim.
    {"ComandoPagina", {-101, -102, -103, -104, -105, -106, 103, 104, 105, 106, -1000, -1001}},
    {"PassoPlasma1", {0, 0, 30}},
    {"PassoPlasma2", {0, 0, 30}},
    {"TensioneArcoPlasma1", {0.25, 120, -1, kNaN, 1e308}},
    {"FattoreTensioneArco1", {0, 2, kNaN, 1e-308}},
    {"TensioneArcoPlasma2", {0.25, 120, kNaN, -1e308}},
    {"FattoreTensioneArco2", {0, -2, kNaN}},
    // The home page's codes and key conditions, the parameter windows by
    // technology and fitting with orders and modes out of range, the
    // technology window open with its boxes and buttons, the held key of
    // the pages let go.
    {"ComandoPagina", {-101, -102, -103, -104, -105, -106, -106, -106, -1000, -1001, -106.5, kNaN, 1e300}},
    {"PaginaHmi", {1, 1, 1}},
    {"TecnologiaAttiva", {0, 1, 2, 3, 4, 5, 6, 7, 8, -1}},
    {"TipoPlasma1", {0.0, 1.0, 2.0, kNaN}},
    {"TipoPlasma2", {0.0, 1.0, 2.0}},
    {"TipoWaterJet", {0.0, 1.0, 2.0, 3.0, kNaN}},
    {"TipoOssi", {0.0, 1.0, kNaN}},
    {"AbilitaDueTorce", {0.0, 1.0, kNaN}},
    {"PresenzaTestaWj2", {0.0, 1.0}},
    {"NumeroCarrelli", {1.0, 2.0, kNaN}},
    {"V[1308]", {1.0, 6.0, 0.0, 7.0, 3.5, -1.0, kNaN, 1e300, -1e300}},
    {"V[1309]", {1.0, 6.0, 7.0, kNaN, -kNaN, 4294967297.0}},
    {"V[852]", {3.0, 4.0, 5.0, kNaN}},
    {"FinestreAperte1.0", {1, 1, 0}},
    {"SceltaUtensili", {0, 1, 2, 3, 4, 8, 12, 15, 5.5, -1, kNaN}},
    {"ComandoHmi", {-501, -503, -504, -505, -506, -507, 0, -503.5, kNaN}},
    {"TastoPremuto", {105, -1, 0, kNaN, -kNaN}},
    // The waterjet head of type 1: its functions, steps, divisors and paths.
    {"CodiceFunzione", {22, 23, 36, 50, 54, 55, 56, 57, 2, 70, 71}},
    {"ParametroFunzione", {1, 2, -1}},
    {"PassoWaterJet", {0, 10, 20, 77}},
    {"SelettoreTestaWj1", {1}},
    {"SelettoreTestaWj2", {1}},
    {"PresenzaTestaWj2", {1.0, kNaN}},
    {"PressioneMassimaWj", {0.0, kNaN, 1e-300, 4000.0}},
    {"PressionePompaWj", {3000.0, kNaN, 1e308, -1e308}},
    {"FondoScalaUscitaPressioneWj", {10000.0, 1e308, -1.0, kNaN}},
    {"PortataMassimaSecondoMezzo", {0.0, -400.0, kNaN, 1e-300}},
    {"FondoScalaUscitaSecondoMezzo", {1000.0, 1e308, kNaN}},
    {"PercorsoResiduo", {kNaN, 1.0, -1.0, 1e308}},
    {"DistanzaBassaPressioneWj", {5.0, kNaN, 0.0}},
    {"DistanzaRallentamentoWj", {5.0, kNaN}},
    {"RitardoAllarmeTesta1Wj", {-1.0, 0.0, kNaN}},
    {"ContatoreEventiWj1", {kNaN, 1e308, 1.0}},
    // Waterjet height sensing (both head types) and the orders of type 2.
    {"TestaWj1Attiva", {1}},
    {"CicloAttivo", {1, 1, 0}},
    {"AbilitaAltezzaCnc1", {1}},
    {"AbilitaAltezzaCnc2", {1}},
    {"TastaturaBloccata1", {0}},
    {"TastaturaBloccata2", {0}},
    {"TastaturaTesta1", {1, 0}},
    {"TastaturaContinuaWj", {1, 0}},
    {"ModoRitastatura", {1, 0}},
    {"TimerDone[TimerAvvioCorrezione]", {1, 0}},
    {"TimerDone[TimerRitardoCorrezione]", {1, 0}},
    {"RiferimentoSensoreAltezza1", {1000.0, kNaN, 1e308, -1e308}},
    {"GuadagnoSensoreAltezza1", {1.0, -1.0, 0.0, kNaN}},
    {"ScalaAltezza1", {10.0, kNaN, 1e308}},
    {"AbilitaCorrezioneAltezzaWj1", {1.0, 0.0, kNaN}},
    {"OffsetAltezzaWj", {0.0, kNaN, 1e308}},
    {"TolleranzaAltezzaWj", {0.5, kNaN, 1e308}},
    {"BandaFineWj", {2.0, kNaN, -1e308}},
    {"PassoMaxCorrezioneWj", {20.0, -20.0, 10.7, kNaN, 1e308}},
    {"PassoMaxFineWj", {5.0, kNaN, -1e308}},
    {"DistanzaRitastaturaWj", {0.0, 100.0, kNaN}},
    {"PercorsoAsse0", {kNaN, 1e308, 200.0}},
    {"TipoCalibrazioneBevel", {1.0, 2.0, 3.0}},
    {"QuotaAsse7", {kNaN, 0.0, 1.0}},
    {"QuotaAsse8", {kNaN, 0.0, -1.0}},
    {"CorrezioneZ1", {32767, -32768, 0}},
    {"SequenzaAvvioWj", {1.0, 3.0, 6.0, 65537.0, kNaN, -1.0}},
    {"SequenzaArrestoWj", {2.0, 5.0, kNaN, 1e308}},
    {"PassoAvvioWj", {0, 10, 20, 30, 15, -1}},
    {"PassoStopWj", {0, 10, 20, 30, 31}},
    {"InizioTaglioWj", {1, 0}},
    {"FineTaglioWj", {1, 0}},
    // The axes: their key sequences, the init scans' drive kinds and the
    // modes of the limits of axes 7 and 8.
    {"PassoRichiestaMdi", {0, 10, 15, 20, 30, 77}},
    {"PassoPrimaAccensione", {0, 10, 20, 30, 40, 77}},
    {"PrimoCiclo", {0, 1}},
    {"ModoFinecorsaAssi7e8", {0.0, 1.0, 2.0, kNaN, -0.0}},
    {"AssiAzzerati", {0, 1}},
    {"MacchinaPronta", {0, 1}},
    {"AllarmePlc", {0}},
    {"RichiestaRoutineB11Hmi", {0, 1}},
    // The oxy-fuel process: the cut on, its sequence in each of its steps,
    // the stations' summary and the CNC's signal.
    {"TipoOssi", {1.0, 2.0, 3.0, kNaN}},
    {"TaglioOn", {1, 1, 0}},
    {"CncFermo", {0, 0, 1}},
    {"PassoOxy", {0, 10, 20, 30, 31, 40, 77}},
    {"SegnaleCnc02", {0, 0, 1}},
    {"StazioniConAccensione", {0, 1}},
    {"StazioniConControlloAltezza", {0, 1}},
    // The oxy-fuel stations: functions 24 and 25 with every kind of
    // parameter (the codes of the waterjet head kept among them), automatic
    // with the selection, the frozen outputs, the pressure scales and the
    // oxygen ramp.
    {"CodiceFunzione", {24, 25, 30, 22, 23, 36, 50, 54, 55, 56, 57, 2, 70, 71}},
    {"ParametroFunzione", {0, 1, 12, 13, -1, -32768}},
    {"ModoAutomatico", {0, 1}},
    {"AbilitaSelezioneStazioniOssi", {0.0, 1.0, kNaN}},
    {"SegnaleCnc0A", {0, 1}},
    {"RichiestaOssigenoTaglio", {0, 1}},
    {"PressioneInizialeOssi", {0, 1}},
    {"FondoScalaGas1Ossi", {0.0, 10.0, -1.0, kNaN}},
    {"UscitaMaxGas2Ossi", {10000.0, 1e308, kNaN}},
    {"FondoScalaOssigenoOssi", {0.0, 10.0, kNaN, 1e-300}},
    {"UscitaMaxOssigenoOssi", {0.0, 32767.0, 1e308, kNaN}},
    {"TempoRampaOssigenoOssi", {0.0, 2.0, -1.0, kNaN, 1e-300}},
    // The axes' positions: the anti-collision limit of the second machine,
    // the head coherence and the handwheel set-up.
    {"DueMacchine", {1.0, 1.0, 0.0, kNaN}},
    {"AntiCollisioneEsclusa", {0, 0, 1}},
    {"InviaDatiZona", {0, 1}},
    {"ZonaCondivisa1", {0, 0, 1}},
    {"LimiteAntiCollisione", {1500.0, kNaN, 1e308, -1e308, -0.0}},
    {"CodiceTestaAttiva", {0.0, 4.0, 5.0, kNaN}},
    {"VolantinoInAutomatico", {0, 1}},
    // The compensation tables: the gate open, the sequence at each of its
    // steps, grids that fit and grids that do not, cells of every kind.
    {"AbilitaCorrezioneAssi", {1.0}},
    {"AxisCorrectionRun", {1}},
    {"IngressoMacchinaAccesa", {1, 1, 0}},
    {"PassoSaveCor", {0, 10, 20, 30, 35, 40, 77}},
    {"PuntiGrigliaCorA", {2.0, 3.0, 1.0, 128.0, 129.0, 1e9, kNaN}},
    {"PuntiGrigliaCorB", {1.0, 2.0, -1.0, kNaN}},
    {"IndiceGrigliaA", {0.0, 0.0, 1.0, 2.0, 127.0, -1.0, 1e12, kNaN}},
    {"IndiceGrigliaB", {0.0, 0.0, 1.0, 5.0, kNaN}},
    {"ErroreCorX", {0.001, -0.0, -1e11, 1e300, kNaN}},
    {"QuotaRigaCor", {50.0, 99.9999, 100.0, -1e20, kNaN}},
    {"IoplcOccupato", {0, 0, 1}},
    {"EsitoIoplc", {0, 0, -1}},
    // Retrace, the feed limits, the direct jog and the lubrication.
    {"CodiceFunzione", {90, 91, 92, 51}},
    {"RichiestaRetrace2", {0, 1}},
    {"RetraceInterrotto", {0, 1}},
    {"CncInHold", {0}},
    {"FinePercorsoWaterJet", {0, 1}},
    {"ZonaCondivisa2", {0, 1}},
    {"MancaSensoreTesta1", {0, 1}},
    {"LimVelNonAzzerato", {0, 1}},
    {"LimVelSensore", {0, 1}},
    {"PercRallentamentoWj", {20.0, 150.0, -5.0, kNaN, 1e308}},
    {"AsseJoystick1", {0, 3, 15, 16, 255}},
    {"AsseJoystick3", {3, 9, 200}},
    {"TipoLubrificazione", {1.0, 2.0, 0.0, kNaN}},
    {"IntervalloLubrificazione", {-1.0, 0.0, 1.0, 1e308, kNaN}},
    {"PompaLubrificazione", {0, 1}},
    {"EventoTimer12", {0, 1}},
    // The milling spindle: its presence, the CNC's command, the clamp
    // push-button, the second pulse over running times near their carries
    // and the top of the hours.
    {"PresenzaFresa", {1.0, -1.0, kNaN, 0.5}},
    {"RichiestaMandrino", {0, 1}},
    {"PulsanteBloccaggio", {0, 1}},
    {"SecondPulse", {1}},
    {"SecondiMandrino", {59, 60, 255}},
    {"MinutiMandrino", {59, 200}},
    {"OreMandrino", {2147483647, -1}},
    // The cut-database link: its gate, both of its step machines in each of
    // their steps and at one they do not name, function 170.
    {"CutDbEnable", {1}},
    {"PassoCaricamentoCutDb", {0, 1, 10, 20, 25, 30, 35, 40, 100, 250, 77}},
    {"CutDbRequestStep", {0, 10, 20, 30, 40, 50, 51, 77}},
    {"CodiceFunzione", {170, 22, 50, 70, 72}},
    {"ParametroFunzione", {1, 2, -1, 9999, 10000}},
    // Marking: both variants, functions 171 and 172 in and out of a switch,
    // the interface types, factors that give no set-point.
    {"TipoMarcatura", {1.0, 2.0, 2.0, 0.0, kNaN}},
    {"CodiceFunzione", {171, 172, 171, 172, 170}},
    {"CutDbProcessType", {7, 8, 8, 1}},
    {"MarcaturaAttiva", {0, 1}},
    {"PassaAMarcatura", {0, 1}},
    {"PassaATaglio", {0, 1}},
    {"ApplicaSetMarcatura", {0, 1}},
    {"FattoreTensioneArco1", {2.0, 0.0, kNaN, 1e-320}},
    // The XPR300 link and its command mailbox: every step of the handshake
    // and of the engine and some they do not name, single requests and all
    // of them, the host's bit asking for the information again.
    {"StepXprCmd", {0, 10, 20, 30, 40, 50, 60, 70, 200, 201, 77}},
    {"EcatRwStep", {0, 100, 105, 110, 150, 155, 160, 200, 300, 320, 350, 500, 521, 523, 600, 602, 620, 622,
                    720, 722, 730, 800, 820, 0x384, 0x398, 950, 10000, 77, 65535}},
    {"EcatRwRequestA", {0, 1, 2, 4, 0x4000, 0xffff}},
    {"EcatRwRequestB", {0, 4, 0x40, 0x400, 0x800, 0xffff}},
    {"XprInfoRefresh", {0, 1}},
    // The gantry offset file: its gate, both sequences in each step and one
    // they do not name, the extended codes, offsets that are no number.
    {"TipoGantry", {2.0, 2.0, 0.0}},
    {"PassoScritturaGantry", {0, 1, 2, 77}},
    {"PassoLetturaGantry", {0, 1, 10, 20, 30, 40, 50, 60, 220, 77}},
    {"CodiceFunzioneEstesa", {7000, 7001, 1121}},
    {"OffsetGantry", {12.5, kNaN, 1e300, -1e15}},
    // The self-teach recorder: its gate and mode, every step and one it does
    // not name, the button, block numbers at their ends.
    {"AbilitaSelfTeach", {1.0, 1.0, 0.0}},
    {"ModoSelfTeach", {0, 1}},
    {"PassoSelfTeach", {0, 10, 11, 15, 20, 21, 25, 30, 40, 100, 1000, 1010, 77}},
    {"PulsanteSelfTeach", {0, 1}},
    {"NumeroBloccoSelfTeach", {0, 2147483647, -2147483648, -1}},
    {"ModoManuale", {0, 1}},
    // The second machine's link and the zones: the gate, the status words
    // each way, the watchdog near its threshold and its top, the limit and
    // the track, functions 120 and 121.
    {"StatoRemoto", {0, 0x200, 0x7ff, -1, 0x208}},
    {"StatoVersoRemoto", {0, 0x200, -1}},
    {"ContatoreWatchdogRemoto", {0, 400, 401, 65535}},
    {"LimiteDaRemoto", {3000.0, kNaN, 1e308, -1e308}},
    {"ParametroPistaA", {10000.0, kNaN, 1e308}},
    {"LimiteAntiCollisione", {6500.0, kNaN}},
    {"CodiceFunzione", {120, 121}},
    {"DispositivoEL6692", {0, 1, -1}},
    // The cutting-table zones: the gate, axis 1 homed, positions and
    // limits that are not numbers, huge or out of order.
    {"BancoPresente", {1.0, kNaN}},
    {"AsseAzzerato1", {1}},
    {"QuotaAsse1", {0.0, kNaN, 1e308, -1e308, 4000.0}},
    {"MargineZoneBanco", {50.0, kNaN, -1e308}},
    {"LimiteZonaBanco3", {4000.0, kNaN, -5.0}},
    // The carriages: the gate, the carriage functions with their arguments
    // in and out of range, the latches' codes and the sensor checks, the
    // input modes, in and out of a cycle.
    {"NumeroCarrelli", {2.0, 12.0, 1.0, kNaN, 1e308}},
    {"CicloAttivo", {0, 1}},
    {"CodiceFunzione", {75, 76, 77, 78, 79, 85, 86, 87, 88, 89}},
    {"ParametroFunzione", {0, 1, 12, 13, -1, -32768, 32767}},
    {"StrobeFunzioneEstesa", {1, 0}},
    {"CodiceFunzioneEstesa", {1075, 1175, 1076, 1176, 1085, 1185, 1086, 1186, 1301, 1302, 1002}},
    {"ModoCarrelli1Ingressi", {1, 0}},
    {"ModoCarrelli2Ingressi", {1, 0}},
    // The height-sensor window, the height trim and the height-map windows:
    // their codes, the calibration steps with points that cannot calibrate,
    // the host's configuration code, trim steps and divisors out of range,
    // grids and map numbers that name no map, the map cycle from any state.
    {"ComandoHmi", {-1201, -1208, -1210, -1211, -1212, -1213, -1214, -1215, -1216, -1901, -1902, -1903, -1904,
                    -1905, -1906, -1907, -1909, -1910, -1911, -1912, -1913, kNaN}},
    {"ModoCalibrazioneSensore", {0, 1, 1}},
    {"CodiceConfigurazioneHost", {30, 30, 29}},
    {"PassoCalibrazioneSensore1", {0, 10, 20, 30, 40, 50, 60, 77}},
    {"PassoCalibrazioneSensore2", {0, 10, 20, 30, 40, 50, 60, -1}},
    {"PrimaLetturaSensore1", {-32768, 0, 1000}},
    {"SecondaLetturaSensore1", {32767, 0, 1000}},
    {"PrimaQuotaSensore1", {0.0, kNaN, 1e308, 5e-324}},
    {"SecondaQuotaSensore1", {4.0, kNaN, -1e308, 0.0}},
    {"PrimaLetturaSensore2", {0, 1000}},
    {"SecondaLetturaSensore2", {1000, -1}},
    {"PrimaQuotaSensore2", {0.0, kNaN, 1e-306}},
    {"SecondaQuotaSensore2", {0.0, 1e308}},
    {"TastoPremuto", {201, 202, 203, 204, 201, -1, kNaN}},
    {"PassoTrimAltezza", {0.002, 0.00075, kNaN, 1e300, -1e300}},
    {"DivisoreVolantino", {0, 1, 3, 255}},
    {"CorrezioneZ2", {32767, -32768, 0}},
    {"ModoMappatura", {1.0, 2.0, 3.0, kNaN}},
    {"ModoMappatura2", {1.0, 2.0, kNaN}},
    {"DATI_PLC+0x5200:d", {5, 51, -10, 2.5, kNaN, 1e300}},
    {"DATI_PLC+0x5208:d", {10, 1, 0, kNaN}},
    {"DATI_PLC+0x5220:d", {7, 0, 999, -3, 2.5, 1000, kNaN, 1e300, -0.0}},
    {"DATI_PLC+0x5238:d", {7, 50, kNaN}},
    {"DATI_PLC+0x5240:d", {7, 1, -1e300}},
    {"DATI_PLC+0x5258:d", {12, kNaN, 1e300, 4294967297.0}},
    {"FinestreAperte1.23", {1, 1, 0}},
    {"TestaWj2Attiva", {0, 0, 1}},
    {"ModoAutomatico", {0, 0, 1}},
    {"ImpulsoPulsante4", {0, 1}},
};

void steer(host::SharedArea& shm, RandomContent& content) {
  for (const Steering& s : kSteering) {
    if (content.below(4) == 0) continue;
    const std::optional<host::FieldRef> f = host::find_field(s.field);
    ASSERT_TRUE(f.has_value()) << s.field;
    f->write(shm, s.values[content.below(static_cast<uint32_t>(s.values.size()))]);
  }
}

TEST_P(ScansOverRandomContent, ReachTheTasksBranchesAndStayInside) {
  host::Host h(options());
  ASSERT_EQ(h.bind(), 1);
  const uint64_t seed = setting("PLC_ROBUSTNESS_SEED", 20220426) + 1;
  const uint64_t rounds = setting("PLC_ROBUSTNESS_ROUNDS", kQuickRounds);
  RandomContent content(seed);
  for (uint64_t round = 0; round < rounds; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
    content.fill(h.shm());
    // The scan period the host reports: its own, or any double (the timed
    // phases of the steered sequences count with it).
    h.scan_period.reported.reset();
    if (content.below(2)) h.scan_period.reported = content.any_double();
    if (content.below(16) == 0) {
      ASSERT_EQ(h.bind(), 1);
    }
    for (int s = 0; s < 4; ++s) {
      steer(h.shm(), content);
      // The cut database's console: any status, record and error words (the
      // interface types that have branches of their own more often), any
      // record fields.
      h.console.present = false;
      for (int n = 40; n <= 51; ++n) h.vars.user_words[n] = static_cast<int16_t>(content.below(65536));
      const int16_t types[] = {0, 1, 3, 4, 5, 8, 10, static_cast<int16_t>(content.below(65536))};
      h.vars.user_words[51] = types[content.below(8)];
      h.vars.user_words[42] = static_cast<int16_t>(content.below(2) ? content.below(6) : content.below(65536));
      // The XPR300's command numbers in place of a record number.
      const int16_t commands[] = {672, 673, 674, 675, 676, 768, 769, 9999};
      if (content.below(2)) h.vars.user_words[43] = commands[content.below(8)];
      for (int n = 20; n <= 188; n += 1 + static_cast<int>(content.below(8)))
        h.vars.user_doubles[n] = content.below(2) ? content.any_double() : static_cast<double>(content.below(100));
      // A key of the CNC keyboard now and then (the host writes the key
      // event itself): the codes that the screens' windows answer to, or any.
      if (content.below(2) == 0)
        h.cnc_key(static_cast<int16_t>(content.below(2) ? -145 - static_cast<int>(content.below(265))
                                                         : static_cast<int>(content.below(65536))));
      ASSERT_EQ(h.scan(), 0);
    }
    ASSERT_NO_FATAL_FAILURE(end_round(h));
  }
}

// The same scans over structures placed at odd addresses leave the same
// content in every structure.
struct Alignment : ::testing::TestWithParam<Library> {};

TEST_P(Alignment, StructuresAtOddOffsetsGiveTheSameScans) {
  auto run = [](bool misalign) {
    host::Options o;
    o.library = GetParam().path;
    o.misalign = misalign;
    host::Host h(o);
    h.set_var(980, 1.0);
    h.set_var(983, 2.0);
    h.set_var(5087, 1.0);
    h.set_var(1201, 2.0);
    EXPECT_EQ(h.bind(), 1);
    h.run_for(2.0);
    EXPECT_TRUE(h.shm().guards_intact()) << broken_guards(h.shm());
    std::vector<std::vector<uint8_t>> images;
    for (int a = 0; a < plc::kAreaCount; ++a) images.push_back(h.shm().image(static_cast<plc::Area>(a)));
    return std::make_pair(images, h.calls().size());
  };
  const auto aligned = run(false), odd = run(true);
  EXPECT_EQ(aligned.second, odd.second);
  for (int a = 0; a < plc::kAreaCount; ++a) EXPECT_EQ(aligned.first[a], odd.first[a]) << plc::kAreaName[a];
  host::SharedArea layout(true);
  EXPECT_EQ(layout.entry_offset(17) % 2, 1u);
}

INSTANTIATE_TEST_SUITE_P(Libraries, Alignment, ::testing::Values(kSanitized, kBuilt),
                         [](const ::testing::TestParamInfo<Library>& i) { return std::string(i.param.name); });

// The guards are armed in this program: touching one is a report of its own,
// whoever reads it.
TEST(SanitizedHost, AReadOfAGuardIsReported) {
  host::SharedArea shm;
  const volatile uint8_t* past = shm.area(plc::Area::N_AREC) + plc::area_size(plc::Area::N_AREC);
  EXPECT_DEATH((void)*past, "use-after-poison");
}

}  // namespace
