// Self-teach recorder: with the mode on and the CNC in manual, a part
// program is written while the operator jogs: a rapid move to each stroke's
// start, M50, one G01 line per recording period while the record button is
// held, M51 at its release, and M02 when the mode goes off.
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"

namespace plc {
#include "PLC_SelfTeach.fields"

namespace {

constexpr const char* kFile = "D:\\Kelvo.Cnc\\Program\\Teach";
constexpr int intero = 30, decimale = 3;
// The largest coordinate that is written: its text stays well inside the
// line.
constexpr double kQuotaMax = 1e12;

enum Passo : uint16_t {
  Attesa = 0,            // until the machine is on, in manual, with the mode on
  Richiesta = 10,        // routine request bit 0
  AttesaRoutine = 11,    // until the CNC has served it
  Inizio = 15,           // "%"
  M99 = 20,
  Origine = 21,          // G90 G0 X0 Y0
  AttesaPulsante = 25,   // a stroke's rapid move on the button, or M02 at mode off
  M50 = 30,
  Tratto = 40,           // the recording period
  G01 = 100,
  M51 = 1000,
  M02 = 1010,
};

char num_blc[34];
double quotax, quotay;
int16_t ret;
// A coordinate, and the line written.
char numero[64];
char str2[192];

// A line written and accepted, whose end the host has not reported yet; if
// the host then reports a failure it is written again, before any other.
struct InSospeso {
  bool attesa;
  int16_t modo;
  uint16_t n;
  char riga[sizeof str2];
} sospeso;

// The line under construction, refused whole once it would not fit.
struct Riga {
  uint16_t n;
  bool ok;
  void add(const char* s) {
    for (; ok && *s; ++s) {
      if (n + 1u >= sizeof str2) ok = false;
      else str2[n++] = *s;
    }
    str2[n] = 0;
  }
  void quota(double v) {
    if (!is_finite(v) || magnitude(v) >= kQuotaMax) {
      ok = false;
      return;
    }
    for (char& c : numero) c = 0;
    _dtoa(v, intero, decimale, numero);
    numero[sizeof numero - 1] = 0;
    PLC_Left_Cut(numero);
    if (numero[0] == 0) ok = false;
    add(numero);
  }
};

bool scrivi(Riga& r, int16_t modo) {
  r.add("\r\n");
  if (!r.ok) return false;
  ret = IOPLCWriteFile(kFile, modo, str2, r.n, -1);
  if (ret != 0) return false;
  sospeso.attesa = true;
  sospeso.modo = modo;
  sospeso.n = r.n;
  for (uint16_t i = 0; i <= r.n; ++i) sospeso.riga[i] = str2[i];
  return true;
}

// A block: "N", its number, the text; the coordinates after it when asked.
bool blocco(const char* testo, bool coordinate = false, const char* y = " Y") {
  if (sospeso.attesa) return false;
  Riga r{0, true};
  str2[0] = 0;
  r.add("N");
  r.add(num_blc);
  r.add(testo);
  if (coordinate) {
    r.quota(quotax);
    r.add(y);
    r.quota(quotay);
  }
  return scrivi(r, 3);
}

void passo(Passo p) { set(PassoSelfTeach, static_cast<uint16_t>(p)); }

// A block written: the number of the next one.
void avanti(Passo p) {
  set(NumeroBloccoSelfTeach, static_cast<int32_t>(static_cast<uint32_t>(NumeroBloccoSelfTeach) + 1u));
  passo(p);
}

}  // namespace

void PLC_SelfTeach() {
  // 1. A reset or the machine off drops the recording at once.
  if (cnc_reset() || !MacchinaAccesa) {
    set(PassoSelfTeach, uint16_t{0});
    set(ModoSelfTeach, false);
    sospeso.attesa = false;
  }

  // 2.
  quotax = QuotaX;
  quotay = QuotaY;
  for (char& c : num_blc) c = 0;
  itoa(NumeroBloccoSelfTeach, num_blc, 10);
  num_blc[sizeof num_blc - 1] = 0;

  // 3. While recording, timer 45 restarts itself: its done bit once a period.
  run(TimerSelfTeach, PassoSelfTeach != 0 && !done(TimerSelfTeach));

  // A line accepted earlier: once the host has ended it, a failure writes
  // it again, so that no block is lost; the steps' own writes wait for it.
  if (sospeso.attesa && IoplcOccupato == 0) {
    if (EsitoIoplc == 0) sospeso.attesa = false;
    else {
      ret = IOPLCWriteFile(kFile, sospeso.modo, sospeso.riga, sospeso.n, -1);
    }
  }

  // 4. A write step goes on when its line is accepted; a line refused, or
  // one that cannot be built (a coordinate that is no number), is built and
  // written again on the next scan.
  switch (static_cast<uint16_t>(PassoSelfTeach)) {
    case Attesa:
      set(NumeroBloccoSelfTeach, 0);
      if (MacchinaAccesa && ModoManuale != 0 && ModoSelfTeach) passo(Richiesta);
      break;
    case Richiesta:
      set(RichiestaRoutineA0, true);
      passo(AttesaRoutine);
      break;
    case AttesaRoutine:
      if (!RichiestaRoutineA0) passo(Inizio);
      break;
    case Inizio: {
      if (sospeso.attesa) break;
      Riga r{0, true};
      str2[0] = 0;
      r.add("%");
      if (scrivi(r, 1)) passo(M99);
      break;
    }
    case M99:
      if (blocco(" M99")) avanti(Origine);
      break;
    case Origine:
      if (blocco(" G90 G0 X0 Y0")) avanti(AttesaPulsante);
      break;
    case AttesaPulsante:
      if (PulsanteSelfTeach && blocco(" G90 G0 X", true)) avanti(M50);
      if (!ModoSelfTeach) passo(M02);
      break;
    case M50:
      if (blocco(" M50")) avanti(Tratto);
      break;
    case Tratto:
      if (!ModoSelfTeach) passo(M51);
      if (done(TimerSelfTeach) && PulsanteSelfTeach) passo(G01);
      else if (done(TimerSelfTeach) && !PulsanteSelfTeach) passo(M51);
      break;
    case G01:
      if (blocco(" G01 X", true)) avanti(Tratto);
      break;
    case M51:
      if (blocco(" M51")) avanti(AttesaPulsante);
      break;
    case M02:
      if (blocco(" M02")) avanti(Attesa);
      break;
    default: break;
  }
}

}  // namespace plc
