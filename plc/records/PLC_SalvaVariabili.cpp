// Saving the variable set "variabili" into root + "\LAV\MACRO\variabili"
// whenever a calibration or a setting that belongs in it has changed, or the
// part program asks for it: var_save, then var_status, each step with a
// 10-second time-out and an alarm on failure.
//
// A trigger is kept until a save starts: one seen while a save runs, the
// alarm is set or the restore or the log is using the host's variable-set
// services is served afterwards. The height sensors count as calibrated on
// the rising edge of their bits (which are retentive). No save starts on an
// init scan, whose clearing would end it.
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "records/variable_sets.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_SalvaVariabili.fields"

namespace {

uint16_t AttesaSalva;
long32 Esitovar_save;
long32 Esitovar_status;
bool SalvataggioInAttesa;
bool MemSensoreCalibrato1;
bool MemSensoreCalibrato2;
PercorsoVariabili percorso;

void passo(PassiVariabili p) { set(PassoSalvaVariabili, static_cast<int16_t>(p)); }

// More than 0.0001 away from the value last seen; a value after none (NaN)
// is a change, no value (NaN) is none.
bool cambiato(double v, double visto) {
  if (v != v) return false;
  return visto != visto || magnitude(v - visto) > 0.0001;
}

}  // namespace

void PLC_SalvaVariabili() {
  // 1. On an init scan the value is taken as seen, and so while a restore
  // runs: what it loads is the saved value.
  if (PrimoCiclo != 0 || ripristino_in_corso()) set(OffsetAltezzaWjSalvato, OffsetAltezzaWj);

  // 2.
  const bool c = cambiato(OffsetAltezzaWj, OffsetAltezzaWjSalvato);
  set(VariabileSalvataggioCambiata, c);
  if (c) set(OffsetAltezzaWjSalvato, OffsetAltezzaWj);

  // 3.
  if (cnc_reset()) {
    passo(VariabiliRiposo);
    set(AllarmeSalvataggioVariabili, false);
  }

  // The triggers of the save. The sensor edges' memories take the bits as
  // they are on an init scan.
  if (PrimoCiclo != 0) {
    MemSensoreCalibrato1 = SensoreCalibrato1;
    MemSensoreCalibrato2 = SensoreCalibrato2;
  }
  const bool sensore1 = edge(SensoreCalibrato1, MemSensoreCalibrato1);
  const bool sensore2 = edge(SensoreCalibrato2, MemSensoreCalibrato2);
  if (funzione_estesa_in_ciclo(2001) || PassoAttivaFile0 == 20 || PassoAttivaFile1 == 20 ||
      funzione_in_ciclo(186) || VariabileSalvataggioCambiata || sensore1 || sensore2)
    SalvataggioInAttesa = true;
  // The bevel calibration's request lasts until a save has ended well.
  const bool calibrazione =
      RichiestaSalvataggioCalibrazione1 && RichiestaSalvataggioCalibrazione2 && PassoCalibrazioneBevel == 0;

  // 4.
  switch (static_cast<int16_t>(PassoSalvaVariabili)) {
    case VariabiliRiposo:
      if ((SalvataggioInAttesa || calibrazione) && !AllarmeSalvataggioVariabili && PrimoCiclo == 0 &&
          !ripristino_in_corso() && !log_in_corso()) {
        SalvataggioInAttesa = false;
        AttesaSalva = 0;
        passo(VariabiliRichiesta);
      }
      break;
    case VariabiliRichiesta:
      if (scaduto(AttesaSalva)) passo(VariabiliErrore);
      if (!percorso_variabili(percorso, get_path_root_cnc())) {
        passo(VariabiliErrore);
        break;
      }
      Esitovar_save = var_save(kSetVariabili, percorso.str());
      if (Esitovar_save == 2) {
        AttesaSalva = 0;
        passo(VariabiliStato);
      } else if (Esitovar_save < 0) {
        passo(VariabiliErrore);
      }
      break;
    case VariabiliStato:
      if (scaduto(AttesaSalva)) passo(VariabiliErrore);
      Esitovar_status = var_status();
      if (Esitovar_status == 1) {
        AttesaSalva = 0;
        passo(VariabiliRiposo);
        if (RichiestaSalvataggioCalibrazione1 && RichiestaSalvataggioCalibrazione2) {
          set(RichiestaSalvataggioCalibrazione1, false);
          set(RichiestaSalvataggioCalibrazione2, false);
        }
      } else if (Esitovar_status < 0) {
        passo(VariabiliErrore);
      }
      break;
    case VariabiliErrore:
      AttesaSalva = 0;
      set(AllarmeSalvataggioVariabili, true);
      passo(VariabiliRiposo);
      break;
    default: break;
  }
}

}  // namespace plc
