// Machine-line screens: the pages and windows of the cutting machine. The
// screen program and this task talk through the exchange block: the screen
// writes the page it shows, the code of a soft key of that page and the code
// of a button of an open window; the task chooses the page, runs the page
// that is shown, and writes back the window sets and the state of every key.
// The call runs, in this order: the init-scan block (which ends the call),
// the choice of the page, the page shown, then the sections that every page
// shares, down to the status bar.
#include "cutting/cut_database.h"
#include "link/conventions.h"
#include "link/masks.h"
#include "link/tasks.h"
#include "machine/technology.h"
#include "screens.h"
#include "shared/ARETPLC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_VERRE.h"
#include "shared/N_XOUT.h"
#include "shared/height_maps.h"
#include "shared/usage_counters.h"

namespace plc {
#include "PLC_Torlan_Taglio.fields"

namespace {

// On the init scans: the home page with only the main panel open, no code
// pending, the window sets 2 and 3 empty.
void inizio() {
  set(FinestreAperte1, bitset::only(10));
  set(ComandoPagina, 0.0);
  set(PaginaHmi, 1.0);
  set(ComandoHmi, 0.0);
  set(FinestreAperte3, 0.0);
  set(FinestreAbilitate3, 0.0);
  set(FinestreAperte2, 0.0);
  set(FinestreAbilitate2, 0.0);
}

// The process page of a technology; 0.0 for a technology that has none.
double pagina_della_tecnologia(int16_t tecnologia) {
  switch (tecnologia) {
    case 1: case 2: case 6: return 2.0;
    case 3: return 4.0;
    case 4: return 8.0;
    case 5: return 16.0;
    case 7: return 64.0;
    default: return 0.0;
  }
}

bool pagina_di_processo(double pagina) {
  return pagina == 2.0 || pagina == 4.0 || pagina == 8.0 || pagina == 16.0 || pagina == 64.0;
}

// The cut-database link, switched from the home page.
constexpr Bit kLinkCutDb = bit_of(CutDbCommandWord, 0);

bool tecnologia_plasma(int16_t tecnologia) { return tecnologia == 1 || tecnologia == 2 || tecnologia == 6; }

// The parameter windows of the processes, opened from the home page: the
// open bit of each.
struct Finestra {
  Double insieme;
  unsigned bit;
};
enum FinestraParametri : unsigned { Plasma2, Plasma1, Ossi, WaterJet1, WaterJet2, Fresa, Tecnologia7 };
inline constexpr Finestra kFinestreParametri[] = {
    {FinestreAperte1, 26}, {FinestreAperte2, 10}, {FinestreAperte1, 27}, {FinestreAperte3, 0},
    {FinestreAperte3, 4},  {FinestreAperte1, 28}, {FinestreAperte2, 5},
};

// A set of parameter windows, one bit per window.
template <class... F>
consteval uint8_t finestre(F... f) {
  return static_cast<uint8_t>(((1u << f) | ...));
}

// Opens window f and closes the parameter windows of the set.
void apri_parametri(FinestraParametri f, uint8_t chiuse) {
  set_bit(kFinestreParametri[f].insieme, kFinestreParametri[f].bit, true);
  for (unsigned g = 0; g < sizeof kFinestreParametri / sizeof kFinestreParametri[0]; ++g)
    if ((chiuse >> g) & 1u) set_bit(kFinestreParametri[g].insieme, kFinestreParametri[g].bit, false);
}

// One edit field loaded from a machine variable, or from the idle time of
// the pump (an unsigned word of seconds).
struct Carica {
  Double campo;
  Double variabile;
  bool tempo_pompa;
};
consteval Carica c(uint32_t campo, Double variabile) { return {CampoEditorHmi(campo), variabile, false}; }
consteval Carica tempo_pompa_inattiva(uint32_t campo) { return {CampoEditorHmi(campo), {}, true}; }

template <size_t N>
void carica(const Carica (&campi)[N]) {
  for (const Carica& k : campi)
    set(k.campo, k.tempo_pompa ? static_cast<double>(TempoPompaInattiva) : static_cast<double>(k.variabile));
}

// The fields of each parameter window, in the order they are loaded.
inline constexpr Carica kPlasmaTipo2[] = {
    c(0x4cf0, V909), c(0x4cf8, V939), c(0x4d00, V908), c(0x4d08, V938), c(0x4d10, V942), c(0x4d18, V945),
    c(0x4d20, AltezzaAccensionePlasma1), c(0x4d28, AltezzaAccensionePlasma2),
    c(0x4d30, AltezzaSfondamentoPlasma1), c(0x4d38, AltezzaSfondamentoPlasma2),
    c(0x4d40, AltezzaTaglioPlasma1), c(0x4d48, AltezzaTaglioPlasma2),
    c(0x4d50, AltezzaRitentativoPlasma1), c(0x4d58, AltezzaRitentativoPlasma2),
    c(0x4d60, TensioneArcoPlasma1), c(0x4d68, TensioneArcoPlasma2),
    c(0x4d70, TempoSfondamentoPlasma1), c(0x4d78, TempoSfondamentoPlasma2),
    c(0x4d80, RitardoAltezzaTaglioPlasma1), c(0x4d88, RitardoAltezzaTaglioPlasma2),
    c(0x4d90, RitardoHcsPlasma1), c(0x4d98, RitardoHcsPlasma2),
    c(0x4da0, TempoBypassArcoOkPlasma1), c(0x4da8, TempoBypassArcoOkPlasma2),
    c(0x4db0, PercSogliaVelocitaPlasma1), c(0x4db8, PercSogliaVelocitaPlasma2),
    c(0x4dc0, AbilitaHcsPlasma1), c(0x4dc8, AbilitaHcsPlasma2),
    c(0x4dd0, DistanzaBloccoHcsPlasma1), c(0x4dd8, DistanzaBloccoHcsPlasma2),
    c(0x4de0, DistanzaSpegnimentoPlasma1), c(0x4de8, DistanzaSpegnimentoPlasma2),
};
// The same variables laid out more densely: no heights or arc voltages, the
// times of the auxiliary functions instead.
inline constexpr Carica kPlasmaTipo1[] = {
    c(0x4cf0, V909), c(0x4cf8, V939), c(0x4d00, V908), c(0x4d08, V938), c(0x4d10, V942), c(0x4d18, V945),
    c(0x4d20, TempoFunzioneAusiliaria1), c(0x4d28, TempoFunzioneAusiliaria2),
    c(0x4d30, TempoSfondamentoPlasma1), c(0x4d38, TempoSfondamentoPlasma2),
    c(0x4d40, RitardoHcsPlasma1), c(0x4d48, RitardoHcsPlasma2),
    c(0x4d50, TempoBypassArcoOkPlasma1), c(0x4d58, TempoBypassArcoOkPlasma2),
    c(0x4d60, PercSogliaVelocitaPlasma1), c(0x4d68, PercSogliaVelocitaPlasma2),
    c(0x4d70, AbilitaHcsPlasma1), c(0x4d78, AbilitaHcsPlasma2),
    c(0x4d80, DistanzaBloccoHcsPlasma1), c(0x4d88, DistanzaBloccoHcsPlasma2),
    c(0x4d90, DistanzaSpegnimentoPlasma1), c(0x4d98, DistanzaSpegnimentoPlasma2),
};
inline constexpr Carica kOssitaglio[] = {
    c(0x4cf0, V907), c(0x4cf8, V906), c(0x4d00, V943), c(0x4d08, TempoPreriscaldoOssiPar),
    c(0x4d10, TempoSfondamentoOssiPar), c(0x4d18, TempoPreriscaldoAltoOssi), c(0x4d20, TempoRampaOverrideOssi),
    c(0x4d28, PercSogliaVelocitaOssi), c(0x4d30, TempoPostTaglioOssiPar), c(0x4d38, PressioneGas1Ossi),
    c(0x4d40, PressioneGas2Ossi), c(0x4d48, PressioneGas1AltoOssi), c(0x4d50, PressioneGas2AltoOssi),
    c(0x4d58, PressioneInizialeOssigenoOssi), c(0x4d60, PressioneFinaleOssigenoOssi),
    c(0x4d68, TempoRampaOssigenoOssi),
};
inline constexpr Carica kWaterJetTipo1[] = {
    c(0x4ac8, V804), c(0x4ad0, SelettoreModoWj), c(0x4ad8, ModoPressioneWj), c(0x4ae0, V839), c(0x4ae8, V838),
    c(0x4cf0, V965), c(0x4cf8, V964), c(0x4d00, V944), c(0x4d08, V840), c(0x4d10, V946),
    c(0x4d18, DistanzaRitastaturaWj), c(0x4d20, V928), c(0x4d28, V922), c(0x4d30, PresetContatore2Wj),
    c(0x4d38, PresetContatore1Wj), c(0x4d40, V836), c(0x4d48, V837), c(0x4d50, PressionePompaWj),
    c(0x4d58, DistanzaBassaPressioneWj), c(0x4d60, V812), tempo_pompa_inattiva(0x4d68),
    c(0x4d70, DistanzaRallentamentoWj), c(0x4d78, PercRallentamentoWj), c(0x4d80, V1188),
    c(0x4d88, NumeroMappaWj),
};
inline constexpr Carica kWaterJetTipo2[] = {
    c(0x4ac8, V804), c(0x4ad0, SelettoreModoWj), c(0x4cf0, V965), c(0x4cf8, V964), c(0x4d00, V944),
    c(0x4d10, V946), c(0x4d18, DistanzaRitastaturaWj), c(0x4ad8, ModoPressioneWj), c(0x4d20, V928),
    c(0x4d28, V922), c(0x4d38, PresetContatore1Wj), c(0x4d60, V812), tempo_pompa_inattiva(0x4d68),
    c(0x4d70, DistanzaRallentamentoWj), c(0x4d78, PercRallentamentoWj), c(0x4e80, SequenzaAvvioWj),
    c(0x4e88, SequenzaArrestoWj), c(0x4d88, NumeroMappaWj),
};
inline constexpr Carica kFresa[] = {
    c(0x4af0, V852), c(0x4cf0, V841), c(0x4cf8, V842), c(0x4d08, V844), c(0x4d10, V849),
    c(0x4d18, V850), c(0x4d20, V851), c(0x4d28, V855), c(0x4d30, V853), c(0x4d38, V854),
};
inline constexpr Carica kTecnologia7[] = {
    c(0x4cf0, ScalaGrezzaMappa2), c(0x4cf8, ScalaMappa2), c(0x4d00, FiltroMappa2), c(0x4d08, V1208),
    c(0x4d10, V1209), c(0x4d18, V1210), c(0x4d20, V1211), c(0x4d28, V1212),
};

// The rows of the start and of the stop delays of the waterjet of type 2:
// one row of three fields for each order 1 to 6.
struct RigheRitardi {
  Double campo[6][3];
};
consteval RigheRitardi righe_ritardi(uint32_t prima) {
  RigheRitardi r{};
  for (unsigned i = 0; i < 6; ++i)
    for (unsigned j = 0; j < 3; ++j) r.campo[i][j] = CampoEditorHmi(prima + 0x18u * i + 8u * j);
  return r;
}
inline constexpr RigheRitardi kRitardiAvvio = righe_ritardi(0x4e90);
inline constexpr RigheRitardi kRitardiArresto = righe_ritardi(0x4f20);

// Three delays shown in the row of an order; an order outside 1 to 6 (or no
// number) fills no row, and the other rows keep their values.
void carica_ritardi(const RigheRitardi& righe, double ordine, Double r1, Double r2, Double r3) {
  const int32_t n = to_i32(ordine);
  if (n < 1 || n > 6) return;
  set(righe.campo[n - 1][0], r1);
  set(righe.campo[n - 1][1], r2);
  set(righe.campo[n - 1][2], r3);
}

// Code -106 of the home page: the parameter window of the active process
// opens and takes the present values of its machine variables. With one
// torch of each process type both plasma blocks run and the second wins. A
// technology without a window of its own (0, or waterjet of another type)
// opens none and closes none.
void finestre_parametri() {
  const int16_t t = TecnologiaAttiva;
  if ((TipoPlasma1 == 2.0 || TipoPlasma2 == 2.0) && tecnologia_plasma(t)) {
    apri_parametri(Plasma2, finestre(Ossi, Fresa, WaterJet1, WaterJet2, Tecnologia7, Plasma1));
    carica(kPlasmaTipo2);
  }
  if ((TipoPlasma1 == 1.0 || TipoPlasma2 == 1.0) && tecnologia_plasma(t)) {
    apri_parametri(Plasma1, finestre(Plasma2, Ossi, Fresa, WaterJet1, WaterJet2, Tecnologia7));
    carica(kPlasmaTipo1);
  }
  if (t == 3) {
    apri_parametri(Ossi, finestre(Plasma2, Fresa, WaterJet1, WaterJet2, Tecnologia7, Plasma1));
    set_bit(SceltaUtensili, 9, OpzionePressioneInizialeOssi != 0.0);
    set_bit(SceltaUtensili, 10, OpzioneConfermaAccensioneOssi != 0.0);
    set_bit(SceltaUtensili, 11, AbilitaSelezioneStazioniOssi != 0.0);
    carica(kOssitaglio);
  }
  if (t == 4 && TipoWaterJet == 1.0) {
    apri_parametri(WaterJet1, finestre(WaterJet2, Plasma2, Ossi, Fresa, Tecnologia7, Plasma1));
    carica(kWaterJetTipo1);
  }
  if (t == 4 && TipoWaterJet == 2.0) {
    apri_parametri(WaterJet2, finestre(WaterJet1, Plasma2, Ossi, Fresa, Tecnologia7, Plasma1));
    carica(kWaterJetTipo2);
    carica_ritardi(kRitardiAvvio, CampoEditorHmi(0x4e80), RitardoAvvio1Wj, RitardoAvvio2Wj, RitardoAvvio3Wj);
    carica_ritardi(kRitardiArresto, CampoEditorHmi(0x4e88), RitardoArresto1Wj, RitardoArresto2Wj,
                   RitardoArresto3Wj);
  }
  if (t == 5) {
    apri_parametri(Fresa, finestre(Plasma2, Ossi, WaterJet1, WaterJet2, Tecnologia7, Plasma1));
    carica(kFresa);
    // Only the modes 3 and 4 are valid: any other is repaired in the
    // machine variable itself.
    if (V852 == 3.0 || V852 == 4.0) {
      set(CampoEditorHmi(0x4af0), V852);
    } else {
      set(V852, 3.0);
      set(CampoEditorHmi(0x4af0), 3.0);
    }
  }
  if (t == 7) {
    apri_parametri(Tecnologia7, finestre(Plasma2, Ossi, Fresa, WaterJet1, Plasma1));
    carica(kTecnologia7);
  }
}

// The CAM program, under the CNC root. A root that is missing, empty or too
// long for a path of the host starts nothing (a shortened root would start
// another program); the start counts only when the host accepts it.
bool avvia_cam() {
  static constexpr char kProgramma[] = "\\FORMIX\\FORMIX.exe";
  char percorso[260];
  constexpr size_t kSpazioRadice = sizeof percorso - sizeof kProgramma;
  const char* radice = get_path_root_cnc();
  if (radice == nullptr || radice[0] == 0) return false;
  size_t n = 0;
  for (; radice[n] != 0; ++n) {
    if (n == kSpazioRadice) return false;
    percorso[n] = radice[n];
  }
  for (size_t i = 0; i < sizeof kProgramma; ++i) percorso[n + i] = kProgramma[i];
  return IOPLCRunFileExe(percorso) == 0;
}

// Key 1 of the home page: the data that the cut database delivers suit the
// technology.
bool dati_cut_db_adatti() {
  const int16_t t = TecnologiaAttiva;
  return (tecnologia_plasma(t) && (CutDbProcessType & 0xffu) != 0) || (t == 3 && mask::has(CutDbProcessType, 14)) ||
         (t == 4 && mask::has(CutDbProcessType, 15));
}

// The pages. Each writes the lamp, enabled and visible bits of its 8 soft
// keys and then acts on the code of its keys. A code is acted on whether or
// not its key is enabled or visible: those bits only guide the screen. A
// code takes the condition of its key only where acting without it would be
// unsafe or plainly wrong.

// Page 1, the home page: the CAM program, the cut-database link, the way to
// the process page, the carriages, the service pages and the parameter
// windows, and the exit from the screens. The CAM program counts as open
// once it is started, and as closed when it is started again.
void pagina_home() {
  Tasti tasti{StatoTastiPagina, AbilitazioneTastiPagina, VisibilitaTastiPagina};
  tasti.tasto(0, false, true, true);
  tasti.tasto(1, kLinkCutDb, dati_cut_db_adatti(), CutDbWithConsole);
  tasti.tasto(2, false, true, true);
  tasti.tasto(3, false, NumeroCarrelli > 1.0, true);
  tasti.tasto(4, false, true, true);
  tasti.tasto(5, false, true, true);
  tasti.tasto(6, false, V5004 == 1.0, true);
  tasti.tasto(7, false, true, true);
  tasti.scrivi();

  switch (to_i32(ComandoPagina)) {
    case -101:
      if (avvia_cam()) set(CamAperto, !CamAperto);
      break;
    case -102: set(kLinkCutDb, !kLinkCutDb); break;
    case -103:
      if (const double pagina = pagina_della_tecnologia(TecnologiaAttiva); pagina != 0.0) set(PaginaHmi, pagina);
      break;
    case -104: set_bit(FinestreAperte1, 24, true); break;
    case -105: set(PaginaHmi, 128.0); break;
    case -106: finestre_parametri(); break;
    case -1000:
      set(SchermateChiuse, true);
      set(PaginaHmi, 0.0);
      break;
    case -1001: set(PaginaHmi, 512.0); break;
    default: break;
  }
}

// The other pages, filled by later work.
void pagina_plasma();                  // page 2
void pagina_ossitaglio() {}             // page 4
void pagina_waterjet() {}               // page 8
void pagina_fresa() {}                  // page 16
void pagina_selezione_torce();         // page 32
void pagina_tecnologia7() {}            // page 64
void pagina_servizio() {}               // page 128, from the home page
void pagina_impostazione() {}           // page 512: the set-up functions of the line

// The lamp, enabled and visible state of one soft key of the page shown.
struct TastoPagina {
  bool lampada, abilitato, visibile;
};

// The 24 bits of the 8 soft keys, key k in bit k of each set, written
// together before the page acts on its code.
void tasti_pagina(const TastoPagina (&tasti)[8]) {
  Tasti t{StatoTastiPagina, AbilitazioneTastiPagina, VisibilitaTastiPagina};
  for (unsigned k = 0; k < 8; ++k) t.tasto(k, tasti[k].lampada, tasti[k].abilitato, tasti[k].visibile);
  t.scrivi();
}

// A plasma torch as the plasma page sees it: its process type, its step,
// the inhibit and auxiliary outputs of a type-1 torch with their external
// requests and the screen's commands, the arc voltage with its set-point for
// the height control, and the manual torch.
struct TorciaPagina {
  Double tipo;
  Byte passo;
  Bit inibizione_hcs, uscita_a, uscita_b, ingresso_a, ingresso_b, comando_a, comando_b;
  Bit abilita_hcs;
  Word hcs_attivo;
  Bit richiesta_ausiliaria, manuale;
  Double tensione, tensione_hcs, fattore;
  uint16_t canale;
};

inline constexpr TorciaPagina kPaginaTorcia1{
    .tipo = TipoPlasma1, .passo = PassoPlasma1,
    .inibizione_hcs = UscitaInibizioneHcs1, .uscita_a = UscitaAusiliariaA1, .uscita_b = UscitaAusiliariaB1,
    .ingresso_a = IngressoAusiliarioA1, .ingresso_b = IngressoAusiliarioB1,
    .comando_a = ComandoAusiliarioA1, .comando_b = ComandoAusiliarioB1,
    .abilita_hcs = AbilitaHcs1, .hcs_attivo = HcsAttivoAsse5,
    .richiesta_ausiliaria = RichiestaAusiliaria1, .manuale = TorciaManuale1,
    .tensione = TensioneArcoPlasma1, .tensione_hcs = TensioneArcoHcsPlasma1, .fattore = FattoreTensioneArco1,
    .canale = 5,
};
inline constexpr TorciaPagina kPaginaTorcia2{
    .tipo = TipoPlasma2, .passo = PassoPlasma2,
    .inibizione_hcs = UscitaInibizioneHcs2, .uscita_a = UscitaAusiliariaA2, .uscita_b = UscitaAusiliariaB2,
    .ingresso_a = IngressoAusiliarioA2, .ingresso_b = IngressoAusiliarioB2,
    .comando_a = ComandoAusiliarioA2, .comando_b = ComandoAusiliarioB2,
    .abilita_hcs = AbilitaHcs2, .hcs_attivo = HcsAttivoAsse6,
    .richiesta_ausiliaria = RichiestaAusiliaria2, .manuale = TorciaManuale2,
    .tensione = TensioneArcoPlasma2, .tensione_hcs = TensioneArcoHcsPlasma2, .fattore = FattoreTensioneArco2,
    .canale = 6,
};

// The height control of a torch is working: a type-1 torch while its
// inhibit output is clear, a type-2 torch while it is enabled and the host's
// height control is on (blinking until it is).
bool hcs_in_funzione(const TorciaPagina& t) {
  return (t.tipo == 1.0 && !t.inibizione_hcs) ||
         (t.tipo == 2.0 && t.abilita_hcs && (t.hcs_attivo == 1 || Lampeggio));
}

// The keys of the auxiliary outputs of a torch are enabled while it is
// fitted and neither external request is present.
bool ausiliarie_libere(const TorciaPagina& t) { return t.tipo != 0.0 && !t.ingresso_a && !t.ingresso_b; }

// The manual torch may be switched on: the machine on, manual mode and the
// torch axes of the technology homed.
bool torcia_manuale_abilitata() {
  if (!MacchinaAccesa || ModoManuale == 0) return false;
  switch (TecnologiaAttiva) {
    case 1: return AsseAzzerato5;
    case 2: return AsseAzzerato6;
    case 6: return AsseAzzerato5 && AsseAzzerato6;
    default: return false;
  }
}

// The end of a manual torch: a type-2 torch retracts to its park position,
// any other asks for the timed auxiliary function.
void fine_torcia_manuale(const TorciaPagina& t) {
  if (t.tipo == 2.0) set(t.passo, uint8_t{200});
  else set(t.richiesta_ausiliaria, true);
}

// -101: the manual torch of the technology, only while its sequence (both,
// for technology 6) is idle. Switching on needs the key's enable condition
// (the machine on, manual mode, the torch axes homed), so that no code
// lights a torch that the operator could not have switched on from the
// page; switching off is always taken.
void torcia_manuale() {
  const int16_t tecnologia = TecnologiaAttiva;
  const bool una = (tecnologia == 1 && kPaginaTorcia1.passo == 0) || (tecnologia == 2 && kPaginaTorcia2.passo == 0);
  const bool entrambe = tecnologia == 6 && kPaginaTorcia1.passo == 0 && kPaginaTorcia2.passo == 0;
  if (!una && !entrambe) return;
  const TorciaPagina& t = tecnologia == 2 ? kPaginaTorcia2 : kPaginaTorcia1;
  const bool accesa = !t.manuale;
  if (accesa && !torcia_manuale_abilitata()) return;
  set(t.manuale, accesa);
  if (entrambe) set(kPaginaTorcia2.manuale, accesa);
  set(TaglioOn, accesa);
  if (accesa) return;
  if (!entrambe) fine_torcia_manuale(t);
  else if (kPaginaTorcia1.tipo == 2.0 && kPaginaTorcia2.tipo == 2.0) {
    set(kPaginaTorcia1.passo, uint8_t{200});
    set(kPaginaTorcia2.passo, uint8_t{200});
  } else {
    set(kPaginaTorcia1.richiesta_ausiliaria, true);
    set(kPaginaTorcia2.richiesta_ausiliaria, true);
  }
}

// The arc voltage of a type-2 torch trimmed by half a volt, and its
// set-point handed to the height control. A lowering step that would take
// the voltage below zero is not taken.
void correzione_tensione(const TorciaPagina& t, double passo) {
  const double tensione = t.tensione + passo;
  if (passo < 0.0 && !(tensione >= 0.0)) return;
  set(t.tensione, tensione);
  tensione_hcs_del_set(t.tensione_hcs, tensione, t.fattore, t.canale);
}

// The negative code of an auxiliary key: a type-2 torch of the technology
// trims its voltage, a type-1 torch clears both auxiliary commands.
void tasto_ausiliario_negativo(const TorciaPagina& t, bool della_tecnologia, double passo) {
  if (t.tipo == 2.0 && della_tecnologia) correzione_tensione(t, passo);
  if (t.tipo == 1.0) {
    set(t.comando_a, false);
    set(t.comando_b, false);
  }
}

// The positive code of an auxiliary key of a type-1 torch: output A or B.
void tasto_ausiliario_positivo(const TorciaPagina& t, bool uscita_a) {
  if (t.tipo != 1.0) return;
  set(t.comando_a, uscita_a);
  set(t.comando_b, !uscita_a);
}

// Page 2: plasma.
void pagina_plasma() {
  const int16_t tecnologia = TecnologiaAttiva;
  const bool torcia1 = tecnologia == 1 || tecnologia == 6;
  const bool torcia2 = tecnologia == 2 || tecnologia == 6;
  const TorciaPagina& t1 = kPaginaTorcia1;
  const TorciaPagina& t2 = kPaginaTorcia2;
  tasti_pagina({
      {TorciaOn1 || TorciaOn2, torcia_manuale_abilitata(), true},
      {hcs_in_funzione(t1) || hcs_in_funzione(t2), true, true},
      {t1.tipo == 1.0 && t1.uscita_a, ausiliarie_libere(t1), torcia1},
      {t1.tipo == 1.0 && t1.uscita_b, ausiliarie_libere(t1), torcia1},
      {t2.tipo == 1.0 && t2.uscita_a, ausiliarie_libere(t2), torcia2},
      {t2.tipo == 1.0 && t2.uscita_b, ausiliarie_libere(t2), torcia2},
      {false, PaginaHmi > 1.0, true},
      {false, true, true},
  });
  switch (to_i32(ComandoPagina)) {
    case -101: torcia_manuale(); break;
    case -102: set(InibisciControlloAltezza, !InibisciControlloAltezza); break;
    case -103: tasto_ausiliario_negativo(t1, torcia1, +0.5); break;
    case -104: tasto_ausiliario_negativo(t1, torcia1, -0.5); break;
    case -105: tasto_ausiliario_negativo(t2, torcia2, +0.5); break;
    case -106: tasto_ausiliario_negativo(t2, torcia2, -0.5); break;
    case 103: tasto_ausiliario_positivo(t1, true); break;
    case 104: tasto_ausiliario_positivo(t1, false); break;
    case 105: tasto_ausiliario_positivo(t2, true); break;
    case 106: tasto_ausiliario_positivo(t2, false); break;
    case -1000: set(PaginaHmi, 1.0); break;
    case -1001: set(PaginaHmi, 32.0); break;
    default: break;
  }
}

// Page 32: the torch selection and the ignition window (window 26, in set 1
// for a type-2 torch 1, else in set 2).
void pagina_selezione_torce() {
  tasti_pagina({
      {false, true, true},
      {TorciaSelezionata1, MacchinaAccesa, true},
      {TorciaSelezionata2, MacchinaAccesa, TipoPlasma2 != 0.0},
      {false, true, false},
      {false, true, false},
      {false, true, false},
      {false, true, true},
      {false, true, true},
  });
  switch (to_i32(ComandoPagina)) {
    case -101:
      set(CampoEditorHmi(0x4cc0), TempoMaxAccensione);
      set(CampoEditorHmi(0x4cc8), TempoRitentativoAccensione);
      set(CampoEditorHmi(0x4cd0), NumeroTentativiAccensione);
      if (TipoPlasma1 == 2.0) set_bit(FinestreAperte1, 29, true);
      else set_bit(FinestreAperte2, 12, true);
      break;
    case -102: set(TorciaSelezionata1, !TorciaSelezionata1); break;
    case -103: set(TorciaSelezionata2, !TorciaSelezionata2); break;
    case -1000: set(PaginaHmi, 2.0); break;
    default: break;
  }
}

// The page shown, as an unsigned 32-bit number; any other value runs no
// page.
void pagina_mostrata() {
  switch (bitset::bits(PaginaHmi)) {
    case 1: pagina_home(); break;
    case 2: pagina_plasma(); break;
    case 4: pagina_ossitaglio(); break;
    case 8: pagina_waterjet(); break;
    case 16: pagina_fresa(); break;
    case 32: pagina_selezione_torce(); break;
    case 64: pagina_tecnologia7(); break;
    case 128: pagina_servizio(); break;
    case 512: pagina_impostazione(); break;
    default: break;
  }
}

// The sections after the page, in the order they run. Filled by later work.
void tasti_cut_database_e_pannelli();        // cut-database keys, process panels, technology-7 adjustment
void finestra_servizio_e_barra5() {}         // window 10 and key bar 5
void processi_tempi_e_colori();              // fitted processes, tool times and colours

// The technology window (window 5): four boxes, plasma heads 1 and 2 and
// waterjet heads 1 and 2, and the buttons of the processes. Ticking or
// unticking a box chooses its technology at once; the plasma and waterjet
// buttons confirm the boxes as they are. A box the window re-ticks, so that
// one head of each stays ticked, chooses on the next scan.
//
// The memories of the boxes hold only while the window stays open: the
// scan that finds it newly open takes them and chooses nothing, so that
// boxes loaded afresh on an opening are not taken for the operator's
// ticks. A technology is taken only while its process is fitted, as
// function 20 takes it; a process that is not fitted leaves the window
// open. Waterjet is chosen only with a head ticked, as plasma is.
bool mempls1 = false, mempls2 = false, memwjt1 = false, memwjt2 = false;
bool okdata = false;

bool scegli_tecnologia(int16_t tecnologia) {
  if (!tecnologia_selezionabile(tecnologia)) return false;
  set(TecnologiaAttiva, tecnologia);
  set_bit(FinestreAperte1, 0, false);
  return true;
}

void scelta_tecnologia(bool p1, bool p2, bool w1, bool w2) {
  // At least one plasma head and one waterjet head stay ticked.
  if (p1 != mempls1 && !p1 && !p2) set_bit(SceltaUtensili, TipoPlasma2 != 0.0 ? 1 : 0, true);
  if (p2 != mempls2 && !p2 && !p1) set_bit(SceltaUtensili, 0, true);
  if (w1 != memwjt1 && !w1 && !w2) set_bit(SceltaUtensili, PresenzaTestaWj2 != 0.0 ? 3 : 2, true);
  if (w2 != memwjt2 && !w2 && !w1) set_bit(SceltaUtensili, 2, true);

  // The choice: the first rule that matches.
  const bool plasma = ComandoHmi == -503.0 || p1 != mempls1 || p2 != mempls2;
  const bool waterjet = ComandoHmi == -505.0 || w1 != memwjt1 || w2 != memwjt2;
  if (plasma && p1 && !p2) {
    scegli_tecnologia(1);
  } else if (plasma && !p1 && p2) {
    scegli_tecnologia(2);
  } else if (plasma && p1 && p2) {
    scegli_tecnologia(6);
  } else if (ComandoHmi == -504.0) {
    scegli_tecnologia(3);
  } else if (waterjet && (w1 || w2)) {
    if (scegli_tecnologia(4)) {
      set(TestaWj1Attiva, w1);
      set(TestaWj2Attiva, w2);
    }
  } else if (ComandoHmi == -506.0) {
    scegli_tecnologia(5);
  } else if (ComandoHmi == -507.0) {
    scegli_tecnologia(7);
  }
}

// The technology keys of key bars 1 and 2: the lamps show the active
// technology.
void tasti_tecnologia() {
  const int16_t t = TecnologiaAttiva;
  const bool due_torce = TipoPlasma1 != 0.0 && TipoPlasma2 != 0.0;
  const bool due_teste = TipoWaterJet != 0.0 && PresenzaTestaWj2 != 0.0;
  Tasti barra1{StatoTastiBarra1, AbilitazioneTastiBarra1, VisibilitaTastiBarra1};
  barra1.tasto(13, tecnologia_plasma(t), TipoPlasma1 != 0.0, true);
  barra1.tasto(14, false, due_torce, due_torce);
  barra1.tasto(15, false, due_torce, due_torce);
  barra1.tasto(16, t == 3, TipoOssi != 0.0, true);
  barra1.tasto(17, t == 4, TipoWaterJet != 0.0, true);
  barra1.tasto(18, false, due_teste, due_teste);
  barra1.tasto(19, false, due_teste, due_teste);
  barra1.tasto(20, t == 5, PresenzaFresa != 0.0, true);
  barra1.scrivi();
  Tasti barra2{StatoTastiBarra2, AbilitazioneTastiBarra2, VisibilitaTastiBarra2};
  barra2.tasto(29, t == 7, PresenzaAsse12 != 0.0, false);
  barra2.scrivi();
}

void finestra_tecnologia() {
  if (ComandoHmi == -501.0) set_bit(FinestreAperte1, 0, false);
  if (bit(FinestreAperte1, 0)) {
    if (TipoPlasma2 == 0.0) set_bit(SceltaUtensili, 1, false);
    if (PresenzaTestaWj2 == 0.0) set_bit(SceltaUtensili, 3, false);
    const bool p1 = bit(SceltaUtensili, 0), p2 = bit(SceltaUtensili, 1);
    const bool w1 = bit(SceltaUtensili, 2), w2 = bit(SceltaUtensili, 3);
    if (okdata) scelta_tecnologia(p1, p2, w1, w2);
    mempls1 = p1;
    mempls2 = p2;
    memwjt1 = w1;
    memwjt2 = w2;
  }
  okdata = bit(FinestreAperte1, 0);
  tasti_tecnologia();
}

void tasti_manuali_e_routine_cnc();          // manual keys, CNC routine menu and windows, MDI hand-over
void finestra_gantry() {}                    // gantry window
void bit_finestra_calibrazione();            // sensor-calibration window bits
void finestra_sensori_altezza();            // window 12: height sensors of the waterjet heads
void finestra_pompa() {}                     // window 27: pump window of the waterjet page
void finestre_impostazione() {}              // windows 13, 14 and 15: two machines, sets, choice A/B
void finestre_mappatura();                  // height-map preparation windows
void tasti_correzione_altezza();            // held keys of the height trim
void tasti_blocco_tastatura();              // sensing-block keys of the height-map windows
void finestre_retrace_e_volantino() {}       // retrace, program-status and handwheel windows
void finestra_carrelli() {}                  // window 20: carriages
void parametri_plasma_e_ossitaglio() {}      // write-back of the plasma and oxy-fuel windows
void parametri_waterjet() {}                 // write-back of the waterjet windows
void finestre_fresa_tecnologia7_accensione() {}  // milling, technology-7 and ignition windows
void contatori_torce() {}                    // torch counters
void finestre_assi_inclinazione_valori() {}  // windows 30, 28 and 29
void finestra_avvio_pompe() {}               // window 36: pump start
void finestra_bevel_e_compensazione() {}     // window 37: bevel head and axis compensation
void barra_di_stato();                       // status bar, indicators, bar commands, refresh; clears ComandoHmi

// The lamp, enabled and visible bits of a key of a key bar.
struct Barra {
  Double stato, abilitazione, visibilita;
};
inline constexpr Barra kBarra1{StatoTastiBarra1, AbilitazioneTastiBarra1, VisibilitaTastiBarra1};
inline constexpr Barra kBarra2{StatoTastiBarra2, AbilitazioneTastiBarra2, VisibilitaTastiBarra2};
inline constexpr Barra kBarra3{StatoTastiBarra3, AbilitazioneTastiBarra3, VisibilitaTastiBarra3};
inline constexpr Barra kBarra4{StatoTastiBarra4, AbilitazioneTastiBarra4, VisibilitaTastiBarra4};

void tasto_barra(const Barra& b, unsigned n, bool lampada, bool abilitato, bool visibile) {
  set_bit(b.stato, n, lampada);
  set_bit(b.abilitazione, n, abilitato);
  set_bit(b.visibilita, n, visibile);
}

// The indicator colours: a tool at work, a tool at rest.
constexpr double kArancio = 33023.0;
constexpr double kGrigio = 12632256.0;

// A held key of the pages and windows: it steps once when pressed, then,
// past 150 scans, once every scan (past 250 the counter goes back by 5).
bool passo_tasto_tenuto(double codice) {
  if (TastoPremuto != codice) return false;
  const bool passo = repeat == 0 || repeat > 150;
  if (passo && repeat > 250) repeat = static_cast<int16_t>(repeat - 5);
  repeat = static_cast<int16_t>(repeat + 1);
  return passo;
}

// A held key of the windows that step slowly: once when pressed, then, past
// 250 scans, once every fifth scan (the counter goes back by 5 on each of
// those steps). `premuto`: the key is held on this scan.
bool passo_tasto_lento(bool premuto) {
  if (!premuto) return false;
  const bool passo = repeat == 0 || repeat > 250;
  if (repeat > 250) repeat = static_cast<int16_t>(repeat - 5);
  repeat = static_cast<int16_t>(repeat + 1);
  return passo;
}

// Cut-database keys, process panels, plasma type-2 keys and the adjustment
// of technology 7, on every scan after the page.
void tasti_cut_database_e_pannelli() {
  const int16_t tecnologia = TecnologiaAttiva;
  const bool plasma = tecnologia == 1 || tecnologia == 2 || tecnologia == 6;
  tasto_barra(kBarra1, 22, false, tecnologia == 1 || tecnologia == 3 || tecnologia == 6, CutDbWithConsole);
  tasto_barra(kBarra1, 23, false, tecnologia == 2 || tecnologia == 6, CutDbWithConsole && TipoPlasma2 != 0.0);

  // The process panel of the technology, while the screen variant and a
  // handwheel in automatic leave room for it; the service mode hides all
  // but milling and technology 7.
  const bool libero = RtgBig == 0 && !VolantinoInAutomatico;
  const bool servizio = ModoServizio;
  set_bit(FinestreAperte1, 11, TipoPlasma1 == 2.0 && plasma && libero && !servizio);
  set_bit(FinestreAbilitate1, 11, false);
  set_bit(FinestreAperte2, 11, TipoPlasma1 == 1.0 && plasma && libero && !servizio);
  set_bit(FinestreAbilitate2, 11, false);
  set_bit(FinestreAperte1, 12, tecnologia == 3 && libero && !servizio);
  set_bit(FinestreAbilitate1, 12, false);
  set_bit(FinestreAperte1, 13, tecnologia == 4 && libero && !servizio);
  set_bit(FinestreAbilitate1, 13, false);
  set_bit(FinestreAperte1, 14, tecnologia == 5 && libero);
  set_bit(FinestreAbilitate1, 14, false);
  set_bit(FinestreAperte2, 4, tecnologia == 7 && libero);
  set_bit(FinestreAbilitate2, 4, true);

  tasto_barra(kBarra1, 24, false, (tecnologia == 1 || tecnologia == 6) && TipoPlasma1 == 2.0 && !servizio,
              RtgBig == 0 && TipoPlasma1 == 2.0 && !servizio);
  tasto_barra(kBarra1, 21, false, (tecnologia == 2 || tecnologia == 6) && TipoPlasma2 == 2.0 && !servizio,
              TipoPlasma2 != 0.0 && RtgBig == 0 && !servizio);

  // Technology 7: the percentage held between 50 and 150 by keys 106 and
  // 105, and the value it gives, capped. A percentage that is not a number
  // starts again from 50.
  if (passo_tasto_tenuto(106.0)) set(PercentualeTecnologia7, PercentualeTecnologia7 - 1.0);
  if (!(PercentualeTecnologia7 > 50.0)) set(PercentualeTecnologia7, 50.0);
  if (passo_tasto_tenuto(105.0)) set(PercentualeTecnologia7, PercentualeTecnologia7 + 1.0);
  if (PercentualeTecnologia7 > 150.0) set(PercentualeTecnologia7, 150.0);
  set(ValoreTecnologia7, V1209 * PercentualeTecnologia7 / 100.0);
  if (ValoreTecnologia7 > V1213) set(ValoreTecnologia7, V1213);
}

// A row of the tool times: the counter, its three doubles and its colour.
struct RigaTempo {
  TimeCounter contatore;
  Double ore, minuti, secondi, colore;
};
inline constexpr RigaTempo kRigheTempi[] = {
    {kTempoMacchinaAccesa, TempoUtensili(0x5330), TempoUtensili(0x5338), TempoUtensili(0x5340), ColoreUtensili(0x53e8)},
    {kTempoAcquaTesta1, TempoUtensili(0x5348), TempoUtensili(0x5350), TempoUtensili(0x5358), ColoreUtensili(0x53c0)},
    {kTempoAcquaTesta2, TempoUtensili(0x5360), TempoUtensili(0x5368), TempoUtensili(0x5370), ColoreUtensili(0x53c8)},
    {kTempoTorcia1, TempoUtensili(0x5378), TempoUtensili(0x5380), TempoUtensili(0x5388), ColoreUtensili(0x53d0)},
    {kTempoTorcia2, TempoUtensili(0x5390), TempoUtensili(0x5398), TempoUtensili(0x53a0), ColoreUtensili(0x53d8)},
    {kTempoOssitaglio, TempoUtensili(0x53a8), TempoUtensili(0x53b0), TempoUtensili(0x53b8), ColoreUtensili(0x53e0)},
};

// A row copied, with its colour; a tool not fitted keeps its last row.
void riga_tempo(const RigaTempo& r, bool copiata, bool al_lavoro) {
  if (!copiata) return;
  set(r.ore, static_cast<double>(r.contatore.ore));
  set(r.minuti, static_cast<double>(r.contatore.minuti));
  set(r.secondi, static_cast<double>(r.contatore.secondi));
  set(r.colore, al_lavoro ? kArancio : kGrigio);
}

// The fitted processes, the tool times and their colours.
void processi_tempi_e_colori() {
  set_bit(ProcessiPresenti, 0, TipoWaterJet > 0.0);
  set_bit(ProcessiPresenti, 1, TipoPlasma1 > 0.0);
  set_bit(ProcessiPresenti, 2, TipoOssi > 0.0);
  set_bit(ProcessiPresenti, 3, PresenzaTestaWj2 > 0.0);
  set_bit(ProcessiPresenti, 4, TipoPlasma2 > 0.0);

  const int16_t tecnologia = TecnologiaAttiva;
  const bool taglio = TaglioOn && !CncFermo;
  riga_tempo(kRigheTempi[0], true, IngressoMacchinaAccesa);
  riga_tempo(kRigheTempi[1], TipoWaterJet > 0.0, taglio && tecnologia == 4 && AcquaTesta1);
  riga_tempo(kRigheTempi[2], PresenzaTestaWj2 > 0.0, taglio && tecnologia == 4 && AcquaTesta2);
  riga_tempo(kRigheTempi[3], TipoPlasma1 > 0.0, taglio && TorciaOn1 && (tecnologia == 1 || tecnologia == 6));
  riga_tempo(kRigheTempi[4], TipoPlasma2 > 0.0, taglio && TorciaOn2 && (tecnologia == 2 || tecnologia == 6));
  riga_tempo(kRigheTempi[5], TipoOssi > 0.0, taglio && tecnologia == 3);
}

// The fixed command lines of the MDI hand-over: a single height sensing
// and a manual cut.
inline constexpr char TastaturaSingola[4] = "M61";
inline constexpr char TaglioManuale[16] = "L<MAN_CUT>";

// A routine window opened alone: the whole word is written.
void apri_finestra_cnc(Bit finestra) {
  set(FinestreComandoCnc, uint16_t{0});
  set(finestra, true);
}

// The single height sensing may be started: key bar 4 bit 18's enable
// condition (waterjet, the Z axes of both heads homed, no sensor left
// uncalibrated), in manual mode.
bool tastatura_ammessa() {
  return TecnologiaAttiva == 4 && AsseAzzerato4 && AsseAzzerato11 && !SensoreNonCalibrato1 &&
         !SensoreNonCalibrato2 && ModoManuale != 0;
}

// The manual keys, the CNC routine menu and its windows, the single height
// sensing and the manual cut handed to the MDI sequence.
void tasti_manuali_e_routine_cnc() {
  const double codice = ComandoHmi;
  const bool azzerati = AssiAzzerati;
  const bool manuale = ModoManuale != 0;
  // 1, 2.
  set_bit(FinestreAperte1, 1, manuale);
  tasto_barra(kBarra1, 0, manuale, azzerati, true);
  tasto_barra(kBarra1, 1, false, azzerati, true);
  tasto_barra(kBarra2, 27, false, azzerati, false);

  // 3. The menu: opened by the CNC key -145 or -101 with the axes homed;
  // closed, with every routine window, by -104 or out of manual mode.
  if (((TastoCncPremuto && CodiceTastoCnc == -145) || codice == -101.0) && azzerati) {
    set(FinestreComandoCnc, uint16_t{0});
    set(MenuRoutineCnc, true);
  }
  if (!manuale || codice == -104.0) {
    set(FinestreComandoCnc, uint16_t{0});
    set(MenuRoutineCnc, false);
  }

  // 4. The keys of the routine windows.
  tasto_barra(kBarra1, 2, Finestra3Cnc, azzerati, true);
  tasto_barra(kBarra1, 3, Finestra4Cnc, azzerati, TipoWaterJet > 0.0 || PresenzaFresa > 0.0 || TecnologiaAsse11 > 0.0);
  tasto_barra(kBarra1, 8, Finestra7Cnc, azzerati, true);
  tasto_barra(kBarra2, 20, Finestra21Cnc, true, true);
  tasto_barra(kBarra1, 9, Finestra8Cnc, azzerati, true);
  tasto_barra(kBarra1, 10, RichiestaRoutineA5, azzerati, true);
  tasto_barra(kBarra4, 17, RichiestaRoutineB12, azzerati, true);
  tasto_barra(kBarra1, 11, RichiestaRoutineA6, !CncInLavoro, true);
  tasto_barra(kBarra1, 12, Finestra9Cnc, azzerati, true);

  // 5. The buttons of the menu.
  if (codice == -201.0) {
    set(V919, 0.0);
    set(V920, 0.0);
    set(V886, 0.0);
    set(V5107, ValoreTecnologiaAsse0);
    set(V5108, ValoreTecnologiaAsse10);
    apri_finestra_cnc(Finestra3Cnc);
  }
  if (codice == -202.0) {
    set(V887, 0.0);
    set(V888, 0.0);
    set(V889, 0.0);
    set(V5109, ValoreDaCnc5016);
    apri_finestra_cnc(Finestra4Cnc);
  }
  if (codice == -203.0) {
    set(V5107, ValoreTecnologiaAsse0);
    set(V5108, ValoreTecnologiaAsse10);
    apri_finestra_cnc(Finestra7Cnc);
  }
  if (codice == -204.0) apri_finestra_cnc(Finestra8Cnc);
  if (codice == -207.0) apri_finestra_cnc(Finestra9Cnc);
  if (codice == -208.0) apri_finestra_cnc(Finestra21Cnc);
  if (codice == -102.0) apri_finestra_cnc(FinestraTaglioManuale);
  if (codice == -205.0) {
    set(RichiestaRoutineA5, true);
    set(MenuRoutineCnc, false);
  }
  if (codice == -209.0) {
    set(RichiestaRoutineB12, true);
    set(MenuRoutineCnc, false);
  }
  if (codice == -206.0) set(RichiestaRoutineA6, true);

  // 6. Window 3.
  if (codice == -301.0) {
    set(Finestra3Cnc, false);
    set(MenuRoutineCnc, false);
  }
  if (codice == -302.0) {
    set(RichiestaRoutineA0, true);
    set(Finestra3Cnc, false);
  }
  if (codice == -303.0) {
    set(RichiestaRoutineB4, true);
    set(Finestra3Cnc, false);
  }

  // 7. More keys.
  tasto_barra(kBarra1, 4, false, azzerati, TecnologiaAsse10 != 0.0);
  tasto_barra(kBarra2, 28, false, OpzioneTastoHmi1 != 0.0, OpzioneTastoHmi1 != 0.0);
  tasto_barra(kBarra3, 5, false, OpzioneTastoHmi2 != 0.0, OpzioneTastoHmi2 != 0.0);

  // 8. Window 4; -405 leaves it open.
  if (codice == -401.0) set(Finestra4Cnc, false);
  constexpr double kScelte4[] = {1.0, 2.0, 3.0};
  for (unsigned k = 0; k < 3; ++k)
    if (codice == -402.0 - k) {
      set(V5005, kScelte4[k]);
      set(RichiestaRoutineA9, true);
      set(Finestra4Cnc, false);
    }
  if (codice == -405.0 && MacchinaPronta) set(RichiestaRoutineB7, true);

  // 9. The single height sensing, only where its key is enabled and in
  // manual mode: it moves the heads down to the sheet.
  if (codice == -3900.0 && tastatura_ammessa()) avvia_comando_mdi(TastaturaSingola);

  // 10. The process keys.
  tasto_barra(kBarra1, 5, false, TecnologiaAttiva == 5, PresenzaFresa != 0.0);
  tasto_barra(kBarra1, 6, false, TecnologiaAttiva == 4, TipoWaterJet != 0.0);
  tasto_barra(kBarra1, 7, false, static_cast<double>(TecnologiaAttiva) == TecnologiaAsse11, TecnologiaAsse11 != 0.0);
  tasto_barra(kBarra2, 30, false, TecnologiaAttiva == 5, PresenzaFresa != 0.0);
  tasto_barra(kBarra4, 18, false,
              TecnologiaAttiva == 4 && AsseAzzerato4 && AsseAzzerato11 && !SensoreNonCalibrato1 &&
                  !SensoreNonCalibrato2,
              (TipoWaterJet != 0.0 && AbilitaCorrezioneAltezzaWj1 != 0.0) ||
                  (PresenzaTestaWj2 != 0.0 && AbilitaCorrezioneAltezzaWj2 != 0.0));

  // 11 to 14. Windows 7, 21, 8 and 9.
  if (codice == -701.0) set(Finestra7Cnc, false);
  if (codice == -702.0 || codice == -703.0) {
    set(RichiestaRoutineA1, true);
    set(V1166, codice == -703.0 ? 1.0 : 0.0);
    set(Finestra7Cnc, false);
  }
  if (codice == -2101.0 || codice == -2102.0) set(Finestra21Cnc, false);
  if (codice == -801.0) set(Finestra8Cnc, false);
  if (codice == -802.0) {
    set(RichiestaRoutineA4, true);
    set(Finestra8Cnc, false);
  }
  if (codice == -901.0 || codice == -902.0) set(Finestra9Cnc, false);

  // 15. The manual cut: closed out of manual mode or by -601; -602 hands
  // the cut to the MDI sequence and closes the window, only while the window
  // is open (so never in automatic) and the sequence idle.
  if (!manuale || codice == -601.0) set(FinestraTaglioManuale, false);
  if (codice == -602.0 && FinestraTaglioManuale && avvia_comando_mdi(TaglioManuale))
    set(FinestraTaglioManuale, false);

  // 16. The window bits of set 1.
  set_bit(FinestreAperte1, 2, MenuRoutineCnc);
  set_bit(FinestreAperte1, 4, Finestra3Cnc);
  set_bit(FinestreAperte1, 5, Finestra4Cnc);
  set_bit(FinestreAperte1, 6, Finestra7Cnc);
  set_bit(FinestreAperte1, 7, Finestra8Cnc);
  set_bit(FinestreAperte1, 8, Finestra9Cnc);
  set_bit(FinestreAperte1, 25, Finestra21Cnc);
  set_bit(FinestreAperte1, 3, FinestraTaglioManuale);
}

// The sensor-calibration window follows its mode.
void bit_finestra_calibrazione() {
  set_bit(FinestreAperte1, 17, ModoCalibrazioneSensore);
  set_bit(FinestreAbilitate1, 17, ModoCalibrazioneSensore);
}

// The status bar. First, a window code lives one scan, seen by every
// window: it is consumed here; a key the screen lets go of (a negative key
// code) clears the auto-repeat counter.
void barra_di_stato() {
  set(ComandoHmi, 0.0);
  if (TastoPremuto < 0.0) {
    set(TastoPremuto, 0.0);
    repeat = 0;
  }
}

// ---------------------------------------------------------------------------
// Window 12, the height sensors of the waterjet heads, with the two-point
// calibration of each head's sensor; the held keys of the height trim;
// window 19 and the grids of the height maps; the sensing-block keys.

// The calibration steps of a head's sensor.
enum PassoCalibrazione : int16_t {
  Riposo = 0,
  AttesaPunto = 10,   // requested: the first take-point only leaves this step
  PrimoPunto = 20,    // the first height, sensing on
  SecondoPunto = 30,  // the second height
  Verifica = 40,
  Calcolo = 50,
  Calibrato = 60,
};

// The fields of one head's calibration. Head 2 also clears its state
// display when the request is taken, and blinks it while it waits for the
// second point.
struct Calibrazione {
  Word passo;
  Bit richiesta, acquisisci, controllo, calibrato, fallita, non_calibrato, attiva;
  Word sensore;
  uint16_t asse;
  Word prima_lettura, seconda_lettura;
  Double prima_quota, seconda_quota;
  Double riferimento, guadagno, scala;
  Double fase, esito;
  Double abilita_correzione;
  bool esito_alla_richiesta, esito_lampeggia;
};

inline constexpr Calibrazione kCalibrazione1{
    PassoCalibrazioneSensore1,
    RichiestaCalibrazioneSensore1, AcquisisciPuntoSensore1, ControlloAltezzaTesta1, SensoreCalibrato1,
    CalibrazioneSensoreFallita1, SensoreNonCalibrato1, TestaWj1Attiva,
    SensoreAltezza1, 4,
    PrimaLetturaSensore1, SecondaLetturaSensore1,
    PrimaQuotaSensore1, SecondaQuotaSensore1,
    RiferimentoSensoreAltezza1, GuadagnoSensoreAltezza1, ScalaAltezza1,
    FaseCalibrazioneSensore1, EsitoCalibrazioneSensore1,
    AbilitaCorrezioneAltezzaWj1,
    false, false,
};
inline constexpr Calibrazione kCalibrazione2{
    PassoCalibrazioneSensore2,
    RichiestaCalibrazioneSensore2, AcquisisciPuntoSensore2, ControlloAltezzaTesta2, SensoreCalibrato2,
    CalibrazioneSensoreFallita2, SensoreNonCalibrato2, TestaWj2Attiva,
    SensoreAltezza2, 11,
    PrimaLetturaSensore2, SecondaLetturaSensore2,
    PrimaQuotaSensore2, SecondaQuotaSensore2,
    RiferimentoSensoreAltezza2, GuadagnoSensoreAltezza2, ScalaAltezza2,
    FaseCalibrazioneSensore2, EsitoCalibrazioneSensore2,
    AbilitaCorrezioneAltezzaWj2,
    true, true,
};

// The result of the last position asked of the host.
int16_t esito_qvax = 0;

// The position of the head's axis at a point, as qvax gives it; true when
// the host reports it valid.
bool quota_punto(const Calibrazione& c, Double quota) {
  double q = quota;
  esito_qvax = qvax(c.asse, &q, 0);
  set(quota, q);
  return esito_qvax >= 0;
}

// The gain of the two points: axis units per sensor count, signed as the
// counts go (the count difference taken wide, so that no 16-bit difference
// wraps). False when the points cannot calibrate: equal counts, equal
// positions, or a gain or a scale (its inverse) that is no finite, non-zero
// number, as a position that is not a number, or two positions too close
// for a double, would give.
bool guadagno_dei_punti(const Calibrazione& c, double& guadagno) {
  const int32_t conteggi = int32_t{int16_t{c.seconda_lettura}} - int32_t{int16_t{c.prima_lettura}};
  const double corsa = c.seconda_quota - c.prima_quota;
  if (conteggi == 0 || corsa == 0.0) return false;
  guadagno = magnitude(corsa) / static_cast<double>(conteggi);
  return is_finite(guadagno) && guadagno != 0.0 && is_finite(1.0 / guadagno);
}

// A calibration that cannot complete: the head's failure marks; the
// reference, gain and scale keep the last calibration's.
void calibrazione_fallita(const Calibrazione& c) {
  set(c.fallita, true);
  set(c.calibrato, false);
  set(c.richiesta, false);
  set(c.esito, 2.0);
  set(c.fase, 0.0);
  set(c.passo, int16_t{Riposo});
}

// The step machine of one head, one step a scan. The reference, the gain
// and the scale of the head are written together with the success marks,
// so that a calibration that fails or is aborted leaves the last
// calibration whole (the first point's count is kept in its reading until
// then).
void passi_calibrazione(const Calibrazione& c) {
  switch (int16_t{c.passo}) {
    case Riposo:
      set(c.fase, 0.0);
      if (!c.calibrato && !c.fallita) set(c.esito, 3.0);
      if (c.richiesta && !CncInHold) {
        set(c.calibrato, false);
        if (c.esito_alla_richiesta) set(c.esito, 0.0);
        set(c.passo, int16_t{AttesaPunto});
      }
      break;
    case AttesaPunto:
      set(c.fase, 1.0);
      set(c.esito, 0.0);
      if (c.acquisisci) set(c.passo, int16_t{PrimoPunto});
      break;
    case PrimoPunto:
      set(c.fase, 2.0);
      set(c.esito, 0.0);
      if (c.acquisisci && c.controllo && quota_punto(c, c.prima_quota)) {
        set(c.prima_lettura, c.sensore);
        set(c.passo, int16_t{SecondoPunto});
      }
      break;
    case SecondoPunto:
      set(c.fase, 3.0);
      set(c.esito, c.esito_lampeggia && !Lampeggio ? 3.0 : 0.0);
      if (c.acquisisci && quota_punto(c, c.seconda_quota)) {
        set(c.seconda_lettura, c.sensore);
        set(c.passo, int16_t{Verifica});
      }
      break;
    case Verifica: {
      double guadagno = 0.0;
      if (guadagno_dei_punti(c, guadagno)) set(c.passo, int16_t{Calcolo});
      else calibrazione_fallita(c);
      break;
    }
    case Calcolo: set(c.passo, int16_t{Calibrato}); break;
    case Calibrato: {
      double guadagno = 0.0;
      if (!guadagno_dei_punti(c, guadagno)) {
        calibrazione_fallita(c);
        break;
      }
      set(c.riferimento, static_cast<double>(int16_t{c.prima_lettura}));
      set(c.guadagno, guadagno);
      set(c.scala, 1.0 / guadagno);
      set(c.richiesta, false);
      set(c.calibrato, true);
      set(c.fallita, false);
      set(c.esito, 1.0);
      set(c.passo, int16_t{Riposo});
      break;
    }
    default: break;
  }
}

// Rungs 7 and 9: the step machine of a head, its state display and its
// message.
void calibrazione_testa(const Calibrazione& c) {
  passi_calibrazione(c);
  if (c.calibrato) set(c.esito, 1.0);
  set(c.non_calibrato, !c.calibrato && c.abilita_correzione > 0.0 && c.passo == Riposo && c.attiva);
}

// A CNC reset during a calibration marks the head failed.
void calibrazione_interrotta(const Calibrazione& c) {
  if (!cnc_reset() || c.passo == Riposo) return;
  set(c.calibrato, false);
  set(c.fallita, true);
  set(c.esito, 2.0);
}

// A calibration request of a head, admitted only with the host's
// configuration code 30; it replaces the other head's request.
void richiesta_calibrazione(Bit richiesta, Bit altra) {
  if (CodiceConfigurazioneHost == 30) {
    set(richiesta, true);
    set(altra, false);
  } else {
    set(CalibrazioneNonAmmessa, true);
  }
}

// The keys of window 12 on key bars 3 and 4.
void tasti_finestra_sensori() {
  const bool v1111 = AbilitaCorrezioneAltezzaWj1 != 0.0, v1126 = AbilitaCorrezioneAltezzaWj2 != 0.0;
  const bool h1 = v1111, h2 = PresenzaTestaWj2 != 0.0 && v1126;
  const bool m = ModoManuale != 0 && MacchinaAccesa;
  const int16_t passo1 = PassoCalibrazioneSensore1, passo2 = PassoCalibrazioneSensore2;
  Tasti barra3{StatoTastiBarra3, AbilitazioneTastiBarra3, VisibilitaTastiBarra3};
  barra3.tasto(22, true, h1, h1);
  barra3.tasto(23, ControlloAltezzaTesta1, v1111 && m, h1);
  barra3.tasto(24, true, h1, h1);
  barra3.tasto(25, RichiestaCalibrazioneSensore1, v1111 && m && AsseAzzerato4 && passo2 == Riposo, h1);
  barra3.tasto(26, passo1 > 0 && !Lampeggio, passo1 > 0, h1);
  barra3.tasto(27, true, h2, h2);
  barra3.tasto(28, ControlloAltezzaTesta2, v1126 && m, h2);
  barra3.tasto(29, passo2 > 0 && !Lampeggio, passo2 > 0, h2);
  barra3.tasto(30, RichiestaCalibrazioneSensore2, v1126 && m && AsseAzzerato11 && passo1 == Riposo, h2);
  barra3.tasto(31, true, h2, h2);
  barra3.scrivi();
  Tasti barra4{StatoTastiBarra4, AbilitazioneTastiBarra4, VisibilitaTastiBarra4};
  barra4.tasto(15, EsclusioneSensoreTesta1, true, h1);
  barra4.tasto(16, EsclusioneSensoreTesta2, true, PresenzaTestaWj2 != 0.0 && v1126);
  barra4.scrivi();
}

// Window 12. A calibration of one head started while the other's runs
// (its key is disabled, but the code is taken) starts the second step
// machine as well: a running step machine does not look at its request.
void finestra_sensori_altezza() {
  const double codice = ComandoHmi;
  // 1. The window closes only with no calibration running.
  if (codice == -1201.0 && PassoCalibrazioneSensore1 == Riposo && PassoCalibrazioneSensore2 == Riposo)
    set(ModoCalibrazioneSensore, false);

  // 2. The keys and buttons of the open window.
  if (bit(FinestreAperte1, 17)) {
    tasti_finestra_sensori();
    if (codice == -1208.0) set(RichiestaTastatura1, !RichiestaTastatura1);
    if (codice == -1210.0) set(RichiestaTastatura2, !RichiestaTastatura2);
    if (codice == -1211.0) richiesta_calibrazione(RichiestaCalibrazioneSensore1, RichiestaCalibrazioneSensore2);
    if (codice == -1212.0) richiesta_calibrazione(RichiestaCalibrazioneSensore2, RichiestaCalibrazioneSensore1);
    if (codice == -1213.0 && !SensoreTesta1) set(EsclusioneSensoreTesta1, true);
    if (codice == -1214.0 && !SensoreTesta2) set(EsclusioneSensoreTesta2, true);
  }

  // 3, 4.
  if (!ModoCalibrazioneSensore || (CodiceConfigurazioneHost == 30 && CalibrazioneNonAmmessa))
    set(CalibrazioneNonAmmessa, false);
  if (SensoreTesta1) set(EsclusioneSensoreTesta1, false);
  if (SensoreTesta2) set(EsclusioneSensoreTesta2, false);

  // 5.
  set(AcquisisciPuntoSensore1, codice == -1215.0);

  // 6. The abort: a CNC reset marks a running calibration failed; a reset
  // or the machine off ends both.
  calibrazione_interrotta(kCalibrazione1);
  calibrazione_interrotta(kCalibrazione2);
  if (cnc_reset() || !MacchinaAccesa) {
    set(PassoCalibrazioneSensore1, int16_t{Riposo});
    set(PassoCalibrazioneSensore2, int16_t{Riposo});
    set(RichiestaCalibrazioneSensore1, false);
    set(RichiestaCalibrazioneSensore2, false);
  }

  // 7 to 9.
  calibrazione_testa(kCalibrazione1);
  set(AcquisisciPuntoSensore2, codice == -1216.0);
  calibrazione_testa(kCalibrazione2);
}

// The step of the height trim in correction counts: V[5016] in thousandths
// over the handwheel divisor. None with a divisor of 0 or a step that is not
// a number; an infinite or huge step is held to the 16-bit range, as a
// double, so that a fractional step stays whole until the sum is truncated.
bool passo_trim(double& passo) {
  const uint8_t divisore = DivisoreVolantino;
  if (divisore == 0) return false;
  const double p = PassoTrimAltezza * 1000.0 / static_cast<double>(divisore);
  if (!(p == p)) return false;
  passo = p > 32767.0 ? 32767.0 : p < -32768.0 ? -32768.0 : p;
  return true;
}

// A correction raised or lowered by the step, the sum truncated as a whole.
// A sum past the 16-bit range wraps, as the sensing's own additions do.
void trim(Word correzione, double verso) {
  double passo = 0.0;
  if (!passo_trim(passo)) return;
  set(correzione, to_i16(static_cast<double>(int16_t{correzione}) + verso * passo));
}

// The held keys of the height trim, whatever window is open.
void tasti_correzione_altezza() {
  if (passo_tasto_lento(TastoPremuto == 201.0)) trim(CorrezioneZ1, +1.0);
  if (passo_tasto_lento(TastoPremuto == 202.0)) trim(CorrezioneZ1, -1.0);
  if (passo_tasto_lento(TastoPremuto == 203.0)) trim(CorrezioneZ2, +1.0);
  if (passo_tasto_lento(TastoPremuto == 204.0)) trim(CorrezioneZ2, -1.0);
}

// The grid fields of each head in the exchange block, 0 to 6.
consteval Double CampiMappaTesta1(uint32_t k) { return family_double(0x51f0, 0x5220, 0x51f0 + 8u * k); }
consteval Double CampiMappaTesta2(uint32_t k) { return family_double(0x5228, 0x5258, 0x5228 + 8u * k); }

// One head's part of window 19: its grids, its map cycle and file, its
// sensing block, its keys of bar 4 (from `primo_tasto`; head 2's first key
// also needs the machine-on input, and is shown only where it could be
// enabled but for the maps), and its codes.
struct TestaMappa {
  Double modo, abilita_correzione;
  Double parametri[7];  // V[5800] to V[5806], V[5807] to V[5813]; 6 is the map number
  Double campi[7];
  unsigned griglia1, griglia2, altra_griglia1, altra_griglia2;  // bits of FinestreAperte3 and FinestreAbilitate3
  Bit richiesta, attiva, altra_attiva, impulso, bloccata, tastatura;
  unsigned primo_tasto;
  bool primo_tasto_con_ingresso;
  double apri, chiudi, chiudi_anche, ciclo, conferma, blocco;
  const char* ciclo_mappa;
  NomeFileMappa nome;
};

inline constexpr TestaMappa kMappa1{
    ModoMappatura, AbilitaCorrezioneAltezzaWj1,
    {make_var(5800), make_var(5801), make_var(5802), make_var(5803), make_var(5804), make_var(5805), make_var(5806)},
    {CampiMappaTesta1(0), CampiMappaTesta1(1), CampiMappaTesta1(2), CampiMappaTesta1(3), CampiMappaTesta1(4),
     CampiMappaTesta1(5), CampiMappaTesta1(6)},
    8, 10, 9, 11,
    RichiestaScritturaMappa, TestaWj1Attiva, TestaWj2Attiva, ImpulsoPulsante4, TastaturaBloccata1, TastaturaTesta1,
    0, false,
    -1904.0, -1905.0, -1908.0, -1906.0, -1907.0, -1902.0,
    CicloMappaturaTesta1,
    kNomeFileMappa1,
};
inline constexpr TestaMappa kMappa2{
    ModoMappatura2, AbilitaCorrezioneAltezzaWj2,
    {make_var(5807), make_var(5808), make_var(5809), make_var(5810), make_var(5811), make_var(5812), make_var(5813)},
    {CampiMappaTesta2(0), CampiMappaTesta2(1), CampiMappaTesta2(2), CampiMappaTesta2(3), CampiMappaTesta2(4),
     CampiMappaTesta2(5), CampiMappaTesta2(6)},
    9, 11, 8, 10,
    RichiestaScritturaMappa2, TestaWj2Attiva, TestaWj1Attiva, ImpulsoPulsante5, TastaturaBloccata2, TastaturaTesta2,
    4, true,
    -1909.0, -1910.0, -1913.0, -1911.0, -1912.0, -1903.0,
    CicloMappaturaTesta2,
    kNomeFileMappa2,
};

// A grid window of the head opened (open and enabled together), the other
// head's grid of the same mode closed.
void apri_griglia(unsigned bit_griglia, unsigned altra) {
  set_bit(FinestreAperte3, bit_griglia, true);
  set_bit(FinestreAbilitate3, bit_griglia, true);
  set_bit(FinestreAperte3, altra, false);
  set_bit(FinestreAbilitate3, altra, false);
}

// A point count of a grid: a whole number from 1 to 50.
bool conteggio_punti(double n) { return n >= 1.0 && n <= 50.0 && n == static_cast<double>(to_i32(n)); }

// A grid that the map cycle can measure: whole point counts, of at most 50
// points in all.
bool griglia_ammessa(double punti_x, double punti_y) {
  return conteggio_punti(punti_x) && conteggio_punti(punti_y) && punti_x * punti_y <= 50.0;
}

// The confirm of a head's grid. A grid refused (its point counts, or a map
// number that names no file) leaves the machine variables and the file name
// as they were and drops the write request; only the point counts raise
// the message. The write request is raised once the host has taken the
// file name (PLC text parameter 0, 1 = done); a name it does not take leaves
// the request dropped, and the confirm is given again.
void conferma_griglia(const TestaMappa& t) {
  if (!griglia_ammessa(t.campi[2], t.campi[3])) {
    set(t.richiesta, false);
    set(PuntiMappaEccessivi, true);
    return;
  }
  if (!numero_mappa_valido(t.campi[6])) {
    set(t.richiesta, false);
    return;
  }
  for (unsigned k = 0; k < 7; ++k) set(t.parametri[k], t.campi[k]);
  set(ParametroMappaComune, CampoMappaComune);
  nome_file_mappa(t.nome, t.parametri[6]);
  const bool preso = WrParplcStr(0, t.nome.nome) == 1;
  set(PuntiMappaEccessivi, false);
  set(t.richiesta, preso);
}

// The map cycle of a head may start: window 19 open, the head alone active,
// out of automatic (its keys' condition), with the MDI sequence idle.
bool ciclo_mappa_ammesso(const TestaMappa& t) {
  return bit(FinestreAperte1, 23) && t.attiva && !t.altra_attiva && ModoAutomatico == 0;
}

void finestra_mappa_testa(const TestaMappa& t, double codice) {
  const bool w = t.attiva && !t.altra_attiva;
  const bool i = IngressoMacchinaAccesa, a = ModoAutomatico == 0, p = PassoComandoMdi == PassiComandoMdi::Riposo;
  const bool ingresso = !t.primo_tasto_con_ingresso || i;
  const bool griglia = (t.abilita_correzione != 0.0 || t.modo == 2.0) && AssiAzzerati && w && ingresso && a;
  Tasti barra4{StatoTastiBarra4, AbilitazioneTastiBarra4, VisibilitaTastiBarra4};
  barra4.tasto(t.primo_tasto, false, griglia && AbilitaMappatura > 0.0, !t.primo_tasto_con_ingresso || griglia);
  barra4.tasto(t.primo_tasto + 1, false, p && w && ingresso && a, true);
  barra4.tasto(t.primo_tasto + 2, false, t.richiesta && w && i && a, true);
  barra4.tasto(t.primo_tasto + 3, false, p && w && i && a, true);
  barra4.scrivi();

  if (codice == t.apri && t.modo == 1.0) {
    for (unsigned k = 0; k < 7; ++k) set(t.campi[k], t.parametri[k]);
    set(CampoMappaComune, ParametroMappaComune);
    apri_griglia(t.griglia1, t.altra_griglia1);
  }
  if (codice == t.apri && t.modo == 2.0) {
    for (unsigned k = 0; k < 4; ++k) set(t.campi[k], t.parametri[k]);
    set(t.campi[6], t.parametri[6]);
    set(CampoMappaComune, ParametroMappaComune);
    apri_griglia(t.griglia2, t.altra_griglia2);
  }
  if (codice == t.chiudi || codice == t.chiudi_anche) {
    set_bit(FinestreAperte3, t.griglia1, false);
    set_bit(FinestreAbilitate3, t.griglia1, false);
    set_bit(FinestreAperte3, t.griglia2, false);
    set_bit(FinestreAbilitate3, t.griglia2, false);
    set(t.richiesta, false);
  }
  if (codice == t.ciclo && ciclo_mappa_ammesso(t) && avvia_comando_mdi(t.ciclo_mappa)) set(t.richiesta, false);
  if (codice == t.conferma) conferma_griglia(t);
  if (cnc_reset() || !MacchinaAccesa) set(t.richiesta, false);
  if (codice == t.blocco || t.impulso) {
    set(t.bloccata, !t.bloccata);
    if (!t.bloccata) set(t.tastatura, true);
  }
}

// Window 19, open or not: only its close tests that it is open.
void finestre_mappatura() {
  const double codice = ComandoHmi;
  set_bit(FinestreAbilitate1, 23, true);
  if (codice == -1901.0) set_bit(FinestreAperte1, 23, false);
  finestra_mappa_testa(kMappa1, codice);
  finestra_mappa_testa(kMappa2, codice);
}

// The sensing-block keys of key bar 2: lit while sensing is free.
void tasti_blocco_tastatura() {
  Tasti barra2{StatoTastiBarra2, AbilitazioneTastiBarra2, VisibilitaTastiBarra2};
  barra2.tasto(6, !TastaturaBloccata1, AbilitaCorrezioneAltezzaWj1 != 0.0, true);
  barra2.tasto(7, !TastaturaBloccata2, AbilitaCorrezioneAltezzaWj2 != 0.0, PresenzaTestaWj2 != 0.0);
  barra2.scrivi();
}

}  // namespace

// The page to show. A page that the screens left without the home page's
// exit comes back as the home page. A cycle start in automatic brings the
// process page of the technology forward from any page, and a change of
// technology moves between the process pages. A code that the screen wrote
// for the page it showed is dropped when the page is forced to another one,
// so that no code meant for one page is acted on by another.
void scelta_pagina() {
  if (PaginaHmi == 0.0 && !SchermateChiuse) set(PaginaHmi, 1.0);
  const bool avvio = ModoAutomatico != 0 && CicloAttivo != 0 && TastoStart;
  if (avvio || (TecnologiaCambiata && pagina_di_processo(PaginaHmi))) {
    const double pagina = pagina_della_tecnologia(TecnologiaAttiva);
    if (pagina != 0.0 && pagina != PaginaHmi) {
      set(PaginaHmi, pagina);
      set(ComandoPagina, 0.0);
    }
  }
}

void PLC_Torlan_Taglio() {
  if (PrimoCiclo != 0) {
    inizio();
    return;
  }
  scelta_pagina();
  pagina_mostrata();

  set(ComandoPagina, 0.0);
  set(SchermateLineaAttive, true);
  set_bit(FinestreAperte1, 10, RtgBig == 0);
  set_bit(FinestreAbilitate1, 10, FinestreComuni == 0.0);

  tasti_cut_database_e_pannelli();
  finestra_servizio_e_barra5();
  processi_tempi_e_colori();
  finestra_tecnologia();
  tasti_manuali_e_routine_cnc();
  finestra_gantry();
  bit_finestra_calibrazione();
  finestra_sensori_altezza();
  finestra_pompa();
  finestre_impostazione();
  finestre_mappatura();
  tasti_correzione_altezza();
  tasti_blocco_tastatura();
  finestre_retrace_e_volantino();
  finestra_carrelli();
  parametri_plasma_e_ossitaglio();
  parametri_waterjet();
  finestre_fresa_tecnologia7_accensione();
  contatori_torce();
  finestre_assi_inclinazione_valori();
  finestra_avvio_pompe();
  finestra_bevel_e_compensazione();
  barra_di_stato();
}

}  // namespace plc
