// Activating a compensation file: function 182 switches the CNC to file 0,
// function 183 to file 1; after every start the file marked active is
// opened again once, after the axes are homed (and, with the variables
// restored at start, after the restore); a successful compile of set 1
// activates file 1 by itself and marks it compiled. While a switch asked
// by its function runs, its busy latch holds the CNC.
//
// A latch ends when its file's switch has ended well (its step back at 0),
// not on the file's active bit, which is retentive and may already be set.
// A function whose switch cannot start on its edge raises the open alarm
// of its file, so that the CNC is held with a cause; one whose switch the
// CNC does not take at once is asked again while its latch holds.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_AttivaCorrezioneAssi.fields"

namespace {

enum PassiAttiva : int16_t {
  Attesa = 0,
  Codice = 10,     // the state of the switch
  Numero0 = 20,    // file 0: the number the CNC uses
  Numero1 = 15,    // file 1: the number the CNC uses
  Compilata1 = 20, // file 1: marked compiled after a compile of set 1
  ErroreCodice = 100,
  ErroreApertura = 110,
};

short Esitoopen_Corrfile_0, Esitoopen_Corrfile_1;
short Esitoget_CorrFileCode_0, Esitoget_CorrFileCode_1;
// A switch ended well on the last scan (its latch ends), and a function's
// switch that the CNC did not take yet, by file.
bool attivato[2];
bool da_aprire[2];

// The choice of restoring at start is known: 0.0 or 1.0. With it any other
// value nothing starts.
bool ripristino_noto() { return RipristinoAllAvvio == 0.0 || RipristinoAllAvvio == 1.0; }

// The active file opened again once after this start, after the restore
// when the variables are restored at start.
bool riattiva(bool attiva, bool riattivato) {
  return attiva && !riattivato && (RipristinoAllAvvio != 1.0 || !VariabiliDaRipristinare);
}

// Step 0: the switch asked of the CNC. 0 taken, 1 refused, another answer
// not taken now (asked again while the trigger lasts).
void apri(uint16_t file, short& esito, Word passo) {
  esito = static_cast<short>(open_CorrFile(file));
  if (esito == 0) set(passo, int16_t{Codice});
  if (esito == 1) set(passo, int16_t{ErroreApertura});
  da_aprire[file] = esito != 0 && esito != 1 && (file == 0 ? AttivazioneFile0InCorso : AttivazioneFile1InCorso);
}

// Step 10: 0 done, -1 still working, any other value an error.
void codice(short& esito, Word passo, int16_t avanti) {
  esito = static_cast<short>(get_CorrFileCode());
  if (esito == 0) set(passo, avanti);
  else if (esito != -1) set(passo, int16_t{ErroreCodice});
}

void file0() {
  switch (static_cast<int16_t>(PassoAttivaFile0)) {
    case Attesa: {
      const bool trigger = FronteM182 || da_aprire[0] || riattiva(CorrezioneFile0Attiva, File0RiattivatoSessione);
      const bool pronto = AssiAzzerati && PassoAttivaFile1 == 0 && !AllarmeCodiceFile0 && !AllarmeAperturaFile0 &&
                          ripristino_noto();
      if (trigger && pronto) apri(0, Esitoopen_Corrfile_0, PassoAttivaFile0);
      else if (FronteM182) set(AllarmeAperturaFile0, true);  // the function cannot be served: held with a cause
      break;
    }
    case Codice: codice(Esitoget_CorrFileCode_0, PassoAttivaFile0, Numero0); break;
    case Numero0:
      set(NumeroFileCorrezione, static_cast<int16_t>(get_CorrFileNumber()));
      if (NumeroFileCorrezione == 0) {
        set(File0RiattivatoSessione, true);
        set(CorrezioneFile0Attiva, true);
        set(CorrezioneFile1Attiva, false);
        set(CorrezioneFile1Compilata, false);
        set(PassoAttivaFile0, int16_t{Attesa});
        attivato[0] = true;
      }
      break;
    case ErroreCodice:
      set(AllarmeCodiceFile0, true);
      set(PassoAttivaFile0, int16_t{Attesa});
      break;
    case ErroreApertura:
      set(AllarmeAperturaFile0, true);
      set(PassoAttivaFile0, int16_t{Attesa});
      break;
    default: break;
  }
}

void file1() {
  switch (static_cast<int16_t>(PassoAttivaFile1)) {
    case Attesa: {
      const bool trigger = FronteM183 || da_aprire[1] || riattiva(CorrezioneFile1Attiva, File1RiattivatoSessione) ||
                           CompilaErrori2Eseguito ||
                           (CorrezioneFile1Compilata && !CorrezioneFile1Attiva && !FaseCalibrazioneBevel4);
      const bool pronto = AssiAzzerati && PassoAttivaFile0 == 0 && !AllarmeCodiceFile1 && !AllarmeAperturaFile1 &&
                          PassoCompilaErrori2 == 0 && ripristino_noto();
      if (trigger && pronto) apri(1, Esitoopen_Corrfile_1, PassoAttivaFile1);
      else if (FronteM183) set(AllarmeAperturaFile1, true);
      break;
    }
    case Codice: codice(Esitoget_CorrFileCode_1, PassoAttivaFile1, Numero1); break;
    case Numero1:
      set(NumeroFileCorrezione, static_cast<int16_t>(get_CorrFileNumber()));
      if (NumeroFileCorrezione == 1) {
        set(File1RiattivatoSessione, true);
        set(CorrezioneFile1Attiva, true);
        set(CorrezioneFile0Attiva, false);
        set(PassoAttivaFile1, int16_t{Compilata1});
      }
      break;
    case Compilata1:
      if (CompilaErrori2Eseguito) {
        set(CorrezioneFile1Compilata, true);
        set(CompilaErrori2Eseguito, false);
      }
      set(PassoAttivaFile1, int16_t{Attesa});
      attivato[1] = true;
      break;
    case ErroreCodice:
      set(AllarmeCodiceFile1, true);
      set(PassoAttivaFile1, int16_t{Attesa});
      break;
    case ErroreApertura:
      set(AllarmeAperturaFile1, true);
      set(PassoAttivaFile1, int16_t{Attesa});
      break;
    default: break;
  }
}

}  // namespace

