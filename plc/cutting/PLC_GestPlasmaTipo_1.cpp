// Plasma process type 1: torches whose height an external height controller
// keeps, with power sources driven by start outputs. Per torch: the start
// command from the cut-on latch, the ignition sequence with its retries, the
// pierce, the height control after a delay, the stop near the end of the
// path, the arc supervision, the manual torch, the ignition test of
// function 53 and the auxiliary function with its two outputs (function 68
// for torch 1, 69 for torch 2).
#include "link/conventions.h"
#include "link/tasks.h"
#include "cutting/percorso.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_GestPlasmaTipo_1.fields"

namespace {

// The steps of a torch's sequence.
enum class PassoTipo1 : uint8_t {
  Riposo = 0,            // idle, or cutting with the torch on
  AvvioGeneratore = 10,  // the power source is started
  Trasferimento = 20,    // waits for the arc to transfer
  Accensione = 30,       // torch on: waits for arc OK and the pierce
  Ritentativo = 40,      // torch off: waits before the next ignition
  Fallita = 50,          // ignition failed: waits for an abort
  Aborto = 250,          // aborted: back to idle
};
using enum PassoTipo1;

// The step bytes of the two torches, read as the steps of this process type
// (process type 2 keeps steps of its own in the same bytes).
inline constexpr Value<PassoTipo1> Passo1 = make_step_of<PassoTipo1>(PassoPlasma1);
inline constexpr Value<PassoTipo1> Passo2 = make_step_of<PassoTipo1>(PassoPlasma2);

// One torch: its fields, timers and machine variables, and the other
// torch's fields that its rungs touch.
struct Torcia {
  int16_t tecnologia;  // the technology of this torch alone (6 is both torches)
  Value<PassoTipo1> passo, passo_altra;
  // Inputs.
  Bit processo_selezionato, arco_ok, consenso, arco_trasferito, arco_trasferito_altra, generatore_pronto,
      fine_ausiliaria, consenso_ausiliario_a, ingresso_a, ingresso_b, pulsante_manuale;
  // Commands of the operator screen.
  Bit comando_a, comando_b, richiesta_ausiliaria;
  // The sequence and its outputs.
  Bit torch_enabled, comando, avvio, mem_comando, taglio_in_corso, attesa_arco, attesa_torcia_on, m50_pendente,
      test_accensione, richiesta_spegnimento, fronte_manuale, mem_manuale, torcia_manuale, torcia_on,
      start_generatore, bypass_arco_ok, attesa_sfondamento, blocco_hcs, abilita_hcs, uscita_inibizione_hcs;
  // The auxiliary function and its outputs.
  uint8_t funzione;
  Bit fronte_m, mem_m, funzione_ausiliaria, uscita_a, msg_a, uscita_b, msg_b, manca_consenso_a, manca_generatore;
  // What a missing power source of this torch stops of the other.
  Bit start_generatore_altra, torcia_on_altra;
  Timer sfondamento, bypass, ritardo_hcs, ausiliaria;
  Double tempo_bypass, distanza_spegnimento, distanza_blocco, abilita_hcs_plasma, perc_soglia_velocita,
      tempo_ausiliaria;
  // Torch 1 raises the ignition failure of both torches and gives the feed
  // monitor its tolerance with both torches too; torch 2 also starts its
  // auxiliary function on function 68 with both torches.
  bool primo;
};

inline constexpr Torcia kTorcia1{
    .tecnologia = 1,
    .passo = Passo1,
    .passo_altra = Passo2,
    .processo_selezionato = Processo1Selezionato,
    .arco_ok = ArcoOk1,
    .consenso = ConsensoTorcia1,
    .arco_trasferito = ArcoTrasferito1,
    .arco_trasferito_altra = ArcoTrasferito2,
    .generatore_pronto = GeneratorePronto1,
    .fine_ausiliaria = FineAusiliaria1,
    .consenso_ausiliario_a = ConsensoAusiliarioA1,
    .ingresso_a = IngressoAusiliarioA1,
    .ingresso_b = IngressoAusiliarioB1,
    .pulsante_manuale = PulsanteTorciaManuale1,
    .comando_a = ComandoAusiliarioA1,
    .comando_b = ComandoAusiliarioB1,
    .richiesta_ausiliaria = RichiestaAusiliaria1,
    .torch_enabled = TorchEnabled1,
    .comando = ComandoTorcia1,
    .avvio = AvvioTorcia1,
    .mem_comando = MemComandoTorcia1,
    .taglio_in_corso = TaglioInCorso1,
    .attesa_arco = AttesaArco1,
    .attesa_torcia_on = AttesaTorciaOn1,
    .m50_pendente = M50Pendente1,
    .test_accensione = TestAccensione1,
    .richiesta_spegnimento = RichiestaSpegnimento1,
    .fronte_manuale = FronteTorciaManuale1,
    .mem_manuale = MemTorciaManuale1,
    .torcia_manuale = TorciaManuale1,
    .torcia_on = TorciaOn1,
    .start_generatore = StartGeneratore1,
    .bypass_arco_ok = BypassArcoOk1,
    .attesa_sfondamento = AttesaSfondamento1,
    .blocco_hcs = BloccoHcsDistanza1,
    .abilita_hcs = AbilitaHcs1,
    .uscita_inibizione_hcs = UscitaInibizioneHcs1,
    .funzione = 68,
    .fronte_m = FronteM68,
    .mem_m = MemM68,
    .funzione_ausiliaria = FunzioneAusiliaria1,
    .uscita_a = UscitaAusiliariaA1,
    .msg_a = MsgUscitaAusiliariaA1,
    .uscita_b = UscitaAusiliariaB1,
    .msg_b = MsgUscitaAusiliariaB1,
    .manca_consenso_a = MancaConsensoAusiliarioA1,
    .manca_generatore = MancaGeneratorePronto1,
    .start_generatore_altra = StartGeneratore2,
    .torcia_on_altra = TorciaOn2,
    .sfondamento = TimerSfondamento1,
    .bypass = TimerBypassArcoOk1,
    .ritardo_hcs = TimerRitardoHcs1,
    .ausiliaria = TimerFunzioneAusiliaria1,
    .tempo_bypass = TempoBypassArcoOkPlasma1,
    .distanza_spegnimento = DistanzaSpegnimentoPlasma1,
    .distanza_blocco = DistanzaBloccoHcsPlasma1,
    .abilita_hcs_plasma = AbilitaHcsPlasma1,
    .perc_soglia_velocita = PercSogliaVelocitaPlasma1,
    .tempo_ausiliaria = TempoFunzioneAusiliaria1,
    .primo = true,
};

inline constexpr Torcia kTorcia2{
    .tecnologia = 2,
    .passo = Passo2,
    .passo_altra = Passo1,
    .processo_selezionato = Processo2Selezionato,
    .arco_ok = ArcoOk2,
    .consenso = ConsensoTorcia2,
    .arco_trasferito = ArcoTrasferito2,
    .arco_trasferito_altra = ArcoTrasferito1,
    .generatore_pronto = GeneratorePronto2,
    .fine_ausiliaria = FineAusiliaria2,
    .consenso_ausiliario_a = ConsensoAusiliarioA2,
    .ingresso_a = IngressoAusiliarioA2,
    .ingresso_b = IngressoAusiliarioB2,
    .pulsante_manuale = PulsanteTorciaManuale2,
    .comando_a = ComandoAusiliarioA2,
    .comando_b = ComandoAusiliarioB2,
    .richiesta_ausiliaria = RichiestaAusiliaria2,
    .torch_enabled = TorchEnabled2,
    .comando = ComandoTorcia2,
    .avvio = AvvioTorcia2,
    .mem_comando = MemComandoTorcia2,
    .taglio_in_corso = TaglioInCorso2,
    .attesa_arco = AttesaArco2,
    .attesa_torcia_on = AttesaTorciaOn2,
    .m50_pendente = M50Pendente2,
    .test_accensione = TestAccensione2,
    .richiesta_spegnimento = RichiestaSpegnimento2,
    .fronte_manuale = FronteTorciaManuale2,
    .mem_manuale = MemTorciaManuale2,
    .torcia_manuale = TorciaManuale2,
    .torcia_on = TorciaOn2,
    .start_generatore = StartGeneratore2,
    .bypass_arco_ok = BypassArcoOk2,
    .attesa_sfondamento = AttesaSfondamento2,
    .blocco_hcs = BloccoHcsDistanza2,
    .abilita_hcs = AbilitaHcs2,
    .uscita_inibizione_hcs = UscitaInibizioneHcs2,
    .funzione = 69,
    .fronte_m = FronteM69,
    .mem_m = MemM69,
    .funzione_ausiliaria = FunzioneAusiliaria2,
    .uscita_a = UscitaAusiliariaA2,
    .msg_a = MsgUscitaAusiliariaA2,
    .uscita_b = UscitaAusiliariaB2,
    .msg_b = MsgUscitaAusiliariaB2,
    .manca_consenso_a = MancaConsensoAusiliarioA2,
    .manca_generatore = MancaGeneratorePronto2,
    .start_generatore_altra = StartGeneratore1,
    .torcia_on_altra = TorciaOn1,
    .sfondamento = TimerSfondamento2,
    .bypass = TimerBypassArcoOk2,
    .ritardo_hcs = TimerRitardoHcs2,
    .ausiliaria = TimerFunzioneAusiliaria2,
    .tempo_bypass = TempoBypassArcoOkPlasma2,
    .distanza_spegnimento = DistanzaSpegnimentoPlasma2,
    .distanza_blocco = DistanzaBloccoHcsPlasma2,
    .abilita_hcs_plasma = AbilitaHcsPlasma2,
    .perc_soglia_velocita = PercSogliaVelocitaPlasma2,
    .tempo_ausiliaria = TempoFunzioneAusiliaria2,
    .primo = false,
};

// The retries allowed: a value that is not a number allows none, so the
// first ignition that times out fails instead of leaving the torch burning
// without arc.
double tentativi_ammessi() {
  const double n = NumeroTentativiAccensione;
  return n == n ? n : 0.0;
}

// The step machine of a torch: one transition per scan, on the step that
// the rungs before it left.
void sequenza(const Torcia& c, int16_t tecnologia) {
  switch (c.passo) {
    case Riposo:
      break;
    case AvvioGeneratore:
      if (CutDbRequestPendingLamp) break;
      if (c.generatore_pronto) {
        set(c.start_generatore, true);
        set(c.passo, Trasferimento);
      } else {
        set(c.start_generatore, false);
        set(c.passo, Aborto);
      }
      break;
    case Trasferimento: {
      const bool trasferito = tecnologia == kDueTorce ? c.arco_trasferito && c.arco_trasferito_altra
                              : tecnologia == c.tecnologia ? bool{c.arco_trasferito}
                                                           : false;
      if (trasferito) {
        set(c.attesa_torcia_on, false);
        if (!c.test_accensione) {
          set(c.torcia_on, true);
          set(c.passo, Accensione);
        } else {
          set(c.test_accensione, false);
          set(c.passo, Riposo);
        }
      }
      // A power source lost: this torch aborts, and the other one unless
      // it is idle or cutting.
      if (!c.generatore_pronto) {
        set(c.start_generatore, false);
        set(c.torcia_on, false);
        set(c.passo, Aborto);
        if (c.passo_altra != Riposo) {
          set(c.start_generatore_altra, false);
          set(c.torcia_on_altra, false);
          set(c.passo_altra, Aborto);
        }
      }
      break;
    }
    case Accensione:
      if (c.arco_ok && !c.attesa_sfondamento) {
        set(c.m50_pendente, false);
        set(c.passo, Riposo);
      }
      // The longest ignition time, after the arc test: a retry while the
      // shared counter is below the retries allowed, else the failure.
      if (done(TimerMaxAccensione)) {
        set(c.torcia_on, false);
        set(c.passo, static_cast<double>(ContatoreTentativiAccensione) < tentativi_ammessi() ? Ritentativo : Fallita);
      }
      break;
    case Ritentativo:
      if (done(TimerRitentativoAccensione)) set(c.passo, AvvioGeneratore);
      break;
    case Fallita:
      break;  // until the abort rung
    case Aborto:
      set(c.attesa_torcia_on, false);
      set(c.passo, Riposo);
      break;
    default:
      break;  // a step no row names waits for the abort rung
  }
}

// Rungs 5 to 29 of one torch.
void torcia(const Torcia& c, int16_t tecnologia) {
  // 5. The torch takes part in the job.
  set(c.torch_enabled, (tecnologia == c.tecnologia || tecnologia == kDueTorce) && c.processo_selezionato);

  // 6-8. Start command, established cut, start edge.
  set(c.comando, c.torch_enabled && TaglioOn && !c.richiesta_spegnimento && (!CncFermo || c.torcia_manuale));
  set(c.taglio_in_corso, c.comando && ((c.arco_ok && c.passo == Riposo && c.torcia_on) || c.taglio_in_corso));
  set(c.avvio, edge(c.comando, c.mem_comando));

  // 9. Waiting for the torch.
  set(c.attesa_arco, c.torch_enabled && ((c.comando && !c.torcia_on && !running(TimerRitentativoAccensione) &&
                                          !AccensioneFallita) ||
                                         (c.test_accensione && !CncFermo)));

  // 10. Function 50 waits for the torch to come on.
  if (funzione_in_ciclo(50) && c.torch_enabled) {
    set(c.attesa_torcia_on, true);
    if (OpzioneM50Pendente == 1.0) set(c.m50_pendente, true);
  }
  set(c.attesa_torcia_on, c.attesa_torcia_on && MacchinaAccesa && !cnc_reset() && !CncFermo && !c.torcia_on);
  if (cnc_reset()) set(c.m50_pendente, false);

  // 11. Ignition test of function 53.
  if (funzione_in_ciclo(53) && c.torch_enabled) set(c.test_accensione, true);
  set(c.test_accensione, c.test_accensione && MacchinaAccesa && !cnc_reset());

  // 12. Abort.
  if (c.passo != Riposo &&
      (cnc_reset() || !MacchinaAccesa || EventoTimer15 || CncInHold || (CncFermo && ModoManuale == 0)))
    set(c.passo, Aborto);

  // 13. Start, after the abort: a start edge starts again from any step; the
  // ignition test starts only from idle, with the CNC executing.
  if (c.avvio || (c.test_accensione && !CncFermo && c.passo == Riposo && c.torch_enabled))
    set(c.passo, AvvioGeneratore);

  // 14. The step machine.
  sequenza(c, tecnologia);

  // 15. Stop request near the end of the path, or on the host's event.
  if ((entro_fine_percorso(c.distanza_spegnimento) && !DisabilitaSpegnimentoDistanza) || RichiestaSpegnimentoTorce)
    set(c.richiesta_spegnimento, true);
  set(c.richiesta_spegnimento, c.richiesta_spegnimento && TaglioOn);

  // 16-17. Manual torch, in manual mode: each press toggles it, and the
  // cut-on latch with it.
  set(c.fronte_manuale, edge(c.pulsante_manuale, c.mem_manuale));
  if (MacchinaAccesa && ModoManuale != 0 && c.fronte_manuale && c.passo == Riposo) {
    set(c.torcia_manuale, !c.torcia_manuale);
    set(TaglioOn, c.torcia_manuale);
  }
  set(c.torcia_manuale, c.torcia_manuale && c.torch_enabled && MacchinaAccesa && ModoManuale != 0 && !cnc_reset() &&
                            !CncInHold);

  // 18-19. The torch and the power-source start hold; only the step machine
  // sets them.
  set(c.torcia_on, c.torcia_on && c.torch_enabled && TaglioOn && !c.richiesta_spegnimento &&
                       (!CncFermo || c.torcia_manuale));
  set(c.start_generatore, c.start_generatore && c.torch_enabled && TaglioOn && !CncInHold && c.generatore_pronto);

  // 20. Arc-OK bypass window.
  if (c.tempo_bypass <= 0.0) {
    set(c.bypass_arco_ok, false);
  } else {
    run(c.bypass, c.torcia_on && !c.arco_ok);
    set(c.bypass_arco_ok, running(c.bypass) && !done(c.bypass));
  }

  // 21. Pierce.
  run(c.sfondamento, c.torcia_on && (c.arco_ok || c.bypass_arco_ok));
  set(c.attesa_sfondamento, c.torcia_on && !done(c.sfondamento) && !c.taglio_in_corso);

  // 22. Ignition failed, on either torch.
  if (c.primo) set(AccensioneFallita, MacchinaAccesa && (Passo1 == Fallita || Passo2 == Fallita));

  // 23. Height control held near the end of the path.
  if (entro_fine_percorso(c.distanza_blocco)) set(c.blocco_hcs, true);
  set(c.blocco_hcs, c.blocco_hcs && TaglioOn);

  // 24. Height control after its delay.
  run(c.ritardo_hcs, c.torcia_on && !c.attesa_sfondamento && c.passo == Riposo);
  set(c.abilita_hcs, done(c.ritardo_hcs) && !c.blocco_hcs && !InibisciControlloAltezza && c.abilita_hcs_plasma > 0.0);
  set(c.uscita_inibizione_hcs, UscitaVelocitaSottoSoglia || !c.abilita_hcs);

  // 25. Tolerance of the feed monitor.
  if (tecnologia == c.tecnologia || (c.primo && tecnologia == kDueTorce))
    set(TolleranzaVelocita, c.perc_soglia_velocita);

  // 26. Edge of the auxiliary function.
  set(c.fronte_m, edge(funzione_in_ciclo(c.funzione), c.mem_m));

  // 27. Auxiliary function: until its end input, or for its time when it has
  // one; a command or request of an output, or the consent going, ends it.
  load(c.ausiliaria, c.tempo_ausiliaria);
  const bool avvio_ausiliaria =
      c.fronte_m || c.richiesta_ausiliaria || (!c.primo && tecnologia == kDueTorce && FronteM68);
  const bool tiene_ausiliaria = c.funzione_ausiliaria && !cnc_reset() && MacchinaAccesa && !c.comando_a &&
                                !c.comando_b && !c.ingresso_a && !c.ingresso_b && c.consenso_ausiliario_a;
  if (c.tempo_ausiliaria <= 0.0) {
    set(c.funzione_ausiliaria, avvio_ausiliaria || (tiene_ausiliaria && !c.fine_ausiliaria));
  } else {
    set(c.funzione_ausiliaria, avvio_ausiliaria || (tiene_ausiliaria && !done(c.ausiliaria)));
    run(c.ausiliaria, c.funzione_ausiliaria);
  }
  set(c.richiesta_ausiliaria, c.richiesta_ausiliaria && MacchinaAccesa && !cnc_reset() && !c.funzione_ausiliaria);

  // 28. Auxiliary outputs A and B, with their messages.
  set(c.uscita_a, c.funzione_ausiliaria || ((c.comando_a || c.ingresso_a) && !c.ingresso_b && !c.comando_b &&
                                            MacchinaAccesa && c.consenso_ausiliario_a && c.passo == Riposo));
  set(c.msg_a, c.uscita_a);
  set(c.uscita_b, (c.comando_b || c.ingresso_b) && !c.comando_a && !c.ingresso_a && MacchinaAccesa &&
                      c.generatore_pronto && c.passo == Riposo);
  set(c.msg_b, c.uscita_b);

  // 29. Missing inputs, whatever the machine's state.
  set(c.manca_consenso_a, !c.consenso_ausiliario_a);
  set(c.manca_generatore, !c.generatore_pronto);
}

}  // namespace

