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
#include "link/numeric.h"
#include "link/tasks.h"
#include "parameter_windows.h"
#include "screens.h"
#include "shared/ARETPLC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_VERRE.h"
#include "shared/N_XOUT.h"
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

// The pages. Each writes the lamp, enabled and visible bits of its 8 soft
// keys and then acts on the code of its keys. Filled by later work.
void pagina_home() {}                   // page 1, with the start of the CAM program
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
  uint32_t lampade = 0, abilitati = 0, visibili = 0;
  for (unsigned k = 0; k < 8; ++k) {
    lampade |= uint32_t{tasti[k].lampada} << k;
    abilitati |= uint32_t{tasti[k].abilitato} << k;
    visibili |= uint32_t{tasti[k].visibile} << k;
  }
  set_bits(StatoTastiPagina, 0xffu, lampade);
  set_bits(AbilitazioneTastiPagina, 0xffu, abilitati);
  set_bits(VisibilitaTastiPagina, 0xffu, visibili);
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
  const double codice = ComandoPagina;
  if (codice == -101.0) torcia_manuale();
  if (codice == -102.0) set(InibisciControlloAltezza, !InibisciControlloAltezza);
  if (codice == -103.0) tasto_ausiliario_negativo(t1, torcia1, +0.5);
  if (codice == -104.0) tasto_ausiliario_negativo(t1, torcia1, -0.5);
  if (codice == -105.0) tasto_ausiliario_negativo(t2, torcia2, +0.5);
  if (codice == -106.0) tasto_ausiliario_negativo(t2, torcia2, -0.5);
  if (codice == 103.0) tasto_ausiliario_positivo(t1, true);
  if (codice == 104.0) tasto_ausiliario_positivo(t1, false);
  if (codice == 105.0) tasto_ausiliario_positivo(t2, true);
  if (codice == 106.0) tasto_ausiliario_positivo(t2, false);
  if (codice == -1000.0) set(PaginaHmi, 1.0);
  if (codice == -1001.0) set(PaginaHmi, 32.0);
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
  const double codice = ComandoPagina;
  if (codice == -101.0) {
    set(CampoEditorHmi(0x4cc0), TempoMaxAccensione);
    set(CampoEditorHmi(0x4cc8), TempoRitentativoAccensione);
    set(CampoEditorHmi(0x4cd0), NumeroTentativiAccensione);
    if (TipoPlasma1 == 2.0) set_bit(FinestreAperte1, 29, true);
    else set_bit(FinestreAperte2, 12, true);
  }
  if (codice == -102.0) set(TorciaSelezionata1, !TorciaSelezionata1);
  if (codice == -103.0) set(TorciaSelezionata2, !TorciaSelezionata2);
  if (codice == -1000.0) set(PaginaHmi, 2.0);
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
void finestra_tecnologia() {}                // technology window and technology keys
void tasti_manuali_e_routine_cnc();          // manual keys, CNC routine menu and windows, MDI hand-over
void finestra_gantry() {}                    // gantry window
void bit_finestra_calibrazione();            // sensor-calibration window bits
void finestra_sensori_altezza() {}           // window 12: height sensors of the waterjet heads
void finestra_pompa();                       // window 27: pump window of the waterjet page
void finestre_impostazione() {}              // windows 13, 14 and 15: two machines, sets, choice A/B
void finestre_mappatura() {}                 // height-map preparation windows
void tasti_correzione_altezza() {}           // held keys of the height trim
void tasti_blocco_tastatura() {}             // sensing-block keys of the height-map windows
void finestre_retrace_e_volantino() {}       // retrace, program-status and handwheel windows
void finestra_carrelli() {}                  // window 20: carriages
void parametri_plasma_e_ossitaglio();        // write-back of the plasma and oxy-fuel windows
void parametri_waterjet();                   // write-back of the waterjet windows
void finestre_fresa_tecnologia7_accensione() {}  // milling, technology-7 and ignition windows
void contatori_torce() {}                    // torch counters
void finestre_assi_inclinazione_valori() {}  // windows 30, 28 and 29
void finestra_avvio_pompe();                 // window 36: pump start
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

// Window 27, the parameter windows of plasma, oxy-fuel and waterjet (their
// closing, panels and write-back) and the pump start window (window 36).

// A time typed on the screen becomes a timer preset only while it is a
// number of seconds: a negative, NaN or infinite time leaves the preset as it
// was.
void carica_tempo(Timer t, double secondi) {
  if (is_finite(secondi) && secondi >= 0.0) load(t, secondi);
}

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

// The pump idle time, in whole seconds of an unsigned word; a field that no
// word holds (negative, too large, NaN) leaves it as it was.
void conferma_tempo_pompa_inattiva() {
  const double secondi = kCampoTempoPompaInattiva;
  if (secondi >= 0.0 && secondi < 65536.0) set(TempoPompaInattiva, to_u16(secondi));
}

// The three delays of an order from the row of its fields; an order outside
// 1 to 6 leaves them.
void conferma_ritardi(const RitardiSequenza& r) {
  const Double* riga = riga_ritardi(r);
  if (riga == nullptr) return;
  for (unsigned k = 0; k < 3; ++k) set(r.ritardi[k], static_cast<double>(riga[k]));
}

// -2402, window 24 confirmed (the window closed already): its fields with
// technology 4 and type 1, and in every case the height map in its mode.
void conferma_waterjet_tipo1() {
  if (TecnologiaAttiva == 4 && TipoWaterJet == 1.0) {
    conferma_parametri(kParametriWaterjetTipo1);
    conferma_tempo_pompa_inattiva();
    conferma_parametri(kParametriWaterjetTipo1Dopo);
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
  conferma_tempo_pompa_inattiva();
  conferma_parametri(kParametriWaterjetTipo2Dopo);
  load(TimerPompaInattiva, TempoPompaInattiva);
  set(kNumeroMappaWaterjetTipo2.variabile, static_cast<double>(kNumeroMappaWaterjetTipo2.campo));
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
