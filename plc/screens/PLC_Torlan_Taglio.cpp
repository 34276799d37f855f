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
#include "link/numeric.h"
#include "link/tasks.h"
#include "machine/technology.h"
#include "parameter_windows.h"
#include "screens.h"
#include "shared/ARETPLC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_VERRE.h"
#include "shared/N_XIN.h"
#include "shared/N_XOUT.h"
#include "shared/height_maps.h"
#include "shared/usage_counters.h"

namespace plc {
#include "PLC_Torlan_Taglio.fields"

namespace {

// The key bars 1 to 4: a group of their keys starts from one of these.
inline constexpr Tasti kBarra1{StatoTastiBarra1, AbilitazioneTastiBarra1, VisibilitaTastiBarra1};
inline constexpr Tasti kBarra2{StatoTastiBarra2, AbilitazioneTastiBarra2, VisibilitaTastiBarra2};
inline constexpr Tasti kBarra3{StatoTastiBarra3, AbilitazioneTastiBarra3, VisibilitaTastiBarra3};
inline constexpr Tasti kBarra4{StatoTastiBarra4, AbilitazioneTastiBarra4, VisibilitaTastiBarra4};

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

// An edit field and the machine variable it shows, for the tables of this
// file (the forms of milling and technology 7, the ignition, technology and
// bevel values); loaded and written back as the forms of parameter_windows.h.
consteval CampoParametro c(uint32_t campo, Double variabile) { return {CampoEditorHmi(campo), variabile}; }

inline constexpr CampoParametro kFresa[] = {
    c(0x4af0, V852), c(0x4cf0, V841), c(0x4cf8, V842), c(0x4d08, V844), c(0x4d10, V849),
    c(0x4d18, V850), c(0x4d20, V851), c(0x4d28, V855), c(0x4d30, V853), c(0x4d38, V854),
};
inline constexpr CampoParametro kTecnologia7[] = {
    c(0x4cf0, ScalaGrezzaMappa2), c(0x4cf8, ScalaMappa2), c(0x4d00, FiltroMappa2), c(0x4d08, V1208),
    c(0x4d10, V1209), c(0x4d18, V1210), c(0x4d20, V1211), c(0x4d28, V1212),
};

// Code -106 of the home page: the parameter window of the active process
// opens and takes the present values of its machine variables. With one
// torch of each process type both plasma blocks run and the second wins. A
// technology without a window of its own (0, or waterjet of another type)
// opens none and closes none.
void finestre_parametri() {
  const int16_t t = TecnologiaAttiva;
  if ((TipoPlasma1 == 2.0 || TipoPlasma2 == 2.0) && tecnologia_plasma(t)) {
    apri_parametri(Plasma2, finestre(Ossi, Fresa, WaterJet1, WaterJet2, Tecnologia7, Plasma1));
    carica_parametri(kParametriPlasmaTipo2);
  }
  if ((TipoPlasma1 == 1.0 || TipoPlasma2 == 1.0) && tecnologia_plasma(t)) {
    apri_parametri(Plasma1, finestre(Plasma2, Ossi, Fresa, WaterJet1, WaterJet2, Tecnologia7));
    carica_parametri(kParametriPlasmaTipo1);
  }
  if (t == 3) {
    apri_parametri(Ossi, finestre(Plasma2, Fresa, WaterJet1, WaterJet2, Tecnologia7, Plasma1));
    set_bit(SceltaUtensili, 9, OpzionePressioneInizialeOssi != 0.0);
    set_bit(SceltaUtensili, 10, OpzioneConfermaAccensioneOssi != 0.0);
    set_bit(SceltaUtensili, 11, AbilitaSelezioneStazioniOssi != 0.0);
    carica_parametri(kParametriOssitaglio);
  }
  if (t == 4 && TipoWaterJet == 1.0) {
    apri_parametri(WaterJet1, finestre(WaterJet2, Plasma2, Ossi, Fresa, Tecnologia7, Plasma1));
    carica_parametri(kParametriWaterjetTipo1);
  }
  if (t == 4 && TipoWaterJet == 2.0) {
    apri_parametri(WaterJet2, finestre(WaterJet1, Plasma2, Ossi, Fresa, Tecnologia7, Plasma1));
    carica_parametri(kParametriWaterjetTipo2);
    carica_ritardi(kRitardiAvvioWj);
    carica_ritardi(kRitardiArrestoWj);
  }
  if (t == 5) {
    apri_parametri(Fresa, finestre(Plasma2, Ossi, WaterJet1, WaterJet2, Tecnologia7, Plasma1));
    carica_parametri(kFresa);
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
    carica_parametri(kTecnologia7);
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
void pagina_ossitaglio();              // page 4
void pagina_waterjet();                // page 8
void pagina_fresa();                   // page 16
void pagina_selezione_torce();         // page 32
void pagina_tecnologia7();             // page 64
void pagina_servizio();                // page 128, from the home page
void pagina_impostazione();            // page 512: the set-up functions of the line

// The code of a soft key of the page shown, truncated toward zero as a
// choice among the page's codes takes it; a NaN or huge code is none.
double codice_pagina() { return static_cast<double>(to_i32(ComandoPagina)); }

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

// Page 4: oxy-fuel. The lamps show the valves and the igniters; the codes
// switch the process requests that the oxy-fuel task serves.
void pagina_ossitaglio() {
  tasti_pagina({
      {UscitaAccensioneOssi, AbilitaRiaccensioneOssi != 0.0, true},
      {GasPreriscaldo, true, true},
      {PreriscaldoAlto, true, true},
      {OssigenoTaglio, true, true},
      {false, true, false},
      {InibisciControlloAltezza, TipoOssi != 2.0, true},
      {false, PaginaHmi > 1.0, true},
      {false, false, true},
  });
  const double codice = codice_pagina();
  if (codice == -101.0) set(RichiestaAccensioneOssi, true);
  if (codice == -102.0) set(RichiestaGasPreriscaldo, !RichiestaGasPreriscaldo);
  if (codice == -103.0) set(RichiestaPreriscaldoAlto, !RichiestaPreriscaldoAlto);
  if (codice == -104.0) set(RichiestaOssigenoTaglio, !RichiestaOssigenoTaglio);
  if (codice == -106.0) set(InibisciControlloAltezza, !InibisciControlloAltezza);
  if (codice == -1000.0) set(PaginaHmi, 1.0);
}

// Key 0 of the waterjet page: a pump fault of a type-3 pump while pump 1
// reports its state, or the pumps on and running and ready; pump 1 blinks
// while it starts, pump 2 is steady.
bool lampada_pompa() {
  const bool guasto = (AllarmeGuastoPompa1 || AllarmeGuastoPompa2) && StatoPompa1 &&
                      (TipoPompa1 == 3.0 || TipoPompa2 == 3.0);
  const bool in_marcia = (Pompa1InMarcia && PompaPronta1) || (Pompa2InMarcia && PompaPronta2) ||
                         (AvvioPompa1 && Lampeggio) || AvvioPompa2;
  return guasto || (PompaOn && in_marcia);
}

// -101: the pumps on or off; the pump of an active head takes the stop of
// the operator with the pumps off. A head that is not active keeps its flag.
void pompa_on_off() {
  set(PompaOn, !PompaOn);
  if (TestaWj1Attiva) set(ArrestoPompa1, !PompaOn);
  if (TestaWj2Attiva) set(ArrestoPompa2, !PompaOn);
}

// -102: the cutting water. Of a type-1 head, the water switched off at high
// pressure drops to low pressure through a release pulse.
void acqua_taglio() {
  const double tipo = TipoWaterJet;
  if (tipo == 1.0) {
    set(AcquaTaglio, !AcquaTaglio);
    if (!AcquaTaglio && AltaPressione) {
      set(ScaricoPressione, true);
      set(AltaPressione, false);
    }
  }
  if (tipo == 2.0) set(AcquaTaglio, !AcquaTaglio);
}

// -104: the pressure level. Of a type-1 head, a change to low pressure
// starts the release pulse and a change to high pressure cancels it.
void livello_pressione() {
  const double tipo = TipoWaterJet;
  if (tipo == 1.0) {
    set(AltaPressione, !AltaPressione);
    set(ScaricoPressione, !AltaPressione);
  }
  if (tipo == 2.0) set(AltaPressione, !AltaPressione);
}

// Page 8: waterjet. The codes switch the pumps, the water, the second
// medium and the pressure level by hand, and open the pump window (27) and
// the height-map preparation window (19).
void pagina_waterjet() {
  const bool tipo1 = TipoWaterJet == 1.0;
  tasti_pagina({
      {lampada_pompa(), true, true},
      {AcquaTesta1 || AcquaTesta2 || (TaglioOn && Lampeggio), true, true},
      {SecondoMezzoTesta1 || SecondoMezzoTesta2 || (SecondoMezzoOn && Lampeggio), true, true},
      {AltaPressionePompa1 || (AltaPressione && Lampeggio), true, true},
      {bit(FinestreAperte1, 30) && tipo1, tipo1, true},
      {bit(FinestreAperte1, 23), true, true},
      {false, PaginaHmi > 1.0, true},
      {false, false, false},
  });
  const double codice = codice_pagina();
  if (codice == -101.0) pompa_on_off();
  if (codice == -102.0) acqua_taglio();
  if (codice == -103.0) set(SecondoMezzoOn, !SecondoMezzoOn);
  if (codice == -104.0) livello_pressione();
  if (codice == -105.0) set_bit(FinestreAperte1, 30, true);
  if (codice == -106.0) set_bit(FinestreAperte1, 23, true);
  if (codice == -1000.0) set(PaginaHmi, 1.0);
}

// Page 16: milling. The tool clamp, the three milling routines of the CNC
// (only with the machine ready; the CNC-command task holds each request
// until the CNC answers) and the coolant.
//
// The tool is unclamped only where key 0 is enabled (the machine on, no
// spindle request, the axes at rest), as the clamp push-button is: no code
// lets a tool go in a turning spindle. Clamping is always taken.
void pagina_fresa() {
  const bool fuori_automatico = ModoAutomatico == 0;
  tasti_pagina({
      {StatoBloccaggio, AbilitaBloccaggio, true},
      {SpiaRoutineFresa1, fuori_automatico, true},
      {SpiaRoutineFresa2, fuori_automatico, true},
      {SpiaRoutineFresa3, fuori_automatico, true},
      {RefrigeranteOn, true, true},
      {false, true, false},
      {false, PaginaHmi > 1.0, true},
      {false, false, false},
  });
  const double codice = codice_pagina();
  if (codice == -101.0 && (StatoBloccaggio || AbilitaBloccaggio)) set(StatoBloccaggio, !StatoBloccaggio);
  if (codice == -102.0 && MacchinaPronta) set(RichiestaRoutineA13, true);
  if (codice == -103.0 && MacchinaPronta) set(RichiestaRoutineA14, true);
  if (codice == -104.0 && MacchinaPronta) set(RichiestaRoutineA15, true);
  if (codice == -105.0) set(RefrigeranteOn, !RefrigeranteOn);
  if (codice == -1000.0) set(PaginaHmi, 1.0);
}

// Page 64: technology 7. Only the way back.
void pagina_tecnologia7() {
  tasti_pagina({
      {false, true, true},
      {false, true, false},
      {false, true, false},
      {false, true, false},
      {false, true, false},
      {false, true, false},
      {false, true, true},
      {false, false, true},
  });
  if (codice_pagina() == -1000.0) set(PaginaHmi, 1.0);
}

// Window 10 is open, or a window above it: key 0 of page 128 compares the
// whole set 1 (as its 32 bits) with bit 15, so with a higher window open it
// can only close window 10.
bool finestra_servizio_o_oltre() { return bitset::bits(FinestreAperte1) >= 32768u; }

// Page 128: window 10 and the retentive service mode. The way back is the
// window's own button (-1001), not a code of the page.
void pagina_servizio() {
  const bool aperta = finestra_servizio_o_oltre();
  tasti_pagina({
      {aperta, true, true},
      {ModoServizio, true, true},
      {false, false, false},
      {false, false, false},
      {false, false, false},
      {false, false, false},
      {false, true, true},
      {false, false, false},
  });
  const double codice = codice_pagina();
  if (codice == -101.0) set_bit(FinestreAperte1, 15, !aperta);
  if (codice == -102.0) set(ModoServizio, !ModoServizio);
}

// Key 3 of page 512: the axis service switch, outside the CNC's execution.
bool servizio_assi_abilitato() { return AbilitaSelfTeach != 0.0 && !CncInLavoro; }
// Key 4: the self-teach mode, with the plane axes homed.
bool self_teach_abilitato() { return AbilitaSelfTeach != 0.0 && AsseAzzerato0 && AsseAzzerato1; }

// -103: the two-machine window (13) opens with the zone choice and the
// anti-collision limit; both zone bits set leave the choice as it is.
void apri_due_macchine() {
  set_bit(FinestreAperte1, 18, true);
  if (!ZonaCondivisa1 && !ZonaCondivisa2) set(CampoEditorHmi(0x4ac0), 1.0);
  if (!ZonaCondivisa1 && ZonaCondivisa2) set(CampoEditorHmi(0x4ac0), 2.0);
  if (ZonaCondivisa1 && !ZonaCondivisa2) set(CampoEditorHmi(0x4ac0), 4.0);
  set(CampoEditorHmi(0x4ba0), LimiteAntiCollisione);
}

// Page 512: the set-up functions of the line.
//
// The axis service switch and the self-teach mode are switched on only
// where their keys are enabled: no code changes the drive interface of
// every axis while the CNC executes, nor records a teach program on axes
// that are not homed. Switching either off is always taken.
void pagina_impostazione() {
  const bool calibrazione = TipoWaterJet != 0.0 &&
                            (AbilitaCorrezioneAltezzaWj1 != 0.0 || AbilitaCorrezioneAltezzaWj2 != 0.0) &&
                            !RichiestaCalibrazioneSensore1 && !RichiestaCalibrazioneSensore2 && ModoManuale != 0;
  tasti_pagina({
      {bit(FinestreAperte1, 16), TipoGantry == 2.0 && ModoAzzeramento != 0, true},
      {ModoCalibrazioneSensore, calibrazione, true},
      {bit(FinestreAperte1, 18), DueMacchine != 0.0, true},
      {SelettoreServizioAssi, servizio_assi_abilitato(), true},
      {ModoSelfTeach && (PulsanteSelfTeach || Lampeggio), self_teach_abilitato(), true},
      {SelettoreBevel, TipoCalibrazioneBevel != 0.0, true},
      {false, PaginaHmi > 1.0, true},
      {false, false, true},
  });
  const double codice = codice_pagina();
  if (codice == -101.0) {
    set_bit(FinestreAperte1, 16, true);
    set_bit(SceltaUtensili, 6, false);
    set_bit(SceltaUtensili, 7, false);
  }
  if (codice == -102.0) set(ModoCalibrazioneSensore, !ModoCalibrazioneSensore);
  if (codice == -103.0) apri_due_macchine();
  if (codice == -104.0 && (SelettoreServizioAssi || servizio_assi_abilitato()))
    set(SelettoreServizioAssi, !SelettoreServizioAssi);
  if (codice == -105.0 && (ModoSelfTeach || self_teach_abilitato())) set(ModoSelfTeach, !ModoSelfTeach);
  if (codice == -106.0) set(SelettoreBevel, !SelettoreBevel);
  if (codice == -1000.0) set(PaginaHmi, 1.0);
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

// Window 10 (the window of page 128) and key bar 5: the window's button
// -1001 closes it and goes back to the home page; -3800 ends the service
// mode, which the lamp of bar 5 shows.
void finestra_servizio_e_barra5() {
  set_bit(FinestreAbilitate1, 15, true);
  if (ComandoHmi == -1001.0) {
    set_bit(FinestreAperte1, 15, false);
    set(PaginaHmi, 1.0);
  }
  if (ComandoHmi == -3800.0) set(ModoServizio, false);
  set_bit(StatoTastiBarra5, 0, ModoServizio && RtgBig == 0);
  set_bit(AbilitazioneTastiBarra5, 0, true);
}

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
  Tasti barra1 = kBarra1;
  barra1.tasto(13, tecnologia_plasma(t), TipoPlasma1 != 0.0, true);
  barra1.tasto(14, false, due_torce, due_torce);
  barra1.tasto(15, false, due_torce, due_torce);
  barra1.tasto(16, t == 3, TipoOssi != 0.0, true);
  barra1.tasto(17, t == 4, TipoWaterJet != 0.0, true);
  barra1.tasto(18, false, due_teste, due_teste);
  barra1.tasto(19, false, due_teste, due_teste);
  barra1.tasto(20, t == 5, PresenzaFresa != 0.0, true);
  barra1.scrivi();
  Tasti barra2 = kBarra2;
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

// The bits of the gantry keys of key bar 1 (25 to 27).
constexpr uint32_t kTastiGantry = 0x7u << 25;

// The buttons of the open gantry window: the gantry routines, the
// measurement, the measured distance taken as the CNC's offset and the
// gantry file written. Each of the last three clears the gantry message. A
// distance that is no number is not taken: the offset stays as it is.
void pulsanti_gantry() {
  const double codice = ComandoHmi;
  if (codice == -1102.0) set(RichiestaRoutineA2, true);
  if (codice == -1103.0) set(RichiestaRoutineA3, true);
  if (codice == -1104.0) {
    set(AvvisoGantry, false);
    set(StatoOffsetGantry, 0.0);
    set(RichiestaGantry, true);
    set(RichiestaRoutineB6, true);
  }
  if (codice == -1105.0 && is_finite(DistanzaGantry)) {
    set(AvvisoGantry, false);
    set(StatoOffsetGantry, 1.0);
    set(OffsetGantry, DistanzaGantry);
  }
  if (codice == -1106.0) {
    set(AvvisoGantry, false);
    set(StatoOffsetGantry, 1.0);
    set(PassoScritturaGantry, PassiScritturaGantry::Scrittura);
  }
}

// The gantry window (window 11), which lives only in homing mode, and the
// gantry keys of key bar 1.
void finestra_gantry() {
  // 1.
  set_bit(FinestreAbilitate1, 16, true);
  if (ComandoHmi == -1101.0 || ModoAzzeramento == 0) set_bit(FinestreAperte1, 16, false);
  // 2.
  set(ComandoGantryHmi, false);
  set(OpzioneGantryB, false);
  // 3.
  if (bit(FinestreAperte1, 16)) {
    set(CampoEditorHmi(0x4b90), DistanzaGantry);
    set(CampoEditorHmi(0x4b98), OffsetGantry);
    set(ComandoGantryHmi, bit(SceltaUtensili, 6));
    set(OpzioneGantryB, bit(SceltaUtensili, 7));
    if ((AsseAzzerato1 && RichiestaRoutineB6) || cnc_reset()) set_bit(SceltaUtensili, 7, false);
    pulsanti_gantry();
  }
  // 4.
  const uint32_t lampade = (uint32_t{RichiestaRoutineA2 || RichiestaRoutineA3} << 25) |
                           (uint32_t{RichiestaRoutineB6} << 26);
  const uint32_t abilitati = (uint32_t{ComandoGantryHmi && MacchinaPronta} << 25) |
                             (uint32_t{OpzioneGantryB && MacchinaPronta} << 26) | (1u << 27);
  set_bits(StatoTastiBarra1, kTastiGantry, lampade);
  set_bits(AbilitazioneTastiBarra1, kTastiGantry, abilitati);
  set_bits(VisibilitaTastiBarra1, kTastiGantry, kTastiGantry);
}

void bit_finestra_calibrazione();            // sensor-calibration window bits
void finestra_sensori_altezza();            // window 12: height sensors of the waterjet heads
void finestra_pompa();                       // window 27: pump window of the waterjet page
void finestre_impostazione();                // windows 13, 14 and 15: two machines, sets, choice A/B
void finestre_mappatura();                  // height-map preparation windows
void tasti_correzione_altezza();            // held keys of the height trim
void tasti_blocco_tastatura();              // sensing-block keys of the height-map windows
void finestre_retrace_e_volantino();         // retrace, program-status and handwheel windows
void finestra_carrelli();                    // window 20: carriages
void parametri_plasma_e_ossitaglio();        // write-back of the plasma and oxy-fuel windows
void parametri_waterjet();                   // write-back of the waterjet windows
void finestre_fresa_tecnologia7_accensione();   // milling, technology-7 and ignition windows
void contatori_torce();                      // torch counters
void finestre_assi_inclinazione_valori();    // windows 30, 28 and 29
void finestra_avvio_pompe();                 // window 36: pump start
void finestra_bevel_e_compensazione();       // window 37: bevel head and axis compensation
void barra_di_stato();                       // status bar, indicators, bar commands, refresh; clears ComandoHmi

// One key of a key bar, written alone.
void tasto_barra(Tasti barra, unsigned n, bool lampada, bool abilitato, bool visibile) {
  barra.tasto(n, lampada, abilitato, visibile);
  barra.scrivi();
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

// Windows 13, 14 and 15 (the two machines, the technology sets, the choice
// A/B), windows 16, 17 and 18 (retrace, program status, the virtual
// handwheels) and window 20 (the carriages).

// Window 13, the two machines. -1302 confirms: the anti-collision limit
// typed into field 0x4ba0, held between 0.0 and the track's range (the
// difference of the host's two track values; a range below 0.0 or that is
// no number admits 0.0 alone), is stored and shown back in the field; a
// typed value that is no number stores nothing, and the field shows the
// limit in force. The zone of field 0x4ac0 (1.0 neither, 2.0 zone 2, 4.0
// zone 1; any other value keeps the bits), then the second machine is asked
// to take both, and the window closes.
void conferma_due_macchine() {
  const Double limite = CampoEditorHmi(0x4ba0);
  const double m = ParametroPistaA - ParametroPistaB;
  const double massimo = m > 0.0 ? m : 0.0;
  if (!is_finite(limite)) {
    set(limite, LimiteAntiCollisione);
  } else {
    if (limite > massimo) set(limite, massimo);
    else if (limite < 0.0) set(limite, 0.0);
    set(LimiteAntiCollisione, limite);
  }
  const double zona = CampoEditorHmi(0x4ac0);
  if (zona == 1.0) {
    set(ZonaCondivisa1, false);
    set(ZonaCondivisa2, false);
  } else if (zona == 2.0) {
    set(ZonaCondivisa1, false);
    set(ZonaCondivisa2, true);
  } else if (zona == 4.0) {
    set(ZonaCondivisa1, true);
    set(ZonaCondivisa2, false);
  }
  set(InviaDatiZona, true);
  set_bit(FinestreAperte1, 18, false);
}

// The set of one flag and three values of a technology, read by the part
// programs. Technologies 1 and 6 share a set; the set of technology 7 lies
// on the variables of height map 1, with ModoMappatura2 as its flag.
struct SetTecnologia {
  Double flag, valore[3];
};
inline constexpr SetTecnologia kSetTecnologia1{V820, {V821, V822, V823}};
inline constexpr SetTecnologia kSetTecnologia2{V824, {V825, V826, V827}};
inline constexpr SetTecnologia kSetTecnologia3{V828, {V829, V830, V831}};
inline constexpr SetTecnologia kSetTecnologia4{V832, {V833, V834, V835}};
inline constexpr SetTecnologia kSetTecnologia5{V845, {V846, V847, V848}};
inline constexpr SetTecnologia kSetTecnologia7{ModoMappatura2, {ScalaMappa1, ScalaGrezzaMappa1, FiltroMappa1}};

// The set of a technology; none for a technology outside 1 to 7.
const SetTecnologia* set_tecnologia(int16_t tecnologia) {
  switch (tecnologia) {
    case 1: case 6: return &kSetTecnologia1;
    case 2: return &kSetTecnologia2;
    case 3: return &kSetTecnologia3;
    case 4: return &kSetTecnologia4;
    case 5: return &kSetTecnologia5;
    case 7: return &kSetTecnologia7;
    default: return nullptr;
  }
}

void finestre_impostazione() {
  const double codice = ComandoHmi;

  // Window 13.
  set_bit(FinestreAbilitate1, 18, true);
  if (codice == -1301.0) set_bit(FinestreAperte1, 18, false);
  if (bit(FinestreAperte1, 18)) {
    set(CampoEditorHmi(0x4ba8), LimiteDaRemoto);
    if (codice == -1302.0) conferma_due_macchine();
    if (codice == -1303.0) set(LinkRemotoEscluso, !LinkRemotoEscluso);
  }
  tasto_barra(kBarra1, 29, LinkRemotoEscluso, true, true);

  // Window 14: the set of the active technology written back; a
  // technology without a set stores nothing and leaves the window open.
  set_bit(FinestreAbilitate1, 19, true);
  if (codice == -1401.0) set_bit(FinestreAperte1, 19, false);
  if (codice == -1402.0 && bit(FinestreAperte1, 19)) {
    if (const SetTecnologia* s = set_tecnologia(TecnologiaAttiva)) {
      set(s->flag, bit(SceltaUtensili, 8) ? 1.0 : 0.0);
      set(s->valore[0], CampoEditorHmi(0x4bb0));
      set(s->valore[1], CampoEditorHmi(0x4bb8));
      set(s->valore[2], CampoEditorHmi(0x4bc0));
      set_bit(FinestreAperte1, 19, false);
    }
  }

  // Window 15: neither, A or B.
  set_bit(FinestreAbilitate1, 9, true);
  if (codice == -1501.0 || TastoReset) set_bit(FinestreAperte1, 9, false);
  if (bit(FinestreAperte1, 9)) {
    if (codice == -1502.0) {
      set(SceltaModoA, false);
      set(SceltaModoB, false);
    }
    if (codice == -1503.0) {
      set(SceltaModoA, true);
      set(SceltaModoB, false);
    }
    if (codice == -1504.0) {
      set(SceltaModoA, false);
      set(SceltaModoB, true);
    }
  }
  const bool a = SceltaModoA, b = SceltaModoB;
  Tasti barra2 = kBarra2;
  barra2.tasto(0, !a && !b, true, true);
  barra2.tasto(1, a && !b, true, true);
  barra2.tasto(2, b && !a, true, true);
  barra2.scrivi();
}

// A retrace motion, in direction 2 or 3, asked for by a key of window 17 or
// its push-button: started when none runs, else the one that runs is
// stopped. The running bits follow what the host takes: a start it refuses
// leaves none running, and a stop it refuses leaves the motion running as
// it was, watched by the axes task, for another press.
void comando_retrace(int16_t direzione, Bit richiesta, Bit altra) {
  if (!RichiestaRetrace2 && !RichiestaRetrace3) {
    if (plcrtrc(direzione) != 0) return;
    set(richiesta, true);
    set(altra, false);
  } else {
    if (plcrtrc(4) != 0) return;
    set(RichiestaRetrace2, false);
    set(RichiestaRetrace3, false);
  }
}

// A key of the virtual handwheels: its code, the joystick bit that stands
// for it, the count it turns and which way.
struct TastoVolantino {
  double codice;
  unsigned joystick;
  Word conteggio;
  bool avanti;
};
inline constexpr TastoVolantino kTastiVolantino[] = {
    {301.0, 0, VolantinoVirtuale1, true},
    {302.0, 8, VolantinoVirtuale1, false},
    {303.0, 1, VolantinoVirtuale2, true},
    {304.0, 9, VolantinoVirtuale2, false},
};

// The key-0x9b sequence of the axes task, idle.
constexpr uint8_t kRichiestaMdiRiposo = 0, kRichiestaMdiAvvio = 10;

void finestre_retrace_e_volantino() {
  const double codice = ComandoHmi;
  const bool automatico = ModoAutomatico != 0;
  const bool fase1 = mask::has(FaseRetrace, 1), fase2 = mask::has(FaseRetrace, 2);

  // 1. Window 16 is never open.
  set_bit(FinestreAperte1, 20, false);
  set_bit(FinestreAbilitate1, 20, true);
  // 2.
  tasto_barra(kBarra1, 30, bit(FinestreAperte1, 21), automatico, true);
  tasto_barra(kBarra1, 31, bit(FinestreAperte1, 22), automatico && ModoCnc56 != 0, true);
  // 3-5. Window 17 opens on CNC key 0xb3 in automatic, armed, and closes
  // on -1701 or a reset while the CNC works in automatic.
  set_bit(FinestreAbilitate1, 21, true);
  if (automatico && TastoCncB3) {
    set_bit(FinestreAperte1, 21, true);
    set(RetraceSchermoAttivo, true);
  }
  if (codice == -1701.0 || (CncInLavoro && automatico && TastoReset)) {
    set_bit(FinestreAperte1, 21, false);
    set(RetraceSchermoAttivo, false);
  }
  // 6. An alarm or a reset disarms it, open or not.
  if (AllarmeCnc != 0 || reset_outside_retrace() || TastoReset) set(RetraceSchermoAttivo, false);
  // 7. The retrace motions, only while armed.
  if (RetraceSchermoAttivo && (codice == -1702.0 || ImpulsoRetrace3))
    comando_retrace(3, RichiestaRetrace3, RichiestaRetrace2);
  if (RetraceSchermoAttivo && (codice == -1703.0 || ImpulsoRetrace2))
    comando_retrace(2, RichiestaRetrace2, RichiestaRetrace3);
  // 8. The program status, saved only when none is, restored or
  // forgotten only when one is.
  if (bit(FinestreAperte1, 21)) {
    if (codice == -1704.0 && !StatoProgrammaSalvato) {
      set(RichiestaSalvaStatoProgramma, true);
      set(RichiestaRipristinoStatoProgramma, false);
    }
    if (codice == -1705.0 && StatoProgrammaSalvato) {
      set(RichiestaRipristinoStatoProgramma, true);
      set(RichiestaSalvaStatoProgramma, false);
    }
    if (codice == -1706.0 && StatoProgrammaSalvato) {
      set(StatoProgrammaSalvato, false);
      set(RichiestaSalvaStatoProgramma, false);
      set(RichiestaRipristinoStatoProgramma, false);
    }
  }
  // 9.
  const bool retrace = RetraceAbilitato && TecnologiaAttiva != 5;
  const bool salvato = StatoProgrammaSalvato;
  Tasti barra2 = kBarra2;
  barra2.tasto(3, fase1 && RichiestaRetrace3, (fase1 || (CncInLavoro && CncInHold)) && retrace, true);
  barra2.tasto(4, fase2 || RichiestaRetrace2, (fase1 || fase2) && retrace, true);
  barra2.tasto(5, false, !fase1 && automatico && !salvato, true);
  barra2.tasto(8, salvato, automatico && salvato, true);
  barra2.tasto(9, false, automatico && salvato, true);
  barra2.scrivi();

  // 10. Window 18 follows the handwheel in automatic, in the form of the
  // head: rewritten on every scan.
  set_bit(FinestreAbilitate1, 22, true);
  set_bit(FinestreAbilitate2, 0, true);
  set_bit(FinestreAperte1, 22, VolantinoInAutomatico && !TestaCoerente);
  set_bit(FinestreAperte2, 0, VolantinoInAutomatico && TestaCoerente);
  // 11. Key 0x9b, on a free mailbox only; dropped otherwise.
  if (codice == -1801.0) post_key_when_free(0x9b);
  // 12. The held keys of the handwheels (a key and its joystick bit are one
  // press), then the key-0x9b sequence, started only while it is idle so
  // that a running sequence does not post its key again.
  if (bit(FinestreAperte1, 22) || bit(FinestreAperte2, 0)) {
    const bool joystick = ModoJoystick != 0.0;
    const uint16_t k = passo_volantino_virtuale(PassoVolantinoVirtuale, DivisoreVolantino);
    for (const TastoVolantino& t : kTastiVolantino) {
      const bool premuto = TastoPremuto == t.codice || (joystick && mask::has(DirezioniJoystick, t.joystick));
      if (!passo_tasto_lento(premuto)) continue;
      const uint16_t conteggio = static_cast<uint16_t>(t.conteggio);
      set(t.conteggio, static_cast<int16_t>(t.avanti ? conteggio + k : conteggio - k));
    }
    if (codice == 1802.0 && PassoRichiestaMdi == kRichiestaMdiRiposo) set(PassoRichiestaMdi, kRichiestaMdiAvvio);
  }
}

// The two carriage groups: the words of their first and second outputs and
// their two values for the screens.
struct GruppoCarrelli {
  UWord primo, secondo;
  Double valore1, valore2;
};
inline constexpr GruppoCarrelli kCarrelli1{CarrelliM77, CarrelliM78, VariabiliCarrelli1_0, VariabiliCarrelli1_1};
inline constexpr GruppoCarrelli kCarrelli2{CarrelliM87, CarrelliM88, VariabiliCarrelli2_0, VariabiliCarrelli2_1};

// Every carriage of a group on its first output, on neither, or on its
// second.
void carrelli(const GruppoCarrelli& g, uint16_t primo, uint16_t secondo) {
  set(g.primo, primo);
  set(g.secondo, secondo);
  set(g.valore1, 0.0);
  set(g.valore2, 0.0);
}

// Window 20, the carriages: the four routines with the machine ready, the
// two groups. The codes act whether the carriages are fitted or not (their
// keys are only hidden).
void finestra_carrelli() {
  const double codice = ComandoHmi;
  set_bit(FinestreAbilitate1, 24, true);
  if (codice == -2001.0) set_bit(FinestreAperte1, 24, false);
  if (bit(FinestreAperte1, 24)) {
    if (codice == -2002.0 && MacchinaPronta) set(bit_of(RichiesteCncB, 0), true);
    if (codice == -2003.0 && MacchinaPronta) set(bit_of(RichiesteCncB, 1), true);
    if (codice == -2004.0) carrelli(kCarrelli1, 0xFFFF, 0);
    if (codice == -2005.0) carrelli(kCarrelli1, 0, 0);
    if (codice == -2006.0) carrelli(kCarrelli1, 0, 0xFFFF);
    if (codice == -2007.0 && MacchinaPronta) set(bit_of(RichiesteCncB, 2), true);
    if (codice == -2008.0 && MacchinaPronta) set(bit_of(RichiesteCncB, 3), true);
    if (codice == -2009.0) carrelli(kCarrelli2, 0xFFFF, 0);
    if (codice == -2010.0) carrelli(kCarrelli2, 0, 0);
    if (codice == -2011.0) carrelli(kCarrelli2, 0, 0xFFFF);
  }
  const bool manuale = ModoManuale != 0;
  const bool gruppo2 = PresenzaCarrelli2 != 0.0;
  Tasti barra2 = kBarra2;
  barra2.tasto(10, mask::has(RichiesteCncB, 0), manuale, true);
  barra2.tasto(11, mask::has(RichiesteCncB, 1), manuale, true);
  barra2.tasto(12, CarrelliM77 == 0xFFFF, true, true);
  barra2.tasto(13, CarrelliM77 == 0 && CarrelliM78 == 0, true, true);
  barra2.tasto(14, CarrelliM78 == 0xFFFF, true, true);
  barra2.tasto(15, mask::has(RichiesteCncB, 2), manuale, gruppo2);
  barra2.tasto(16, mask::has(RichiesteCncB, 3), manuale, gruppo2);
  barra2.tasto(17, CarrelliM87 == 0xFFFF, true, gruppo2);
  barra2.tasto(18, CarrelliM87 == 0 && CarrelliM88 == 0, true, gruppo2);
  barra2.tasto(19, CarrelliM88 == 0xFFFF, true, gruppo2);
  barra2.scrivi();
}

// ---------------------------------------------------------------------------
// The milling, technology-7 and ignition windows, the torch counters,
// windows 30, 28 and 29, and window 37 (the bevel head and the axis
// compensation).

// Window 25, milling: its confirm writes only with the milling technology
// active (the mode once more at the end); window 31, technology 7: its
// confirm always writes.
void finestre_fresa_e_tecnologia7() {
  const double codice = ComandoHmi;
  set_bit(FinestreAbilitate1, 28, true);
  if (codice == -2501.0) set_bit(FinestreAperte1, 28, false);
  if (codice == -2502.0 && bit(FinestreAperte1, 28)) {
    set_bit(FinestreAperte1, 28, false);
    if (TecnologiaAttiva == 5) {
      conferma_parametri(kFresa);
      set(V852, CampoEditorHmi(0x4af0));
    }
  }

  set_bit(FinestreAbilitate2, 5, true);
  if (codice == -3101.0) set_bit(FinestreAperte2, 5, false);
  if (codice == -3102.0 && bit(FinestreAperte2, 5)) {
    set_bit(FinestreAperte2, 5, false);
    conferma_parametri(kTecnologia7);
  }
}

// The ignition values of window 26, taken on every scan while it is open.
inline constexpr CampoParametro kAccensione[] = {
    c(0x4cc0, TempoMaxAccensione), c(0x4cc8, TempoRitentativoAccensione), c(0x4cd0, NumeroTentativiAccensione)};

// A preset the host can run: a number of seconds, not negative. Any other
// value stays in its variable, and the timer keeps its last preset.
void carica_tempo(Timer t, double secondi) {
  if (is_finite(secondi) && secondi >= 0.0) load(t, secondi);
}

// One form of window 26 open: the counter resets, then the ignition values
// take effect at once, with the presets of the ignition timers.
void finestra_accensione_aperta() {
  const double codice = ComandoHmi;
  if (codice == -2602.0) {
    set(AccensioniTorciaHmi1, 0.0);
    set(AccensioniTensione1, 0.0);
  }
  if (codice == -2603.0) set(TempoTorciaAccesa1, 0.0);
  if (codice == -2604.0) {
    set(AccensioniTorciaHmi2, 0.0);
    set(AccensioniTensione2, 0.0);
  }
  if (codice == -2605.0) set(TempoTorciaAccesa2, 0.0);
  conferma_parametri(kAccensione);
  carica_tempo(TimerRitentativoAccensione, TempoRitentativoAccensione);
  carica_tempo(TimerMaxAccensione, TempoMaxAccensione);
}

// Window 26, the ignition window of the torch-selection page, in its form
// for type-2 torches (set 1) and for type-1 torches (set 2): closed by its
// button and as soon as page 32 is left; each open form runs its part.
void finestra_accensione() {
  set_bit(FinestreAbilitate1, 29, true);
  set_bit(FinestreAbilitate2, 12, true);
  if (ComandoHmi == -2601.0 || PaginaHmi != 32.0) {
    set_bit(FinestreAperte1, 29, false);
    set_bit(FinestreAperte2, 12, false);
  }
  if (bit(FinestreAperte1, 29)) finestra_accensione_aperta();
  if (bit(FinestreAperte2, 12)) finestra_accensione_aperta();
}

void finestre_fresa_tecnologia7_accensione() {
  finestre_fresa_e_tecnologia7();
  finestra_accensione();
}

// The counters of a plasma torch: its on-time, its starts with their limit
// and the starts counted against the voltage limit, its message, and the
// approach option the screen ticks for it.
struct ContatoriTorcia {
  Bit accesa, avvio;
  Double tempo, accensioni, limite_accensioni, accensioni_tensione, limite_tensione, tensione_arco, tipo;
  Bit limite_raggiunto, avvicinamento;
  unsigned scelta_avvicinamento;
};
inline constexpr ContatoriTorcia kContatoriTorcia1{
    .accesa = TorciaOn1, .avvio = AvvioTorcia1,
    .tempo = TempoTorciaAccesa1, .accensioni = AccensioniTorciaHmi1, .limite_accensioni = LimiteAccensioniTorcia1,
    .accensioni_tensione = AccensioniTensione1, .limite_tensione = LimiteAccensioniTensione1,
    .tensione_arco = TensioneArcoPlasma1, .tipo = TipoPlasma1,
    .limite_raggiunto = LimiteAccensioniRaggiunto1, .avvicinamento = AvvicinamentoTastatura1,
    .scelta_avvicinamento = 12,
};
inline constexpr ContatoriTorcia kContatoriTorcia2{
    .accesa = TorciaOn2, .avvio = AvvioTorcia2,
    .tempo = TempoTorciaAccesa2, .accensioni = AccensioniTorciaHmi2, .limite_accensioni = LimiteAccensioniTorcia2,
    .accensioni_tensione = AccensioniTensione2, .limite_tensione = LimiteAccensioniTensione2,
    .tensione_arco = TensioneArcoPlasma2, .tipo = TipoPlasma2,
    .limite_raggiunto = LimiteAccensioniRaggiunto2, .avvicinamento = AvvicinamentoTastatura2,
    .scelta_avvicinamento = 13,
};

// One second more of a torch's on-time: minutes in the integer part, the
// seconds in two decimals, 0.59 carrying into the next minute. Counted in
// whole hundredths: in floating point the carry slips (2.59 + 0.01 falls
// just below 2.60, which then shows instead of 3.00). A time that is no
// number, or beyond twenty million minutes, only advances.
double secondo_in_piu(double tempo) {
  if (!(magnitude(tempo) < 2.0e7)) return tempo + 0.01;
  int32_t centesimi = to_i32(tempo * 100.0 + (tempo < 0.0 ? -0.5 : 0.5)) + 1;
  if (centesimi % 100 >= 60) centesimi += 40;
  return centesimi / 100.0;
}

// The counters of one torch, and its approach option. A limit of 0.0
// checks nothing; a count that is no number reaches no limit, until its
// reset on window 26 clears it. The voltage limit, once the cut is over,
// sets the arc voltage to 999.0 and counts again from 0: the set point
// stays so, shown in window 22 and sent on to the height control by the
// plasma page's trim, until a cut-database record, a marking set, the
// plasma window's confirm or the first sample of a type-2 cut replaces it.
void contatori_torcia(const ContatoriTorcia& t) {
  if (SecondPulse && t.accesa) set(t.tempo, secondo_in_piu(t.tempo));
  if (t.avvio) {
    set(t.accensioni, t.accensioni + 1.0);
    set(t.accensioni_tensione, t.accensioni_tensione + 1.0);
  }
  if (!TaglioOn && t.limite_tensione != 0.0 && t.accensioni_tensione >= t.limite_tensione) {
    set(t.tensione_arco, 999.0);
    set(t.accensioni_tensione, 0.0);
  }
  set(t.limite_raggiunto,
      MacchinaAccesa && t.limite_accensioni != 0.0 && t.accensioni >= t.limite_accensioni && t.tipo != 0.0);
  set(t.avvicinamento, bit(SceltaUtensili, t.scelta_avvicinamento));
}

// The counter keys of key bars 2 and 3, each written only while a torch of
// its process type is fitted; then the counters of both torches and their
// approach options.
void contatori_torce() {
  const int16_t tecnologia = TecnologiaAttiva;
  const bool abilitato = tecnologia == 1 || tecnologia == 2;
  const bool visibile = TipoPlasma2 != 0.0;
  if (TipoPlasma1 == 2.0 || TipoPlasma2 == 2.0) tasto_barra(kBarra2, 26, false, abilitato, visibile);
  if (TipoPlasma1 == 1.0 || TipoPlasma2 == 1.0) tasto_barra(kBarra3, 20, false, abilitato, visibile);
  contatori_torcia(kContatoriTorcia1);
  contatori_torcia(kContatoriTorcia2);
}

// The three values of window 29, by technology.
inline constexpr CampoParametro kValoriPlasma[] = {c(0x4e30, V5090), c(0x4e38, V5091), c(0x4e40, V5092)};
inline constexpr CampoParametro kValoriWaterJet[] = {c(0x4e30, V5019), c(0x4e38, V5094), c(0x4e40, V5093)};
inline constexpr CampoParametro kValoriTecnologia7[] = {c(0x4e30, V5095), c(0x4e38, V5096), c(0x4e40, V5097)};

// A value of window 29 that must be positive: 20.0 in place of zero, a
// negative value or no number, and whenever it is forced.
void valore_predefinito(Double valore, bool forzato) {
  if (forzato || !(valore > 0.0)) set(valore, 20.0);
}

// Window 30 (axes 7 and 8, routine B11 and the way to window 28, the retrace
// of axis 4), window 28, and window 29 (the technology values).
void finestre_assi_inclinazione_valori() {
  const double codice = ComandoHmi;
  set_bit(FinestreAbilitate2, 2, true);
  tasto_barra(kBarra2, 31, false, AbilitaRetraceAsse4 == 1.0, true);
  tasto_barra(kBarra3, 19, RichiestaRoutineB11,
              PresenzaAssi7e8 != 0.0 && AsseAzzerato4 && AsseAzzerato7 && AsseAzzerato8, true);
  if (codice == -3001.0) set_bit(FinestreAperte2, 2, false);
  if (codice == -3002.0) {
    set_bit(FinestreAperte2, 2, false);
    if (AbilitaRetraceAsse4 == 1.0) set_bit(FinestreAperte1, 31, true);
  }
  if (codice == -3003.0) set(RichiestaRoutineB11Hmi, true);

  set_bit(FinestreAbilitate1, 31, true);
  if (codice == -2801.0 || codice == -2802.0) set_bit(FinestreAperte1, 31, false);

  set_bit(FinestreAbilitate2, 1, true);
  valore_predefinito(V5091, false);
  valore_predefinito(V5094, PassoCaricamentoCutDb == 40);
  valore_predefinito(V5096, false);
  if (codice == -2901.0 || TecnologiaCambiata) set_bit(FinestreAperte2, 1, false);
  if (codice == -2902.0) {
    switch (TecnologiaAttiva) {
      case 1: case 2: case 6: conferma_parametri(kValoriPlasma); break;
      case 4: conferma_parametri(kValoriWaterJet); break;
      case 7: conferma_parametri(kValoriTecnologia7); break;
      default: break;
    }
    set_bit(FinestreAperte2, 1, false);
  }
}

// Window 37. The bevel parameters are loaded into the window on the scan on
// which its mode-0 variant opens.
bool bevel_parameters = false;
bool init_bevel_parameters = false;
inline constexpr CampoParametro kParametriBevel[] = {
    c(0x4c88, V5730), c(0x4c90, V5731), c(0x4c98, V5732), c(0x4ca0, V5733),
    c(0x4ca8, V5734), c(0x4cb0, V5736), c(0x4ce0, V5760),
};

// The grid window (the measuring routines of the compensation) and the
// compile window (the compensation tables) open and close with their
// enabled bits.
void finestra_griglia(bool aperta) {
  set_bit(FinestreAperte2, 15, aperta);
  set_bit(FinestreAbilitate2, 15, aperta);
}
void finestra_compila(bool aperta) {
  set_bit(FinestreAperte2, 13, aperta);
  set_bit(FinestreAbilitate2, 13, aperta);
}

// A bevel probe for the screen: 1.0 with its contact closed, 2.0 with its
// output on, else 0.0.
double stato_sonda(bool contatto, bool uscita) { return contatto ? 1.0 : uscita ? 2.0 : 0.0; }

// The grid holds too many points for its routine: 6000 or more, or a count
// that is no number.
bool griglia_eccessiva() { return !(PuntiGrigliaCorA * PuntiGrigliaCorB < 6000.0); }

void finestra_bevel_e_compensazione() {
  const double codice = ComandoHmi;
  // 1. The variants follow the bevel switch and the mode.
  set_bit(FinestreAperte2, 7, SelettoreBevel && ModoBevel == 0);
  set_bit(FinestreAperte2, 8, SelettoreBevel && ModoBevel == 1);
  set_bit(FinestreAperte2, 9, SelettoreBevel && ModoBevel == 2);
  set_bit(FinestreAbilitate2, 7, true);
  set_bit(FinestreAbilitate2, 8, true);
  set_bit(FinestreAbilitate2, 9, true);

  // 2. The keys of bars 3 and 4; bar 4 bit 14 has no lamp of its own.
  Tasti barra3 = kBarra3;
  barra3.tasto(12, ModoBevel == 0, true, true);
  barra3.tasto(13, ModoBevel == 1, true, true);
  barra3.tasto(14, ModoBevel == 2, true, true);
  barra3.tasto(15, false, true, true);
  barra3.tasto(16, FaseCalibrazioneBevel1 || FaseCalibrazioneBevel3, !CncInLavoro, true);
  barra3.tasto(17, TestSondeBevel, true, true);
  barra3.tasto(18, false, true, true);
  barra3.scrivi();
  const bool correzione = AbilitaCorrezioneAssi != 0.0;
  Tasti barra4 = kBarra4;
  barra4.tasto(11, false, true, true);
  barra4.tasto(12, false, true, true);
  barra4.tasto(13, false, correzione, correzione);
  barra4.scrivi();
  set_bit(AbilitazioneTastiBarra4, 14, correzione);
  set_bit(VisibilitaTastiBarra4, 14, correzione);

  // 3. The active compensation file; with both flags set it is left as it
  // was.
  const bool file0 = CorrezioneFile0Attiva, file1 = CorrezioneFile1Attiva;
  if (file0 && !file1) set(FileCorrezioneHmi, 0.0);
  if (file1 && !file0) set(FileCorrezioneHmi, 1.0);
  if (!file0 && !file1) set(FileCorrezioneHmi, 2.0);

  // 4. The mode, the compile window and the bevel switch; the variants close
  // on the next scan.
  if (codice == -3711.0) set(ModoBevel, int16_t{0});
  if (codice == -3712.0) set(ModoBevel, int16_t{1});
  if (codice == -3713.0) set(ModoBevel, int16_t{2});
  if (codice == -3714.0) {
    set(RichiestaRinominaCompila, true);
    finestra_compila(false);
  }
  if (codice == -3715.0) finestra_compila(false);
  if (codice == -3701.0) {
    set(SelettoreBevel, false);
    finestra_griglia(false);
  }

  // 5. The bevel parameters: loaded as the mode-0 variant opens, written
  // back by -3702 as the fields stand.
  const bool variante0 = SelettoreBevel && ModoBevel == 0;
  init_bevel_parameters = variante0 && !bevel_parameters;
  bevel_parameters = variante0;
  if (init_bevel_parameters) carica_parametri(kParametriBevel);
  if (codice == -3702.0) conferma_parametri(kParametriBevel);

  // 6 to 9. The grid window: the alarm of a grid too large for the third
  // routine holds it shut until a CNC reset; a routine asked for with the
  // machine ready closes it; the probe test ends in every case.
  if (GrigliaCompensazioneEccessiva && cnc_reset()) set(GrigliaCompensazioneEccessiva, false);
  const double routine = CampoEditorHmi(0x4af8);
  if (codice == -3703.0) {
    if (routine == 3.0 && griglia_eccessiva()) set(GrigliaCompensazioneEccessiva, true);
    if (!GrigliaCompensazioneEccessiva) finestra_griglia(true);
  }
  if (codice == -3717.0) finestra_griglia(false);
  if (codice == -3716.0) {
    if (routine == 1.0 && MacchinaPronta) {
      set(RichiestaRoutineB8, true);
      finestra_griglia(false);
    } else if (routine == 2.0 && MacchinaPronta) {
      set(RichiestaRoutineB9, true);
      finestra_griglia(false);
    } else if (routine == 3.0 && MacchinaPronta) {
      set(RichiestaRoutineB10, true);
      finestra_griglia(false);
    }
    set(TestSondeBevel, false);
  }

  // 10. The CNC has run the third routine: the compile window opens.
  if (RichiestaRoutineB10 && funzione_estesa_in_ciclo(1001)) finestra_compila(true);

  // 11, 12. The probe test and the start of the calibration, dropped by a
  // CNC reset.
  if (codice == -3704.0) set(TestSondeBevel, !TestSondeBevel);
  if (codice == -3705.0) {
    set(AvvioCalibrazioneBevel, true);
    set(RichiestaSalvataggioCalibrazione1, false);
    set(RichiestaSalvataggioCalibrazione2, false);
  }
  set(AvvioCalibrazioneBevel, AvvioCalibrazioneBevel && !cnc_reset());

  // 13. The probes for the screen.
  set(StatoSondaBevel2, stato_sonda(SondaBevel2, UscitaSondaBevel2));
  set(StatoSondaBevel1, stato_sonda(SondaBevel1, UscitaSondaBevel1));
}

// Window 27, the parameter windows of plasma, oxy-fuel and waterjet (their
// closing, panels and write-back) and the pump start window (window 36).

// Window 27, the pump window of the waterjet page: on closing, the presets
// of the water delay and of the two head-alarm delays.
void finestra_pompa() {
  tasto_barra(kBarra1, 28, false, true, PresenzaTestaWj2 != 0.0);
  set_bit(FinestreAbilitate1, 30, true);
  if (ComandoHmi == -2701.0) {
    set_bit(FinestreAperte1, 30, false);
    carica_tempo(TimerRitardoAcqua, RitardoAcquaWj);
    carica_tempo(TimerAllarmeTesta1, RitardoAllarmeTesta1Wj);
    carica_tempo(TimerAllarmeTesta2, RitardoAllarmeTesta2Wj);
  }
}

// Window 22 closed in both its forms.
void chiudi_finestra_plasma() {
  set_bit(FinestreAperte1, 26, false);
  set_bit(FinestreAperte2, 10, false);
}

// The fields of one torch copied into those of the other, while both
// torches cut together.
struct CopiaCampo {
  Double da, a;
};
template <size_t N>
void copia_campi(const CopiaCampo (&copie)[N]) {
  for (const CopiaCampo& c : copie) set(c.a, static_cast<double>(c.da));
}
// Type-2 form: torch 1 takes torch 2's values, but for the arc voltages and
// the height-control enables.
inline constexpr CopiaCampo kCopiaTorcia2SuTorcia1[] = {
    {CampoEditorHmi(0x4d28), CampoEditorHmi(0x4d20)}, {CampoEditorHmi(0x4d38), CampoEditorHmi(0x4d30)},
    {CampoEditorHmi(0x4d48), CampoEditorHmi(0x4d40)}, {CampoEditorHmi(0x4d58), CampoEditorHmi(0x4d50)},
    {CampoEditorHmi(0x4d78), CampoEditorHmi(0x4d70)}, {CampoEditorHmi(0x4d88), CampoEditorHmi(0x4d80)},
    {CampoEditorHmi(0x4d98), CampoEditorHmi(0x4d90)}, {CampoEditorHmi(0x4da8), CampoEditorHmi(0x4da0)},
    {CampoEditorHmi(0x4db8), CampoEditorHmi(0x4db0)}, {CampoEditorHmi(0x4dd8), CampoEditorHmi(0x4dd0)},
    {CampoEditorHmi(0x4de8), CampoEditorHmi(0x4de0)},
};
// Type-1 form: torch 2 takes torch 1's values.
inline constexpr CopiaCampo kCopiaTorcia1SuTorcia2[] = {
    {CampoEditorHmi(0x4d20), CampoEditorHmi(0x4d28)}, {CampoEditorHmi(0x4d30), CampoEditorHmi(0x4d38)},
    {CampoEditorHmi(0x4d40), CampoEditorHmi(0x4d48)}, {CampoEditorHmi(0x4d50), CampoEditorHmi(0x4d58)},
    {CampoEditorHmi(0x4d60), CampoEditorHmi(0x4d68)}, {CampoEditorHmi(0x4d70), CampoEditorHmi(0x4d78)},
    {CampoEditorHmi(0x4d80), CampoEditorHmi(0x4d88)}, {CampoEditorHmi(0x4d90), CampoEditorHmi(0x4d98)},
};

// The confirmed type-2 form takes effect at once: the pierce times and the
// timer presets of both torches, and their arc-voltage set-points handed to
// the height control.
void conferma_plasma_tipo2() {
  conferma_parametri(kParametriPlasmaTipo2);
  set(TempoSfondamento1, TempoSfondamentoPlasma1);
  carica_tempo(TimerSfondamento1, TempoSfondamento1);
  tensione_hcs_del_set(TensioneArcoHcsPlasma1, TensioneArcoPlasma1, FattoreTensioneArco1, 5);
  carica_tempo(TimerBypassArcoOk1, TempoBypassArcoOkPlasma1);
  carica_tempo(TimerRitardoHcs1, RitardoHcsPlasma1);
  carica_tempo(TimerSostaSfondamento1, RitardoAltezzaTaglioPlasma1);
  set(TempoSfondamento2, TempoSfondamentoPlasma2);
  carica_tempo(TimerSfondamento2, TempoSfondamento2);
  tensione_hcs_del_set(TensioneArcoHcsPlasma2, TensioneArcoPlasma2, FattoreTensioneArco2, 6);
  carica_tempo(TimerBypassArcoOk2, TempoBypassArcoOkPlasma2);
  carica_tempo(TimerRitardoHcs2, RitardoHcsPlasma2);
  carica_tempo(TimerSostaSfondamento2, RitardoAltezzaTaglioPlasma2);
}

// The confirmed type-1 form: the pierce times and the presets, with the
// auxiliary-function times; no set-point.
void conferma_plasma_tipo1() {
  conferma_parametri(kParametriPlasmaTipo1);
  set(TempoSfondamento1, TempoSfondamentoPlasma1);
  carica_tempo(TimerSfondamento1, TempoSfondamento1);
  carica_tempo(TimerBypassArcoOk1, TempoBypassArcoOkPlasma1);
  carica_tempo(TimerRitardoHcs1, RitardoHcsPlasma1);
  carica_tempo(TimerFunzioneAusiliaria1, TempoFunzioneAusiliaria1);
  set(TempoSfondamento2, TempoSfondamentoPlasma2);
  carica_tempo(TimerSfondamento2, TempoSfondamento2);
  carica_tempo(TimerBypassArcoOk2, TempoBypassArcoOkPlasma2);
  carica_tempo(TimerRitardoHcs2, RitardoHcsPlasma2);
  carica_tempo(TimerFunzioneAusiliaria2, TempoFunzioneAusiliaria2);
}

// The confirmed oxy-fuel window: the check boxes and the fields, then the
// times and options of the oxy-fuel task and its presets.
void conferma_ossitaglio() {
  for (const CasellaParametro& c : kCaselleOssitaglio) set(c.variabile, bit(SceltaUtensili, c.bit) ? 1.0 : 0.0);
  conferma_parametri(kParametriOssitaglio);
  set(TempoPreriscaldoOssi, TempoPreriscaldoOssiPar);
  set(TempoSfondamentoOssi, TempoSfondamentoOssiPar);
  set(TempoPostTaglioOssi, TempoPostTaglioOssiPar);
  set(PressioneInizialeOssi, (to_i32(OpzionePressioneInizialeOssi) & 1) != 0);
  set(ConfermaAccensioneOssi, (to_i32(OpzioneConfermaAccensioneOssi) & 1) != 0);
  carica_tempo(TimerPreriscaldoAltoOssi, TempoPreriscaldoAltoOssi);
  carica_tempo(TimerPostTaglioOssi, TempoPostTaglioOssi);
}

// Windows 22 and 23. A confirm closes its window, also when the technology
// or the torch types no longer fit and nothing is written.
void parametri_plasma_e_ossitaglio() {
  const double codice = ComandoHmi;
  const int16_t tecnologia = TecnologiaAttiva;
  const bool plasma = tecnologia == 1 || tecnologia == 2 || tecnologia == 6;
  set_bit(FinestreAbilitate1, 26, true);
  set_bit(FinestreAbilitate1, 27, true);

  // Window 22, type-2 form.
  if (bit(FinestreAperte1, 26) && tecnologia == 6) copia_campi(kCopiaTorcia2SuTorcia1);
  if (codice == -2201.0) chiudi_finestra_plasma();
  if (codice == -2202.0 && bit(FinestreAperte1, 26)) {
    chiudi_finestra_plasma();
    if ((TipoPlasma1 == 2.0 || TipoPlasma2 == 2.0) && plasma) conferma_plasma_tipo2();
  }

  // Window 22, type-1 form.
  if (bit(FinestreAperte2, 10) && tecnologia == 6) copia_campi(kCopiaTorcia1SuTorcia2);
  if (codice == -2202.0 && bit(FinestreAperte2, 10)) {
    chiudi_finestra_plasma();
    if ((TipoPlasma1 == 1.0 || TipoPlasma2 == 1.0) && plasma) conferma_plasma_tipo1();
  }

  tasto_barra(kBarra2, 21, false, tecnologia == 1 || tecnologia == 6, true);
  tasto_barra(kBarra2, 22, false, tecnologia == 2, TipoPlasma2 != 0.0);
  tasto_barra(kBarra2, 23, false, tecnologia == 2 || tecnologia == 6, TipoPlasma2 != 0.0);

  // Window 23.
  if (codice == -2301.0) set_bit(FinestreAperte1, 27, false);
  if (codice == -2302.0 && bit(FinestreAperte1, 27)) {
    set_bit(FinestreAperte1, 27, false);
    if (tecnologia == 3) conferma_ossitaglio();
  }
}

// The bits of the two waterjet windows in FinestreAperte3: type 1 (window
// 24) in bit 0, its panels in bits 1 to 3; type 2 (window 35) in bit 4, its
// panels (window 34) in bits 5 to 7.
constexpr uint32_t kFinestraWaterjetTipo1 = 0x0fu;
constexpr uint32_t kFinestraWaterjetTipo2 = 0xf0u;

// The head-1 height map started by the screen: only in the height-map mode
// and while the CNC is not executing.
void avvio_mappatura_da_hmi() {
  if (CampoEditorHmi(0x4ad0) == 5.0 && !CncInLavoro) {
    set(AvvioMappaturaDaHmi, true);
    set(PassoMappaturaTesta1, uint16_t{0});
  }
}

// -2402, window 24 confirmed (the window closed already): its fields with
// technology 4 and type 1, and in every case the height map in its mode.
void conferma_waterjet_tipo1() {
  if (TecnologiaAttiva == 4 && TipoWaterJet == 1.0) {
    conferma_parametri(kParametriWaterjetTipo1);
    load(TimerPompaInattiva, TempoPompaInattiva);
  }
  avvio_mappatura_da_hmi();
}

// -3502, window 35 confirmed, only with technology 4 and type 2: high
// pressure and the second medium first, whatever the fields say; the
// fields, the map and the delays of the two orders.
void conferma_waterjet_tipo2() {
  if (TecnologiaAttiva != 4 || TipoWaterJet != 2.0) return;
  set(AltaPressioneM50, true);
  set(AvvioConSecondoMezzo, true);
  set(V1188, 0.0);
  conferma_parametri(kParametriWaterjetTipo2);
  load(TimerPompaInattiva, TempoPompaInattiva);
  set(NumeroMappaWj, CampoEditorHmi(0x4d88));
  avvio_mappatura_da_hmi();
  conferma_ritardi(kRitardiAvvioWj);
  conferma_ritardi(kRitardiArrestoWj);
}

// A type-1 option from its variable: 0.0 neither bit, 1.0 the first, 2.0
// the second; any other value leaves both.
void opzione_tipo1(double valore, Bit prima, Bit seconda) {
  if (valore != 0.0 && valore != 1.0 && valore != 2.0) return;
  set(prima, valore == 1.0);
  set(seconda, valore == 2.0);
}

// The presets of the timed orders of type 2, milliseconds to seconds.
struct RitardoWj {
  Timer timer;
  Double millisecondi;
};
inline constexpr RitardoWj kRitardiWj[] = {
    {TimerRitardoAvvio1, RitardoAvvio1Wj},     {TimerRitardoAvvio2, RitardoAvvio2Wj},
    {TimerRitardoAvvio3, RitardoAvvio3Wj},     {TimerRitardoArresto1, RitardoArresto1Wj},
    {TimerRitardoArresto2, RitardoArresto2Wj}, {TimerRitardoArresto3, RitardoArresto3Wj},
};

// Windows 24, 34 and 35, the type-1 options and the type-2 presets. A
// confirm is taken only while its window (or one of its panels) is open, so
// that no stale code writes back the fields of another window; the other
// codes act whether or not their window is open.
void parametri_waterjet() {
  const double codice = ComandoHmi;
  const bool tipo1 = TipoWaterJet == 1.0;
  const bool tipo2 = TipoWaterJet == 2.0;
  const double modo = CampoEditorHmi(0x4ad0);
  const double pressione = CampoEditorHmi(0x4ad8);
  // 1 to 4.
  set_bits(FinestreAbilitate3, kFinestraWaterjetTipo1, tipo1 ? kFinestraWaterjetTipo1 : 0u);
  set_bits(FinestreAbilitate3, kFinestraWaterjetTipo2, tipo2 ? kFinestraWaterjetTipo2 : 0u);
  const bool correzione = AbilitaCorrezioneAltezzaWj1 != 0.0;
  tasto_barra(kBarra3, 0, false, true, true);
  tasto_barra(kBarra3, 1, false, correzione, true);
  tasto_barra(kBarra3, 2, false, correzione, true);
  tasto_barra(kBarra3, 3, false, correzione, true);
  tasto_barra(kBarra3, 4, false, true, true);
  tasto_barra(kBarra4, 8, false, modo == 5.0 && AbilitaMappatura > 0.0, true);
  tasto_barra(kBarra4, 9, false, AbilitaMappatura > 0.0, true);
  if (modo == 5.0 && CampoEditorHmi(0x4ac8) == 2.0) set(CampoEditorHmi(0x4ac8), 1.0);

  // 5. The codes.
  if (codice == -2401.0) set_bits(FinestreAperte3, 0x0fu, 0u);
  if (codice == -3501.0) set_bits(FinestreAperte3, 0xf0u, 0u);
  if (codice == -2403.0) {
    if (pressione == 0.0) set_bits(FinestreAperte3, 0x0eu, 0x02u);
    if (pressione == 1.0) set_bits(FinestreAperte3, 0x0eu, 0x04u);
    if (pressione == 2.0) set_bits(FinestreAperte3, 0x0eu, 0x08u);
  }
  if (codice == -2405.0) set_bit(FinestreAperte1, 30, true);
  if (codice == -3403.0) {
    if (pressione == 1.0) set_bit(FinestreAperte3, 7, true);
    set_bits(FinestreAperte3, 0x60u, 0u);
  }
  if (codice == -3401.0) set_bits(FinestreAperte3, 0xe0u, 0x20u);
  if (codice == -3402.0) set_bits(FinestreAperte3, 0xe0u, 0x40u);
  if (codice == -2404.0) set_bits(FinestreAperte3, 0x0fu, 0x01u);
  if (codice == -3503.0) set_bits(FinestreAperte3, 0xf0u, 0x10u);
  if (codice == -2402.0 && (bitset::bits(FinestreAperte3) & kFinestraWaterjetTipo1) != 0) {
    set_bits(FinestreAperte3, 0x0fu, 0u);
    conferma_waterjet_tipo1();
  }
  if (codice == -3502.0 && (bitset::bits(FinestreAperte3) & kFinestraWaterjetTipo2) != 0) {
    set_bits(FinestreAperte3, 0xf0u, 0u);
    conferma_waterjet_tipo2();
  }

  // 6, 7.
  const bool waterjet = TecnologiaAttiva == 4;
  if (waterjet && tipo2)
    for (const RitardoWj& r : kRitardiWj) carica_tempo(r.timer, r.millisecondi / 1000.0);
  if (waterjet && tipo1) {
    opzione_tipo1(V839, BassaPressioneM50, AltaPressioneM50);
    opzione_tipo1(V838, OpzioneAvvioMezzo, AvvioConSecondoMezzo);
  }

  // 8.
  tasto_barra(kBarra2, 24, false, CampoEditorHmi(0x4ac8) == 1.0, true);
  tasto_barra(kBarra2, 25, false, CampoEditorHmi(0x4ad0) == 3.0, true);
  tasto_barra(kBarra4, 10, false, CampoEditorHmi(0x4ad0) != 5.0, true);
}

// A high-pressure pump as the pump start window follows it.
struct PompaAvvio {
  Bit avvio, pronta, arresto, allarmi, testa_attiva, non_disponibile;
  Word ritardo;
  Double tempo_avvio, fondo_scala, pressione, campo;
  double arresta, avvia, salta;  // the window's codes
};
inline constexpr PompaAvvio kPompaAvvio1{
    AvvioPompa1, PompaPronta1, ArrestoPompa1, AllarmiPompa1, TestaWj1Attiva, Pompa1NonDisponibile,
    RitardoAvvioPompa1, TempoAvvioPompa1, FondoScalaTrasduttorePompa1, PressionePompa1, CampoEditorHmi(0x4e48),
    -3601.0, -3602.0, -3603.0,
};
inline constexpr PompaAvvio kPompaAvvio2{
    AvvioPompa2, PompaPronta2, ArrestoPompa2, AllarmiPompa2, TestaWj2Attiva, Pompa2NonDisponibile,
    RitardoAvvioPompa2, TempoAvvioPompa2, FondoScalaTrasduttorePompa2, PressionePompa2, CampoEditorHmi(0x4e50),
    -3611.0, -3612.0, -3613.0,
};

// A pump that is on and not stopped but not yet ready keeps the window open.
bool pompa_in_avvio(const PompaAvvio& p) { return !p.pronta && !p.arresto && PompaOn; }

// The start delay: its preset in whole seconds (held within the word) while
// it reloads, else one second less on each second pulse, down to 0; the
// field shows it, or the pressure where a transducer is fitted.
void ritardo_avvio(const PompaAvvio& p, bool ricarica) {
  if (ricarica) set(p.ritardo, sat_i16(p.tempo_avvio));
  else if (SecondPulse && p.ritardo > 0) set(p.ritardo, static_cast<int16_t>(p.ritardo - 1));
  set(p.campo, p.fondo_scala == 0.0 ? static_cast<double>(p.ritardo) : static_cast<double>(p.pressione));
}

// The window's codes of a pump: the stop (both pumps), a pump held stopped
// while its head is inactive or the pump unavailable, the start, the skip of
// the delay, and a start undone in feed hold.
void comandi_pompa(const PompaAvvio& p, double codice) {
  if (codice == p.arresta) {
    set(ArrestoPompa1, true);
    set(ArrestoPompa2, true);
    set(PompaOn, false);
  }
  if (!p.testa_attiva || p.non_disponibile) set(p.arresto, true);
  if (codice == p.avvia) {
    set(p.avvio, true);
    set(PompaOn, true);
  }
  if (codice == p.salta) set(p.ritardo, int16_t{0});
  if (CncInHold) set(p.avvio, false);
}

// Window 36, the pump start window.
void finestra_avvio_pompe() {
  const double codice = ComandoHmi;
  const PompaAvvio& p1 = kPompaAvvio1;
  const PompaAvvio& p2 = kPompaAvvio2;
  // 1, 2.
  set_bit(FinestreAperte2, 6,
          MacchinaAccesa && TecnologiaAttiva == 4 && (pompa_in_avvio(p1) || pompa_in_avvio(p2)));
  set_bit(FinestreAbilitate2, 6, true);
  const bool pompa2 = DuePompe != 0.0 && TipoPompa2 != 0.0;
  tasto_barra(kBarra3, 6, p1.avvio, !p1.allarmi && p1.testa_attiva && !p1.pronta, true);
  tasto_barra(kBarra3, 7, false, p1.avvio, true);
  tasto_barra(kBarra3, 8, false, !p1.avvio, true);
  tasto_barra(kBarra3, 9, p2.avvio, !p2.allarmi && p2.testa_attiva && !p2.pronta, pompa2);
  tasto_barra(kBarra3, 10, false, p2.avvio, pompa2);
  tasto_barra(kBarra3, 11, false, true, pompa2);
  // 3, 4. Pump 1 counts only while started, without a transducer and with
  // the pumps on.
  ritardo_avvio(p1, !p1.avvio || p1.fondo_scala != 0.0 || !PompaOn);
  comandi_pompa(p1, codice);
  // 5, 6. Pump 2 counts while started.
  ritardo_avvio(p2, !p2.avvio);
  comandi_pompa(p2, codice);
}

// The status bar, its indicators, its commands and the screen refresh.

// An indicator of the status bar: the active colour while its condition
// holds, the idle colour otherwise.
double colore(bool attivo) { return attivo ? kArancio : kGrigio; }

// State code A: the first of StatoCnc bits 8, 9, 10, the PLC's hold and bit
// 11 gives 1.0 to 5.0; none of them 0.0.
double codice_stato_a(uint32_t stato) {
  if (mask::has32(stato, 8)) return 1.0;
  if (mask::has32(stato, 9)) return 2.0;
  if (mask::has32(stato, 10)) return 3.0;
  if (HoldPlc != 0) return 4.0;
  if (mask::has32(stato, 11)) return 5.0;
  return 0.0;
}

// State code B: the first set of StatoCnc bits 12 to 20 gives 1.0 to 9.0.
double codice_stato_b(uint32_t stato) {
  for (unsigned k = 0; k < 9; ++k)
    if (mask::has32(stato, 12 + k)) return 1.0 + k;
  return 0.0;
}

// The marking state: 0.0 no marking, 1.0 cutting, 2.0 marking; a case the
// rules do not give leaves it.
void stato_marcatura() {
  if (TipoMarcatura == 0.0) {
    set(StatoMarcaturaBarra, 0.0);
  } else if (TipoMarcatura == 1.0) {
    set(StatoMarcaturaBarra, MarcaturaAttiva ? 2.0 : 1.0);
  } else if (TipoMarcatura == 2.0) {
    switch (TecnologiaAttiva) {
      case 1: set(StatoMarcaturaBarra, MarcaturaTorcia1 ? 2.0 : 1.0); break;
      case 2: set(StatoMarcaturaBarra, MarcaturaTorcia2 ? 2.0 : 1.0); break;
      case 6:
        set(StatoMarcaturaBarra, MarcaturaTorcia1 && MarcaturaTorcia2     ? 2.0
                                 : !MarcaturaTorcia1 && !MarcaturaTorcia2 ? 1.0
                                                                         : 0.0);
        break;
      default: break;
    }
  }
}

// The code of the active head, which the axes task compares with the tool
// of axis 10; waterjet without an active head, or no technology, leaves it.
void codice_testa_attiva() {
  switch (TecnologiaAttiva) {
    case 1: set(CodiceTestaAttiva, 0.0); break;
    case 2: set(CodiceTestaAttiva, 1.0); break;
    case 3: set(CodiceTestaAttiva, 3.0); break;
    case 4:
      if (TestaWj1Attiva && TestaWj2Attiva) set(CodiceTestaAttiva, 6.0);
      else if (TestaWj1Attiva) set(CodiceTestaAttiva, 4.0);
      else if (TestaWj2Attiva) set(CodiceTestaAttiva, 5.0);
      break;
    case 5: set(CodiceTestaAttiva, 7.0); break;
    case 6: set(CodiceTestaAttiva, 2.0); break;
    case 7: set(CodiceTestaAttiva, 8.0); break;
    default: break;
  }
}

// The indicators in the order of their places.
void indicatori_barra() {
  const uint32_t stato = StatoCnc;
  set(IndicatoreStatoCnc3, colore(mask::has32(stato, 3)));
  set(CodiceStatoCncA, codice_stato_a(stato));
  set(IndicatoreModoCnc56, colore(ModoCnc56 != 0));
  stato_marcatura();
  codice_testa_attiva();
  set(IndicatoreStatoCnc4, colore(mask::has32(stato, 4)));
  set(IndicatoreVariabileCnc1912, colore(mask::has(static_cast<uint16_t>(VariabileCnc1912), 8)));
  set(IndicatoreRallentamento, colore(UscitaVelocitaSottoSoglia));
  if (SceltaModoA && !SceltaModoB) set(IndicatoreSceltaAB, 1.0);
  else if (SceltaModoB && !SceltaModoA) set(IndicatoreSceltaAB, 2.0);
  else if (!SceltaModoA && !SceltaModoB) set(IndicatoreSceltaAB, 0.0);
  set(CodiceStatoCncB, codice_stato_b(stato));
  set(IndicatoreStatoCnc0, colore(mask::has32(stato, 0)));
  set(IndicatoreStatoCnc1, colore(mask::has32(stato, 1)));
  set(IndicatoreStatoCnc2, colore(mask::has32(stato, 2)));
  set(IndicatoreVariabileCnc1002, colore(VariabileCnc1002 != 0.0));
  set(IndicatoreAssi7e8, colore(PresenzaAssi7e8 != 0.0 && AbilitaRetraceAsse4 != 0.0 && DisabilitaAllarmeStatoCnc != 0.0));
}

// -14: window 29 opens with the values of the technology; a technology
// without values opens nothing.
void apri_valori_tecnologia() {
  switch (TecnologiaAttiva) {
    case 1: case 2: case 6: carica_parametri(kValoriPlasma); break;
    case 4: carica_parametri(kValoriWaterJet); break;
    case 7: carica_parametri(kValoriTecnologia7); break;
    default: return;
  }
  set_bit(FinestreAperte2, 1, true);
}

// -7: window 14 opens with the set of the technology; a technology without
// a set only opens it.
void apri_set_tecnologia() {
  set_bit(FinestreAperte1, 19, true);
  const SetTecnologia* s = set_tecnologia(TecnologiaAttiva);
  if (s == nullptr) return;
  set_bit(SceltaUtensili, 8, s->flag != 0.0);
  set(CampoEditorHmi(0x4bb0), s->valore[0]);
  set(CampoEditorHmi(0x4bb8), s->valore[1]);
  set(CampoEditorHmi(0x4bc0), s->valore[2]);
}

// A switch between the cutting and the marking set asked from the bar; the
// marking task carries it out.
void chiedi_passaggio(bool marcatura) {
  set(marcatura ? PassaAMarcatura : PassaATaglio, true);
  set(ApplicaSetMarcatura, true);
}

// -4: the marking switch, only while the CNC is not working. It waits while
// a timed switch runs, to the end of its timer: the marking task would end
// the new switch with the old one's timer, or apply the set of the running
// switch over the one now asked, and leave the torch on the other set than
// its flag says. Both torches with different marks both go back to cutting
// with the cutting set applied: the bits alone would leave a torch on its
// marking set with its flag saying cutting.
void commutazione_marcatura() {
  if (CncInLavoro || running(TimerCambioMarcatura)) return;
  if (TipoMarcatura == 1.0 && !PassaAMarcatura && !PassaATaglio) {
    set(MarcaturaAttiva, !MarcaturaAttiva);
    chiedi_passaggio(MarcaturaAttiva);
  } else if (TipoMarcatura == 2.0 && !ApplicaSetMarcatura) {
    switch (TecnologiaAttiva) {
      case 1:
        set(MarcaturaTorcia1, !MarcaturaTorcia1);
        chiedi_passaggio(MarcaturaTorcia1);
        break;
      case 2:
        set(MarcaturaTorcia2, !MarcaturaTorcia2);
        chiedi_passaggio(MarcaturaTorcia2);
        break;
      case 6: {
        const bool marcatura = MarcaturaTorcia1 == MarcaturaTorcia2 && !MarcaturaTorcia1;
        set(MarcaturaTorcia1, marcatura);
        set(MarcaturaTorcia2, marcatura);
        chiedi_passaggio(marcatura);
        break;
      }
      default: break;
    }
  }
}

// Key 0x9f of the bar, posted at once; a post the host's taking of a key
// refuses is owed, and goes on the next scans.
inline constexpr uint8_t kTastoBarra = 0x9f;
bool tasto_barra_dovuto = false;

// The command of the bar, acted on once: it is cleared after it.
void comando_barra() {
  switch (to_i32(ComandoBarraStato)) {
    case -15:
      if (PresenzaAssi7e8 != 0.0 && DisabilitaAllarmeStatoCnc != 0.0) set_bit(FinestreAperte2, 2, true);
      break;
    case -14: apri_valori_tecnologia(); break;
    case -13: InvStopOpzionale(); break;
    case -11: InvSkipEnne(); break;
    case -9: set_bit(FinestreAperte1, 9, true); break;
    case -7: apri_set_tecnologia(); break;
    case -5:
      set_bit(FinestreAperte1, 0, true);
      set_bit(SceltaUtensili, 0, Processo1Selezionato);
      set_bit(SceltaUtensili, 1, Processo2Selezionato);
      set_bit(SceltaUtensili, 2, TestaWj1Attiva);
      set_bit(SceltaUtensili, 3, TestaWj2Attiva);
      break;
    case -4: commutazione_marcatura(); break;
    case -3:
      if (TecnologiaAttiva != 5) tasto_barra_dovuto = true;
      break;
    default: break;
  }
  if (tasto_barra_dovuto && post_key_now(kTastoBarra)) tasto_barra_dovuto = false;
  set(ComandoBarraStato, 0.0);
}

// The windows of set 1 that count as service windows: bits 3 to 8, 16, 18,
// 19 and 24 to 29.
constexpr uint32_t kFinestreServizio = 0x3f'0d'01f8u;
static_assert(kFinestreServizio == ((0x3fu << 3) | (1u << 16) | (1u << 18) | (1u << 19) | (0x3fu << 24)));

// The list of axes the screens show, at most kSlotAssi of them.
inline constexpr unsigned kSlotAssi = 13;
consteval Word slot_lista_assi(unsigned k) {
  return make_value<int16_t>(Area::DATI_PLC, ListaAssiHmi.offset + 2u * k);
}
inline constexpr Word kListaAssiHmi[kSlotAssi] = {
    slot_lista_assi(0), slot_lista_assi(1), slot_lista_assi(2),  slot_lista_assi(3),  slot_lista_assi(4),
    slot_lista_assi(5), slot_lista_assi(6), slot_lista_assi(7),  slot_lista_assi(8),  slot_lista_assi(9),
    slot_lista_assi(10), slot_lista_assi(11), slot_lista_assi(12),
};

struct ListaAssi {
  int16_t asse[kSlotAssi] = {};
  int16_t n = 0;
  // An axis appended while there is room.
  void aggiungi(int16_t a, bool condizione) {
    if (condizione && n < static_cast<int16_t>(kSlotAssi)) asse[n++] = a;
  }
};

// The axes of the mode: automatic (neither manual nor homing) shows those of
// the active technology, manual and homing those that are fitted.
ListaAssi lista_assi() {
  ListaAssi l;
  const int16_t t = TecnologiaAttiva;
  const double tecnologia = t;
  const bool asse3 = TipoGantry != 0.0 && CodiceConfigurazioneHost >= 30;
  if (ModoManuale == 0 && ModoAzzeramento == 0) {
    l.aggiungi(0, !(TecnologiaAsse10 != TecnologiaAsse0 && tecnologia == TecnologiaAsse10));
    l.aggiungi(10, TecnologiaAsse10 != 0.0 && tecnologia == TecnologiaAsse10);
    l.aggiungi(1, true);
    l.aggiungi(2, t == 5);
    l.aggiungi(4, t == 4);
    l.aggiungi(5, t == 1 || t == 6);
    l.aggiungi(6, t == 2 || t == 6);
    l.aggiungi(11, tecnologia == TecnologiaAsse11);
    l.aggiungi(7, PresenzaAssi7e8 > 0.0);
    l.aggiungi(8, PresenzaAssi7e8 > 0.0);
    l.aggiungi(9, t == 5);
    l.aggiungi(3, asse3);
  } else {
    l.aggiungi(0, true);
    l.aggiungi(1, true);
    l.aggiungi(10, TecnologiaAsse10 != 0.0);
    l.aggiungi(2, PresenzaFresa != 0.0);
    l.aggiungi(4, TipoWaterJet != 0.0);
    l.aggiungi(5, TipoPlasma1 == 2.0);
    l.aggiungi(6, TipoPlasma2 == 2.0);
    l.aggiungi(12, PresenzaAsse12 != 0.0);
    l.aggiungi(11, TecnologiaAsse11 != 0.0);
    l.aggiungi(7, PresenzaAssi7e8 > 0.0);
    l.aggiungi(8, PresenzaAssi7e8 > 0.0);
    l.aggiungi(9, PresenzaFresa != 0.0);
    l.aggiungi(3, asse3);
  }
  return l;
}

// The list published, and the screen program asked to refresh when it
// differs from the one it shows (the count, or a listed axis), when the
// technology changed or on the reset key. The slots past the count hold 0
// and take no part in the comparison. While the screen blocks its refresh a
// request is dropped; a later change asks again.
void aggiorna_lista_assi() {
  const ListaAssi l = lista_assi();
  bool cambiata = l.n != NumeroAssiHmi;
  for (unsigned k = 0; k < kSlotAssi; ++k)
    if (static_cast<int16_t>(k) < l.n && l.asse[k] != kListaAssiHmi[k]) cambiata = true;
  if (cambiata) set(RichiestaAggiornaHmi, uint8_t{1});
  set(NumeroAssiHmi, l.n);
  for (unsigned k = 0; k < kSlotAssi; ++k) set(kListaAssiHmi[k], l.asse[k]);
  if (TecnologiaCambiata || TastoReset) set(RichiestaAggiornaHmi, uint8_t{1});
  if (BloccoAggiornaHmi != 0) set(RichiestaAggiornaHmi, uint8_t{0});
}

// The status bar, last of the task. First, a window code lives one scan,
// seen by every window: it is consumed here; a key the screen lets go of (a
// negative key code) clears the auto-repeat counter. Then the indicators,
// the bar's command, the service window, and, where the screens want it,
// the list of axes with its refresh.
void barra_di_stato() {
  set(ComandoHmi, 0.0);
  if (TastoPremuto < 0.0) {
    set(TastoPremuto, 0.0);
    repeat = 0;
  }
  indicatori_barra();
  comando_barra();
  if ((bitset::bits(FinestreAperte1) & kFinestreServizio) != 0 || CamAperto || bit(FinestreAperte3, 0))
    set(FinestraServizioAperta, true);
  if (AbilitaListaAssiHmi != 1.0) return;
  aggiorna_lista_assi();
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
  Tasti barra3 = kBarra3;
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
  Tasti barra4 = kBarra4;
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
  Tasti barra4 = kBarra4;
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
  Tasti barra2 = kBarra2;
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

// The step of the virtual handwheels in counts: the step in axis units, in
// thousandths, over the host's divisor, truncated toward zero (a step that
// is no number or out of range gives none); none without a divisor. Its low
// 16 bits, since the counts wrap.
uint16_t passo_volantino_virtuale(double passo, uint8_t divisore) {
  if (divisore == 0) return 0;
  return static_cast<uint16_t>(to_i32(passo * 1000.0 / divisore));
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
