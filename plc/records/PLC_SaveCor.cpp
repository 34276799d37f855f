// Axis compensation table files: on each function 181 of the measuring
// program, the point goes into the four tables X, Y, W and g, one table
// after the other, while the CNC is held. A CNC reset or the machine-on
// input dropping abandons the point, and the head of the tables starts again.
// A grid wider than the head of the tables holds is refused at every point,
// with a message, and the point ends at once: the CNC is not held for it.
#include "link/conventions.h"
#include "link/tasks.h"
#include "records/PLC_SaveCorTar.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_SaveCor.fields"

namespace {

enum PassiSaveCor : int16_t {
  Attesa = 0,     // until function 181
  Tabella1 = 10,  // X
  Tabella2 = 20,  // Y
  Tabella3 = 30,  // W
  Tabella4 = 35,  // g
  Fine = 40,
};

void passo(PassiSaveCor p) { set(PassoSaveCor, static_cast<int16_t>(p)); }

void tabelle_non_scritte() {
  set(TabellaCorScritta1, false);
  set(TabellaCorScritta2, false);
  set(TabellaCorScritta3, false);
  set(TabellaCorScritta4, false);
}

// The point abandoned: the sequence back to its start, the CNC free, the
// tables' head started again.
void abbandona() {
  set(SalvataggioCorrezioniInCorso, false);
  passo(Attesa);
  tabelle_non_scritte();
  PLC_SaveCorTarAbbandona();
}

// A grid of more columns than the head of the tables holds (counted as the
// tables count them, truncated): none of its points can be written.
bool griglia_troppo_larga() { return PuntiGrigliaCorA >= kColonneCorMax + 1.0; }

bool scrive_tabelle() { return PassoSaveCor >= Tabella1 && PassoSaveCor <= Tabella4; }

}  // namespace

void PLC_SaveCor() {
  // 1. The edge of function 181.
  set(FronteM181, edge(funzione_in_ciclo(181), MemM181));

  // 2. A reset or the machine-on input dropping abandons the point.
  if (cnc_reset() || !IngressoMacchinaAccesa) {
    abbandona();
    set(GrigliaCorTroppoLarga, false);
  }

  // A point of a grid too wide for the head of the tables is refused: its
  // sequence ends, with the message, which lasts until a point is written,
  // a reset, or the machine-on input dropping.
  if (scrive_tabelle() && griglia_troppo_larga()) {
    if (!GrigliaCorTroppoLarga) as_addint(0, kColonneCorMax);
    set(GrigliaCorTroppoLarga, true);
    abbandona();
  }

  // 3.
  switch (static_cast<int16_t>(PassoSaveCor)) {
    case Attesa:
      if (FronteM181) {
        tabelle_non_scritte();
        set(SalvataggioCorrezioniInCorso, true);
        passo(Tabella1);
      }
      break;
    case Tabella1:
      set(TabellaCorScritta1, PLC_SaveCorTar(1));
      if (TabellaCorScritta1) passo(Tabella2);
      break;
    case Tabella2:
      set(TabellaCorScritta2, PLC_SaveCorTar(2));
      if (TabellaCorScritta2) passo(Tabella3);
      break;
    case Tabella3:
      set(TabellaCorScritta3, PLC_SaveCorTar(3));
      if (TabellaCorScritta3) passo(Tabella4);
      break;
    case Tabella4:
      set(TabellaCorScritta4, PLC_SaveCorTar(4));
      if (TabellaCorScritta4) passo(Fine);
      break;
    case Fine:
      tabelle_non_scritte();
      set(SalvataggioCorrezioniInCorso, false);
      set(GrigliaCorTroppoLarga, false);
      passo(Attesa);
      break;
    default: break;
  }
}

}  // namespace plc
