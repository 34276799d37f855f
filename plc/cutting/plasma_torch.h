// The rungs that both plasma processes (types 1 and 2) run alike, over the
// fields of a torch that both drive: the retry counter and the retries
// allowed, the consent and the arc loss, the start command, function 50's
// wait for the torch, the ignition test, the start of a sequence, the stop
// request, the manual torch, the torch hold and the pierce. Each process task
// calls them in its own order, between its own rungs; then the hold of the
// height control near the end of the path and the feed monitor's tolerance.
#pragma once
#include "link/conventions.h"
#include "shared/N_VERRE.h"

namespace plc::plasma {

// The step bytes of the torches: idle at 0, and a sequence starts at 10 in
// both processes (each reads the bytes with the steps of its own).
inline constexpr uint8_t kRiposo = 0;
inline constexpr uint8_t kAvvio = 10;

// One torch: the fields that both processes drive with the same rungs.
struct Torcia {
  int16_t tecnologia;  // the technology of this torch alone (6 is both torches)
  Byte passo;
  // Inputs.
  Bit processo_selezionato, arco_ok, pulsante_manuale;
  // The sequence.
  Bit torch_enabled, comando, avvio, mem_comando, taglio_in_corso, attesa_arco, attesa_torcia_on, m50_pendente,
      test_accensione, richiesta_spegnimento, fronte_manuale, mem_manuale, torcia_manuale, torcia_on,
      bypass_arco_ok, attesa_sfondamento, blocco_hcs;
  Timer timer_sfondamento, timer_bypass;
  Double tempo_bypass, distanza_spegnimento, distanza_blocco, perc_soglia_velocita;
};

inline constexpr Torcia kTorcia1{
    .tecnologia = 1,
    .passo = PassoPlasma1,
    .processo_selezionato = Processo1Selezionato,
    .arco_ok = ArcoOk1,
    .pulsante_manuale = PulsanteTorciaManuale1,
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
    .bypass_arco_ok = BypassArcoOk1,
    .attesa_sfondamento = AttesaSfondamento1,
    .blocco_hcs = BloccoHcsDistanza1,
    .timer_sfondamento = TimerSfondamento1,
    .timer_bypass = TimerBypassArcoOk1,
    .tempo_bypass = TempoBypassArcoOkPlasma1,
    .distanza_spegnimento = DistanzaSpegnimentoPlasma1,
    .distanza_blocco = DistanzaBloccoHcsPlasma1,
    .perc_soglia_velocita = PercSogliaVelocitaPlasma1,
};

inline constexpr Torcia kTorcia2{
    .tecnologia = 2,
    .passo = PassoPlasma2,
    .processo_selezionato = Processo2Selezionato,
    .arco_ok = ArcoOk2,
    .pulsante_manuale = PulsanteTorciaManuale2,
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
    .bypass_arco_ok = BypassArcoOk2,
    .attesa_sfondamento = AttesaSfondamento2,
    .blocco_hcs = BloccoHcsDistanza2,
    .timer_sfondamento = TimerSfondamento2,
    .timer_bypass = TimerBypassArcoOk2,
    .tempo_bypass = TempoBypassArcoOkPlasma2,
    .distanza_spegnimento = DistanzaSpegnimentoPlasma2,
    .distanza_blocco = DistanzaBloccoHcsPlasma2,
    .perc_soglia_velocita = PercSogliaVelocitaPlasma2,
};

// Whether this torch's rungs serve the technology.
bool della_tecnologia(const Torcia& c, int16_t tecnologia);

// The retry counter and the retries allowed, shared by the torches.
void contatore_tentativi();
// A retry is allowed: the counter is below the retries allowed.
bool tentativo_ammesso();

// A torch in the job without its permission, and the arc lost during an
// established cut (values of the last scan).
void torcia_senza_consenso();
void perdita_arco();

// The torch in the job, its start command, the established cut, the start
// edge and the wait for the torch.
void comando(const Torcia& c, int16_t tecnologia);
// Function 50 waits for the torch to come on.
void attesa_torcia_on(const Torcia& c);
// The ignition test of function 53.
void test_accensione(const Torcia& c);
// What aborts a running sequence: a reset, the machine off, the end of the
// cut-off dwell, a hold or the CNC stopped in automatic.
bool aborto();
// The start of a sequence, after the abort: step 10.
void avvio(const Torcia& c);
// The stop request near the end of the path, or on the host's event.
void richiesta_spegnimento(const Torcia& c);
// The manual torch's push-button: true when this press turned it off.
bool pulsante_manuale(const Torcia& c);
// The manual torch lasts in manual mode.
void tieni_torcia_manuale(const Torcia& c);
// The torch hold: only the step machines set the torch on.
void tieni_torcia(const Torcia& c);
// The arc-OK bypass window and the pierce.
void sfondamento(const Torcia& c);
// The height control held near the end of the path.
void blocco_hcs(const Torcia& c);
// The feed monitor's tolerance from the torch of the technology: torch 1
// also with both torches.
void tolleranza_velocita(const Torcia& c, int16_t tecnologia);

}  // namespace plc::plasma
