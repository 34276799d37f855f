// Compiling the compensation tables into compensation data, by running the
// HMI's configuration program on each table: sequence 1 (function 184) on
// the tables of set 0, sequence 2 (function 185, or the rename-and-compile
// request of the compensation window, which first runs the batch file that
// renames the measured tables) on those of set 1. Each compile closes the
// viewer first and waits, between tables, for the viewer to be gone and
// for the previous program's outcome. While a sequence started by its
// function runs, its busy latch holds the CNC.
//
// A step reads only the outcome of its own request: the outcome is taken on
// the first scan after the start on which the host is free, and kept (the
// file services of other tasks share the busy and result words). The last
// compile is waited for and checked as the others are, and so is the batch
// file; a function whose sequence cannot start on its edge raises the
// alarm, so that the CNC is held with a cause. A command line too long for
// its buffer, or a CNC root the host does not give, ends the sequence with
// its alarm: no line is ever cut.
#include "link/conventions.h"
#include "link/tasks.h"
#include "link/text.h"
#include "link/ioplc_request.h"
#include "shared/N_VISPLC.h"

namespace plc {
#include "PLC_CompilaErroriAssi.fields"

namespace {

enum PassiCompila1 : int16_t {
  Attesa1 = 0,
  ChiudiViewer1 = 10,   // taskkill
  CompilaX1 = 20,
  ViewerX1 = 30,        // the viewer gone
  CompilaY1 = 40,       // the X outcome, then Y
  ViewerY1 = 50,
  CompilaW1 = 60,
  ViewerW1 = 70,
  CompilaG1 = 80,
  FineG1 = 85,          // the viewer gone and the G outcome
  Eseguito1 = 90,
  Errore1 = 100,
};

enum PassiCompila2 : int16_t {
  Attesa2 = 0,
  Rinomina2 = 10,       // the batch file
  PausaBat2 = 20,       // a pause of one to two seconds, and its outcome
  ChiudiViewer2 = 30,
  CompilaX2 = 40,
  ViewerX2 = 50,
  CompilaY2 = 60,
  ViewerY2 = 70,
  CompilaW2 = 80,
  ViewerW2 = 90,
  CompilaG2 = 100,
  FineG2 = 105,
  Eseguito2 = 110,
  Errore2 = 200,
};

constexpr const char* kChiudiViewer = "taskkill /f /im pagora.exe /t";
constexpr const char* kViewer = "pagora.exe";
constexpr const char* kConfig = "\\dashel\\bin\\config.exe";
constexpr const char* kConfigArgomenti = " KELVOMIRT 0 10006 ";
constexpr const char* kBatch = "\\LAV\\MACRO\\RenCor.BAT";
// The tables of each set, in the order X, Y, W, G.
constexpr const char* kSet0[4] = {"\\LAV\\MACRO\\CORXAC0", "\\LAV\\MACRO\\CORYAC0", "\\LAV\\MACRO\\CORWAC0",
                                  "\\LAV\\MACRO\\CORGAC0"};
constexpr const char* kSet1[4] = {"\\LAV\\MACRO\\CORXAC", "\\LAV\\MACRO\\CORYAC", "\\LAV\\MACRO\\CORWAC",
                                  "\\LAV\\MACRO\\CORGAC"};

// Two paths of the root's length and the words between them; a root of a
// few hundred characters does not fit, and its sequence ends in the alarm.
using Comando = Text<600>;
// The longest root taken from the host (its text need not end).
constexpr size_t kRadiceMax = 512;

uint16_t AttesaFineBat;
short EsitoIOPLCRunFileExe;
RichiestaIoplc richiesta1, richiesta2;
Comando comando;

void passo1(PassiCompila1 p) { set(PassoCompilaErrori1, static_cast<int16_t>(p)); }
void passo2(PassiCompila2 p) { set(PassoCompilaErrori2, static_cast<int16_t>(p)); }

bool viewer_chiuso() { return IOPLCTestFileExe(kViewer) == 0; }

// The root, then the part; the whole in double quotes when the root holds
// a blank.
void percorso(Comando& c, const char* radice, const char* parte) {
  bool blank = false;
  for (size_t i = 0; i < kRadiceMax && radice[i] != 0; ++i) blank = blank || radice[i] == ' ';
  if (blank) c.add("\"");
  c.add(radice, kRadiceMax);
  c.add(parte);
  if (blank) c.add("\"");
}

// The root as the host gives it: none when it gives no text, an empty one
// or one longer than a root can be.
const char* radice() {
  const char* r = get_path_root_cnc();
  if (r == nullptr || r[0] == 0) return nullptr;
  for (size_t i = 0; i <= kRadiceMax; ++i)
    if (r[i] == 0) return r;
  return nullptr;
}

// The command line of a compile of table T, or of the batch file (T null).
// False when it cannot be built whole.
bool costruisci(const char* tabella) {
  comando.clear();
  const char* r = radice();
  if (r == nullptr) return false;
  if (tabella == nullptr) {
    percorso(comando, r, kBatch);
  } else {
    percorso(comando, r, kConfig);
    comando.add(kConfigArgomenti);
    percorso(comando, r, tabella);
  }
  return !comando.cut;
}

// Starts the program on the line; true when the host took it.
bool avvia(RichiestaIoplc& r, const char* linea) {
  EsitoIOPLCRunFileExe = IOPLCRunFileExe(linea);
  if (EsitoIOPLCRunFileExe != 0) return false;
  r.accettata();
  return true;
}

// The compile of table T started (false: the line would not fit, or the
// host refused it).
bool compila(RichiestaIoplc& r, const char* tabella) { return costruisci(tabella) && avvia(r, comando.str()); }

// The outcome of the previous program, read when the host is free after
// it: 0 starts the next compile (or, with no next table, ends well), 1 or a
// refused start fails; any other outcome waits.
enum class Esito : uint8_t { Attesa, Avanti, Errore };
Esito dopo(RichiestaIoplc& r, const char* prossima) {
  if (!r.libero()) return Esito::Attesa;
  if (r.esito == 1) return Esito::Errore;
  if (r.esito != 0) return Esito::Attesa;
  if (prossima == nullptr) return Esito::Avanti;
  return compila(r, prossima) ? Esito::Avanti : Esito::Errore;
}

// Step 0 of each sequence: the gantry file idle, the axes homed, the other
// sequence idle and its own alarm clear.
bool pronta(int16_t altro_passo, bool allarme) {
  return PassoLetturaGantry == PassiLetturaGantry::Riposo && PassoScritturaGantry == PassiScritturaGantry::Riposo &&
         AssiAzzerati && altro_passo == 0 && !allarme;
}

void sequenza1() {
  RichiestaIoplc& r = richiesta1;
  auto esito = [](Esito e, PassiCompila1 avanti) {
    if (e == Esito::Avanti) passo1(avanti);
    if (e == Esito::Errore) passo1(Errore1);
  };
  switch (static_cast<int16_t>(PassoCompilaErrori1)) {
    case Attesa1:
      if (!FronteM184) break;
      if (pronta(PassoCompilaErrori2, AllarmeCompilaErrori1)) passo1(ChiudiViewer1);
      else set(AllarmeCompilaErrori1, true);  // the function cannot be served: held with a cause
      break;
    case ChiudiViewer1:
      if (!r.libero()) break;
      passo1(avvia(r, kChiudiViewer) ? CompilaX1 : Errore1);
      break;
    case CompilaX1:
      if (!r.libero()) break;
      passo1(compila(r, kSet0[0]) ? ViewerX1 : Errore1);
      break;
    case ViewerX1:
      if (r.libero() && viewer_chiuso()) passo1(CompilaY1);
      break;
    case CompilaY1: esito(dopo(r, kSet0[1]), ViewerY1); break;
    case ViewerY1:
      if (viewer_chiuso()) passo1(CompilaW1);
      break;
    case CompilaW1: esito(dopo(r, kSet0[2]), ViewerW1); break;
    case ViewerW1:
      if (viewer_chiuso()) passo1(CompilaG1);
      break;
    case CompilaG1: esito(dopo(r, kSet0[3]), FineG1); break;
    case FineG1:
      if (r.libero() && viewer_chiuso()) esito(dopo(r, nullptr), Eseguito1);
      break;
    case Eseguito1:
      set(CompilaErrori1Eseguito, true);
      passo1(Attesa1);
      break;
    case Errore1:
      set(AllarmeCompilaErrori1, true);
      set(CompilaErrori1Eseguito, false);
      passo1(Attesa1);
      break;
    default: break;
  }
}

void sequenza2() {
  RichiestaIoplc& r = richiesta2;
  auto esito = [](Esito e, PassiCompila2 avanti) {
    if (e == Esito::Avanti) passo2(avanti);
    if (e == Esito::Errore) passo2(Errore2);
  };
  switch (static_cast<int16_t>(PassoCompilaErrori2)) {
    case Attesa2:
      if (!RichiestaRinominaCompila && !FronteM185) break;
      if (pronta(PassoCompilaErrori1, AllarmeCompilaErrori2)) {
        // The function wins; the request is served by it, not a second time.
        set(RichiestaRinominaCompila, false);
        passo2(FronteM185 ? ChiudiViewer2 : Rinomina2);
      } else if (FronteM185) {
        set(AllarmeCompilaErrori2, true);
      }
      break;
    case Rinomina2:
      if (!r.libero()) break;
      passo2(costruisci(nullptr) && avvia(r, comando.str()) ? PausaBat2 : Errore2);
      break;
    case PausaBat2:
      if (SecondPulse && AttesaFineBat < 2) ++AttesaFineBat;
      if (AttesaFineBat >= 2) {
        const Esito e = dopo(r, nullptr);
        if (e != Esito::Attesa) AttesaFineBat = 0;
        esito(e, ChiudiViewer2);
      }
      break;
    case ChiudiViewer2:
      if (!r.libero()) break;
      passo2(avvia(r, kChiudiViewer) ? CompilaX2 : Errore2);
      break;
    case CompilaX2:
      if (!r.libero()) break;
      passo2(compila(r, kSet1[0]) ? ViewerX2 : Errore2);
      break;
    case ViewerX2:
      if (r.libero() && viewer_chiuso()) passo2(CompilaY2);
      break;
    case CompilaY2: esito(dopo(r, kSet1[1]), ViewerY2); break;
    case ViewerY2:
      if (r.libero() && viewer_chiuso()) passo2(CompilaW2);
      break;
    case CompilaW2: esito(dopo(r, kSet1[2]), ViewerW2); break;
    case ViewerW2:
      if (r.libero() && viewer_chiuso()) passo2(CompilaG2);
      break;
    case CompilaG2: esito(dopo(r, kSet1[3]), FineG2); break;
    case FineG2:
      if (r.libero() && viewer_chiuso()) esito(dopo(r, nullptr), Eseguito2);
      break;
    case Eseguito2:
      set(CompilaErrori2Eseguito, true);
      passo2(Attesa2);
      break;
    case Errore2:
      set(AllarmeCompilaErrori2, true);
      set(CompilaErrori2Eseguito, false);
      passo2(Attesa2);
      break;
    default: break;
  }
}

}  // namespace

void PLC_CompilaErroriAssi() {
  richiesta1.aggiorna();
  richiesta2.aggiorna();

  // 1. A reset.
  if (cnc_reset()) {
    passo1(Attesa1);
    passo2(Attesa2);
    set(AllarmeCompilaErrori1, false);
    set(AllarmeCompilaErrori2, false);
    AttesaFineBat = 0;
  }

  // 2-3. The functions and their busy latches; each cancels the other's.
  set(FronteM184, edge(funzione_in_ciclo(184), MemM184));
  set(CompilaErroriInCorso1, FronteM184 || (CompilaErroriInCorso1 && !cnc_reset() &&
                                            PassoCompilaErrori1 != Eseguito1 && !FronteM185 && MacchinaAccesa));
  set(FronteM185, edge(funzione_in_ciclo(185), MemM185));
  set(CompilaErroriInCorso2, FronteM185 || (CompilaErroriInCorso2 && !cnc_reset() &&
                                            PassoCompilaErrori2 != Eseguito2 && !FronteM184 && MacchinaAccesa));

  // 4-5.
  sequenza1();
  sequenza2();
}

}  // namespace plc