void PLC_GestPlasmaTipo_1() {
  const int16_t tecnologia = TecnologiaAttiva;

  // 1. Ignition timers, by technology: the wait before a retry while a torch
  // waits in step 40, the longest ignition while a torch burns outside its
  // pierce. With both torches each torch is timed, so that a torch that gets
  // no arc while the other cuts still retries or fails: timed by torch 1
  // alone, it would burn without arc and hold the CNC until a reset.
  if (tecnologia == 1) {
    run(TimerRitentativoAccensione, Passo1 == Ritentativo);
    run(TimerMaxAccensione, TorciaOn1 && !running(TimerSfondamento1));
  } else if (tecnologia == 2) {
    run(TimerRitentativoAccensione, Passo2 == Ritentativo);
    run(TimerMaxAccensione, TorciaOn2 && !running(TimerSfondamento2));
  } else if (tecnologia == kDueTorce) {
    run(TimerRitentativoAccensione, Passo1 == Ritentativo || Passo2 == Ritentativo);
    run(TimerMaxAccensione,
        (TorciaOn1 && !running(TimerSfondamento1)) || (TorciaOn2 && !running(TimerSfondamento2)));
  }

  // 2. Retry counter, shared by the torches (8 bits, wrapping).
  if (EventoTimer41) set(ContatoreTentativiAccensione, static_cast<uint8_t>(ContatoreTentativiAccensione + 1));
  if (!TaglioOn || CncFermo) set(ContatoreTentativiAccensione, 0);

  // 3. A torch in the job without its permission (values of the last scan).
  set(TorciaSenzaConsenso, (TorchEnabled1 && !ConsensoTorcia1) || (TorchEnabled2 && !ConsensoTorcia2));

  // 4. Arc lost during an established cut (values of the last scan).
  run(TimerPerditaArco, (TaglioInCorso1 && !ArcoOk1 && Passo1 == Riposo) ||
                            (TaglioInCorso2 && !ArcoOk2 && Passo2 == Riposo));
  latch_alarm_past_reset(AllarmePerditaArco, done(TimerPerditaArco));

  // 5-29. Torch 1, then torch 2, which sees what torch 1 wrote.
  torcia(kTorcia1, tecnologia);
  torcia(kTorcia2, tecnologia);

  // 30. A step of torch 1 above 100, for the operator, until a reset.
  if (PassoPlasma1 > 100) set(PassoAbortoPlasma1, PassoPlasma1);
  if (cnc_reset()) set(PassoAbortoPlasma1, 0.0);
}

}  // namespace plc
