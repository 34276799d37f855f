// The rungs that the plasma processes of types 1 and 2 share.
#include "cutting/plasma_torch.h"

#include "cutting/percorso.h"

namespace plc::plasma {

bool della_tecnologia(const Torcia& c, int16_t tecnologia) {
  return tecnologia == c.tecnologia || tecnologia == kDueTorce;
}

// The retry counter (8 bits, wrapping) counts the host's event at the end of
// each retry wait; it starts again with each cut, and whenever the CNC
// stands, except under a manual torch: in manual mode the CNC always stands,
// and a manual torch that gets no arc must fail after its retries as an
// automatic one does, not fire again for ever.
void contatore_tentativi() {
  if (EventoTimer41) set(ContatoreTentativiAccensione, static_cast<uint8_t>(ContatoreTentativiAccensione + 1));
  if (!TaglioOn || (CncFermo && !TorciaManuale1 && !TorciaManuale2)) set(ContatoreTentativiAccensione, 0);
}

// The retries allowed: a value that is not a number allows none, so the
// first ignition that times out fails instead of leaving the torch burning
// without arc.
bool tentativo_ammesso() {
  const double n = NumeroTentativiAccensione;
  return static_cast<double>(ContatoreTentativiAccensione) < (n == n ? n : 0.0);
}

void torcia_senza_consenso() {
  set(TorciaSenzaConsenso, (TorchEnabled1 && !ConsensoTorcia1) || (TorchEnabled2 && !ConsensoTorcia2));
}

void perdita_arco() {
  run(TimerPerditaArco, (TaglioInCorso1 && !ArcoOk1 && PassoPlasma1 == kRiposo) ||
                            (TaglioInCorso2 && !ArcoOk2 && PassoPlasma2 == kRiposo));
  latch_alarm_past_reset(AllarmePerditaArco, done(TimerPerditaArco));
}

void comando(const Torcia& c, int16_t tecnologia) {
  set(c.torch_enabled, della_tecnologia(c, tecnologia) && c.processo_selezionato);
  set(c.comando, c.torch_enabled && TaglioOn && !c.richiesta_spegnimento && (!CncFermo || c.torcia_manuale));
  set(c.taglio_in_corso, c.comando && ((c.arco_ok && c.passo == kRiposo && c.torcia_on) || c.taglio_in_corso));
  set(c.avvio, edge(c.comando, c.mem_comando));
  set(c.attesa_arco, c.torch_enabled && ((c.comando && !c.torcia_on && !running(TimerRitentativoAccensione) &&
                                          !AccensioneFallita) ||
                                         (c.test_accensione && !CncFermo)));
}

void attesa_torcia_on(const Torcia& c) {
  if (funzione_in_ciclo(50) && c.torch_enabled) {
    set(c.attesa_torcia_on, true);
    if (OpzioneM50Pendente == 1.0) set(c.m50_pendente, true);
  }
  set(c.attesa_torcia_on, c.attesa_torcia_on && MacchinaAccesa && !cnc_reset() && !CncFermo && !c.torcia_on);
}

void test_accensione(const Torcia& c) {
  if (funzione_in_ciclo(53) && c.torch_enabled) set(c.test_accensione, true);
  set(c.test_accensione, c.test_accensione && MacchinaAccesa && !cnc_reset());
}

bool aborto() {
  return cnc_reset() || !MacchinaAccesa || EventoTimer15 || CncInHold || (CncFermo && ModoManuale == 0);
}

// A start edge starts again from any step; the ignition test starts only
// from idle, with the CNC executing.
void avvio(const Torcia& c) {
  if (c.avvio || (c.test_accensione && !CncFermo && c.passo == kRiposo && c.torch_enabled)) set(c.passo, kAvvio);
}

void richiesta_spegnimento(const Torcia& c) {
  if ((entro_fine_percorso(c.distanza_spegnimento) && !DisabilitaSpegnimentoDistanza) || RichiestaSpegnimentoTorce)
    set(c.richiesta_spegnimento, true);
  set(c.richiesta_spegnimento, c.richiesta_spegnimento && TaglioOn);
}

// In manual mode, at step 0, each press toggles the manual torch, and the
// cut-on latch with it.
bool pulsante_manuale(const Torcia& c) {
  set(c.fronte_manuale, edge(c.pulsante_manuale, c.mem_manuale));
  if (MacchinaAccesa && ModoManuale != 0 && c.fronte_manuale && c.passo == kRiposo) {
    set(c.torcia_manuale, !c.torcia_manuale);
    set(TaglioOn, c.torcia_manuale);
    return !c.torcia_manuale;
  }
  return false;
}

void tieni_torcia_manuale(const Torcia& c) {
  set(c.torcia_manuale, c.torcia_manuale && c.torch_enabled && MacchinaAccesa && ModoManuale != 0 && !cnc_reset() &&
                            !CncInHold);
}

void tieni_torcia(const Torcia& c) {
  set(c.torcia_on, c.torcia_on && c.torch_enabled && TaglioOn && !c.richiesta_spegnimento &&
                       (!CncFermo || c.torcia_manuale));
}

void sfondamento(const Torcia& c) {
  if (c.tempo_bypass <= 0.0) {
    set(c.bypass_arco_ok, false);
  } else {
    run(c.timer_bypass, c.torcia_on && !c.arco_ok);
    set(c.bypass_arco_ok, running(c.timer_bypass) && !done(c.timer_bypass));
  }
  run(c.timer_sfondamento, c.torcia_on && (c.arco_ok || c.bypass_arco_ok));
  set(c.attesa_sfondamento, c.torcia_on && !done(c.timer_sfondamento) && !c.taglio_in_corso);
}

void blocco_hcs(const Torcia& c) {
  if (entro_fine_percorso(c.distanza_blocco)) set(c.blocco_hcs, true);
  set(c.blocco_hcs, c.blocco_hcs && TaglioOn);
}

void tolleranza_velocita(const Torcia& c, int16_t tecnologia) {
  if (tecnologia == c.tecnologia || (c.tecnologia == 1 && tecnologia == kDueTorce))
    set(TolleranzaVelocita, c.perc_soglia_velocita);
}

}  // namespace plc::plasma
