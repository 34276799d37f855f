// Restoring the variable set "variabili" from root + "\LAV\MACRO\variabili":
// on the first start of a fresh installation when configured (V[5719] 1.0),
// or on function 187 in cycle; var_load, then var_status, each step with a
// 10-second time-out and an alarm on failure.
//
// The first start's request is taken on the init scan on which the one-time
// defaults were written, and kept here until a restore ends well: the later
// init scans clear VariabiliDaRipristinare, which is held set meanwhile for
// the tasks that wait on it. A restore starts after the init scans, with no
// save running and the log not using the host's variable-set services.
#include "link/conventions.h"
#include "link/tasks.h"
#include "records/variable_sets.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_RipristinoVariabili.fields"

namespace {

uint16_t Attesa;
long32 Esitovar_load;
long32 Esitovar_status_load;
bool RipristinoAllAvvioRichiesto;
PercorsoVariabili percorso;

void passo(PassiVariabili p) { set(PassoRipristinoVariabili, static_cast<int16_t>(p)); }

}  // namespace

void PLC_RipristinoVariabili() {
  if (PrimoCiclo != 0 && VariabiliDaRipristinare && RipristinoAllAvvio == 1.0) RipristinoAllAvvioRichiesto = true;
  if (RipristinoAllAvvioRichiesto) set(VariabiliDaRipristinare, true);

  // 1.
  if (cnc_reset()) {
    passo(VariabiliRiposo);
    set(AllarmeRipristinoVariabili, false);
  }

  // 2.
  switch (static_cast<int16_t>(PassoRipristinoVariabili)) {
    case VariabiliRiposo:
      if (((RipristinoAllAvvioRichiesto && DefaultsWritten) || funzione_in_ciclo(187)) &&
          !AllarmeRipristinoVariabili && PassoSalvaVariabili == 0 && !log_in_corso() && PrimoCiclo == 0) {
        Attesa = 0;
        passo(VariabiliRichiesta);
      }
      break;
    case VariabiliRichiesta:
      if (scaduto(Attesa)) passo(VariabiliErrore);
      if (!percorso_variabili(percorso, get_path_root_cnc())) {
        passo(VariabiliErrore);
        break;
      }
      Esitovar_load = var_load(kSetVariabili, percorso.str());
      if (Esitovar_load == 2) {
        Attesa = 0;
        passo(VariabiliStato);
      } else if (Esitovar_load < 0) {
        passo(VariabiliErrore);
      }
      break;
    case VariabiliStato:
      if (scaduto(Attesa)) passo(VariabiliErrore);
      Esitovar_status_load = var_status();
      if (Esitovar_status_load == 1) {
        Attesa = 0;
        passo(VariabiliRiposo);
        set(VariabiliDaRipristinare, false);
        RipristinoAllAvvioRichiesto = false;
        // What was loaded is what the save has seen.
        set(OffsetAltezzaWjSalvato, OffsetAltezzaWj);
      } else if (Esitovar_status_load < 0) {
        passo(VariabiliErrore);
      }
      break;
    case VariabiliErrore:
      Attesa = 0;
      set(AllarmeRipristinoVariabili, true);
      passo(VariabiliRiposo);
      break;
    default: break;
  }
}

}  // namespace plc
