// Whatever the shared memory holds and the host answers, a scan runs to its
// end, stays inside the structures and does nothing undefined. This program
// and the host in it are built with the address and undefined-behaviour
// sanitizers; it loads the library built with them too (and the built one,
// which the guards watch): the first report of either sanitizer ends the
// program.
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
#include "function_table.h"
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
  uint64_t any() { return rng_(); }
  // A result a service might answer: success, the failures and busy answers
  // the tasks know, an edge of its width, or anything.
  int64_t any_result() {
    static const int64_t kResults[] = {0, 0, 1, -1, 2, 3, -2, 32767, -32768, 65535, 2147483647};
    return below(4) == 0 ? static_cast<int64_t>(static_cast<int32_t>(rng_())) : kResults[below(std::size(kResults))];
  }
  // The bevel head's services: any origin result, count of solutions and
  // corrections, computation results and values, list results and delays.
  void vary(host::BevelHead& b) {
    b.origin_result = static_cast<int16_t>(static_cast<int>(below(3)) - 1);
    host::BevelHead::Angles a;
    a.count = static_cast<int16_t>(below(2) ? static_cast<int>(below(4)) - 1 : static_cast<int>(below(65536)) - 32768);
    for (double& c : a.corrections) c = below(2) ? static_cast<double>(below(361)) : any_double();
    b.angles.assign(1, a);
    for (const char* s : {"TarTwtStep1", "TarTwtStep2", "TarTwt45Step1", "TarTwt45Step2"})
      b.steps[s] = {static_cast<int16_t>(static_cast<int>(below(4)) - 1), {any_double(), any_double(), any_double()}};
    b.busy = static_cast<int>(below(3));
    b.read_result = static_cast<int16_t>(static_cast<int>(below(4)) - 2);
    b.write_result = static_cast<int16_t>(static_cast<int>(below(4)) - 2);
    for (double& v : b.list) v = any_double();
  }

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

// The host's answers: in one round of two, random results (failures, busy
// answers, edges of their width) for some of the services, odd values where
// a service writes its output (doubles that are no number or huge, words at
// their edges, records of random bytes, texts that fill their whole buffer
// with no terminator), and the host's own settings at odd values: the file
// services refusing or failing, drive information, travel limits, the CoE
// transfers. The library's number buffers for _dtoa hold 64 characters.
struct Output {
  const char* service;
  enum Kind { Doubles, Word, Long, Record, Text, Number, Transfer, Id } kind;
  std::vector<size_t> args;  // the arguments it writes through
  size_t size = 0;           // Record: its size; Text: the argument that gives the buffer's length
};
const Output kOutputs[] = {
    {"qvax", Output::Doubles, {1}},
    {"tartwt", Output::Doubles, {0}},
    {"AngTwt", Output::Doubles, {0, 1}},
    {"TarTwtStep1", Output::Doubles, {0, 1, 3}},
    {"TarTwtStep2", Output::Doubles, {0, 1, 3, 4}},
    {"TarTwt45Step1", Output::Doubles, {0, 1, 3}},
    {"TarTwt45Step2", Output::Doubles, {0, 1, 3, 4}},
    {"ValueFeed", Output::Doubles, {0}},
    {"ValueTarSpeed", Output::Doubles, {0}},
    {"ValueSpeed", Output::Doubles, {0}},
    {"ValueAxTravelLimit", Output::Doubles, {1, 2}},
    {"ValueAxTarTravelLimit", Output::Doubles, {1, 2}},
    {"EL6692_ReadDouble", Output::Doubles, {2}},
    {"XPR300_GetStatus", Output::Word, {1}},
    {"XPR300_GetSystemInfo", Output::Word, {1}},
    {"XPR300_GetArcVoltage", Output::Long, {1}},
    {"GetStsCnc", Output::Long, {0, 1}},
    {"CeboraHQC_GetRxData", Output::Record, {1}, sizeof(plc::StCeboraHQCRxData)},
    {"GetAxisInfo", Output::Record, {1}, sizeof(plc::StCncAxisInfo)},
    {"IOPLCGetRecord", Output::Text, {0}, 1},
    {"RdASWCSstr", Output::Text, {1}, 2},
    {"_dtoa", Output::Number, {3}},
    {"ECAT_Read", Output::Transfer, {0}},
    {"ECAT_Write", Output::Id, {0}},
};

class HostAnswers {
 public:
  explicit HostAnswers(RandomContent& content) : content_(content) {}

