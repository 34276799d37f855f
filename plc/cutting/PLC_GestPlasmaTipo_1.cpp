// Plasma process type 1: torches whose height an external height controller
// keeps, with power sources driven by start outputs. Per torch: the start
// command from the cut-on latch, the ignition sequence with its retries, the
// pierce, the height control after a delay, the stop near the end of the
// path, the arc supervision, the manual torch, the ignition test of
// function 53 and the auxiliary function with its two outputs (function 68
// for torch 1, 69 for torch 2).
#include "link/conventions.h"
#include "link/tasks.h"
#include "cutting/plasma_torch.h"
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
static_assert(static_cast<uint8_t>(Riposo) == plasma::kRiposo &&
              static_cast<uint8_t>(AvvioGeneratore) == plasma::kAvvio);

// One torch: its fields, timers and machine variables, and the other
// torch's fields that its rungs touch.
struct Torcia {
  plasma::Torcia t;  // the fields that process type 2 drives with the same rungs
  Value<PassoTipo1> passo, passo_altra;
  // Inputs.
  Bit arco_trasferito, arco_trasferito_altra, generatore_pronto, fine_ausiliaria, consenso_ausiliario_a, ingresso_a,
      ingresso_b;
  // Commands of the operator screen.
  Bit comando_a, comando_b, richiesta_ausiliaria;
  // The power-source start and the height control.
  Bit start_generatore, abilita_hcs, uscita_inibizione_hcs;
  // The auxiliary function and its outputs.
  uint8_t funzione;
  Bit fronte_m, mem_m, funzione_ausiliaria, uscita_a, msg_a, uscita_b, msg_b, manca_consenso_a, manca_generatore;
  // What a missing power source of this torch stops of the other.
  Bit start_generatore_altra, torcia_on_altra;
  Timer ritardo_hcs, ausiliaria;
  Double abilita_hcs_plasma, tempo_ausiliaria;
  // Torch 1 raises the ignition failure of both torches and gives the feed
  // monitor its tolerance with both torches too; torch 2 also starts its
  // auxiliary function on function 68 with both torches.
  bool primo;
};

inline constexpr Torcia kTorcia1{
    .t = plasma::kTorcia1,
    .passo = Passo1,
    .passo_altra = Passo2,
    .arco_trasferito = ArcoTrasferito1,
    .arco_trasferito_altra = ArcoTrasferito2,
    .generatore_pronto = GeneratorePronto1,
    .fine_ausiliaria = FineAusiliaria1,
    .consenso_ausiliario_a = ConsensoAusiliarioA1,
    .ingresso_a = IngressoAusiliarioA1,
    .ingresso_b = IngressoAusiliarioB1,
    .comando_a = ComandoAusiliarioA1,
    .comando_b = ComandoAusiliarioB1,
    .richiesta_ausiliaria = RichiestaAusiliaria1,
    .start_generatore = StartGeneratore1,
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
    .ritardo_hcs = TimerRitardoHcs1,
    .ausiliaria = TimerFunzioneAusiliaria1,
    .abilita_hcs_plasma = AbilitaHcsPlasma1,
    .tempo_ausiliaria = TempoFunzioneAusiliaria1,
    .primo = true,
};

inline constexpr Torcia kTorcia2{
    .t = plasma::kTorcia2,
    .passo = Passo2,
    .passo_altra = Passo1,
    .arco_trasferito = ArcoTrasferito2,
    .arco_trasferito_altra = ArcoTrasferito1,
    .generatore_pronto = GeneratorePronto2,
    .fine_ausiliaria = FineAusiliaria2,
    .consenso_ausiliario_a = ConsensoAusiliarioA2,
    .ingresso_a = IngressoAusiliarioA2,
    .ingresso_b = IngressoAusiliarioB2,
    .comando_a = ComandoAusiliarioA2,
    .comando_b = ComandoAusiliarioB2,
    .richiesta_ausiliaria = RichiestaAusiliaria2,
    .start_generatore = StartGeneratore2,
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
    .ritardo_hcs = TimerRitardoHcs2,
    .ausiliaria = TimerFunzioneAusiliaria2,
    .abilita_hcs_plasma = AbilitaHcsPlasma2,
    .tempo_ausiliaria = TempoFunzioneAusiliaria2,
    .primo = false,
};