void PLC_AttivaCorrezioneAssi() {
  // 1.
  if (PrimoCiclo != 0) {
    set(File0RiattivatoSessione, false);
    set(File1RiattivatoSessione, false);
  }

  // 2.
  if (cnc_reset()) {
    set(AllarmeCodiceFile0, false);
    set(AllarmeAperturaFile0, false);
    set(AllarmeAperturaFile1, false);
    set(AllarmeCodiceFile1, false);
    set(PassoAttivaFile0, int16_t{Attesa});
    set(PassoAttivaFile1, int16_t{Attesa});
  }

  // 3. The functions and their busy latches; each cancels the other's.
  set(FronteM182, edge(funzione_in_ciclo(182), MemM182));
  set(FronteM183, edge(funzione_in_ciclo(183), MemM183));
  set(AttivazioneFile0InCorso, FronteM182 || (AttivazioneFile0InCorso && !cnc_reset() && !attivato[0] &&
                                              !FronteM183 && MacchinaAccesa));
  set(AttivazioneFile1InCorso, FronteM183 || (AttivazioneFile1InCorso && !cnc_reset() && !attivato[1] &&
                                              !FronteM182 && MacchinaAccesa));
  attivato[0] = attivato[1] = false;
  if (!AttivazioneFile0InCorso) da_aprire[0] = false;
  if (!AttivazioneFile1InCorso) da_aprire[1] = false;

  // 4-5.
  file0();
  file1();
}

}  // namespace plc