  void vary(host::Host& h) {
    for (const std::string& name : programmed_) h.on(name, {});  // the built-in answer again
    programmed_.clear();
    settings(h);
    if (content_.below(2)) return;
    for (const Output& o : kOutputs)
      if (content_.below(3) == 0) program(h, o.service, [this, &o](const host::Call& c) { return write(o, c); });
    // Any service answering a random result, writing nothing (services that
    // answer a pointer keep their own).
    for (int slot = 0; slot < plc::kSlotCount; ++slot) {
      const std::string name = host::slot_name(slot);
      if (!host::is_service(slot) || content_.below(12) != 0 || name == "_dtoa" || name == "itoa" ||
          name == "get_path_root_cnc")
        continue;
      program(h, name, [this](const host::Call&) { return result(); });
    }
  }

 private:
  template <class F>
  void program(host::Host& h, const std::string& name, F f) {
    h.on(name, f);
    programmed_.push_back(name);
  }

  host::Reply result() {
    const int64_t r = content_.any_result();
    return host::Reply{r, content_.below(2) ? static_cast<double>(r) : content_.any_double(), nullptr};
  }

  // Random bytes at a place, n of them.
  void bytes(const void* place, size_t n) {
    if (!place) return;
    auto* p = static_cast<uint8_t*>(const_cast<void*>(place));
    for (size_t k = 0; k < n; ++k) p[k] = static_cast<uint8_t>(content_.any());
  }
  // A text of up to n characters at a place: a number, one that is not, or
  // one that fills it whole with no terminator.
  void text(const void* place, size_t n) {
    if (!place || n == 0) return;
    auto* p = static_cast<char*>(const_cast<void*>(place));
    static const char kChars[] = "0123456789+-. eE,nai";
    const size_t len = content_.below(3) == 0 ? n : content_.below(static_cast<uint32_t>(n));
    for (size_t k = 0; k < len; ++k) p[k] = kChars[content_.below(sizeof kChars - 1)];
    if (len < n) p[len] = 0;
  }

  host::Reply write(const Output& o, const host::Call& c) {
    host::Reply r = result();
    for (size_t a : o.args) {
      const void* place = c.p(a);
      switch (o.kind) {
        case Output::Doubles: host::store_double(place, content_.any_double()); break;
        case Output::Word: bytes(place, 2); break;
        case Output::Long: bytes(place, 4); break;
        case Output::Record: bytes(place, o.size); break;
        case Output::Text: text(place, static_cast<size_t>(c.i(o.size))); break;
        case Output::Number:
          text(place, 64);
          r.p = place;  // _dtoa answers its buffer
          break;
        case Output::Transfer:
          bytes(place, 2);
          bytes(c.p(6), static_cast<size_t>(c.i(5)));  // the data, as long as the size it was given
          break;
        case Output::Id: bytes(place, 2); break;
      }
    }
    return r;
  }

  void settings(host::Host& h) {
    RandomContent& r = content_;
    h.files.refuse.reset();
    if (r.below(8) == 0) h.files.refuse = static_cast<int16_t>(r.any_result());
    h.files.result.reset();
    if (r.below(4) == 0) h.files.result = static_cast<int16_t>(r.any_result());
    h.files.busy_scans = static_cast<int>(r.below(4));
    h.files.busy_from_next_scan = r.below(4) == 0;
    h.files.records_unterminated = r.below(2) == 0;
    h.files.failed_writes_write_nothing = r.below(2) == 0;
    const std::string roots[] = {"C:\\CNC", "", std::string(300, 'R')};
    h.files.root_path = roots[r.below(3)];
    for (host::Drives::Info& i : h.drives.info)
      i = {static_cast<int16_t>(r.below(2) ? r.any_result() : -1), static_cast<int16_t>(r.any()),
           static_cast<int16_t>(r.any()), r.below(4) != 0};
    h.axes.travel.clear();
    h.axes.calibrated.clear();
    for (int a = 0; a < 15; ++a) {
      if (r.below(2)) h.axes.travel[a] = {r.any_double(), r.any_double()};
      if (r.below(2)) h.axes.calibrated[a] = {r.any_double(), r.any_double()};
    }
    h.axes.limit_result = static_cast<int16_t>(r.below(2) ? 0 : r.any_result());
    h.power_sources.latency = static_cast<int>(r.below(3));
    h.power_sources.fail = static_cast<int>(r.below(3));
    h.power_sources.never = r.below(8) == 0;
    h.power_sources.sticky = r.below(4) == 0;
    h.power_sources.release_refusals = static_cast<int>(r.below(3));
    // The compensation files and the programs of their compile: switches
    // taken, refused or not now, a code of any value, a number that stays
    // wrong, the viewer open for a while, programs ending with any result.
    h.corr_files.open_results.clear();
    for (int k = 0; k < 3; ++k)
      h.corr_files.open_results.push_back(static_cast<int16_t>(r.below(2) ? r.below(3) : r.any_result()));
    h.corr_files.working_scans = static_cast<int>(r.below(4));
    h.corr_files.code = static_cast<int16_t>(r.below(2) ? 0 : r.any_result());
    h.corr_files.wrong_number.reset();
    if (r.below(4) == 0) h.corr_files.wrong_number = static_cast<uint16_t>(r.any());
    h.files.viewer_scans = static_cast<int>(r.below(4));
    h.files.program_results.clear();
    if (r.below(2) == 0) h.files.program_results = {{"config.exe", static_cast<int16_t>(r.any_result())}};
    // The height-map service and the servo axis: loads not yet done, map
    // values and servo calls failing, a loaded map of odd heights.
    h.maps.read_pending = static_cast<int>(r.below(3));
    h.maps.value_results.clear();
    for (auto& [name, results] : h.maps.results) results.clear();
    for (const char* s : {"SetAxesSmv", "SetVelSmv", "OnSmv", "OffSmv", "StartMovSmv", "StopMovSmv"})
      if (r.below(3) == 0) h.maps.results[s] = {static_cast<int16_t>(r.any_result())};
    if (r.below(3) == 0) h.maps.value_results = {static_cast<int16_t>(r.any_result())};
    if (r.below(2)) {
      h.maps.loaded = true;
      h.maps.map = {{r.any_double(), r.any_double(), r.any_double()}};
    }
  }

