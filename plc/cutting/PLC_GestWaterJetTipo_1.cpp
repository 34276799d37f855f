// Waterjet head process type 1, driven by the auxiliary functions of the part
// program. It keeps the heads selected, holds the pressure level of the pump
// and its release pulse, starts and stops the cutting water and the second
// medium with each cut, drives the head, pressure and set-point outputs,
// supervises the heads and the second medium, counts the external events for
// the part program, calls the pump dispatcher, and raises the end-of-path
// slow-down.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_GestWaterJetTipo_1.fields"

namespace {

// The steps of the water start (PassoWaterJet).
constexpr uint8_t kPassoRiposo = 0;
constexpr uint8_t kPassoSecondoMezzo = 10;
constexpr uint8_t kPassoAttesaAcqua = 20;

bool tecnologia_wj() { return TecnologiaAttiva == 4; }
bool funzione_estesa_in_ciclo(uint16_t n) { return funzione_estesa(n) && CicloAttivo != 0; }
// Process inhibit: the machine state withholds the process permission.
bool inibizione() { return MessaggioConsensoProcesso || AllarmeConsensoProcesso; }

// A remaining path within a positive distance of the end of the path; a
// distance or path that is not a number is never within it.
bool entro(double distanza) {
  const double residuo = PercorsoResiduo;
  return distanza > 0.0 && residuo >= 0.0 && residuo <= distanza;
}

// An analog set-point: the value truncated and kept within 0 and the full
// scale (itself at most the 16-bit range); a value that is not a number
// keeps the last output.
void uscita_analogica(Value<int16_t> uscita, double valore, double fondo_scala) {
  if (!is_finite(valore)) return;
  double massimo = fondo_scala > 32767.0 ? 32767.0 : fondo_scala;
  if (!(massimo > 0.0)) massimo = 0.0;
  if (valore > massimo) valore = massimo;
  if (valore < 0.0) valore = 0.0;
  set(uscita, to_i16(valore));
}

// A divisor that gives a finite, signed quotient.
bool divisore_valido(double d) { return d != 0.0 && is_finite(d); }

// The fields of one head.
struct Testa {
  Bit selettore, fronte_selettore, mem_selettore, attiva;
  Bit acqua, secondo_mezzo, secondo_mezzo_aus;
  Bit ingresso_allarme, allarme;
  Timer ritardo_allarme;
  Double ritardo;
  Bit ingresso_a, ingresso_b, manca_a, manca_b, allarme_a, allarme_b;
  Bit conferma, allarme_conferma;
  Bit alimentazione, allarme_alimentazione;
  Double portata_bassa, portata_alta;
  Value<int16_t> uscita_secondo_mezzo;
  uint8_t parametro;
};

inline constexpr Testa kTesta1{
    SelettoreTestaWj1, FronteSelettoreWj1, MemSelettoreWj1, TestaWj1Attiva,
    AcquaTesta1, SecondoMezzoTesta1, SecondoMezzoAusTesta1,
    IngressoAllarmeTesta1Wj, AllarmeTesta1Wj,
    TimerAllarmeTesta1,
    RitardoAllarmeTesta1Wj,
    IngressoSecondoMezzoA1, IngressoSecondoMezzoB1, MancaSecondoMezzoA1, MancaSecondoMezzoB1,
    AllarmeSecondoMezzoA1, AllarmeSecondoMezzoB1,
    ConfermaSecondoMezzo1, AllarmeConfermaSecondoMezzo1,
    AlimentazioneSecondoMezzo1, AllarmeAlimentazioneSecondoMezzo1,
    PortataBassaPressione1, PortataAltaPressione1,
    UscitaSecondoMezzo1,
    1,
};

inline constexpr Testa kTesta2{
    SelettoreTestaWj2, FronteSelettoreWj2, MemSelettoreWj2, TestaWj2Attiva,
    AcquaTesta2, SecondoMezzoTesta2, SecondoMezzoAusTesta2,
    IngressoAllarmeTesta2Wj, AllarmeTesta2Wj,
    TimerAllarmeTesta2,
    RitardoAllarmeTesta2Wj,
    IngressoSecondoMezzoA2, IngressoSecondoMezzoB2, MancaSecondoMezzoA2, MancaSecondoMezzoB2,
    AllarmeSecondoMezzoA2, AllarmeSecondoMezzoB2,
    ConfermaSecondoMezzo2, AllarmeConfermaSecondoMezzo2,
    AlimentazioneSecondoMezzo2, AllarmeAlimentazioneSecondoMezzo2,
    PortataBassaPressione2, PortataAltaPressione2,
    UscitaSecondoMezzo2,
    2,
};

inline constexpr const Testa* kTeste[] = {&kTesta1, &kTesta2};

// 1. A head switches on by M22 with its number or by its selector turning
// on, off by M23 with its number, and is held off while its selector is off.
void selezione(const Testa& t, bool presente) {
  const bool fronte = t.selettore && !t.mem_selettore;
  set(t.fronte_selettore, fronte);
  set(t.mem_selettore, t.selettore);
  if (presente && ((funzione(22) && ParametroFunzione == t.parametro) || t.fronte_selettore)) set(t.attiva, true);
  if ((funzione(23) && ParametroFunzione == t.parametro) || !t.selettore) set(t.attiva, false);
}

// 5. The counter of one head.
void conta(Bit attivo, Double contatore) {
  if (attivo) set(contatore, contatore + 1.0);
}

// 5. The start key teaches the preset while the counter counts.
void insegna(Bit attivo, Double preset, Double contatore) {
  if (attivo && TastoStart) set(preset, contatore);
}

bool raggiunto(Bit attivo, Double preset, Double contatore) { return attivo && preset - contatore <= 0.0; }

// 19. The second medium of one head.
void secondo_mezzo(const Testa& t) {
  set(t.secondo_mezzo, !inibizione() && t.attiva && SecondoMezzoOn && PompaOn);
  set(t.secondo_mezzo_aus, t.secondo_mezzo);
}

// 27. The alarm input of a head missing while the head works with the second
// medium in automatic mode. A negative delay disables the alarm: the run bit
// is cleared then too, so a timer done before the delay turned negative
// cannot latch the alarm again after every reset.
void ritardo_allarme(const Testa& t, bool stato_pompa) {
  run(t.ritardo_allarme, t.ritardo >= 0.0 && !t.ingresso_allarme && SecondoMezzoOn && t.attiva && stato_pompa &&
                             ModoAutomatico != 0);
}

// 28. An alarm latched while the machine is on, until a reset.
void allarme(Bit a, bool condizione) {
  set(a, MacchinaAccesa && !reset_key_or_cnc() && (condizione || a));
}

// 30. The second-medium set-point of one head, 0 while its medium is off.
void uscita_secondo_mezzo(const Testa& t) {
  if (!t.secondo_mezzo_aus) {
    set(t.uscita_secondo_mezzo, int16_t{0});
    return;
  }
  const double portata = AltaPressione ? t.portata_alta : t.portata_bassa;
  const double massimo = PortataMassimaSecondoMezzo;
  if (!divisore_valido(massimo)) return;
  uscita_analogica(t.uscita_secondo_mezzo, FondoScalaUscitaSecondoMezzo * portata / massimo,
                   FondoScalaUscitaSecondoMezzo);
}

}  // namespace

