// Bevel-head lever calibration (head kind 1.0). The measuring program
// measures the two lever angles and calls function 195; while the procedure
// runs, the CNC waits, and on every scan the host's AngTwt turns the two
// angles into at most two solutions, each a pair of angle corrections. A
// pair within the tolerance ends the procedure and becomes the result; with
// none, an alarm stands until a CNC reset or the machine going off ends the
// procedure.
//
// Of two solutions within the tolerance, the second is taken when it is the
// smaller in both corrections, else the first; a pair out of the tolerance is
// never the result, and the alarm of the tolerance stands only when neither
// pair is within it. A count of solutions other than 0, 1 or 2 counts as
// none.
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "shared/N_PLCINI.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_BevelCalibrationLeve.fields"

namespace {

double Parametri_Rilevati[3];
double Correzioni_Calcolate[4];
int16_t Ret_AngTwt = 0;

// A host correction, 0 to 360 degrees, as a correction of -180 to +180.
double wrap(double x) { return x <= 180.0 ? -x : 360.0 - x; }

// Both corrections strictly within the tolerance (not a number: outside).
bool in_tolleranza(double a, double b) { return magnitude(a) < TolleranzaLeve && magnitude(b) < TolleranzaLeve; }

// A solution's pair from the host's two elements; true when both are within
// the tolerance.
bool soluzione(Double a, Double b, const double* elementi) {
  set(a, wrap(elementi[0]));
  set(b, wrap(elementi[1]));
  return in_tolleranza(a, b);
}

// 5.
void calcola() {
  // a.
  Parametri_Rilevati[0] = -AngoloMisuratoLeve1;
  Parametri_Rilevati[1] = -AngoloMisuratoLeve2;
  Parametri_Rilevati[2] = 0.0;
  Ret_AngTwt = AngTwt(Parametri_Rilevati, Correzioni_Calcolate);
  set(SoluzioniLeve, Ret_AngTwt);
  const bool soluzioni = Ret_AngTwt == 1 || Ret_AngTwt == 2;

  // b.
  if (soluzioni && soluzione(CorrezioneLeve1A, CorrezioneLeve1B, &Correzioni_Calcolate[0])) {
    set(SoluzioneLeve1InTolleranza, true);
    set(CorrezioneLeveA, CorrezioneLeve1A);
    set(CorrezioneLeveB, CorrezioneLeve1B);
  }
  // c.
  if (Ret_AngTwt == 2 && soluzione(CorrezioneLeve2A, CorrezioneLeve2B, &Correzioni_Calcolate[2])) {
    set(SoluzioneLeve2InTolleranza, true);
    set(CorrezioneLeveAlternativaA, CorrezioneLeve2A);
    set(CorrezioneLeveAlternativaB, CorrezioneLeve2B);
    const bool minore = magnitude(CorrezioneLeve2A) < magnitude(CorrezioneLeve1A) &&
                        magnitude(CorrezioneLeve2B) < magnitude(CorrezioneLeve1B);
    if (minore || !SoluzioneLeve1InTolleranza) {
      set(CorrezioneLeveA, CorrezioneLeve2A);
      set(CorrezioneLeveB, CorrezioneLeve2B);
    }
  }
  // d.
  const bool in_tolleranza_una = SoluzioneLeve1InTolleranza || SoluzioneLeve2InTolleranza;
  if (soluzioni && in_tolleranza_una) set(CalibrazioneLeveFinita, true);
  // e.
  if (soluzioni && !in_tolleranza_una) set(AllarmeLeveFuoriTolleranza, true);
  // f.
  if (!soluzioni) set(AllarmeLeveNessunaSoluzione, true);
}

}  // namespace

void PLC_BevelCalibrationLeve() {
  // 1.
  if (PrimoCiclo != 0) {
    set(CorrezioneLeve1A, 0.0);
    set(CorrezioneLeve1B, 0.0);
    set(CorrezioneLeve2A, 0.0);
    set(CorrezioneLeve2B, 0.0);
    set(SoluzioneLeve1InTolleranza, false);
    set(SoluzioneLeve2InTolleranza, false);
    set(CalibrazioneLeveFinita, false);
  }

  // 2.
  set(AvvioCalibrazioneLeve, edge(funzione_in_ciclo(195), MemoriaM195));

  // 3.
  if (AvvioCalibrazioneLeve || cnc_reset() || !MacchinaAccesa) {
    set(SoluzioneLeve1InTolleranza, false);
    set(SoluzioneLeve2InTolleranza, false);
    set(CalibrazioneLeveFinita, false);
  }

  // 4.
  set(CalibrazioneLeveAttiva, (AvvioCalibrazioneLeve && TipoCalibrazioneBevel == 1.0) ||
                                  (CalibrazioneLeveAttiva && !CalibrazioneLeveFinita && !cnc_reset() && MacchinaAccesa));
  set(CalibrazioneLeveInCorso, CalibrazioneLeveAttiva);

  // 5.
  if (CalibrazioneLeveAttiva) calcola();

  // 6.
  if (cnc_reset()) {
    set(AllarmeLeveFuoriTolleranza, false);
    set(AllarmeLeveNessunaSoluzione, false);
  }
}

}  // namespace plc
