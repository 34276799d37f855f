// Gantry offset file: the CNC's gantry offset written to gantry.tar on
// request, read back after every write and every start, the value read
// published, and a message when the file cannot be read or disagrees. Also
// the part program's gantry request to the CNC.
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "shared/N_CANCEL.h"
#include "shared/N_XIN.h"
#include "shared/N_XOUT.h"

namespace plc {
#include "PLC_Gantry.fields"

namespace {

constexpr const char* kFile = "D:\\kelvo.cnc\\tar\\gantry.tar";
constexpr int intero = 30, decimale = 3;
// The largest offset that is written: its text stays well inside the line.
constexpr double kOffsetMax = 1e12;
// Scans on which the host refuses the first record before the file counts
// as unreadable (an empty file has none).
constexpr uint8_t kRecordTentativi = 10;

double dis_gantry;
// The record: 40 characters and a terminator that the host may not write.
char leggi[41];
uint16_t record;
uint8_t record_rifiutati;
// The line written: the number and CR LF.
char str1[64];

using W = PassiScritturaGantry;
using L = PassiLetturaGantry;

// The line of the offset: false when it cannot be a number of three
// decimals (not a number, or too large).
bool riga(double v, uint16_t& lunghezza) {
  if (!is_finite(v) || magnitude(v) >= kOffsetMax) return false;
  for (char& c : str1) c = 0;
  _dtoa(v, intero, decimale, str1);
  str1[sizeof str1 - 1] = 0;
  PLC_Left_Cut(str1);
  uint16_t n = 0;
  while (n < sizeof str1 && str1[n] != 0) ++n;
  if (n == 0 || n + 3u > sizeof str1) return false;
  str1[n++] = '\r';
  str1[n++] = '\n';
  str1[n] = 0;
  lunghezza = n;
  return true;
}

}  // namespace

void PLC_Gantry() {
  // 1. The file is read after every start.
  if (PrimoCiclo != 0) set(PassoLetturaGantry, L::AttesaMacchina);

  // 2-3. Extended codes 7001 (write the file) and 7000 (the gantry request).
  if (funzione_estesa_in_ciclo(7001)) set(PassoScritturaGantry, W::Scrittura);
  if (funzione_estesa_in_ciclo(7000)) {
    set(AllarmeGantry, true);
    set(RichiestaGantry, true);
  }

  // 4.
  set(AllarmeGantry, AllarmeGantry && !cnc_reset() && MacchinaAccesa);

  // 5. The write, then the read-back (from the same scan on). The write's
  // result is not looked at: the read-back compares what the file holds. It
  // is made once the file service is free (the host takes one request at a
  // time). An offset that is no number of three decimals leaves the file as
  // it is, and the read-back reports the disagreement.
  switch (PassoScritturaGantry) {
    case W::Scritta:
      set(PassoLetturaGantry, L::AttesaMacchina);
      set(PassoScritturaGantry, W::Riposo);
      break;
    case W::Scrittura: {
      if (IoplcOccupato != 0) break;
      uint16_t lunghezza = 0;
      if (riga(OffsetGantry, lunghezza)) IOPLCWriteFile(kFile, 1, str1, lunghezza, -1);
      set(PassoScritturaGantry, W::Scritta);
      break;
    }
    case W::Riposo:
    default: break;
  }

  // 6. The read.
  switch (PassoLetturaGantry) {
    case L::Riposo: break;
    case L::AttesaMacchina:
      if (running(TimerMacchinaAccesa)) set(PassoLetturaGantry, L::Lettura);
      break;
    case L::Lettura:
      // Not while the file service is busy: a write still under way would
      // otherwise be overtaken, and the old file read back.
      if (IoplcOccupato != 0) break;
      esito = static_cast<uint16_t>(IOPLCReadFile(kFile, 0, 1));
      if (esito == 0) {
        record_rifiutati = 0;
        set(PassoLetturaGantry, L::AttesaLettura);
      }
      break;
    case L::AttesaLettura:
      if (IoplcOccupato == 0) set(PassoLetturaGantry, L::Esito);
      break;
    case L::Esito:
      // Any result but 0 is a failure, a positive one too.
      set(PassoLetturaGantry, EsitoIoplc == 0 ? L::Record : L::Errore);
      break;
    case L::Record:
      for (char& c : leggi) c = 0;
      esito = static_cast<uint16_t>(IOPLCGetRecord(leggi, 40, &record));
      leggi[40] = 0;
      if (esito == 0) set(PassoLetturaGantry, L::Conversione);
      else if (++record_rifiutati >= kRecordTentativi) set(PassoLetturaGantry, L::Errore);
      break;
    case L::Conversione:
      dis_gantry = atof(leggi);
      set(PassoLetturaGantry, L::Confronto);
      break;
    case L::Confronto: {
      set(DistanzaGantry, dis_gantry);
      // A value that is not a number agrees with nothing.
      const double d = OffsetGantry - DistanzaGantry;
      if (!(magnitude(d) < 0.001)) set(AvvisoGantry, true);
      set(PassoLetturaGantry, L::Riposo);
      break;
    }
    case L::Errore:
      set(DistanzaGantry, 0.0);
      set(AvvisoGantry, true);
      set(PassoLetturaGantry, L::Riposo);
      break;
    default: break;
  }

  // 7. The request lasts only while axis 1 is homed.
  set(RichiestaGantry, RichiestaGantry && AsseAzzerato1);

  // 8.
  set(ComandoGantryHmi, ComandoGantryHmi && !cnc_reset());
}

}  // namespace plc