// The step machine of a torch: one transition per scan, on the step that
// the rungs before it left.
void sequenza(const Torcia& c, int16_t tecnologia) {
  const plasma::Torcia& t = c.t;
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
                              : tecnologia == t.tecnologia ? bool{c.arco_trasferito}
                                                           : false;
      if (trasferito) {
        set(t.attesa_torcia_on, false);
        if (!t.test_accensione) {
          set(t.torcia_on, true);
          set(c.passo, Accensione);
        } else {
          set(t.test_accensione, false);
          set(c.passo, Riposo);
        }
      }
      // A power source lost: this torch aborts, and the other one unless
      // it is idle or cutting.
      if (!c.generatore_pronto) {
        set(c.start_generatore, false);
        set(t.torcia_on, false);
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
      if (t.arco_ok && !t.attesa_sfondamento) {
        set(t.m50_pendente, false);
        set(c.passo, Riposo);
      }
      // The longest ignition time, after the arc test: a retry while the
      // shared counter is below the retries allowed, else the failure. With
      // both torches the timer runs for either torch that burns outside its
      // pierce, so a torch whose own pierce runs is not the one it timed:
      // its late arc is kept, and the other torch retries alone.
      if (done(TimerMaxAccensione) && !(tecnologia == kDueTorce && running(t.timer_sfondamento))) {
        set(t.torcia_on, false);
        set(c.passo, plasma::tentativo_ammesso() ? Ritentativo : Fallita);
      }
      break;
    case Ritentativo:
      if (done(TimerRitentativoAccensione)) set(c.passo, AvvioGeneratore);
      break;
    case Fallita:
      break;  // until the abort rung
    case Aborto:
      set(t.attesa_torcia_on, false);
      set(c.passo, Riposo);
      break;
    default:
      break;  // a step no row names waits for the abort rung
  }
}

// Rungs 5 to 29 of one torch.
void torcia(const Torcia& c, int16_t tecnologia) {
  const plasma::Torcia& t = c.t;

  // 5-9. The torch in the job, its start command, established cut, start
  // edge and the wait for the torch.
  plasma::comando(t, tecnologia);

  // 10. Function 50 waits for the torch to come on.
  plasma::attesa_torcia_on(t);
  if (cnc_reset()) set(t.m50_pendente, false);

  // 11. Ignition test of function 53.
  plasma::test_accensione(t);

  // 12. Abort.
  if (c.passo != Riposo && plasma::aborto()) set(c.passo, Aborto);

  // 13. Start, after the abort.
  plasma::avvio(t);

  // 14. The step machine.
  sequenza(c, tecnologia);

  // 15. Stop request near the end of the path, or on the host's event.
  plasma::richiesta_spegnimento(t);

  // 16-17. Manual torch, in manual mode.
  plasma::pulsante_manuale(t);
  plasma::tieni_torcia_manuale(t);

  // 18-19. The torch and the power-source start hold; only the step machine
  // sets them.
  plasma::tieni_torcia(t);
  set(c.start_generatore, c.start_generatore && t.torch_enabled && TaglioOn && !CncInHold && c.generatore_pronto);

  // 20-21. Arc-OK bypass window and pierce.
  plasma::sfondamento(t);

  // 22. Ignition failed, on either torch.
  if (c.primo) set(AccensioneFallita, MacchinaAccesa && (Passo1 == Fallita || Passo2 == Fallita));

  // 23. Height control held near the end of the path.
  plasma::blocco_hcs(t);

  // 24. Height control after its delay.
  run(c.ritardo_hcs, t.torcia_on && !t.attesa_sfondamento && c.passo == Riposo);
  set(c.abilita_hcs, done(c.ritardo_hcs) && !t.blocco_hcs && !InibisciControlloAltezza && c.abilita_hcs_plasma > 0.0);
  set(c.uscita_inibizione_hcs, UscitaVelocitaSottoSoglia || !c.abilita_hcs);

  // 25. Tolerance of the feed monitor.
  plasma::tolleranza_velocita(t, tecnologia);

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

  // 2. Retry counter, shared by the torches.
  plasma::contatore_tentativi();

  // 3. A torch in the job without its permission (values of the last scan).
  plasma::torcia_senza_consenso();

  // 4. Arc lost during an established cut (values of the last scan).
  plasma::perdita_arco();

  // 5-29. Torch 1, then torch 2, which sees what torch 1 wrote.
  torcia(kTorcia1, tecnologia);
  torcia(kTorcia2, tecnologia);

  // 30. A step of torch 1 above 100, for the operator, until a reset.
  if (PassoPlasma1 > 100) set(PassoAbortoPlasma1, PassoPlasma1);
  if (cnc_reset()) set(PassoAbortoPlasma1, 0.0);
}

}  // namespace plc
