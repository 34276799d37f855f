// A piece of a text file written through the host's file service
// (IOPLCWriteFile): it counts as written only once the host, after taking
// it, is no longer busy and reports no error. Refused, or taken and then
// failed, the same piece is written again. The result word tested is the
// one the host leaves after this piece, never the one of an earlier request
// still standing when the piece is asked for: a stale failure would double
// the piece, a stale success would pass one that then fails.
#pragma once
#include "shared/N_VISPLC.h"
#include "shm.h"
#include "stfunplc.h"

namespace plc {

struct ScritturaFile {
  bool in_corso;  // a piece taken by the host, awaited

  enum class Esito : uint8_t { Nessuna, InCorso, Scritta, Fallita };
  // The piece awaited: still under way while the host is busy, then written
  // or failed (`riuscita` tells the host's result word: 0 is success).
  Esito attesa(bool (*riuscita)() = nullptr) {
    if (!in_corso) return Esito::Nessuna;
    if (IoplcOccupato != 0) return Esito::InCorso;
    in_corso = false;
    return (riuscita ? riuscita() : EsitoIoplc == 0) ? Esito::Scritta : Esito::Fallita;
  }
  // Hands the piece to the host once it is free; true when taken.
  bool scrivi(const char* file, int16_t modo, const char* testo, uint16_t n) {
    if (IoplcOccupato != 0) return false;
    if (IOPLCWriteFile(file, modo, testo, n, -1) != 0) return false;
    in_corso = true;
    return true;
  }
  void abbandona() { in_corso = false; }
};

}  // namespace plc
