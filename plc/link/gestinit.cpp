// Start-up initialisation, on the host's init scans: the non-retentive part of
// the PLC's area is cleared, the factory defaults go into the machine
// variables once in the life of the retentive memory, every timer preset is
// loaded, a default technology is chosen and the build stamp is published.
// Also the text routine PLC_Left_Cut.
#include "conventions.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"
#include "shared/syn_dat.h"
#include "stfunplc.h"
#include "tasks.h"

namespace plc {
#include "gestinit.fields"

namespace {

// The cleared ranges of DATI_PLC (start included, end excluded) and the width
// of their zero stores. The ranges between them are retentive.
struct ClearedRange {
  uint32_t begin, end;
  uint8_t width;
};
inline constexpr ClearedRange kCleared[] = {
    {0x16780, 0x16910, 4},  // input and output images, task flags, latches, step words
    {0x16aa0, 0x16f80, 4},  // task words
    {0x16f80, 0x17430, 8},  // task doubles
    {0x178e0, 0x18f80, 8},  // cut-database mirror and other doubles
};
consteval bool ranges_fit() {
  for (const ClearedRange& r : kCleared)
    if (r.end > area_size(Area::DATI_PLC) || (r.end - r.begin) % r.width != 0) return false;
  return true;
}
static_assert(ranges_fit(), "each range lies in DATI_PLC and is a whole number of stores");

template <class T>
void clear_range(uint32_t begin, uint32_t end) {
  const T zero = 0;
  for (uint32_t o = begin; o < end; o += sizeof(T)) __builtin_memcpy(at(Area::DATI_PLC, o), &zero, sizeof(T));
}

// A default value of a double (a machine variable or a double of DATI_PLC).
struct DoubleDefault {
  Double field;
  double value;
};

// One-time defaults of the machine variables, in the order they are written;
// the two pressure bits of the waterjet go in between the two lists.
inline constexpr DoubleDefault kDefaultsBeforeM50[] = {
    {BuildStamp, 0},
    {PressioneInizialeOssigenoOssi, 0.2},
    {PressioneFinaleOssigenoOssi, 8},
    {TempoRampaOssigenoOssi, 2},
    {DistanzaBloccoHcsPlasma1, 6},
    {DistanzaSpegnimentoPlasma1, 4},
    {DistanzaBloccoHcsPlasma2, 6},
    {DistanzaSpegnimentoPlasma2, 4},
    {V821, 1000},
    {V822, 179},
    {V823, 0},
    {V825, 1000},
    {V826, 179},
    {V827, 0},
    {V829, 1000},
    {V830, 179},
    {V831, 0},
    {V833, 1000},
    {V834, 179},
    {V835, 0},
    {V836, 2},
    {V837, 2},
    {V838, 2},
    {V839, 1},
};
inline constexpr DoubleDefault kDefaultsAfterM50[] = {
    {V841, 1000},
    {V844, 1},
    {V846, 500},
    {V847, 179},
    {V849, 100},
    {V850, 10},
    {V851, -10},
    {V852, 3},
    {V853, 2000},
    {V854, 1},
    {V855, 100},
    {V903, 1},
    {V906, 1000},
    {V908, 3000},
    {V922, 0.5},
    {PresetContatore1Wj, 1},
    {PresetContatore2Wj, 1},
    {V930, 0.1},
    {V932, 1},
    {V933, 1},
    {V938, 3000},
    {V942, 1},
    {V943, 1},
    {V944, 1},
    {V945, 1},
    {V946, 30},
    {DistanzaRitastaturaWj, 300},
    {AltezzaAccensionePlasma1, 4},
    {AltezzaTaglioPlasma1, 2.5},
    {AltezzaRitentativoPlasma1, 30},
    {TensioneArcoPlasma1, 150},
    {TempoSfondamentoPlasma1, 3},
    {RitardoHcsPlasma1, 2},
    {PercSogliaVelocitaPlasma1, 20},
    {AbilitaHcsPlasma1, 0},
    {PercSogliaVelocitaOssi, 30},
    {V964, 3000},
    {AltezzaAccensionePlasma2, 4},
    {AltezzaTaglioPlasma2, 2.5},
    {AltezzaRitentativoPlasma2, 30},
    {TensioneArcoPlasma2, 150},
    {TempoSfondamentoPlasma2, 3},
    {RitardoHcsPlasma2, 2},
    {PercSogliaVelocitaPlasma2, 20},
    {AbilitaHcsPlasma2, 1},
    {V1169, 1},
    {RitardoAcquaWj, 0.5},
    {V1189, 0.5},
    {ScalaGrezzaMappa2, 0},
    {ScalaMappa2, 5000},
    {FiltroMappa2, 1},
    {V1208, 1},
    {V1209, 1000},
    {V1210, 1},
    {V1211, 1},
    {V1212, 1},
    {V5099, 1},
};
// Ignition, after the doubles of DATI_PLC.
inline constexpr DoubleDefault kDefaultsIgnition[] = {
    {TempoMaxAccensione, 5.0},
    {TempoRitentativoAccensione, 0.1},
    {NumeroTentativiAccensione, 0.0},
};
// Waterjet of type 2 only.
inline constexpr DoubleDefault kDefaultsWaterJet2[] = {
    {SequenzaAvvioWj, 1},
    {SequenzaArrestoWj, 1},
    {RitardoAvvio1Wj, 1},
    {RitardoAvvio2Wj, 1},
    {RitardoAvvio3Wj, 1},
    {RitardoArresto1Wj, 1},
    {RitardoArresto2Wj, 1},
    {RitardoArresto3Wj, 1},
    {ModoPressioneWj, 1},
    {V928, 500},
};

template <size_t N>
void write_defaults(const DoubleDefault (&list)[N]) {
  for (const DoubleDefault& d : list) set(d.field, d.value);
}

void write_one_time_defaults() {
  set(VariabiliDaRipristinare, true);
  set(DefaultsWritten, true);
  write_defaults(kDefaultsBeforeM50);
  set(BassaPressioneM50, true);
  set(AltaPressioneM50, false);
  write_defaults(kDefaultsAfterM50);
  set(TempoPreriscaldoOssi, 10.0);
  set(TempoSfondamentoOssi, 3.0);
  set(TempoPostTaglioOssi, 2.0);
  set(TempoPompaInattiva, 30);
  set(AltezzaAvvicinamento1, 50.0);
  set(AltezzaAvvicinamento2, 50.0);
  write_defaults(kDefaultsIgnition);
  if (TipoWaterJet == 2.0) write_defaults(kDefaultsWaterJet2);
}

// The preset of a timer of the PLC bank: a constant, or a field read when
// the presets are loaded.
struct Preset {
  enum class Source : uint8_t { Seconds, Field, Sum, Thousandths, UnsignedWord, NotLoaded };
  uint8_t timer;
  Source source;
  double seconds;
  Double a, b;
  UWord word;
};
constexpr Preset preset(uint8_t t, double s) { return {t, Preset::Source::Seconds, s, {}, {}, {}}; }
constexpr Preset preset(uint8_t t, Double f) { return {t, Preset::Source::Field, 0, f, {}, {}}; }
constexpr Preset preset(uint8_t t, UWord f) { return {t, Preset::Source::UnsignedWord, 0, {}, {}, f}; }
constexpr Preset preset_sum(uint8_t t, Double f, Double g) { return {t, Preset::Source::Sum, 0, f, g, {}}; }
constexpr Preset preset_thousandths(uint8_t t, Double f) { return {t, Preset::Source::Thousandths, 0, f, {}, {}}; }
constexpr Preset not_loaded(uint8_t t) { return {t, Preset::Source::NotLoaded, 0, {}, {}, {}}; }

// Timers 0 to 90 of the PLC bank, loaded in this order.
inline constexpr Preset kPresets[] = {
    preset(0, 0.2),
    preset(1, 0.2),
    preset(2, 0.2),
    preset(3, 0.2),
    preset(4, 0.2),
    preset(5, 0.2),
    preset(6, 0.2),
    preset(7, 0.2),
    preset(8, 0.2),
    preset(9, 0.2),
    preset(10, 0.2),
    preset(11, 0.2),
    preset(12, 2.0),
    preset(13, 1.0),
    preset(14, 0.1),
    preset(15, 0.0),
    preset(16, 0.8),
    preset(17, TempoSfondamento1),
    preset(18, TempoBypassArcoOkPlasma1),
    preset(19, RitardoHcsPlasma1),
    preset(20, TempoSfondamento2),
    preset(21, TempoBypassArcoOkPlasma2),
    preset(22, RitardoHcsPlasma2),
    preset(23, RitardoAltezzaTaglioPlasma1),
    preset(24, RitardoAltezzaTaglioPlasma2),
    preset(25, TempoPreriscaldoAltoOssi),
    preset(26, TempoAccensioneOssi),
    preset(27, TempoPostTaglioOssi),
    preset(28, PresetT28Ossi),
    preset(29, TempoPompaInattiva),
    preset(30, 0.5),
    preset(31, 0.1),
    preset(32, TempoRilascioPressioneWj),
    preset(33, RitardoCorrezioneWj),
    preset_sum(34, TempoInQuotaWj, RitardoCorrezioneWj),
    preset(35, 1.5),
    preset(36, RitardoAcquaWj),
    preset(37, 1.0),
    preset(38, 1.0),
    preset(39, 10.0),
    preset(40, TempoInQuotaWj),
    preset(41, TempoRitentativoAccensione),
    preset(42, TempoMaxAccensione),
    preset(43, TempoInQuotaWj),
    preset(44, PresetT44Ossi),
    preset(45, PeriodoSelfTeach),
    preset(46, 1.0),
    preset(47, TempoPerditaArco),
    preset(48, TempoFiammaFermaOssi),
    preset(49, RitardoAllarmeIngresso7),
    preset(50, 1.0),
    preset(51, TempoCambioMarcatura),
    preset(52, TempoAvvioPompaWj),
    preset_thousandths(53, RitardoAvvio1Wj),
    preset_thousandths(54, RitardoAvvio2Wj),
    preset_thousandths(55, RitardoAvvio3Wj),
    preset_thousandths(56, RitardoArresto1Wj),
    preset_thousandths(57, RitardoArresto2Wj),
    preset_thousandths(58, RitardoArresto3Wj),
    preset(59, TempoFaseAvvioPompa1),
    preset(60, TempoAvvioPompa1),
    preset(61, RitardoAllarmeIngresso5Pompa1),
    preset(62, 5.0),
    preset(63, TempoFaseAvvioPompa2),
    preset(64, TempoAvvioPompa2),
    preset(65, RitardoAllarmeIngresso5Pompa2),
    preset(66, 5.0),
    preset(67, RitardoAllarmeIngresso8Pompa1),
    preset(68, RitardoAllarmeIngresso8Pompa2),
    preset(69, DurataLubrificazione),
    preset(70, 0.5),
    preset(71, 0.5),
    preset(72, TempoFunzioneAusiliaria1),
    preset(73, TempoFunzioneAusiliaria2),
    preset(74, 0.05),
    preset(75, 3.0),
    preset(76, 3.0),
    preset(77, 1.5),
    preset(78, 1.5),
    not_loaded(79),
    preset(80, PeriodoLogProduzione),
    preset(81, RitardoStatoF40),
    preset(82, 0.2),
    preset(83, 0.2),
    preset(84, RitardoAllarmeTesta1Wj),
    preset(85, RitardoAllarmeTesta2Wj),
    preset(86, V1147),
    preset(87, 8.0),
    preset(88, 3.0),
    preset(89, 8.0),
    preset(90, 3.0),
};
consteval bool presets_in_order() {
  unsigned t = 0;
  for (const Preset& p : kPresets)
    if (p.timer != t++) return false;
  return t == 91;
}
static_assert(presets_in_order(), "one preset for each of timers 0 to 90, in order");

double preset_seconds(const Preset& p) {
  switch (p.source) {
    case Preset::Source::Seconds: return p.seconds;
    case Preset::Source::Field: return p.a;
    case Preset::Source::Sum: return p.a + p.b;
    case Preset::Source::Thousandths: return p.a / 1000;
    case Preset::Source::UnsignedWord: return p.word;
    case Preset::Source::NotLoaded: break;
  }
  return 0;
}

// The host's first timer bank: the same preset for each of these timers.
inline constexpr uint8_t kFirstBankTimers[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 112, 113};

}  // namespace

void PLC_Init() {
  if (PrimoCiclo == 0) return;

  for (const ClearedRange& r : kCleared) {
    if (r.width == 8) clear_range<uint64_t>(r.begin, r.end);
    else clear_range<uint32_t>(r.begin, r.end);
  }

  if (!DefaultsWritten) write_one_time_defaults();

  set(TempoSfondamento1, TempoSfondamentoPlasma1);
  set(TempoSfondamento2, TempoSfondamentoPlasma2);
  set(CopiaForzaAzionamentoOk, ForzaAzionamentoOk);

  for (uint8_t t : kFirstBankTimers) lotime(t, 0.2);
  for (const Preset& p : kPresets)
    if (p.source != Preset::Source::NotLoaded) lotime_kelvo(p.timer, preset_seconds(p));

  set(V1169, 1.0);

  if (TecnologiaAttiva == 0) {
    int16_t tecnologia = 0;
    if (TipoPlasma1 > 0.0) tecnologia = 1;
    else if (TipoPlasma2 > 0.0) tecnologia = 2;
    else if (TipoOssi > 0.0) tecnologia = 3;
    else if (TipoWaterJet > 0.0) tecnologia = 4;
    else if (PresenzaFresa > 0.0) tecnologia = 5;
    set(TecnologiaAttiva, tecnologia);
  }

  set(CustomerEnable, true);
  set(BuildStamp, 20220426.001);
  set(VariabiliCarrelli1_0, 0.0);
  set(VariabiliCarrelli1_1, 0.0);
  set(VariabiliCarrelli2_0, 0.0);
  set(VariabiliCarrelli2_1, 0.0);
}

// Leading blanks (0x20 only) are dropped by moving the rest of the text, its
// terminating zero included, to the start of the buffer. An empty text and a
// text of blanks only stay as they are.
void PLC_Left_Cut(char* text) {
  if (text == nullptr) return;
  size_t blanks = 0;
  while (text[blanks] == ' ') ++blanks;
  if (blanks == 0 || text[blanks] == 0) return;
  size_t i = 0;
  do {
    text[i] = text[i + blanks];
  } while (text[i++] != 0);
}

}  // namespace plc
