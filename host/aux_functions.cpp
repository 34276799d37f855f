/*
 * Drives two strobed channels from one counter each. A request writes its code at once, but the
 * strobe rises only in before_scan(), while the counter is not negative; after_scan() counts down
 * and releases.
 */
#include "aux_functions.h"

#include "host.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"

namespace host {

void AuxFunctions::a(uint8_t code, int16_t parameter, int scans) {
  host_.set(plc::CodiceFunzione, code);
  host_.set(plc::ParametroFunzione, parameter);
  a_scans_ = scans < 0 ? 0 : scans;
}

void AuxFunctions::release_a() {
  a_scans_ = -1;
  host_.set(plc::StrobeFunzione, false);
}

void AuxFunctions::b(uint16_t code, int scans) {
  host_.set(plc::CodiceFunzioneEstesa, code);
  b_scans_ = scans < 0 ? 0 : scans;
}

void AuxFunctions::release_b() {
  b_scans_ = -1;
  host_.set(plc::StrobeFunzioneEstesa, false);
}

void AuxFunctions::before_scan() {
  if (a_scans_ >= 0) host_.set(plc::StrobeFunzione, true);
  if (b_scans_ >= 0) host_.set(plc::StrobeFunzioneEstesa, true);
}

void AuxFunctions::after_scan() {
  // A count of 2 goes to 1, then 0, where the release makes it -1 at once; left at 0 it would mean
  // held.
  if (a_scans_ > 0 && --a_scans_ == 0) release_a();
  if (b_scans_ > 0 && --b_scans_ == 0) release_b();
}

}  // namespace host
