// Height-map recording: the two map sensors filtered every scan and, once
// the screens arm a recording, the map of head 1 written as a text file: the
// header, the rotation angle, the origin offset, then one line a point of
// the CNC's measuring cycle (each point an event of channel 0/6), the last
// one on function 8002.
//
// A line counts as written once the host, after taking it, is no longer
// busy and reports no error; refused, or taken and failed, the same line is
// written again on a later scan, so no line is lost or doubled.
#include "link/conventions.h"
#include "link/file_write.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "link/text.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"
#include "shared/height_maps.h"

namespace plc {
#include "PLC_ScritturaFileMappatura.fields"

namespace {

constexpr char Intestazione1[] = "HMAP_FILE\r\n";
constexpr int DigitTotali = 15, Decimali = 3;

// A number as the file writes it. Room for any double with three decimals,
// whatever the host's text of it.
using Numero = Text<400>;
// A line: three numbers, their letters and CR LF.
using Riga = Text<3 * 400 + 16>;

Text<512> NomeFileMappatura;
Numero AngoloRotazione, QuotaDX, QuotaDY, QuotaActX, QuotaActY, QuotaActW;
Riga Angolo, DeltaTwt, RigaDaSalvare;
double Anr, QuotaDX1, QuotaDY1, QuotaX, QuotaY, QuotaIniW, DeltaW;
bool PrimaVolta;
int16_t EsitoOut;
// The line of this step.
ScritturaFile scrittura;

// The filters' state, kept whole: a state truncated every scan would stay
// short of its input.
double precedente1, precedente2;

void formatta(Numero& t, double v) {
  char d[400] = {};
  _dtoa(v, DigitTotali, Decimali, d);
  d[sizeof d - 1] = 0;
  PLC_Left_Cut(d);
  t.clear();
  t.add(d);
}

// The CNC's origins give the point's position.
void posizione_punto() {
  QuotaX = QuotaAsse0 - OrigineAsse0;
  QuotaY = QuotaAsse1 - OrigineAsse1;
}

void riga_punto(const Numero& z) {
  formatta(QuotaActX, QuotaX);
  formatta(QuotaActY, QuotaY);
  RigaDaSalvare.clear();
  RigaDaSalvare.add("X");
  RigaDaSalvare.add(QuotaActX.str());
  RigaDaSalvare.add("Y");
  RigaDaSalvare.add(QuotaActY.str());
  RigaDaSalvare.add("Z");
  RigaDaSalvare.add(z.str());
  RigaDaSalvare.add("\r\n");
}

// One line of the file: true once it is written.
bool scrivi(int16_t modo, const char* testo, size_t n) {
  switch (scrittura.attesa(PLC_TestFile)) {
    case ScritturaFile::Esito::Scritta: return true;
    case ScritturaFile::Esito::InCorso: return false;
    case ScritturaFile::Esito::Nessuna:
    case ScritturaFile::Esito::Fallita: break;
  }
  scrittura.scrivi(NomeFileMappatura.str(), modo, testo, static_cast<uint16_t>(n));
  return false;
}
bool scrivi(const Riga& r) { return scrivi(3, r.str(), r.n); }

void passo(uint16_t p) {
  scrittura.abbandona();
  set(PassoScritturaMappa, p);
}

// One filter: the new sample weighed against the state, the word truncated
// and held to its range, then the height in engineering units. A raw full
// scale of 0 divides as 1.0.
void filtro(Word ingresso, Word filtrato, Word precedente, double& stato, double peso, double scala,
            double scala_grezza, Double altezza) {
  const double v = ingresso * peso + stato * (1.0 - peso);
  if (is_finite(v)) stato = v < -32768.0 ? -32768.0 : v > 32767.0 ? 32767.0 : v;
  set(filtrato, sat_i16(stato));
  set(precedente, get(filtrato));
  set(altezza, filtrato * scala / (scala_grezza == 0.0 ? 1.0 : scala_grezza));
}

}  // namespace

bool PLC_TestFile() { return EsitoIoplc == 0; }

void PLC_ScritturaFileMappatura() {
  // 1. The filters start at the present value.
  if (PrimoCiclo != 0) {
    set(PrecedenteMappa1, get(IngressoAnalogicoMappa1));
    set(PrecedenteMappa2, get(IngressoAnalogicoMappa2));
    precedente1 = IngressoAnalogicoMappa1;
    precedente2 = IngressoAnalogicoMappa2;
    if (ScalaGrezzaMappa1 == 0.0) set(ScalaGrezzaMappa1, 1.0);
    if (ScalaGrezzaMappa2 == 0.0) set(ScalaGrezzaMappa2, 1.0);
  }

  // 2.
  filtro(IngressoAnalogicoMappa1, FiltratoMappa1, PrecedenteMappa1, precedente1, FiltroMappa1, ScalaMappa1,
         ScalaGrezzaMappa1, AltezzaFiltrata1);
  filtro(IngressoAnalogicoMappa2, FiltratoMappa2, PrecedenteMappa2, precedente2, FiltroMappa2, ScalaMappa2,
         ScalaGrezzaMappa2, AltezzaFiltrata2);

  // 3.
  read_var(1, 5014, -1, -1, address_of(StatoCnc5014));

  // 4. The recording.
  switch (static_cast<uint16_t>(PassoScritturaMappa)) {
    case 0: {
      if (!(MacchinaAccesa && RichiestaScritturaMappa)) break;
      PrimaVolta = false;
      Anr = RotazioneAttiva ? AngoloRotazioneCnc : 0.0;
      formatta(AngoloRotazione, Anr);
      QuotaDX1 = QuotaDY1 = 0.0;
      if (OffsetAttivo) {
        read_var(4, 6000, -1, 0, address_of(QuotaMacchinaX));
        read_var(4, 6000, -1, 1, address_of(QuotaMacchinaY));
        read_var(4, 6171, 0, -1, address_of(OrigineTabellaX));
        read_var(4, 6171, 2, -1, address_of(OrigineTabellaY));
        QuotaDX1 = QuotaMacchinaX - OrigineTabellaX;
        QuotaDY1 = QuotaMacchinaY - OrigineTabellaY;
      }
      formatta(QuotaDX, QuotaDX1);
      formatta(QuotaDY, QuotaDY1);
      NomeFileMappatura.clear();
      NomeFileMappatura.add(get_path_root_cnc());
      NomeFileMappatura.add("\\LAV");
      NomeFileMappatura.add(PercorsoNomeFileTesta1, kTestoMappa);
      // A name cut short would be another file's: no recording.
      if (NomeFileMappatura.cut) break;
      // A point event left from an earlier cycle is not this map's first.
      zero_out(0, 6);
      passo(10);
      break;
    }
    case 10:
      if (scrivi(1, Intestazione1, sizeof Intestazione1 - 1)) passo(20);
      break;
    case 20:
      Angolo.clear();
      Angolo.add("ANR");
      Angolo.add(AngoloRotazione.str());
      Angolo.add("\r\n");
      if (scrivi(Angolo)) passo(30);
      break;
    case 30:
      DeltaTwt.clear();
      DeltaTwt.add("DX");
      DeltaTwt.add(QuotaDX.str());
      DeltaTwt.add("DY");
      DeltaTwt.add(QuotaDY.str());
      DeltaTwt.add("\r\n");
      if (scrivi(DeltaTwt)) passo(40);
      break;
    case 40:
      EsitoOut = tst_out(0, 6);
      if (EsitoOut != 0 && !PrimaVolta) {
        PrimaVolta = true;
        posizione_punto();
        QuotaIniW = AltezzaFiltrata1;
        Numero zero;
        formatta(zero, 0.0);
        riga_punto(zero);
        zero_out(0, 6);
        passo(50);
      }
      break;
    case 50:
      if (scrivi(RigaDaSalvare)) passo(60);
      break;
    case 60: {
      EsitoOut = tst_out(0, 6);
      const bool ultimo = funzione_estesa(8002);
      if (EsitoOut != 0 || ultimo) {
        posizione_punto();
        DeltaW = AltezzaFiltrata1 - QuotaIniW;
        formatta(QuotaActW, DeltaW);
        riga_punto(QuotaActW);
        zero_out(0, 6);
        passo(ultimo ? 80 : 70);
      }
      if (cnc_reset()) passo(0);
      break;
    }
    case 70:
      if (scrivi(RigaDaSalvare)) passo(60);
      if (cnc_reset()) passo(0);
      break;
    case 80:
      if (scrivi(RigaDaSalvare)) passo(0);
      if (cnc_reset()) passo(0);
      break;
    default: break;
  }
}

}  // namespace plc
