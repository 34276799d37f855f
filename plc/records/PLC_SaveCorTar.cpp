// Axis compensation tables: one piece of table n for the current point.
// The first point of the grid writes the head of the table line by line
// (five calls), every other point appends its cell. A piece counts as
// written once the host has finished it without error; until then the call
// answers false and PLC_SaveCor calls again on the next scan.
#include "link/conventions.h"
#include "link/tasks.h"
#include "records/PLC_SaveCorTar.h"
#include "link/ioplc_request.h"
#include "shared/N_VERRE.h"
#include "shared/N_VISPLC.h"

namespace plc {

namespace {

struct Tabella {
  const char* file;
  const char* testata;
  Double valore;
};
inline constexpr Tabella kTabelle[4] = {
    {"\\KELVO.CNC\\LAV\\MACRO\\CORXACNEW", "{COR='FILXAC' TYP='X/CA'}", ErroreCorX},
    {"\\KELVO.CNC\\LAV\\MACRO\\CORYACNEW", "{COR='FILYAC' TYP='Y/CA'}", ErroreCorY},
    {"\\KELVO.CNC\\LAV\\MACRO\\CORWACNEW", "{COR='FILWAC' TYP='W/CA'}", ErroreCorW},
    {"\\KELVO.CNC\\LAV\\MACRO\\CORGACNEW", "{COR='FILGAC' TYP='g/CA'}", ErroreCorY},
};

// The largest magnitude of a number written in the tables; a number at or
// beyond it is not written.
constexpr double kNumeroMax = 1e12;

// The line of the head that each table writes next (0 to 4), by table 1 to 4.
uint16_t nLine[5];
// A write of table n accepted and not finished yet: the head line or the
// cell it carries.
enum class Attesa : uint8_t { Nessuna, Testata, Cella };
Attesa attesa[5];
RichiestaIoplc richiesta[5];

// A piece of text, refused whole once it would not fit.
struct Testo {
  static constexpr uint16_t kSize = 4096;
  char c[kSize];
  uint16_t n;
  bool ok;

  void clear() {
    n = 0;
    ok = true;
    c[0] = 0;
  }

