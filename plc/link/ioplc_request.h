// One request to the host's file and program services, followed to its
// outcome. The services share the busy word IoplcOccupato and the result
// word EsitoIoplc with every other task that uses them, so a request's
// outcome is the result word as it stands on the first scan after the
// request on which the host is free, taken then and kept: a later request
// of another task cannot take its place.
#pragma once
#include "shm.h"
#include "shared/N_VISPLC.h"

namespace plc {

struct RichiestaIoplc {
  bool in_attesa;  // accepted, its outcome not read yet
  int16_t esito;   // the outcome of the last request once read

  // The host has accepted the request on this scan.
  void accettata() {
    in_attesa = true;
    esito = 0;
  }
  // Once a scan, before the steps: the outcome read when the host is free.
  void aggiorna() {
    if (in_attesa && IoplcOccupato == 0) {
      esito = EsitoIoplc;
      in_attesa = false;
    }
  }
  // The host free, and the outcome of this request, if any, read.
  bool libero() const { return !in_attesa && IoplcOccupato == 0; }
};

}  // namespace plc
