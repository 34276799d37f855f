// The rungs that the waterjet head processes of types 1 and 2 share.
#include "cutting/percorso.h"
#include "cutting/waterjet_head.h"

#include "link/conventions.h"
#include "link/numeric.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_VERRE.h"

namespace plc::wj {

bool tecnologia_wj() { return TecnologiaAttiva == 4; }
bool inibizione() { return MessaggioConsensoProcesso || AllarmeConsensoProcesso; }

// An analog set-point: the value truncated and kept within 0 and the full
// scale (itself at most the 16-bit range); a value that is not a number
// keeps the last output.
void uscita_analogica(Word uscita, double valore, double fondo_scala) {
  if (!is_finite(valore)) return;
  double massimo = fondo_scala > 32767.0 ? 32767.0 : fondo_scala;
  if (!(massimo > 0.0)) massimo = 0.0;
  if (valore > massimo) valore = massimo;
  if (valore < 0.0) valore = 0.0;
  set(uscita, to_i16(valore));
}

// A divisor that gives a finite, signed quotient.
bool divisore_valido(double d) { return d != 0.0 && is_finite(d); }

namespace {

// The fields of one head that both processes share.
struct Testa {
  Bit selettore, fronte_selettore, mem_selettore, attiva;
  Bit secondo_mezzo, secondo_mezzo_aus;
  Bit ingresso_allarme, allarme;
  Timer ritardo_allarme;
  Double ritardo;
  Bit ingresso_a, ingresso_b, allarme_a, allarme_b;
  Bit alimentazione, allarme_alimentazione;
  uint8_t parametro;
};

inline constexpr Testa kTesta1{
    SelettoreTestaWj1, FronteSelettoreWj1, MemSelettoreWj1, TestaWj1Attiva,
    SecondoMezzoTesta1, SecondoMezzoAusTesta1,
    IngressoAllarmeTesta1Wj, AllarmeTesta1Wj,
    TimerAllarmeTesta1, RitardoAllarmeTesta1Wj,
    IngressoSecondoMezzoA1, IngressoSecondoMezzoB1, AllarmeSecondoMezzoA1, AllarmeSecondoMezzoB1,
    AlimentazioneSecondoMezzo1, AllarmeAlimentazioneSecondoMezzo1,
    1,
};

inline constexpr Testa kTesta2{
    SelettoreTestaWj2, FronteSelettoreWj2, MemSelettoreWj2, TestaWj2Attiva,
    SecondoMezzoTesta2, SecondoMezzoAusTesta2,
    IngressoAllarmeTesta2Wj, AllarmeTesta2Wj,
    TimerAllarmeTesta2, RitardoAllarmeTesta2Wj,
    IngressoSecondoMezzoA2, IngressoSecondoMezzoB2, AllarmeSecondoMezzoA2, AllarmeSecondoMezzoB2,
    AlimentazioneSecondoMezzo2, AllarmeAlimentazioneSecondoMezzo2,
    2,
};

inline constexpr const Testa* kTeste[] = {&kTesta1, &kTesta2};

// A head switches on by M22 with its number or by its selector turning on,
// off by M23 with its number, and is held off while its selector is off.
void selezione(const Testa& t, bool presente) {
  set(t.fronte_selettore, edge(t.selettore, t.mem_selettore));
  if (presente && ((funzione(22) && ParametroFunzione == t.parametro) || t.fronte_selettore)) set(t.attiva, true);
  if ((funzione(23) && ParametroFunzione == t.parametro) || !t.selettore) set(t.attiva, false);
}

void conta(Bit attivo, Double contatore) {
  if (attivo) set(contatore, contatore + 1.0);
}

// The start key teaches the preset while the counter counts.
void insegna(Bit attivo, Double preset, Double contatore) {
  if (attivo && TastoStart) set(preset, contatore);
}

bool raggiunto(Bit attivo, Double preset, Double contatore) { return attivo && preset - contatore <= 0.0; }

void secondo_mezzo(const Testa& t) {
  set(t.secondo_mezzo, !inibizione() && t.attiva && SecondoMezzoOn && PompaOn);
  set(t.secondo_mezzo_aus, t.secondo_mezzo);
}

// The alarm input of a head missing while the head works with the second
// medium in automatic mode. A negative delay disables the alarm: the run bit
// is cleared then too, so a timer done before the delay turned negative
// cannot latch the alarm again after every reset.
void ritardo_allarme(const Testa& t, bool stato_pompa) {
  run(t.ritardo_allarme, t.ritardo >= 0.0 && !t.ingresso_allarme && SecondoMezzoOn && t.attiva && stato_pompa &&
                             ModoAutomatico != 0);
}

}  // namespace

void selezione_teste() {
  selezione(kTesta1, TipoWaterJet != 0.0);
  selezione(kTesta2, PresenzaTestaWj2 != 0.0);
}

void avanzamento() {
  if (!FunzioneM1400 && !FunzioneM1401) set(AvanzamentoWj, AvanzamentoAttuale);
}

void attesa_m36() {
  if (funzione(36) && tecnologia_wj()) set(AttesaM36, true);
  set(AttesaM36, AttesaM36 && !cnc_reset() && !funzione_estesa(2036));
}

void contatori_eventi() {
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
  set(bit_of(IngressiCnc, 5), ingresso5);
}

void taglio() {
  set(TaglioWaterJet, tecnologia_wj() && TaglioOn && !CncFermo);
  set(InizioTaglioWj, edge(TaglioWaterJet, MemTaglioWj));
  set(FineTaglioWj, edge(!TaglioWaterJet, MemNoTaglioWj));
}

void secondo_mezzo_teste() {
  secondo_mezzo(kTesta1);
  secondo_mezzo(kTesta2);
}

// Raised to its minimum. A maximum of 0 or not a number keeps the last
// output.
void uscita_pressione() {
  if (PressionePompaWj < PressioneMinimaWj) set(PressionePompaWj, PressioneMinimaWj);
  if (AltaPressionePompa1 && divisore_valido(PressioneMassimaWj)) {
    uscita_analogica(UscitaPressioneWj, FondoScalaUscitaPressioneWj / PressioneMassimaWj * PressionePompaWj,
                     FondoScalaUscitaPressioneWj);
  }
}

void attesa_fine_taglio() { set(AttesaFineTaglio, running(RitardoFineTaglio)); }

void supervisione_secondo_mezzo() {
  set(MancaServizioWj, MacchinaAccesa && !IngressoServizioWj);
  const bool mezzo_in_uso = SecondoMezzoAusTesta1 || SecondoMezzoAusTesta2;
  for (const Testa* t : kTeste) {
    latch_alarm_past_reset(t->allarme_alimentazione, !t->alimentazione && mezzo_in_uso);
  }
  set(MancaSecondoMezzoB1, MacchinaAccesa && !IngressoSecondoMezzoB1);
  set(MancaSecondoMezzoB2, MacchinaAccesa && !IngressoSecondoMezzoB2);
  set(MancaSecondoMezzoA1, MacchinaAccesa && !IngressoSecondoMezzoA1);
  set(MancaSecondoMezzoA2, MacchinaAccesa && !IngressoSecondoMezzoA2);
  run(TimerAllarmeSecondoMezzo, MancaSecondoMezzoB1 || MancaSecondoMezzoB2 || MancaSecondoMezzoA1 ||
                                    MancaSecondoMezzoA2);
}

// Head 1 on the blinking lamp of pump 1, head 2 on the status input of
// pump 2.
void ritardi_allarmi_teste() {
  ritardo_allarme(kTesta1, LampeggioPompa1);
  ritardo_allarme(kTesta2, StatoPompa2);
}

void allarmi_teste() {
  const bool t39 = done(TimerAllarmeSecondoMezzo);
  for (const Testa* t : kTeste) {
    latch_alarm(t->allarme, done(t->ritardo_allarme));
    latch_alarm(t->allarme_b, t39 && t->secondo_mezzo && !t->ingresso_b);
    latch_alarm(t->allarme_a, t39 && t->secondo_mezzo && !t->ingresso_a);
  }
}

void fine_percorso() {
  if (tecnologia_wj() && entro_fine_percorso(DistanzaRallentamentoWj)) set(FinePercorsoWaterJet, true);
  set(FinePercorsoWaterJet, tecnologia_wj() && FinePercorsoWaterJet && TaglioOn);
}

}  // namespace plc::wj