  RandomContent& content_;
  std::vector<std::string> programmed_;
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
  HostAnswers answers(content);
  for (uint64_t round = 0; round < rounds; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
    content.fill(h.shm());
    content.vary(h.vars);
    answers.vary(h);
    content.vary(h.bevel);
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
    // The oxy-fuel, waterjet, milling, technology-7 and service pages, window
    // 10 and the gantry window: their codes, the types they test exactly,
    // the window set compared whole, the gantry values and the homing mode.
    {"ComandoHmi", {-1001, -3800, -1101, -1102, -1103, -1104, -1105, -1106, 0, kNaN}},
    {"TipoWaterJet", {1.0, 2.0, 1.5, kNaN, 1e300}},
    {"TipoPompa1", {0.0, 3.0, kNaN}},
    {"TipoPompa2", {0.0, 3.0, 2.5}},
    {"TipoOssi", {1.0, 2.0, kNaN}},
    {"TipoGantry", {2.0, 2.0000001, kNaN}},
    {"FinestreAperte1", {32768, 98304, 65536, 32767.5, -1, kNaN, 1e300}},
    {"SceltaUtensili", {0, 64, 128, 192, -1, kNaN}},
    {"DistanzaGantry", {0, 1500.25, kNaN, -kNaN, 1e308}},
    {"ModoAzzeramento", {0, 1}},
    {"ModoServizio", {0, 1}},
    {"AbilitaSelfTeach", {0.0, 1.0}},
    // The milling, technology-7 and ignition windows, the torch counters,
    // windows 30, 28 and 29 and the bevel window: every code, the windows
    // open, ignition values, times, counts and limits that are no number,
    // infinite or huge, the bevel modes and the grid sizes.
    {"ComandoHmi", {-2501, -2502, -3101, -3102, -2601, -2602, -2603, -2604, -2605, -3001, -3002, -3003, -2801,
                    -2901, -2902, -3701, -3702, -3703, -3704, -3705, -3711, -3713, -3714, -3715, -3716, -3717}},
    {"PaginaHmi", {32, 32, 2}},
    {"FinestreAperte1.28", {1, 0}},
    {"FinestreAperte2.5", {1, 0}},
    {"FinestreAperte1.29", {1, 0}},
    {"FinestreAperte2.12", {1, 0}},
    {"DATI_PLC+0x4cc0:d", {5, -std::numeric_limits<double>::infinity(), kNaN, 1e300}},
    {"DATI_PLC+0x4cc8:d", {0.1, -1, kNaN, std::numeric_limits<double>::infinity()}},
    {"SecondPulse", {1, 0}},
    {"TorciaOn1", {1, 0}},
    {"AvvioTorcia2", {1, 0}},
    {"TempoTorciaAccesa1", {0.59, 2.59, -0.3, kNaN, std::numeric_limits<double>::infinity(), 1e300, 3e7, -2e7}},
    {"TempoTorciaAccesa2", {1.59, kNaN, -1e300}},
    {"AccensioniTorciaHmi1", {0, 99, kNaN, std::numeric_limits<double>::infinity()}},
    {"LimiteAccensioniTorcia1", {0, 100, -1, kNaN}},
    {"AccensioniTensione1", {99, kNaN, 1e308}},
    {"LimiteAccensioniTensione1", {0, 100, kNaN}},
    {"AccensioniTensione2", {-std::numeric_limits<double>::infinity(), 5}},
    {"LimiteAccensioniTensione2", {0, -1, kNaN}},
    {"SelettoreBevel", {1, 1, 0}},
    {"ModoBevel", {0, 1, 2, 3, -1}},
    {"DATI_PLC+0x4af8:d", {1, 2, 3, 4, kNaN}},
    {"V[5749]", {59, 60, kNaN, 1e300}},
    {"V[5750]", {100, std::numeric_limits<double>::infinity(), -1}},
    {"V[5091]", {0, kNaN, -std::numeric_limits<double>::infinity(), 5}},
    {"PassoCaricamentoCutDb", {40, 0}},
    {"RichiesteCncB", {0x400, 0}},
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
    // The retrace, handwheel and set-up windows of the screens: their codes
    // (1802 positive) with the windows open, the retrace armed or running,
    // the key-0x9b sequence at any step, handwheel steps and divisors that
    // give no step or a huge one, the held keys and joystick bits, the
    // limit, range and zone of window 13 that are no number or out of range,
    // the technology of the sets, the carriages' second group.
    {"ComandoHmi", {-1301, -1302, -1303, -1401, -1402, -1501, -1502, -1503, -1504, -1701, -1702, -1703, -1704,
                    -1705, -1706, -1801, 1802, -1802, -2001, -2002, -2004, -2006, -2007, -2009, -2011, kNaN}},
    {"FinestreAperte1.9", {0, 1}},
    {"FinestreAperte1.18", {0, 1, 1}},
    {"FinestreAperte1.19", {0, 1, 1}},
    {"FinestreAperte1.21", {0, 1, 1}},
    {"FinestreAperte1.24", {0, 1}},
    {"RetraceSchermoAttivo", {0, 1, 1}},
    {"RichiestaRetrace3", {0, 1}},
    {"ImpulsoRetrace2", {0, 1}},
    {"ImpulsoRetrace3", {0, 1}},
    {"TastoCncB3", {0, 1}},
    {"StatoProgrammaSalvato", {0, 1}},
    {"ModoCnc56", {0, 1, 1}},
    {"PassoVolantinoVirtuale", {0.005, -0.001, 70.0, kNaN, 1e308, -1e308}},
    {"DivisoreVolantino", {0, 1, 3, 255}},
    {"TastoPremuto", {301, 302, 303, 304, -1, 301.5}},
    {"ModoJoystick", {0.0, 1.0, kNaN}},
    {"DirezioniJoystick", {0, 0x1, 0x303, 0xffff}},
    {"VolantinoVirtuale1", {0, 32767, -32768}},
    {"PassoRichiestaMdi", {0, 10, 15, 20, 30, 77}},
    {"DATI_PLC+0x4ba0:d", {3000.0, -5.0, 1e308, -1e308, kNaN}},
    {"DATI_PLC+0x4ac0:d", {1.0, 2.0, 3.0, 4.0, kNaN, 1e300}},
    {"ParametroPistaB", {500.0, 20000.0, kNaN, -1e308}},
    {"SceltaUtensili.8", {0, 1}},
    {"DATI_PLC+0x4bb8:d", {1.0, kNaN, 1e308}},
    {"TecnologiaAttiva", {0, 1, 5, 6, 7, 8, -1}},
    {"PresenzaCarrelli2", {0.0, 1.0, kNaN}},
    // The parameter windows and the pump start window: each window open and
    // its codes, the technologies and types they test, fields and delays
    // that are no number, out of range or huge, the rows of the orders.
    {"FinestreAperte1", {0.0, 67108864.0, 134217728.0, 1073741824.0, kNaN}},
    {"FinestreAperte2", {0.0, 1024.0, 64.0, -1.0}},
    {"FinestreAperte3", {0.0, 1.0, 4.0, 16.0, 32.0, 255.0, kNaN}},
    {"ComandoHmi", {-2201, -2202, -2301, -2302, -2401, -2402, -2403, -2404, -2405, -3401, -3402, -3403, -3501,
                    -3502, -3503, -2701, -3601, -3602, -3603, -3611, -3612, -3613}},
    {"TecnologiaAttiva", {1, 2, 3, 4, 6}},
    {"TipoWaterJet", {1.0, 2.0, kNaN}},
    {"DATI_PLC+0x4ad0:d", {5.0, 3.0, kNaN}},
    {"DATI_PLC+0x4ad8:d", {0.0, 1.0, 2.0, kNaN}},
    {"DATI_PLC+0x4d68:d", {30.0, -1.0, 65536.0, kNaN, 1e308}},
    {"DATI_PLC+0x4d70:d", {0.5, -0.5, kNaN, 1e308}},
    {"DATI_PLC+0x4e80:d", {1.0, 6.0, 7.0, 0.0, -1.0, kNaN, 1e300}},
    {"DATI_PLC+0x4e88:d", {1.0, 6.9, kNaN, -1e300}},
    {"RitardoAvvio1Wj", {500.0, -1.0, kNaN, 1e308}},
    {"TempoAvvioPompa1", {3.0, -1.0, 70000.0, kNaN, 1e308}},
    {"TempoAvvioPompa2", {2.0, kNaN, -1e308}},
    {"RitardoAvvioPompa1", {0, 1, -32768, 32767}},
    {"AvvioPompa1", {0, 1}},
    {"AvvioPompa2", {0, 1}},
    {"PompaOn", {0, 1}},
    {"FondoScalaTrasduttorePompa1", {0.0, 400.0, kNaN}},
    {"SecondPulse", {0, 1}},
    // The saving and restoring of the variable set and the production log:
    // every step and one they do not name, the triggers, the first start,
    // the log enabled with durations that are no number, the CNC alarm word
    // and codes at the filter's edges, the comment channel.
    {"PassoSalvaVariabili", {0, 10, 20, 100, 55}},
    {"PassoRipristinoVariabili", {0, 10, 20, 100, 7}},
    {"AllarmeSalvataggioVariabili", {0, 0, 1}},
    {"AllarmeRipristinoVariabili", {0, 0, 1}},
    {"OffsetAltezzaWj", {0.0, 2.0, 2.00005, kNaN, 1e308}},
    {"RipristinoAllAvvio", {1.0, 0.0, kNaN}},
    {"SensoreCalibrato1", {0, 1}},
    {"SensoreCalibrato2", {0, 1}},
    {"RichiestaSalvataggioCalibrazione1", {1, 0}},
    {"RichiestaSalvataggioCalibrazione2", {1, 0}},
    {"PassoCalibrazioneBevel", {0, 10}},
    {"PassoAttivaFile0", {0, 20}},
    {"PassoAttivaFile1", {0, 20}},
    {"AbilitaOpzioneF40", {1.0, 1.0, 0.0, kNaN}},
    {"PeriodoLogProduzione", {0.0, 5.0, kNaN, -1.0, 1e308}},
    {"RitardoStatoF40", {0.0, kNaN, -1e308}},
    {"PassoScritturaF40", {0, 10, 15, 20, 30, 40, 50, 100, 77}},
    {"PassoFiltroAllarmiF40", {0, 10, 20, 30, 5}},
    {"RichiesteEventoF40", {0, 0x1fff, 0x1000, 0x8, 0xffff}},
    {"StatoAllarmiCnc", {0x2, 0xa, 0x14, 0x1e, 0xffff}},
    {"CodiceAllarmeCnc", {18750, 19000, 19700, -2147483648.0, 2147483647.0}},
    {"StrobeCommento", {1, 0}},
    {"CodiceCommento", {206}},
    {"ParametroCommento", {2}},
    // The status bar: every command, a fraction and values of none, the
    // marking switch in both variants, the axis list enabled or not in
    // each mode with tools on the axes, the refresh blocked, the host's
    // configuration code signed and unsigned, a count the screen wrote.
    {"ComandoBarraStato", {-15, -14, -13, -11, -9, -7, -5, -4, -3, -3.7, 0, kNaN, 1e300, -1e300}},
    {"AbilitaListaAssiHmi", {1.0, 1.0, 0.0, kNaN}},
    {"BloccoAggiornaHmi", {0, 0, 1}},
    {"RichiestaAggiornaHmi", {0, 1, 255}},
    {"CodiceConfigurazioneHost", {0, 30, 0xffff}},
    {"NumeroAssiHmi", {0, 3, 13, -1, 32767}},
    {"ModoAzzeramento", {0, 0, 1}},
    {"TecnologiaAsse10", {0.0, 1.0, 4.0, 1.5, kNaN}},
    {"TecnologiaAsse11", {0.0, 2.0, kNaN}},
    {"PresenzaAssi7e8", {0.0, 1.0, -1.0, kNaN}},
    {"SceltaModoA", {0, 1}},
    {"SceltaModoB", {0, 1}},
    {"MarcaturaTorcia1", {0, 1}},
    {"MarcaturaTorcia2", {0, 1}},
    // The bevel head's calibration: every head kind, the origins at start
    // with and without the restore, the lever run and its tolerance, the
    // functions and codes of the measuring program, the step machine at each
    // of its steps and at one it does not name, the screens' start, the
    // calibration and phase 4 that hold the system variables, values that
    // are no number.
    {"TipoCalibrazioneBevel", {1.0, 2.0, 3.0, 4.0, kNaN, -0.0}},
    {"AbilitaOrigineAssiBevel", {1.0, 0.0, kNaN}},
    {"RipristinoAllAvvio", {0.0, 1.0, kNaN}},
    {"CalibrazioneLeveAttiva", {0, 1}},
    {"TolleranzaLeve", {5.0, 400.0, 0.0, kNaN}},
    {"AngoloMisuratoLeve1", {30.0, kNaN, 1e308}},
    {"CodiceFunzione", {188, 189, 190, 193, 195}},
    {"CodiceFunzioneEstesa", {2000, 2001, 2002, 2003, 2004}},
    {"PassoCalibrazioneBevel", {0, 10, 20, 30, 40, 45, 50, 100, 110, 77, -1}},
    {"AvvioCalibrazioneBevel", {0, 1}},
    {"CalibrazioneInCorso", {0, 0, 1}},
    {"FaseCalibrazioneBevel4", {0, 0, 1}},
    {"V5733", {100.0, kNaN, 1e308}},
    {"OffsetAltezzaWj", {0.5, kNaN, 1e308}},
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
    // The compensation compile and activation: the gate open, functions 182
    // to 185, both sequences and both files at each of their steps, the
    // rename request, the axes homed or not, the choice of restoring at
    // start (none of the two values too), the file bits and the pause.
    {"CodiceFunzione", {182, 183, 184, 185}},
    {"PassoCompilaErrori1", {0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 85, 90, 100, 77}},
    {"PassoCompilaErrori2", {0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 105, 110, 200, 77}},
    {"PassoAttivaFile0", {0, 0, 10, 20, 100, 110, 77}},
    {"PassoAttivaFile1", {0, 0, 10, 15, 20, 100, 110, 77}},
    {"RichiestaRinominaCompila", {0, 1}},
    {"AsseAzzerato0", {1, 1, 0}},
    {"AsseAzzerato1", {1}},
    {"AsseAzzerato2", {1}},
    {"RipristinoAllAvvio", {0.0, 1.0, 0.5, kNaN}},
    {"VariabiliDaRipristinare", {0, 1}},
    {"CorrezioneFile0Attiva", {0, 1}},
    {"CorrezioneFile1Attiva", {0, 1}},
    {"CorrezioneFile1Compilata", {0, 1}},
    {"CompilaErrori2Eseguito", {0, 1}},
    {"SecondPulse", {0, 1}},
    // The height maps: the gates, every step of the recorder, the loads and
    // the followers, map numbers that name no file, filters and scales of
    // none, scan periods and references that are no number.
    {"AbilitaMappatura", {1.0, 1.0, 0.0, kNaN}},
    {"ModoMappatura", {2.0, 1.0, kNaN}},
    {"SelettoreModoWj", {5.0, 5.0, 4.0, kNaN}},
    {"RichiestaScritturaMappa", {0, 1}},
    {"PassoScritturaMappa", {0, 10, 20, 30, 40, 50, 60, 70, 80, 77}},
    {"PassoMappaturaTesta1", {0, 10, 20, 30, 200, 77}},
    {"PassoMappaturaTesta2", {0, 10, 20, 30, 200, 77}},
    {"PassoInseguimentoTesta1", {0, 10, 11, 12, 30, 200, 77}},
    {"PassoInseguimentoTesta2", {0, 10, 11, 12, 30, 200, 77}},
    {"NumeroMappaWj", {1.0, 12.0, 999.0, 1000.0, -1.0, 2.5, kNaN, 1e290}},
    {"FiltroMappa1", {1.0, 0.1, 0.0, 3.0, -3.0, kNaN, 1e308}},
    {"ScalaGrezzaMappa1", {100.0, 0.0, kNaN}},
    {"ModoInseguimento1205", {0, 1}},
    {"ModoInseguimento1206", {0, 1}},
    {"AvvioMappaturaDaHmi", {0, 1}},
    {"QuotaRiferimentoMappa", {0.0, kNaN, 1e308}},
    {"TempoScansione", {0.01, 0.004, kNaN, -1e308}},
    {"SmvAttivo", {0, 1}},
};

// Before a scan: each row of the table, three times in four, but for the
// fields a run leaves to the library and the host.
void steer(host::SharedArea& shm, RandomContent& content, const std::vector<std::string>& leave = {}) {
  for (const Steering& s : kSteering) {
    if (content.below(4) == 0) continue;
    if (std::find(leave.begin(), leave.end(), s.field) != leave.end()) continue;
    const std::optional<host::FieldRef> f = host::find_field(s.field);
    ASSERT_TRUE(f.has_value()) << s.field;
    f->write(shm, s.values[content.below(static_cast<uint32_t>(s.values.size()))]);
  }
}

// A state that several fields make only together, held over a run of
// scans: the `hold` rows before every scan of the run (after the steering,
// so that they win), the `start` rows on its first scan only; meanwhile the
// steering leaves the `leave` fields alone, so that a sequence goes on
// through its steps by itself, with the host's answers.
struct SteeredRun {
  const char* what;
  std::vector<Steering> hold, start;
  std::vector<std::string> leave;
  int scans;
};
const SteeredRun kRuns[] = {
    // An oxy-fuel cut under way: the machine on, the technology, the cut in
    // cycle with the CNC moving, no reset; the sequence from any of its
    // steps, the keys, the CNC's signal and the igniter now and then.
    {"an oxy-fuel cut",
     {{"TipoOssi", {1.0, 2.0, 3.0}},
      {"TecnologiaAttiva", {3}},
      {"TimerDone[TimerMacchinaAccesa]", {1}},
      {"ResetCnc", {0}},
      {"TaglioOn", {1}},
      {"CicloAttivo", {1}},
      {"ModoAutomatico", {1}},
      {"CncInHold", {0}},
      {"ModoCnc56", {0}},
      {"TorciaSenzaConsenso", {0}},
      {"TimerOffDelay[TimerCncFermo]", {0}},
      {"StrobeFunzione", {0, 0, 0, 1}},
      {"TastoReset", {0, 0, 0, 0, 1}},
      {"TastoStart", {0, 0, 0, 0, 1}},
      {"SegnaleCnc02", {0, 0, 1}},
      {"UscitaAccensioneOssi", {0, 0, 1}},
      {"StazioniConAccensione", {0, 1}},
      {"StazioniConControlloAltezza", {0, 1}}},
     {{"PassoOxy", {0, 0, 10, 20, 30, 31, 40}},
      {"MemTaglioOssiAttivo", {0, 1}},
      {"RichiestaOssigenoTaglio", {0, 0, 1}},
      {"AccensioneConfermata", {0, 1}},
      {"TempoPreriscaldoOssi", {0.03, 0.0, kNaN, 1e308, -1.0}},
      {"TempoSfondamentoOssi", {0.03, 0.0, kNaN, 1e308}}},
     {"PassoOxy", "TaglioOssiAttivo", "CncFermo", "MacchinaAccesa"},
     12},
    // The first point of a compensation grid: the head of a table line by
    // line (its head line, the two # lines and the A line between them),
    // grids that fit and column positions that cannot be written, the
    // file services' handshake left to the host.
    {"the head of the compensation tables",
     {{"AbilitaCorrezioneAssi", {1.0}},
      {"AxisCorrectionRun", {1}},
      {"IngressoMacchinaAccesa", {1}},
      {"ResetCnc", {0}},
      {"PuntiGrigliaCorA", {2.0, 3.0, 128.0}},
      {"PuntiGrigliaCorB", {1.0, 2.0}},
      {"IndiceGrigliaA", {0.0}},
      {"IndiceGrigliaB", {0.0}},
      // No compile of the tables nor height map meanwhile: they would take
      // the file services.
      {"PassoCompilaErrori1", {77}},
      {"PassoCompilaErrori2", {77}},
      {"AbilitaMappatura", {0.0}}},
     {{"PassoSaveCor", {10, 20, 30, 35}},
      {"InizioGrigliaCor", {0.0, -50.5, 1e11, kNaN}},
      {"PassoGrigliaCor", {10.0, 0.001, -1e10, kNaN}},
      {"QuotaRigaCor", {50.0, 100.0, kNaN}},
      {"ErroreCorX", {0.001, -0.0, 1e300}}},
     {"PassoSaveCor", "IoplcOccupato", "EsitoIoplc", "PuntiGrigliaCorA", "PuntiGrigliaCorB", "IndiceGrigliaA",
      "IndiceGrigliaB"},
     24},
    // A bevel calibration at 90 or 45 degrees under way: the axes homed, no
    // reset, started by function 193 or from any of its steps, the steps and
    // the system variables left to the library and the host's answers.
    {"a bevel calibration",
     {{"TipoCalibrazioneBevel", {2.0, 3.0}},
      {"AsseAzzerato0", {1}},
      {"AsseAzzerato1", {1}},
      {"AsseAzzerato2", {1}},
      {"ResetCnc", {0}},
      {"CicloAttivo", {1}}},
     {{"PassoCalibrazioneBevel", {0, 10, 20, 30, 40, 45, 50}},
      {"StrobeFunzione", {1}},
      {"CodiceFunzione", {193}},
      {"AllarmeCalibrazioneBevel", {0}}},
     {"PassoCalibrazioneBevel", "CalibrazioneInCorso", "StrobeFunzione", "CodiceFunzione", "AllarmeCalibrazioneBevel"},
     10},
    // A compile of the compensation tables and a switch of files under way:
    // the sequences and the files go on through their steps with the host's
    // answers (the programs, the viewer, the switch's code and number).
    {"a compensation compile and a switch of files",
     {{"AbilitaCorrezioneAssi", {1.0}},
      {"AxisCorrectionRun", {1}},
      {"ResetCnc", {0}},
      {"AsseAzzerato0", {1}},
      {"AsseAzzerato1", {1}},
      {"AsseAzzerato2", {1}},
      {"PassoLetturaGantry", {0}},
      {"PassoScritturaGantry", {0}}},
     {{"PassoCompilaErrori1", {0, 10, 20, 30, 40, 80, 85}},
      {"PassoCompilaErrori2", {0, 10, 20, 40, 60, 100, 105}},
      {"PassoAttivaFile0", {0, 10, 20}},
      {"PassoAttivaFile1", {0, 10, 15, 20}},
      {"RipristinoAllAvvio", {0.0, 1.0, kNaN}}},
     {"PassoCompilaErrori1", "PassoCompilaErrori2", "PassoAttivaFile0", "PassoAttivaFile1", "IoplcOccupato",
      "EsitoIoplc", "RipristinoAllAvvio", "CompilaErrori2Eseguito", "CorrezioneFile1Compilata"},
     24},
};

void write_rows(host::SharedArea& shm, RandomContent& content, const std::vector<Steering>& rows) {
  for (const Steering& s : rows) {
    const std::optional<host::FieldRef> f = host::find_field(s.field);
    ASSERT_TRUE(f.has_value()) << s.field;
    f->write(shm, s.values[content.below(static_cast<uint32_t>(s.values.size()))]);
  }
}

// How far the runs went: scans of an oxy-fuel run that ended outside step
// 0, and the compensation tables' head lines 1 and 3 (#) and 2 (A) written.
struct Reached {
  long oxy_scans = 0, oxy_steps = 0, hash_lines = 0, a_lines = 0;
  void count_head_lines(const host::Host& h) {
    for (const host::Call& c : h.calls()) {
      if (std::string_view(c.name) != "IOPLCWriteFile" || c.i(1) != 3) continue;
      const std::string_view t = c.text_view(2);
      hash_lines += t == "#\r\n";
      a_lines += t.starts_with("A ");
    }
  }
};

TEST_P(ScansOverRandomContent, ReachTheTasksBranchesAndStayInside) {
  host::Host h(options());
  ASSERT_EQ(h.bind(), 1);
  const uint64_t seed = setting("PLC_ROBUSTNESS_SEED", 20220426) + 1;
  const uint64_t rounds = setting("PLC_ROBUSTNESS_ROUNDS", kQuickRounds);
  RandomContent content(seed);
  HostAnswers answers(content);
  const host::FieldRef passo_oxy = host::find_field("PassoOxy").value();
  Reached reached;
  for (uint64_t round = 0; round < rounds; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
    content.fill(h.shm());
    answers.vary(h);
    // One round in three is a run of scans in a state of kRuns.
    const SteeredRun* run = content.below(3) == 0 ? &kRuns[content.below(std::size(kRuns))] : nullptr;
    // The scan period the host reports: its own, or any double (the timed
    // phases of the steered sequences count with it).
    h.scan_period.reported.reset();
    if (content.below(2)) h.scan_period.reported = content.any_double();
    if (content.below(16) == 0) {
      ASSERT_EQ(h.bind(), 1);
    }
    content.vary(h.bevel);
    for (int s = 0; s < (run ? run->scans : 4); ++s) {
      if (run) {
        steer(h.shm(), content, run->leave);
        write_rows(h.shm(), content, run->hold);
        if (s == 0) write_rows(h.shm(), content, run->start);
      } else {
        steer(h.shm(), content);
      }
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
      // The variable sets and the HMI texts: any answers, operations that
      // end well, fail or never end, program names and CNC roots of any
      // length, any date.
      {
        const int16_t answers[] = {2, 3, 0, -1, 1, static_cast<int16_t>(content.below(65536))};
        h.var_sets.save_results = {answers[content.below(6)]};
        h.var_sets.load_results = {answers[content.below(6)]};
        h.var_sets.csv_results = {answers[content.below(6)]};
        h.var_sets.silent = content.below(8) == 0;
        h.var_sets.status_never = content.below(8) == 0;
        h.var_sets.status_scans = static_cast<int>(content.below(4));
        h.var_sets.status_result = content.below(2) ? 1 : -static_cast<int32_t>(content.below(100000));
        h.hmi.program.assign(content.below(600), 'P');
        h.files.root_path = content.below(8) == 0 ? std::string(content.below(600), 'R') : std::string("C:\\CNC");
        if (content.below(16) == 0) h.clock.set_calendar(static_cast<int64_t>(content.below(0xffffffffu)));
      }
      ASSERT_EQ(h.scan(), 0);
      if (run == &kRuns[0]) reached.oxy_scans++, reached.oxy_steps += passo_oxy.read(h.shm()) != 0;
    }
    reached.count_head_lines(h);
    ASSERT_NO_FATAL_FAILURE(end_round(h));
  }
  // The runs reach what random content alone does not (checked on runs of
  // the quick length or longer).
  if (rounds >= kQuickRounds) {
    EXPECT_GT(4 * reached.oxy_steps, reached.oxy_scans) << "the oxy-fuel sequence stays at rest";
    EXPECT_GT(reached.hash_lines, 0) << "no # line of a table's head";
    EXPECT_GT(reached.a_lines, 0) << "no A line of a table's head";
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
