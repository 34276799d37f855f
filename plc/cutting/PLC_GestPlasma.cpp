// Plasma dispatch and torch selection: the torch-stop event of the host, the
// process type of the torches, the selection of the torches by push-button
// and by the part program (functions 72 and 73), the alarm of a torch that
// burns while the axes move, and the latch that suppresses the stop near the
// end of the path.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_GestPlasma.fields"

namespace {

// A selection push-button: each press toggles the torch's selection; the
// machine going off deselects it.
void selezione_da_pulsante(Bit pulsante, Bit fronte, Bit memoria, Bit selezionata) {
  set(fronte, edge(pulsante, memoria));
  if (fronte) set(selezionata, !selezionata);
  if (!MacchinaAccesa) set(selezionata, false);
}

}  // namespace

void PLC_GestPlasma() {
  // 1. Torch-stop event of the host: a pulse of exactly the scan on which it
  // is taken. It runs on every machine, before the process type is looked at.
  set(RichiestaSpegnimentoTorce, false);
  esito = static_cast<uint16_t>(tst_out(0, 4));
  if (esito != 0) {
    set(RichiestaSpegnimentoTorce, true);
    zero_out(0, 4);
  }

  // 2. Dispatch by the process type of the torches, compared exactly; type 1
  // wins and then serves both torches. Without a plasma type nothing more.
  if (TipoPlasma1 == 1.0 || TipoPlasma2 == 1.0) PLC_GestPlasmaTipo_1();
  else if (TipoPlasma1 == 2.0 || TipoPlasma2 == 2.0) PLC_GestPlasmaTipo_2();
  else return;

  // 3. Selection push-buttons.
  selezione_da_pulsante(PulsanteSelezioneTorcia1, FronteSelezioneTorcia1, MemSelezioneTorcia1, TorciaSelezionata1);
  selezione_da_pulsante(PulsanteSelezioneTorcia2, FronteSelezioneTorcia2, MemSelezioneTorcia2, TorciaSelezionata2);

  // 4. Function 72: the part program selects torches, and waits until the
  // machine confirms them; a new one is taken only when none is waiting.
  if (funzione_in_ciclo(72) && !TorciaDaProgramma1 && !TorciaDaProgramma2) {
    const int16_t torce = ParametroFunzione;
    if (torce == 0 || torce == 1) {
      set(TorciaSelezionata1, true);
      set(TorciaDaProgramma1, true);
    }
    if (torce == 0 || torce == 2) {
      set(TorciaSelezionata2, true);
      set(TorciaDaProgramma2, true);
    }
  }

  // 5. Confirmation by the machine.
  set(TorciaDaProgramma1, TorciaDaProgramma1 && !cnc_reset() && TorciaSelezionata1 && !ConfermaSelezioneTorcia1);
  set(TorciaDaProgramma2, TorciaDaProgramma2 && !cnc_reset() && TorciaSelezionata2 && !ConfermaSelezioneTorcia2);

  // 6. Function 73: the part program deselects torches (a waiting
  // confirmation of that torch ends through rung 5 on the next scan).
  if (funzione_in_ciclo(73)) {
    const int16_t torce = ParametroFunzione;
    if (torce == 0 || torce == 1) set(TorciaSelezionata1, false);
    if (torce == 0 || torce == 2) set(TorciaSelezionata2, false);
  }

  // 7. A torch on while the axes move, where the machine forbids it.
  if ((TorciaOn1 || TorciaOn2) && OpzioneM50Pendente == 1.0 && SegnaleCnc0E != 0 && AssiFermi == 0)
    set(AllarmeTorciaAccesaAssiInMoto, true);
  set(AllarmeTorciaAccesaAssiInMoto, AllarmeTorciaAccesaAssiInMoto && MacchinaAccesa && !reset_key_or_cnc());

  // 8. Suppression of the stop near the end of the path: a reset during the
  // retrace phase keeps it.
  if (funzione_estesa_in_ciclo(1207)) set(DisabilitaSpegnimentoDistanza, true);
  if (funzione_estesa_in_ciclo(1208) || reset_outside_retrace()) set(DisabilitaSpegnimentoDistanza, false);
}

}  // namespace plc
