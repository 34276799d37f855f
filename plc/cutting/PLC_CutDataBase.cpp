// Cut-database link: the PLC side of the exchange with the console program
// of the cut-parameter database, through numbered user words and user
// doubles. Once per scan: the console's words and the record mirror read,
// the power-source reset edge, the heartbeat watchdog, the record request of
// function 170 and its step machine, the console's error codes turned into
// alarms and messages, the load of a delivered record into the process
// variables, the command and state bits, and the words written back.
//
// L is the low byte of CutDbProcessType: the interface type of the plasma
// power source the delivered data are for (8 the HQC sources over the
// network, 10 the XPR300 source).
#include "cut_database.h"
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "shared/N_CANCEL.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_VERRE.h"
#include "screens/screens.h"

namespace plc {
#include "PLC_CutDataBase.fields"

namespace {

// The request step machine.
enum class PassoRichiesta : uint8_t {
  Riposo = 0,         // waits for a pending request and an idle console
  AttesaRecord = 10,  // record asked: waits for it
  Caricato = 20,      // load started: waits for the console to withdraw the record
  RecordCaricati = 30, // every record of the job loaded: waits for the record bit to be clear
  RecordTorcia2 = 40, // asks for the torch-2 record of a two-torch job
  Completamento = 50, // waits for the power sources to take the record
  Ritentativo = 51,   // retry after an acknowledged power-source error
};
using enum PassoRichiesta;

// The load step machine.
enum class PassoCarico : uint8_t {
  Fermo = 0,
  Scelta = 1,             // chooses by the record's process
  CaricoOssi = 10,
  CaricoTorcia1 = 20,
  AttesaScarico1 = 25,    // waits for the power source to take the parameters
  CaricoTorcia2 = 30,
  AttesaScarico2 = 35,
  CaricoWaterJet = 40,
  Fine = 100,             // waits for the console to withdraw a pushed record
  Annullato = 250,        // aborted by a CNC reset
};
using enum PassoCarico;

inline constexpr Value<PassoRichiesta> PassoRichiestaCutDb = make_step_of<PassoRichiesta>(CutDbRequestStep);
inline constexpr Value<PassoCarico> PassoCaricoCutDb = make_step_of<PassoCarico>(PassoCaricamentoCutDb);

constexpr Word word_at(uint32_t offset) { return Word{Area::DATI_PLC, offset}; }
// f n: user double n of the record as mirrored; n is always one of the
// mirrored numbers.
Double f(unsigned n) {
  for (const MirrorRun& r : kCutDbMirrorRuns)
    if (n >= r.first && n <= r.last) return Double{Area::DATI_PLC, r.offset + 8u * (n - r.first)};
  return Double{Area::DATI_PLC, kCutDbMirrorRuns[0].offset};
}

// User words read at the start of the scan, each into its DATI_PLC word.
struct UserWord {
  uint16_t number;
  uint32_t offset;
};
inline constexpr UserWord kWordsIn[] = {
    {40, CutDbStatusWord.offset},       {41, 0x16aba},
    {42, CutDbRecordProcess.offset},    {43, CutDbRecordNumber.offset},
    {44, CutDbPowerSourceReady.offset}, {45, CutDbErrorTorch1.offset},
    {46, CutDbErrorTorch2.offset},      {47, 0x16ac6},
    {48, 0x16ac8},                      {49, CutDbErrorOxy.offset},
    {50, CutDbErrorWaterjet.offset},    {51, CutDbProcessType.offset},
};
inline constexpr UserWord kWordsInXpr[] = {{120, CutDbXprArgument.offset}, {121, 0x16b28}};

// Words written at the end of the scan; a place of 0 writes 0.
inline constexpr UserWord kWordsOut[] = {
    {20, CutDbCommandWord.offset},      {21, CutDbActiveProcess.offset},
    {22, CutDbRequestedProcess.offset}, {23, CutDbRequestedRecord.offset},
    {24, CutDbTorchState.offset},       {25, CutDbAckTorch1.offset},
    {26, CutDbAckTorch2.offset},        {27, 0},
    {28, 0},                            {29, CutDbAckOxy.offset},
    {30, CutDbAckWaterjet.offset},      {31, 0},
};
inline constexpr UserWord kWordsOutXpr[] = {
    {123, 0},                          {124, XprSystemInfoCopy.offset}, {125, XprStatusCopy.offset},
    {126, EcatRwResult609.offset},     {127, EcatRwResult668.offset},   {128, EcatRwResult625.offset},
    {129, 0},                          {130, EcatRwResult760.offset},   {131, EcatRwResult669B.offset},
    {132, EcatRwResult669A.offset},    {133, EcatRwResult603.offset},
};

void read_words(const UserWord* w, const UserWord* end) {
  for (; w != end; ++w) set(word_at(w->offset), static_cast<int16_t>(u_rdw(w->number)));
}
void write_words(const UserWord* w, const UserWord* end) {
  for (; w != end; ++w) u_wrw(w->number, w->offset == 0 ? int16_t{0} : get(word_at(w->offset)));
}

// The low byte of CutDbProcessType.
uint8_t tipo_interfaccia() { return static_cast<uint8_t>(CutDbProcessType & 0xff); }
bool rete(uint8_t l) { return l == 8 || l == 10; }
bool occupato() { return (CutDbStatusWord & 0x3e) != 0; }  // console busy: status bits 1 to 5
bool generatore_non_trovato() { return AlmPowerSource1NotFound || AlmPowerSource2NotFound; }
bool errori_generatori() { return WarnPowerSource1 || WarnPowerSource2 || AlmPowerSource1 || AlmPowerSource2; }

// 3. The edge of the CNC reset for the power-source links. Its memory is
// the reset as a whole: a memory of bit 0 alone would see an even ResetCnc
// as no reset and give an edge on every scan of it.
void fronte_reset() {
  set(PowerSourceReset, edge(cnc_reset(), MemoriaPowerSourceReset));
}

// 5. The process the delivered data are for.
void processo_attivo(uint8_t l) {
  const int16_t t = TecnologiaAttiva;
  if ((t == 1 || t == 6) && l != 0) set(CutDbActiveProcess, 1);
  else if (t == 2 && l != 0) set(CutDbActiveProcess, 2);
  else if (t == 3 && (CutDbProcessType & 0x4000) != 0) set(CutDbActiveProcess, 0);
  else if (t == 4 && (CutDbProcessType & 0x8000) != 0) set(CutDbActiveProcess, 5);
}

// 6. The heartbeat watchdog. The counters measure how long the answer bit
// has kept its level; they stop at their limits.
int32_t timeout_on;   // scans the answer has stayed 1
int32_t timeout_off;  // minus the scans it has stayed 0

void watchdog() {
  set(CutDbHeartbeatAnswer, !CutDbHeartbeat);
  if (!cnc_reset()) {
    if (CutDbHeartbeatAnswer) {
      if (timeout_on < 0x7fffffff) ++timeout_on;
      timeout_off = 0;
    } else {
      if (timeout_off > -0x7fffffff - 1) --timeout_off;
      timeout_on = 0;
    }
  } else {
    timeout_on = 0;
    timeout_off = 0;
  }
  if (PrimoCiclo != 0) {
    set(AlmCutDbTimeout, false);
    timeout_on = 0;
    timeout_off = 0;
  }
  if (static_cast<double>(timeout_on) > CutDbTimeoutScans || static_cast<double>(timeout_off) < -CutDbTimeoutScans)
    set(AlmCutDbTimeout, true);
  set(AlmCutDbTimeout, AlmCutDbTimeout && MacchinaAccesa && !reset_key_or_cnc());
}

// 7. The record request of function 170 and its step machine.
bool memoria_f170;  // function 170 on the scan before

void processo_richiesto() {
  switch (TecnologiaAttiva) {
    case 1: case 6: set(CutDbRequestedProcess, 1); break;
    case 2: set(CutDbRequestedProcess, 2); break;
    case 3: set(CutDbRequestedProcess, 0); break;
    case 4: set(CutDbRequestedProcess, 5); break;
    default: break;
  }
}

// The completion test of step 50: the power sources have the record.
bool completato(uint8_t l) {
  const int16_t t = TecnologiaAttiva;
  const bool pronto1 = (CutDbPowerSourceReady & 1) != 0, pronto2 = (CutDbPowerSourceReady & 2) != 0;
  auto bits = [](uint16_t w, uint16_t m) { return (w & m) == m; };
  const bool hqc1 = bits(PowerSource1Diag, 0x20) && bits(PowerSource1Status, 0x20);
  const bool hqc2 = bits(PowerSource2Diag, 0x20) && bits(PowerSource2Status, 0x20);
  const bool xpr1 = bits(XprStatusWord, 0x24), xpr2 = bits(XprStatusWord2, 0x24);
  if (t == 3 || t == 4 || l == 1 || l == 3 || l == 5 || l == 7 || l == 9) return true;
  if (l == 4 && ((t == 1 && CutDbUpdateSeen1) || (t == 2 && CutDbUpdateSeen2) ||
                 (t == 6 && CutDbUpdateSeen1 && CutDbUpdateSeen2)))
    return true;
  if (!rete(l) && ((t == 1 && pronto1 && CutDbUpdateSeen1) || (t == 2 && pronto2 && CutDbUpdateSeen2) ||
                   (t == 6 && pronto1 && pronto2 && CutDbUpdateSeen1 && CutDbUpdateSeen2)))
    return true;
  if (l == 8 && ((t == 1 && hqc1) || (t == 2 && hqc2) || (t == 6 && hqc1 && hqc2))) return true;
  if (l == 10 && ((t == 1 && xpr1) || (t == 2 && xpr2) || (t == 6 && xpr1 && xpr2))) return true;
  return false;
}

// A request that no line of the completion test can end, so that only a CNC
// reset ends it: torch 2 on the XPR300 (no task keeps the status of a second
// XPR300 source, technology 2 or 6), or a technology that no line serves
// (not 1, 2, 3, 4 or 6) with an interface type that needs a confirmation.
bool solo_reset(uint8_t l) {
  const int16_t t = TecnologiaAttiva;
  const bool senza_conferma = l == 1 || l == 3 || l == 5 || l == 7 || l == 9;
  if ((t == 2 || t == 6) && l == 10) return true;
  return !(t == 1 || t == 2 || t == 3 || t == 4 || t == 6) && !senza_conferma;
}

void richiesta(uint8_t l) {
  // Function 170 asks for a record once, on the scan it appears: a strobe
  // still there after the request has ended asks for nothing more.
  const bool f170 = funzione(170);
  const bool nuova = edge(f170, memoria_f170);
  const uint16_t record = static_cast<uint16_t>(ParametroFunzione);

  // 1. Record numbers below 10000 are not records of the database.
  if (f170 && record < 10000) set(AlmCutDbRecordInvalid, true);
  set(AlmCutDbRecordInvalid, AlmCutDbRecordInvalid && MacchinaAccesa && !reset_key_or_cnc());
  // 2. Out of cycle the request is parked; a request being served keeps its
  // record.
  if (nuova && CicloAttivo == 0 && !AlmCutDbRecordInvalid && !CutDbRequestPending) {
    set(CutDbRequestParked, true);
    set(CutDbRequestedRecord, record);
    processo_richiesto();
  }
  // 3. The cycle starts a parked request.
  if (CutDbRequestParked && CicloAttivo != 0) {
    set(CutDbRequestPending, true);
    set(CutDbRequestParked, false);
  }
  // 4.
  if (reset_outside_retrace() || !MacchinaAccesa) set(CutDbRequestParked, false);
  // 5. In cycle.
  if (nuova && CicloAttivo != 0 && !CutDbRequestPending && !AlmCutDbRecordInvalid) {
    set(CutDbRequestPending, true);
    set(CutDbRequestedRecord, record);
    processo_richiesto();
  }
  // 6.
  if (cnc_reset()) {
    set(CutDbRequestPending, false);
    set(CutDbRecordRequested, false);
    set(PassoRichiestaCutDb, Riposo);
  }
  // 7. The pending request holds the CNC. A request whose record was
  // refused keeps its message while it waits, that is until a CNC reset.
  set(CutDbRequestPendingLamp, CutDbRequestPending);
  set(MsgCutDbRecordRefused, MsgCutDbRecordRefused && CutDbRequestPending);
  // 8. The console drops a power source's ready bit while it sets it anew.
  const bool in_corso = MacchinaAccesa && PassoRichiestaCutDb != Riposo;
  set(CutDbUpdateSeen1, in_corso && ((CutDbPowerSourceReady & 1) == 0 || CutDbUpdateSeen1));
  set(CutDbUpdateSeen2, in_corso && ((CutDbPowerSourceReady & 2) == 0 || CutDbUpdateSeen2));

  const int16_t t = TecnologiaAttiva;
  switch (PassoRichiestaCutDb) {
    case Riposo:
      if (CutDbRequestPending && !occupato()) {
        set(CutDbRecordRequested, true);
        set(PassoRichiestaCutDb, AttesaRecord);
      }
      break;
    case AttesaRecord:
      if (CutDbRequestPending && CutDbRecordReady && PassoCaricoCutDb == Fermo &&
          CutDbRequestedProcess == CutDbRecordProcess) {
        set(CutDbRecordRequested, false);
        set(PassoCaricoCutDb, Scelta);
        set(PassoRichiestaCutDb, Caricato);
      }
      break;
    case Caricato:
      if (!CutDbRecordReady && PassoCaricoCutDb == Fermo) {
        if (t == 6 && CutDbRequestedProcess == 1) set(PassoRichiestaCutDb, RecordTorcia2);
        else if (t != 6 || CutDbRequestedProcess == 2) set(PassoRichiestaCutDb, RecordCaricati);
      }
      break;
    case RecordCaricati:
      if (!CutDbRecordReady) set(PassoRichiestaCutDb, Completamento);
      break;
    case RecordTorcia2:
      set(CutDbRequestedProcess, 2);
      set(CutDbRecordRequested, true);
      set(PassoRichiestaCutDb, AttesaRecord);
      break;
    case Completamento:
      // A refused record never completes its request.
      if (completato(l) && !MsgCutDbRecordRefused) {
        set(CutDbRequestPending, false);
        set(PassoRichiestaCutDb, Riposo);
      } else if ((t == 1 || t == 2 || t == 6) && TastoReset && errori_generatori()) {
        set(PassoRichiestaCutDb, Ritentativo);
      }
      break;
    case Ritentativo:
      if (CutDbRequestPending && !occupato() && !errori_generatori()) {
        set(CutDbRecordRequested, true);
        set(PassoRichiestaCutDb, AttesaRecord);
      }
      break;
  }
  // The request waits for a CNC reset alone: the message says so while it
  // waits.
  set(MsgCutDbRequestNeedsReset, PassoRichiestaCutDb == Completamento && solo_reset(l));
}

// 8. The console's error codes. A torch's channel raises an alarm or a
// message by PowerSourceAlarmMode; oxy-fuel and waterjet raise an alarm.
struct CanaleErrore {
  Word errore, conferma;
  Bit allarme, avviso;  // the message of a torch; the alarm again for the others
  int16_t tecnologia;   // with 6 as well for a torch
  bool torcia;
};
inline constexpr CanaleErrore kCanaliErrore[] = {
    {CutDbErrorTorch1, CutDbAckTorch1, AlmPowerSource1, WarnPowerSource1, 1, true},
    {CutDbErrorTorch2, CutDbAckTorch2, AlmPowerSource2, WarnPowerSource2, 2, true},
    {CutDbErrorOxy, CutDbAckOxy, AlmCutDbOxy, AlmCutDbOxy, 3, false},
    {CutDbErrorWaterjet, CutDbAckWaterjet, AlmCutDbWaterjet, AlmCutDbWaterjet, 4, false},
};

void canale_errore(const CanaleErrore& c, uint8_t l) {
  const double modo = PowerSourceAlarmMode;
  const bool tecnologia = TecnologiaAttiva == c.tecnologia || (c.torcia && TecnologiaAttiva == 6);
  const bool attivo = c.torcia ? (modo == 0.0 || modo == 1.0 || modo == 2.0) && !rete(l) : true;
  // 1. The code as parameter 0 of the text, then the bit.
  if (attivo && MacchinaAccesa && c.conferma == 0 && c.errore != 0 && tecnologia) {
    as_addint(0, c.errore);
    if (!c.torcia || modo == 0.0) set(c.allarme, true);
    else set(c.avviso, true);
  }
  // 2. The acknowledgement the console waits for.
  const bool subito = c.torcia && modo == 2.0;
  if ((c.allarme || c.avviso) && (reset_key_or_cnc() || !MacchinaAccesa || subito)) set(c.conferma, c.errore);
  // 3. The console has cleared its code. The bits that the power-source
  // links of types 8 and 10 raise are theirs to clear.
  if (c.errore == 0) {
    set(c.conferma, int16_t{0});
    if ((!c.torcia || !rete(l)) && (c.allarme || c.avviso)) {
      set(c.allarme, false);
      set(c.avviso, false);
    }
  }
}

// 9. The record load.
//
// A torch: its process variables, each with the copy that marking restores
// after it, fields f20 to f28 (f27, the pierce height, by its own rule).
struct Torcia {
  Double variabile[9], copia[9];
  Double tempo_sfondamento;  // the pierce time of the process
  Timer sfondamento, ritardo_hcs, ritardo_altezza;
  Double fattore, tensione_hcs;
  uint16_t asse;
  Double record_caricato;
};
inline constexpr unsigned kSfondamento = 7;  // f27

inline constexpr Torcia kTorcia1{
    .variabile = {V908, V909, TempoSfondamentoPlasma1, RitardoAltezzaTaglioPlasma1, RitardoHcsPlasma1,
                  AltezzaTaglioPlasma1, AltezzaAccensionePlasma1, AltezzaSfondamentoPlasma1, TensioneArcoPlasma1},
    .copia = {make_var(5040), make_var(5041), make_var(5042), make_var(5043), make_var(5044), make_var(5045),
              make_var(5046), make_var(5047), make_var(5048)},
    .tempo_sfondamento = TempoSfondamento1,
    .sfondamento = TimerSfondamento1,
    .ritardo_hcs = TimerRitardoHcs1,
    .ritardo_altezza = TimerSostaSfondamento1,
    .fattore = FattoreTensioneArco1,
    .tensione_hcs = TensioneArcoHcsPlasma1,
    .asse = 5,
    .record_caricato = CutDbLoadedRecord1,
};
inline constexpr Torcia kTorcia2{
    .variabile = {V938, V939, TempoSfondamentoPlasma2, RitardoAltezzaTaglioPlasma2, RitardoHcsPlasma2,
                  AltezzaTaglioPlasma2, AltezzaAccensionePlasma2, AltezzaSfondamentoPlasma2, TensioneArcoPlasma2},
    .copia = {make_var(5050), make_var(5051), make_var(5052), make_var(5053), make_var(5054), make_var(5055),
              make_var(5056), make_var(5057), make_var(5058)},
    .tempo_sfondamento = TempoSfondamento2,
    .sfondamento = TimerSfondamento2,
    .ritardo_hcs = TimerRitardoHcs2,
    .ritardo_altezza = TimerSostaSfondamento2,
    .fattore = FattoreTensioneArco2,
    .tensione_hcs = TensioneArcoHcsPlasma2,
    .asse = 6,
    .record_caricato = CutDbLoadedRecord2,
};

double numero_record() { return static_cast<double>(static_cast<uint16_t>(CutDbRecordNumber)); }

void carica_torcia(const Torcia& c, uint8_t l) {
  // 1. The column, the pierce height by the interface type.
  for (unsigned i = 0; i < 9; ++i) {
    if (i == kSfondamento) continue;
    set(c.variabile[i], get(f(20 + i)));
    set(c.copia[i], get(f(20 + i)));
  }
  double sfondamento = 0.0;
  bool nuova_altezza = true;
  switch (l) {
    case 1: case 2: case 5: case 6: case 7: case 8: case 9: case 10: sfondamento = f(27); break;
    case 3: case 4: sfondamento = f(26) + f(27); break;
    default: nuova_altezza = false; break;
  }
  if (nuova_altezza) {
    set(c.variabile[kSfondamento], sfondamento);
    set(c.copia[kSfondamento], sfondamento);
  }
  if (l == 5 || l == 6)
    for (unsigned i = 0; i < 6; ++i) set(Double{Area::N_VERRE, 8u * (6150 + i)}, get(f(120 + i)));
  // 2. The pierce time.
  set(c.tempo_sfondamento, get(c.variabile[2]));
  load(c.sfondamento, c.tempo_sfondamento);
  // 3. The arc voltage to the height control.
  tensione_hcs_del_set(c.tensione_hcs, c.variabile[8], c.fattore, c.asse);
  // 4.
  load(c.ritardo_hcs, c.variabile[4]);
  load(c.ritardo_altezza, c.variabile[3]);
}

// Oxy-fuel: f40 to f52.
inline constexpr Double kOssi[] = {
    V906, V907, TempoPreriscaldoOssiPar, TempoSfondamentoOssiPar, TempoPreriscaldoAltoOssi,
    TempoRampaOverrideOssi, PressioneGas1Ossi, PressioneGas2Ossi, PressioneGas1AltoOssi, PressioneGas2AltoOssi,
    PressioneInizialeOssigenoOssi, PressioneFinaleOssigenoOssi, TempoRampaOssigenoOssi,
};

// Waterjet: the fields that go through an editor field of the screen into
// their variable, then those that go straight into their variable.
struct CampoWj {
  uint16_t campo;
  Double editor, variabile;
};
inline constexpr CampoWj kWjEditor[] = {
    {61, CampoEditorHmi(0x4ad8), ModoPressioneWj},
    {62, CampoEditorHmi(0x4ae0), V839},
    {63, CampoEditorHmi(0x4d30), PresetContatore2Wj},
    {64, CampoEditorHmi(0x4d38), PresetContatore1Wj},
    {65, CampoEditorHmi(0x4d28), V922},
    {66, CampoEditorHmi(0x4d20), V928},
    {67, CampoEditorHmi(0x4d40), V836},
    {68, CampoEditorHmi(0x4d48), V837},
    {69, CampoEditorHmi(0x4d50), PressionePompaWj},
    {70, CampoEditorHmi(0x4d58), DistanzaBassaPressioneWj},
    {71, CampoEditorHmi(0x4ae8), V838},
    {74, CampoEditorHmi(0x4cf0), V965},
    {92, CampoEditorHmi(0x4d80), make_var(1188)},
};
struct CampoDiretto {
  uint16_t campo;
  Double variabile;
};
inline constexpr CampoDiretto kWjDiretti[] = {
    {75, make_var(5032)}, {76, make_var(5033)}, {77, make_var(5034)}, {78, make_var(5035)}, {79, make_var(5036)},
    {80, make_var(5020)}, {81, make_var(5021)}, {82, make_var(5022)}, {83, make_var(5023)}, {84, make_var(5024)},
    {85, make_var(5025)}, {86, make_var(5026)}, {87, make_var(5027)}, {88, make_var(5028)}, {89, make_var(5029)},
    {90, DistanzaRallentamentoWj}, {91, PercRallentamentoWj},
};

// The five waterjet sets: set k's values A, percentage and values B.
struct SetWj {
  Double valore_a, percentuale, valore_b;
};
inline constexpr SetWj kSetWj[] = {
    {make_var(5032), make_var(5020), make_var(5025)}, {make_var(5033), make_var(5021), make_var(5026)},
    {make_var(5034), make_var(5022), make_var(5027)}, {make_var(5035), make_var(5023), make_var(5028)},
    {make_var(5036), make_var(5024), make_var(5029)},
};

void carica_waterjet() {
  // 1. A pushed record chooses the set; a requested one keeps it.
  if (!CutDbRequestPending) set(V5018, get(f(60)));
  set(CutDbWaterjetSet, get(V5018));
  // 2.
  for (const CampoWj& c : kWjEditor) {
    set(c.editor, get(f(c.campo)));
    set(c.variabile, get(c.editor));
  }
  set(PortataBassaPressione2, get(f(72)));
  set(PortataBassaPressione1, get(PortataBassaPressione2));
  set(PortataAltaPressione2, get(f(73)));
  set(PortataAltaPressione1, get(PortataAltaPressione2));
  for (const CampoDiretto& c : kWjDiretti) set(c.variabile, get(f(c.campo)));
  // 3. The values of the chosen set, for a set 1 to 5 exactly.
  for (unsigned k = 1; k <= 5; ++k) {
    if (V5018 != static_cast<double>(k)) continue;
    const SetWj& s = kSetWj[k - 1];
    set(V964, get(s.valore_a));
    set(make_var(5019), V964 * s.percentuale / 100.0);
    set(make_var(812), get(s.valore_b));
  }
  // 4.
  set(CutDbLoadedRecordWj, numero_record());
}

// The fields of the record that its load copies must all be numbers; a
// record with a field that is not is refused whole.
bool campi_finiti(uint16_t primo, uint16_t ultimo) {
  for (const MirrorRun& r : kCutDbMirrorRuns)
    for (unsigned n = r.first; n <= r.last; ++n)
      if (n >= primo && n <= ultimo && !is_finite(get(f(n)))) return false;
  return true;
}
bool record_valido(uint8_t l) {
  switch (CutDbRecordProcess) {
    case 0: return campi_finiti(40, 52);
    case 1: case 2: return campi_finiti(20, 28) && (!(l == 5 || l == 6) || campi_finiti(120, 125));
    case 5: return campi_finiti(60, 92);
    default: return true;
  }
}

void scarico_generatore(PassoCarico attesa) {
  set(PowerSourceDownloadRequest, true);
  set(PassoCaricoCutDb, attesa);
}

void carico(uint8_t l) {
  // Start and abort.
  if (PassoCaricoCutDb == Fermo && CutDbRecordPushed && !CutDbRecordTaken) set(PassoCaricoCutDb, Scelta);
  if (cnc_reset() && PassoCaricoCutDb != Fermo) set(PassoCaricoCutDb, Annullato);

  const bool libero = !AlmPowerSource1NotFound && !AlmPowerSource2NotFound;
  switch (PassoCaricoCutDb) {
    case Fermo:
      break;
    case Scelta:
      if (!record_valido(l)) {
        // The record a request waits for (its load started by the request,
        // now in step 20) is refused: the request is not ended as if it had
        // loaded, but stays pending, holding the CNC, with a message that
        // names the record, until a CNC reset. A pushed record is refused
        // alone.
        if (PassoRichiestaCutDb == Caricato && CutDbRequestPending && !MsgCutDbRecordRefused) {
          as_addint(0, static_cast<int16_t>(CutDbRecordNumber));
          set(MsgCutDbRecordRefused, true);
        }
        set(PassoCaricoCutDb, Fine);
        break;
      }
      switch (CutDbRecordProcess) {
        case 0: set(PassoCaricoCutDb, CaricoOssi); break;
        case 1: set(PassoCaricoCutDb, CaricoTorcia1); break;
        case 2: set(PassoCaricoCutDb, CaricoTorcia2); break;
        case 5: set(PassoCaricoCutDb, CaricoWaterJet); break;
        default: set(PassoCaricoCutDb, Fine); break;
      }
      break;
    case CaricoOssi:
      for (unsigned i = 0; i < 13; ++i) set(kOssi[i], get(f(40 + i)));
      set(TempoPreriscaldoOssi, get(TempoPreriscaldoOssiPar));
      set(TempoSfondamentoOssi, get(TempoSfondamentoOssiPar));
      set(CutDbLoadedRecordOxy, numero_record());
      set(PassoCaricoCutDb, Fine);
      break;
    case CaricoTorcia1:
      carica_torcia(kTorcia1, l);
      // 5. With both torches torch 2 cuts at the same arc voltage.
      if (TecnologiaAttiva == 6) set(TensioneArcoPlasma2, get(f(28)));
      set(CutDbLoadedRecord1, numero_record());
      // 7. Next step, by the rules in this order.
      if (!rete(l) && TecnologiaAttiva != 6) set(PassoCaricoCutDb, Fine);
      else if (!rete(l)) set(PassoCaricoCutDb, CaricoTorcia2);
      else if (l == 8 && libero) scarico_generatore(AttesaScarico1);
      else if (l == 10 && libero) {
        set(EcatRwRequestA, static_cast<uint16_t>(EcatRwRequestA | (TecnologiaAttiva == 6 ? 3u : 1u)));
        set(PassoCaricoCutDb, AttesaScarico1);
      }
      break;
    case AttesaScarico1:
    case AttesaScarico2:
      if (!PowerSourceDownloadRequest && (EcatRwRequestA & 3) == 0) set(PassoCaricoCutDb, Fine);
      break;
    case CaricoTorcia2:
      carica_torcia(kTorcia2, l);
      set(CutDbLoadedRecord2, numero_record());
      // Next step in this order: the rule of type 10 comes after that of
      // every type but 8, so a type-10 record ends here.
      if (l != 8) set(PassoCaricoCutDb, Fine);
      else if (libero) scarico_generatore(AttesaScarico2);
      break;
    case CaricoWaterJet:
      carica_waterjet();
      set(PassoCaricoCutDb, Fine);
      break;
    case Fine:
    case Annullato: {
      const bool fine = PassoCaricoCutDb == Fine || !cnc_reset();
      set(CutDbRecordTaken, CutDbRecordPushed);
      if (!CutDbRecordPushed && fine) set(PassoCaricoCutDb, Fermo);
      break;
    }
  }
}

// 10. The command and state bits.
inline constexpr unsigned kBitLiberi[] = {1, 2, 3, 5};  // idle, and the power sources found
void comando(uint8_t l) {
  const bool libero = ConsensoCutDb && !CutDbRequestPending && PassoCaricoCutDb == Fermo &&
                      PassoRichiestaCutDb == Riposo;
  const bool trovati = !rete(l) || !generatore_non_trovato();
  for (unsigned b : kBitLiberi) set(bit_of(CutDbCommandWord, b), libero && trovati);
  set(bit_of(CutDbCommandWord, 7), libero);
  set(bit_of(CutDbCommandWord, 8), libero && TipoWaterJet != 0.0 && (CutDbProcessType & 0x8000) != 0);
  set(bit_of(CutDbCommandWord, 9), libero && TipoOssi != 0.0 && (CutDbProcessType & 0x4000) != 0);
  set(bit_of(CutDbCommandWord, 10), libero && TipoPlasma1 != 0.0 && l != 0);
  set(CutDbResetRequest, (reset_key_or_cnc() || CutDbResetRequest) && !CutDbResetAcknowledged);

  const int16_t t = TecnologiaAttiva;
  set(bit_of(CutDbTorchState, 0), MacchinaAccesa && ConfermaSelezioneTorcia1);
  set(bit_of(CutDbTorchState, 1), MacchinaAccesa && ConfermaSelezioneTorcia2);
  set(bit_of(CutDbTorchState, 8), t == 1 || t == 6);
  set(bit_of(CutDbTorchState, 9), t == 2 || t == 6);

  if (WaterjetSetRequest >= 1.0) {
    set(CutDbWaterjetSet, get(WaterjetSetRequest));
    set(WaterjetSetRequest, 0.0);
  }
  if (l == 8) PLC_Cebora();
}

// 11. The user doubles of the power-source information.
struct Informazione {
  uint16_t numero;
  DWord valore32;
  Word valore16;
  bool a16;
};
double informazione(const Informazione& i) {
  return i.a16 ? static_cast<double>(get(i.valore16)) : static_cast<double>(get(i.valore32));
}
inline constexpr Informazione kInformazioni[] = {
    {130, PowerSource1Info2800, {}, false}, {131, PowerSource1Info2801, {}, false},
    {132, {}, PowerSource1MachineStatus, true}, {133, PowerSource1Info2803, {}, false},
    {135, PowerSource2Info2800, {}, false}, {136, PowerSource2Info2801, {}, false},
    {137, {}, PowerSource2MachineStatus, true}, {138, PowerSource2Info2803, {}, false},
};

void scrivi(uint8_t l) {
  write_words(kWordsOut, kWordsOut + sizeof kWordsOut / sizeof *kWordsOut);
  if (l == 10) write_words(kWordsOutXpr, kWordsOutXpr + sizeof kWordsOutXpr / sizeof *kWordsOutXpr);
  u_wrw(90, static_cast<int16_t>(PowerSource1Status));
  u_wrw(91, static_cast<int16_t>(PowerSource1Diag));
  u_wrw(92, static_cast<int16_t>(PowerSource2Status));
  u_wrw(93, static_cast<int16_t>(PowerSource2Diag));
  for (uint16_t i = 0; i < 8; ++i) u_wrw(static_cast<uint16_t>(100 + i), get(word_at(0x16ad4 + 2u * i)));
  for (uint16_t i = 0; i < 8; ++i) u_wrw(static_cast<uint16_t>(108 + i), get(word_at(0x16ae8 + 2u * i)));
  for (const Informazione& i : kInformazioni) u_wrf(i.numero, informazione(i));
}

}  // namespace

void PLC_CutDataBase() {
  // 1. The console's words; the XPR300 link for its data.
  read_words(kWordsIn, kWordsIn + sizeof kWordsIn / sizeof *kWordsIn);
  if (tipo_interfaccia() == 10) {
    read_words(kWordsInXpr, kWordsInXpr + sizeof kWordsInXpr / sizeof *kWordsInXpr);
    PLC_Xpr_Eth();
  }
  // 2. The record mirror.
  for (const MirrorRun& r : kCutDbMirrorRuns)
    for (unsigned n = r.first; n <= r.last; ++n)
      set(Double{Area::DATI_PLC, r.offset + 8u * (n - r.first)}, u_rdf(static_cast<uint16_t>(n)));
  // The interface type of this scan's data.
  const uint8_t l = tipo_interfaccia();
  // 3.
  fronte_reset();
  // 4. The echo.
  set(CutDbEcho, CutDbEchoRequest);
  // 5.
  processo_attivo(l);
  // 6.
  watchdog();
  // 7.
  richiesta(l);
  // 8.
  for (const CanaleErrore& c : kCanaliErrore) canale_errore(c, l);
  // 9.
  carico(l);
  // 10.
  comando(l);
  // 11.
  scrivi(l);
}

void tensione_hcs_del_set(Double tensione_hcs, double tensione_arco, double fattore, uint16_t asse) {
  const double tensione = tensione_arco / fattore;
  if (fattore != 0.0 && is_finite(tensione)) {
    set(tensione_hcs, tensione);
    SetVoltHcsControl(tensione_hcs, asse);
  }
}

}  // namespace plc
