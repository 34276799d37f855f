// Bevel-head calibration, the part common to every head kind: the origins of
// the tilt axes 7 and 8, once per load; the four phases that the measuring
// program marks with extended codes 2001 to 2004 (2000 ends them); the probe
// it chooses with functions 188 and 189 (190 drops it); the probe outputs and
// the probe contacts handed to the CNC.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_BevelCalibration.fields"

namespace {

// The origin of each axis is set once per load; the last result of the host.
bool FattoAxOrgm7 = false, FattoAxOrgm8 = false;
int16_t EsitoAxOrgm7 = 0, EsitoAxOrgm8 = 0;

// One origin, while the CNC does not work, taken on the host's 0.
void origine(uint16_t asse, double origine, bool& fatto, int16_t& esito) {
  if (fatto || CncInLavoro) return;
  esito = AxOrgm(asse, origine);
  if (esito == 0) fatto = true;
}

// Extended code 2000 + n in cycle.
bool fase(uint16_t n) { return funzione_estesa_in_ciclo(static_cast<uint16_t>(2000 + n)); }

}  // namespace

void PLC_BevelCalibration() {
  // 1. The origins of axes 7 and 8; with the restore at start, only once the
  // saved variables are back.
  if (AbilitaOrigineAssiBevel != 0.0) {
    if (RipristinoAllAvvio == 0.0 || (RipristinoAllAvvio == 1.0 && !VariabiliDaRipristinare)) {
      origine(7, OrigineAsse7Bevel, FattoAxOrgm7, EsitoAxOrgm7);
      origine(8, OrigineAsse8Bevel, FattoAxOrgm8, EsitoAxOrgm8);
    }
  }

  // 2. The phases of the measuring program.
  const bool fine_fasi = fase(0) || cnc_reset();
  set(FaseCalibrazioneBevel1, fase(1) || (FaseCalibrazioneBevel1 && !fine_fasi));
  set(FaseCalibrazioneBevel2, fase(2) || (FaseCalibrazioneBevel2 && !fine_fasi));
  set(FaseCalibrazioneBevel3, fase(3) || (FaseCalibrazioneBevel3 && !fine_fasi));
  set(FaseCalibrazioneBevel4, fase(4) || (FaseCalibrazioneBevel4 && !fine_fasi));

  // 3. The probe chosen; 190, a reset or the machine off drop it.
  if (funzione_in_ciclo(188)) {
    set(SondaBevel1Selezionata, true);
    set(SondaBevel2Selezionata, false);
  }
  if (funzione_in_ciclo(189)) {
    set(SondaBevel2Selezionata, true);
    set(SondaBevel1Selezionata, false);
  }
  if (funzione_in_ciclo(190) || cnc_reset() || !MacchinaAccesa) {
    set(SondaBevel1Selezionata, false);
    set(SondaBevel2Selezionata, false);
  }

  // 4.
  set(UscitaSondaBevel1, SondaBevel1Selezionata || TestSondeBevel);
  set(UscitaSondaBevel2, SondaBevel2Selezionata || TestSondeBevel);

  // 5. The contacts, where the measuring program reads them.
  set(SondaBevel1Cnc, SondaBevel1);
  set(SondaBevel2Cnc, SondaBevel2);
}

}  // namespace plc
