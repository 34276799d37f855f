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
#include "link/tasks.h"
#include "screens.h"
#include "shared/ARETPLC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_VERRE.h"
#include "shared/N_XIN.h"
#include "shared/N_XOUT.h"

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
void pagina_ossitaglio();              // page 4
void pagina_waterjet();                // page 8
void pagina_fresa();                   // page 16
void pagina_selezione_torce();         // page 32
void pagina_tecnologia7();             // page 64
void pagina_servizio();                // page 128, from the home page
void pagina_impostazione();            // page 512: the set-up functions of the line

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
  const double codice = ComandoPagina;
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
  const double codice = ComandoPagina;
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
  const double codice = ComandoPagina;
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
  if (ComandoPagina == -1000.0) set(PaginaHmi, 1.0);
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
  const double codice = ComandoPagina;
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
  const double codice = ComandoPagina;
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
void tasti_cut_database_e_pannelli() {}      // cut-database keys, process panels, technology-7 adjustment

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

void processi_tempi_e_colori() {}            // fitted processes, tool times and colours
void finestra_tecnologia() {}                // technology window and technology keys
void tasti_manuali_e_routine_cnc() {}        // manual keys, CNC routine menu and windows, MDI hand-over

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

void bit_finestra_calibrazione() {}          // sensor-calibration window bits
void finestra_sensori_altezza() {}           // window 12: height sensors of the waterjet heads
void finestra_pompa() {}                     // window 27: pump window of the waterjet page
void finestre_impostazione() {}              // windows 13, 14 and 15: two machines, sets, choice A/B
void finestre_mappatura() {}                 // height-map preparation windows
void tasti_correzione_altezza() {}           // held keys of the height trim
void tasti_blocco_tastatura() {}             // sensing-block keys of the height-map windows
void finestre_retrace_e_volantino() {}       // retrace, program-status and handwheel windows
void finestra_carrelli() {}                  // window 20: carriages
void parametri_plasma_e_ossitaglio() {}      // write-back of the plasma and oxy-fuel windows
void parametri_waterjet() {}                 // write-back of the waterjet windows
void finestre_fresa_tecnologia7_accensione() {}  // milling, technology-7 and ignition windows
void contatori_torce() {}                    // torch counters
void finestre_assi_inclinazione_valori() {}  // windows 30, 28 and 29
void finestra_avvio_pompe() {}               // window 36: pump start
void finestra_bevel_e_compensazione() {}     // window 37: bevel head and axis compensation
void barra_di_stato() {}                     // status bar, indicators, bar commands, refresh; clears ComandoHmi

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