void PLC_GestWaterJetTipo_1() {
  // 1. Heads.
  selezione(kTesta1, TipoWaterJet != 0.0);
  selezione(kTesta2, PresenzaTestaWj2 != 0.0);

  // 2. Feed.
  if (!FunzioneM1400 && !FunzioneM1401) set(AvanzamentoWj, AvanzamentoAttuale);

  // 3. The low pressure near the end of the path, to the end of the cut.
  set(DistanzaBassaPressioneAttiva, DistanzaBassaPressioneWj);
  if (entro(DistanzaBassaPressioneAttiva)) set(FinePercorsoBassaPressione, true);
  set(FinePercorsoBassaPressione, FinePercorsoBassaPressione && TaglioOn);

  // 4. M36 waits for the reset or extended code 2036.
  if (funzione(36) && tecnologia_wj()) set(AttesaM36, true);
  set(AttesaM36, AttesaM36 && !cnc_reset() && !funzione_estesa(2036));

  // 5. Event counters.
  if (funzione_estesa_in_ciclo(1003)) set(ContatoreWj2Attivo, true);
  if (funzione_estesa_in_ciclo(1004) || cnc_reset()) set(ContatoreWj2Attivo, false);
  if (funzione_estesa_in_ciclo(1005)) set(ContatoreWj1Attivo, true);
  if (funzione_estesa_in_ciclo(1006) || cnc_reset()) set(ContatoreWj1Attivo, false);
  esito = static_cast<uint16_t>(tst_out(0, 5));
  if (esito != 0) {
    conta(ContatoreWj1Attivo, ContatoreEventiWj1);
    conta(ContatoreWj2Attivo, ContatoreEventiWj2);
    zero_out(0, 5);
  }
  insegna(ContatoreWj1Attivo, PresetContatore1Wj, ContatoreEventiWj1);
  insegna(ContatoreWj2Attivo, PresetContatore2Wj, ContatoreEventiWj2);
  const bool ingresso5 = raggiunto(ContatoreWj1Attivo, PresetContatore1Wj, ContatoreEventiWj1) ||
                         raggiunto(ContatoreWj2Attivo, PresetContatore2Wj, ContatoreEventiWj2) ||
                         (AttesaM36 && TastoReset);
  const uint16_t ingressi = IngressiCnc;
  set(IngressiCnc, static_cast<uint16_t>(ingresso5 ? (ingressi | 0x20u) : (ingressi & ~0x20u)));

  // 6. Low pressure.
  const bool m50_pressione = ModoPressioneWj == 0.0 && funzione_in_ciclo(50);
  if (((funzione(54) || FinePercorsoBassaPressione) && tecnologia_wj()) || (m50_pressione && BassaPressioneM50)) {
    set(AltaPressione, false);
    set(RichiestaBassaPressione, true);
  }
  // 7. High pressure.
  if ((funzione(55) && tecnologia_wj()) || (m50_pressione && AltaPressioneM50)) {
    set(AltaPressione, true);
    set(RichiestaAltaPressione, true);
  }

  // 8. Second medium by function.
  if (funzione(56) && tecnologia_wj()) set(SecondoMezzoOn, true);
  if (funzione(57) && tecnologia_wj()) set(SecondoMezzoOn, false);

  // 9. A pressure change holds the CNC for T30.
  run(TimerCambioPressione, RichiestaBassaPressione || RichiestaAltaPressione);
  set(RichiestaBassaPressione, RichiestaBassaPressione && !done(TimerCambioPressione));
  set(RichiestaAltaPressione, RichiestaAltaPressione && !done(TimerCambioPressione));

  // 10. High pressure on the pumps that serve an active head.
  const bool una_pompa = DuePompe == 0.0;
  const bool due_pompe = DuePompe == 1.0;
  const bool alta = !inibizione() && AltaPressione && PompaOn;
  set(AltaPressionePompa1, alta && (una_pompa || TestaWj1Attiva));
  set(AltaPressionePompa2, alta && due_pompe && TestaWj2Attiva);

  // 11. The fall of the pressure level.
  set(FronteBassaPressione, MacchinaAccesa && !AltaPressione && !MemBassaPressione);
  set(MemBassaPressione, !AltaPressione);

  // 12. Water off; the end of the cut as the scan before saw it.
  const bool fine_programma = funzione_in_ciclo(2);
  if (!MacchinaAccesa || fine_programma || !PompaOn) set(AcquaTaglio, false);
  if (reset_outside_retrace() || FineTaglioWj) set(AcquaTaglio, false);

  // 13. Cutting.
  set(TaglioWaterJet, tecnologia_wj() && TaglioOn && !CncFermo);

  // 14. The start and the end of the cut.
  set(InizioTaglioWj, TaglioWaterJet && !MemTaglioWj);
  set(MemTaglioWj, TaglioWaterJet);
  set(FineTaglioWj, !TaglioWaterJet && !MemNoTaglioWj);
  set(MemNoTaglioWj, !TaglioWaterJet);

  // 15.
  if (cnc_reset() || !MacchinaAccesa || !TaglioWaterJet) set(PassoWaterJet, kPassoRiposo);

  // 16. Water, medium and start sequence off.
  if (!MacchinaAccesa || fine_programma || reset_outside_retrace() || FineTaglioWj) {
    set(SecondoMezzoOn, false);
    set(AcquaTaglio, false);
    set(SequenzaWjInCorso, false);
  }

  // 17. The water start: with the second medium first, the water after T36.
  switch (PassoWaterJet) {
    case kPassoRiposo:
      if (InizioTaglioWj && !AcquaTaglio) {
        if (AvvioConSecondoMezzo) {
          set(SequenzaWjInCorso, true);
          set(PassoWaterJet, kPassoSecondoMezzo);
        } else {
          set(AcquaTaglio, true);
          set(SequenzaWjInCorso, false);
        }
      }
      break;
    case kPassoSecondoMezzo:
      set(SecondoMezzoOn, true);
      set(PassoWaterJet, kPassoAttesaAcqua);
      break;
    case kPassoAttesaAcqua:
      if (done(TimerRitardoAcqua)) {
        set(AcquaTaglio, true);
        set(SequenzaWjInCorso, false);
        set(PassoWaterJet, kPassoRiposo);
      }
      break;
    default:
      // A step no sequence has would hold the CNC for the whole cut.
      set(PassoWaterJet, kPassoRiposo);
      break;
  }

  // 18.
  set(TecnologiaWjAttiva, MacchinaAccesa && tecnologia_wj());

  // 19. Second medium of the heads.
  secondo_mezzo(kTesta1);
  secondo_mezzo(kTesta2);

  // 20.
  run(TimerRitardoAcqua, SecondoMezzoOn);

  // 21. Water of the heads.
  set(AcquaTesta1, !inibizione() && TestaWj1Attiva && AcquaTaglio && PompaOn);
  set(AcquaTesta2, !inibizione() && TestaWj2Attiva && AcquaTaglio && PompaOn);

  // 22. The start of the water of a head.
  const bool acqua_teste = AcquaTesta1 || AcquaTesta2;
  set(FronteAcqua, acqua_teste && !MemAcquaTeste);
  set(MemAcquaTeste, acqua_teste);
  run(TimerFronteAcqua, FronteAcqua || (running(TimerFronteAcqua) && !done(TimerFronteAcqua) && !cnc_reset() &&
                                        MacchinaAccesa));

  // 23. Pressure release: one pulse of T32 on each fall of the pressure,
  // cut short by high pressure.
  if ((AltaPressione && (fine_programma || reset_outside_retrace())) || FronteBassaPressione ||
      (PompaAppenaFermata && AltaPressione)) {
    set(ScaricoPressione, true);
    set(AltaPressione, false);
  }
  run(TimerScaricoPressione, ScaricoPressione);
  set(ScaricoPressione, ScaricoPressione && !done(TimerScaricoPressione) && !AltaPressione);
  set(ScaricoPressionePompa1, ScaricoPressione && (una_pompa || TestaWj1Attiva));
  set(ScaricoPressionePompa2, ScaricoPressione && due_pompe && TestaWj2Attiva);

  // 24. Pressure set-point, raised to its minimum. A maximum of 0 or not a
  // number keeps the last output.
  if (PressionePompaWj < PressioneMinimaWj) set(PressionePompaWj, PressioneMinimaWj);
  if (AltaPressionePompa1 && divisore_valido(PressioneMassimaWj)) {
    uscita_analogica(UscitaPressioneWj, FondoScalaUscitaPressioneWj / PressioneMassimaWj * PressionePompaWj,
                     FondoScalaUscitaPressioneWj);
  }

  // 25. The cut-off dwell as a message.
  set(AttesaFineTaglio, running(RitardoFineTaglio));

  // 26. Service, supply and supervision of the second medium.
  set(MancaServizioWj, MacchinaAccesa && !IngressoServizioWj);
  const bool mezzo_in_uso = SecondoMezzoAusTesta1 || SecondoMezzoAusTesta2;
  for (const Testa* t : kTeste) {
    set(t->allarme_alimentazione,
        MacchinaAccesa && ((!t->alimentazione && mezzo_in_uso) || (t->allarme_alimentazione && !reset_key_or_cnc())));
  }
  set(MancaSecondoMezzoB1, MacchinaAccesa && !IngressoSecondoMezzoB1);
  set(MancaSecondoMezzoB2, MacchinaAccesa && !IngressoSecondoMezzoB2);
  set(MancaSecondoMezzoA1, MacchinaAccesa && !IngressoSecondoMezzoA1);
  set(MancaSecondoMezzoA2, MacchinaAccesa && !IngressoSecondoMezzoA2);
  run(TimerAllarmeSecondoMezzo, MancaSecondoMezzoB1 || MancaSecondoMezzoB2 || MancaSecondoMezzoA1 ||
                                    MancaSecondoMezzoA2);

  // 27. Head alarm delays: head 1 on the blinking lamp of pump 1, head 2 on
  // the status input of pump 2.
  ritardo_allarme(kTesta1, LampeggioPompa1);
  ritardo_allarme(kTesta2, StatoPompa2);

  // 28. Latched alarms of the heads and of the second-medium supervision.
  const bool t39 = done(TimerAllarmeSecondoMezzo);
  for (const Testa* t : kTeste) {
    allarme(t->allarme, done(t->ritardo_allarme));
    allarme(t->allarme_b, t39 && t->secondo_mezzo && !t->ingresso_b);
    allarme(t->allarme_a, t39 && t->secondo_mezzo && !t->ingresso_a);
  }

  // 29. The head sensor messages and alarms come here.

  // 30. Second-medium set-points.
  if (PortataMassimaSecondoMezzo == 0.0) set(PortataMassimaSecondoMezzo, 400.0);
  uscita_secondo_mezzo(kTesta1);
  uscita_secondo_mezzo(kTesta2);

  // 31. The second medium not confirmed.
  for (const Testa* t : kTeste) allarme(t->allarme_conferma, t->secondo_mezzo && !t->conferma);

  // 32.
  PLC_PompaWaterJet();

  // 33. Height sensing and correction of both heads come here.

  // 34. The end of the path: the axes lower the feed.
  if (tecnologia_wj() && entro(DistanzaRallentamentoWj)) set(FinePercorsoWaterJet, true);
  set(FinePercorsoWaterJet, tecnologia_wj() && FinePercorsoWaterJet && TaglioOn);
}

}  // namespace plc
