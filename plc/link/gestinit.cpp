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
  Timer timer;
  Source source;
  double seconds;
  Double a, b;
  UWord word;
};
constexpr Preset preset(Timer t, double s) { return {t, Preset::Source::Seconds, s, {}, {}, {}}; }
constexpr Preset preset(Timer t, Double f) { return {t, Preset::Source::Field, 0, f, {}, {}}; }
constexpr Preset preset(Timer t, UWord f) { return {t, Preset::Source::UnsignedWord, 0, {}, {}, f}; }
constexpr Preset preset_sum(Timer t, Double f, Double g) { return {t, Preset::Source::Sum, 0, f, g, {}}; }
constexpr Preset preset_thousandths(Timer t, Double f) { return {t, Preset::Source::Thousandths, 0, f, {}, {}}; }
constexpr Preset not_loaded(Timer t) { return {t, Preset::Source::NotLoaded, 0, {}, {}, {}}; }

// Timers 0 to 90 of the PLC bank, loaded in this order.
inline constexpr Preset kPresets[] = {
    preset(TimerAsse0, 0.2),
    preset(TimerAsse1, 0.2),
    preset(TimerAsse2, 0.2),
    preset(TimerAsse3, 0.2),
    preset(TimerAsse4, 0.2),
    preset(TimerAsse5, 0.2),
    preset(TimerAsse6, 0.2),
    preset(TimerAsse7, 0.2),
    preset(TimerAsse8, 0.2),
    preset(TimerAsse9, 0.2),
    preset(TimerAsse10, 0.2),
    preset(TimerAsse11, 0.2),
    preset(TimerMacchinaAccesa, 2.0),
    preset(TimerAzionamentiPronti, 1.0),
    preset(TimerImpulso100ms, 0.1),
    preset(RitardoFineTaglio, 0.0),
    preset(TimerCncFermo, 0.8),
    preset(TimerSfondamento1, TempoSfondamento1),
    preset(TimerBypassArcoOk1, TempoBypassArcoOkPlasma1),
    preset(TimerRitardoHcs1, RitardoHcsPlasma1),
    preset(TimerSfondamento2, TempoSfondamento2),
    preset(TimerBypassArcoOk2, TempoBypassArcoOkPlasma2),
    preset(TimerRitardoHcs2, RitardoHcsPlasma2),
    preset(TimerSostaSfondamento1, RitardoAltezzaTaglioPlasma1),
    preset(TimerSostaSfondamento2, RitardoAltezzaTaglioPlasma2),
    preset(TimerPreriscaldoAltoOssi, TempoPreriscaldoAltoOssi),
    preset(TimerAccensioneOssi, TempoAccensioneOssi),
    preset(TimerPostTaglioOssi, TempoPostTaglioOssi),
    preset(TimerOssigenoTaglio, PresetT28Ossi),
    preset(TimerPompaInattiva, TempoPompaInattiva),
    preset(TimerCambioPressione, 0.5),
    preset(TimerFronteAcqua, 0.1),
    preset(TimerScaricoPressione, TempoRilascioPressioneWj),
    preset(TimerRitardoCorrezione, RitardoCorrezioneWj),
    preset_sum(TimerAvvioCorrezione, TempoInQuotaWj, RitardoCorrezioneWj),
    preset(TimerRitastatura, 1.5),
    preset(TimerRitardoAcqua, RitardoAcquaWj),
    preset(TimerRiserva37, 1.0),
    preset(TimerImpulsoPompa1, 1.0),
    preset(TimerAllarmeSecondoMezzo, 10.0),
    preset(TimerInQuota1, TempoInQuotaWj),
    preset(TimerRitentativoAccensione, TempoRitentativoAccensione),
    preset(TimerMaxAccensione, TempoMaxAccensione),
    preset(TimerInQuota2, TempoInQuotaWj),
    preset(TimerControlloAltezzaOssi, PresetT44Ossi),
    preset(TimerSelfTeach, PeriodoSelfTeach),
    preset(TimerMandrinoPronto, 1.0),
    preset(TimerPerditaArco, TempoPerditaArco),
    preset(TimerFiammaFermaOssi, TempoFiammaFermaOssi),
    preset(TimerIngresso7, RitardoAllarmeIngresso7),
    preset(TimerImpulsoPompa2, 1.0),
    preset(TimerCambioMarcatura, TempoCambioMarcatura),
    preset(TimerAvvioPompaWj, TempoAvvioPompaWj),
    preset_thousandths(TimerRitardoAvvio1, RitardoAvvio1Wj),
    preset_thousandths(TimerRitardoAvvio2, RitardoAvvio2Wj),
    preset_thousandths(TimerRitardoAvvio3, RitardoAvvio3Wj),
    preset_thousandths(TimerRitardoArresto1, RitardoArresto1Wj),
    preset_thousandths(TimerRitardoArresto2, RitardoArresto2Wj),
    preset_thousandths(TimerRitardoArresto3, RitardoArresto3Wj),
    preset(TimerFaseAvvioPompa1, TempoFaseAvvioPompa1),
    preset(TimerAvvioPompa1, TempoAvvioPompa1),
    preset(TimerIngresso5Pompa1, RitardoAllarmeIngresso5Pompa1),
    preset(TimerRegimePompa1, 5.0),
    preset(TimerFaseAvvioPompa2, TempoFaseAvvioPompa2),
    preset(TimerAvvioPompa2, TempoAvvioPompa2),
    preset(TimerIngresso5Pompa2, RitardoAllarmeIngresso5Pompa2),
    preset(TimerRegimePompa2, 5.0),
    preset(TimerIngresso8Pompa1, RitardoAllarmeIngresso8Pompa1),
    preset(TimerIngresso8Pompa2, RitardoAllarmeIngresso8Pompa2),
    preset(TimerLubrificazione, DurataLubrificazione),
    preset(TimerModoM197, 0.5),
    preset(TimerModoM198, 0.5),
    preset(TimerFunzioneAusiliaria1, TempoFunzioneAusiliaria1),
    preset(TimerFunzioneAusiliaria2, TempoFunzioneAusiliaria2),
    preset(TimerPowerSourceDownload, 0.05),
    preset(TimerIngresso6Pompa1, 3.0),
    preset(TimerIngresso6Pompa2, 3.0),
    preset(TimerComandoPompa1, 1.5),
    preset(TimerComandoPompa2, 1.5),
    not_loaded(TimerRiserva79),
    preset(TimerLogProduzione, PeriodoLogProduzione),
    preset(TimerStatoF40, RitardoStatoF40),
    preset(TimerAsse12, 0.2),
    preset(TimerAsse13, 0.2),
    preset(TimerAllarmeTesta1, RitardoAllarmeTesta1Wj),
    preset(TimerAllarmeTesta2, RitardoAllarmeTesta2Wj),
    preset(TimerRiserva86, V1147),
    preset(TimerFinestraArrestoPompa1, 8.0),
    preset(TimerFinestraAvvioPompa1, 3.0),
    preset(TimerFinestraArrestoPompa2, 8.0),
    preset(TimerFinestraAvvioPompa2, 3.0),
};
consteval bool presets_in_order() {
  unsigned t = 0;
  for (const Preset& p : kPresets)
    if (p.timer.number != t++) return false;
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
    if (p.source != Preset::Source::NotLoaded) load(p.timer, preset_seconds(p));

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