  void add(const char* s) {
    for (; ok && *s; ++s) {
      if (n + 1u >= kSize) ok = false;
      else c[n++] = *s;
    }
    c[n] = 0;  // the text is also a zero-terminated string
  }
  void blanks(unsigned k) {
    while (k-- > 0) add(" ");
  }
  // The number with three decimals as the host formats it, without its
  // leading blanks; signed: a "+" before it unless it carries its own minus
  // (so that -0.0 does not come out as "+-0.000").
  void number(double v, bool signed_) {
    if (!is_finite(v) || magnitude(v) >= kNumeroMax) {
      ok = false;
      return;
    }
    char d[64] = {};
    _dtoa(v, 10, 3, d);
    size_t len = 0;
    while (len < sizeof d && d[len] != 0) ++len;
    if (len == 0 || len >= 40) {
      ok = false;
      return;
    }
    PLC_Left_Cut(d);
    if (signed_ && v >= 0.0 && d[0] != '-') add("+");
    add(d);
  }
  void signed_number(double v) { number(v, true); }
};

// The widest number the tables write: below kNumeroMax, it rounds to at
// most as many digits before the point as kNumeroMax has; then the point,
// three decimals, and a sign.
constexpr uint16_t cifre_intere(double limite) {
  uint16_t n = 1;
  for (double d = 10.0; d <= limite; d *= 10.0) ++n;
  return n;
}
constexpr uint32_t kNumeroLargo = 1u + cifre_intere(kNumeroMax) + 1u + 3u;

// The A line of a grid of so many columns at the widest numbers (see
// linea_a below): "A", 17 blanks, LO - 1; each column a comma, 3 blanks and
// its position; a comma, 4 blanks, HI + 1; a comma, 3 blanks, HI + 2; CR LF.
constexpr uint32_t lunghezza_linea_a(uint32_t colonne) {
  return 1 + 17 + kNumeroLargo + colonne * (4 + kNumeroLargo) + 5 + kNumeroLargo + 4 + kNumeroLargo + 2;
}
static_assert(lunghezza_linea_a(kColonneCorMax) < Testo::kSize && lunghezza_linea_a(kColonneCorMax + 1) >= Testo::kSize,
              "kColonneCorMax is the widest grid whose A line the text buffer holds");

// The piece being built (too large for the stack of a scan), and what it was
// built for. A write refused, or accepted and then failed, is made again
// with the piece as it was built, while its table, head line and point are
// the same: a piece is built once, however often it is written.
Testo testo;
struct Costruito {
  bool valido;
  uint16_t tabella, riga_testata;
  int32_t colonne, righe, colonna, riga;
  int16_t modo;
};
Costruito costruito;

// The grid as the measuring program gives it, with the current point inside
// it.
struct Punto {
  int32_t colonne, righe, colonna, riga;
};
bool punto(Punto& p) {
  if (!is_finite(PuntiGrigliaCorA) || !is_finite(PuntiGrigliaCorB) || !is_finite(IndiceGrigliaA) ||
      !is_finite(IndiceGrigliaB))
    return false;
  p = {to_i32(PuntiGrigliaCorA), to_i32(PuntiGrigliaCorB), to_i32(IndiceGrigliaA), to_i32(IndiceGrigliaB)};
  return p.colonne >= 2 && p.colonne <= kColonneCorMax && p.righe >= 1 && p.colonna >= 0 &&
         p.colonna < p.colonne && p.riga >= 0 && p.riga < p.righe;
}

// The A line: the column positions between the travel limits of axis 7.
void linea_a(Testo& t, const Punto& p) {
  double alto = 0.0, basso = 0.0;
  ValueAxTarTravelLimit(7, &alto, &basso);
  t.add("A");
  t.blanks(17);
  t.number(basso - 1.0, false);
  for (int32_t k = 0; k < p.colonne; ++k) {
    t.add(",");
    t.blanks(3);
    t.signed_number(InizioGrigliaCor + k * PassoGrigliaCor);
  }
  t.add(",");
  t.blanks(4);
  t.signed_number(alto + 1.0);
  t.add(",");
  t.blanks(3);
  t.signed_number(alto + 2.0);
  t.add("\r\n");
}

// The start of a row: its coordinate, then column 0 twice.
void inizio_riga(Testo& t, const Punto& p, double v) {
  t.add("C");
  t.blanks(5);
  t.signed_number(QuotaRigaCor);
  t.add(",");
  t.blanks(p.riga == 0 ? 6 : QuotaRigaCor < 100.0 ? 5 : 4);
  for (int k = 0; k < 2; ++k) {
    t.signed_number(v);
    t.add(",");
    t.blanks(4);
  }
}

// The piece of table n for the current point, and the mode it is written
// with.
bool pezzo(const Tabella& tab, uint16_t riga_testata, const Punto& p, Testo& t, int16_t& modo) {
  const double v = tab.valore;
  modo = 3;
  if (p.colonna == 0 && p.riga == 0) {
    switch (riga_testata) {
      case 0:
        modo = 1;
        t.add(tab.testata);
        t.add("\r\n");
        break;
      case 1:
      case 3: t.add("#\r\n"); break;
      case 2: linea_a(t, p); break;
      default: inizio_riga(t, p, v); break;
    }
  } else if (p.colonna == p.colonne - 1) {
    t.signed_number(v);
    t.add(",");
    t.blanks(5);
    t.signed_number(v);
    t.add(",     +0.000\r\n");
    if (p.riga == p.righe - 1) t.add("#\r\n");
  } else if (p.colonna == 0) {
    inizio_riga(t, p, v);
  } else {
    t.signed_number(v);
    t.add(",");
    t.blanks(4);
  }
  return t.ok;
}

// A piece written: at the first point the next line of the head, the point
// complete after the fifth; at any other point the point complete.
bool scritto(uint16_t n, Attesa a) {
  costruito.valido = false;
  if (a == Attesa::Testata) {
    if (++nLine[n] <= 4) return false;
  }
  nLine[n] = 0;
  return true;
}

}  // namespace

void PLC_SaveCorTarAbbandona() {
  for (uint16_t& l : nLine) l = 0;
  for (Attesa& a : attesa) a = Attesa::Nessuna;
  for (RichiestaIoplc& r : richiesta) r = {};
  costruito.valido = false;
}

bool PLC_SaveCorTar(short tabella) {
  if (tabella < 1 || tabella > 4) return false;
  const uint16_t n = static_cast<uint16_t>(tabella);
  RichiestaIoplc& r = richiesta[n];
  if (cnc_reset()) {
    nLine[n] = 0;
    attesa[n] = Attesa::Nessuna;
    r = {};
    costruito.valido = false;
  }

  // The write in progress: finished without error, the piece is written;
  // failed, it is written again.
  r.aggiorna();
  if (attesa[n] != Attesa::Nessuna) {
    if (r.in_attesa) return false;
    const Attesa a = attesa[n];
    attesa[n] = Attesa::Nessuna;
    if (r.esito == 0) return scritto(n, a);
  }
  if (!r.libero()) return false;

  Punto p;
  if (!punto(p)) return false;
  if (nLine[n] > 4) nLine[n] = 0;
  Testo& t = testo;
  Costruito& c = costruito;
  if (!(c.valido && c.tabella == n && c.riga_testata == nLine[n] && c.colonne == p.colonne && c.righe == p.righe &&
        c.colonna == p.colonna && c.riga == p.riga)) {
    c = {false, n, nLine[n], p.colonne, p.righe, p.colonna, p.riga, 3};
    t.clear();
    if (!pezzo(kTabelle[n - 1], nLine[n], p, t, c.modo)) return false;
    c.valido = true;
  }
  if (IOPLCWriteFile(kTabelle[n - 1].file, c.modo, t.c, t.n, -1) != 0) return false;
  r.accettata();
  attesa[n] = p.colonna == 0 && p.riga == 0 ? Attesa::Testata : Attesa::Cella;
  return false;
}

}  // namespace plc
