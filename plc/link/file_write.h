// A piece of a text file written through the host's file service
// (IOPLCWriteFile): it counts as written only once the host, after taking
// it, is no longer busy and reports no error. Refused, or taken and then
// failed, the same piece is written again. The result word tested is the
// one the host leaves after this piece (the request's own outcome), never
// the one of an earlier request still standing when the piece is asked for:
// a stale failure would double the piece, a stale success would pass one
// that then fails.
#pragma once
#include "ioplc_request.h"
#include "stfunplc.h"

namespace plc {

struct ScritturaFile {
  RichiestaIoplc richiesta;

  enum class Esito : uint8_t { Nessuna, InCorso, Scritta, Fallita };
  // The piece awaited: still under way while the host is busy, then written
  // or failed (`riuscita` tells the host's result word: 0 is success).
  Esito attesa(bool (*riuscita)() = nullptr) {
    if (!richiesta.in_attesa) return Esito::Nessuna;
    if (IoplcOccupato != 0) return Esito::InCorso;
    const bool scritta = riuscita ? riuscita() : EsitoIoplc == 0;
    richiesta.aggiorna();
    return scritta ? Esito::Scritta : Esito::Fallita;
  }
  // Hands the piece to the host once it is free; true when taken.
  bool scrivi(const char* file, int16_t modo, const char* testo, uint16_t n) {
    if (!richiesta.libero()) return false;
    if (IOPLCWriteFile(file, modo, testo, n, -1) != 0) return false;
    richiesta.accettata();
    return true;
  }
  void abbandona() { richiesta = {}; }
};

}  // namespace plc
