// What the saving, the restoring of the variable set and the production log
// share: the host's variable-set services answer var_status for the last
// operation alone, so the three take turns. None starts an operation while
// another one's is running: the save and the restore between the start and
// the end of their steps 10 and 20, the log's writer from its call (step 15)
// to the end of its record.
#pragma once
#include "link/shm.h"
#include "link/text.h"
#include "shared/DATI_PLC.h"

namespace plc {

enum PassiVariabili : int16_t {
  VariabiliRiposo = 0,
  VariabiliRichiesta = 10,  // var_save or var_load until accepted
  VariabiliStato = 20,      // var_status until the end
  VariabiliErrore = 100,
};

inline bool in_corso(int16_t passo) { return passo == VariabiliRichiesta || passo == VariabiliStato; }
inline bool salvataggio_in_corso() { return in_corso(PassoSalvaVariabili); }
inline bool ripristino_in_corso() { return in_corso(PassoRipristinoVariabili); }
inline bool log_in_corso() {
  const int16_t p = PassoScritturaF40;
  return p == 15 || p == 20 || p == 30 || p == 40 || p == 50;
}

inline constexpr char kSetVariabili[] = "variabili";
inline constexpr char kFileVariabili[] = "\\LAV\\MACRO\\variabili";
using PercorsoVariabili = Text<256>;

// The set's file: the CNC root followed by its place under it. False when
// there is no root or the two do not fit the buffer: the path is never cut.
inline bool percorso_variabili(PercorsoVariabili& p, const char* root) {
  p.clear();
  if (root == nullptr) return false;
  p.add(root, sizeof p.c);
  p.add(kFileVariabili);
  return !p.cut;
}

// The time-out of a step that waits on the host: one more second on each
// SecondPulse; true once the tenth has come (between 9 and 10 seconds
// after the step was entered).
inline bool scaduto(uint16_t& attesa) {
  if (SecondPulse && attesa < 0xffff) ++attesa;
  return attesa > 9;
}

}  // namespace plc
