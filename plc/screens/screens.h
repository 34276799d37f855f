// What the two tasks of the machine-line screens share: the bit sets of the
// exchange block, the families of doubles that the later windows address by
// offset, and the two statics of the common logic that the pages and
// windows read and step.
#pragma once
#include "link/bitset.h"
#include "link/conventions.h"
#include "link/shm.h"
#include "shared/ARETPLC.h"

namespace plc {

// The auto-repeat counter of the held keys of every page and window; the
// common logic steps it and clears it when the screen lets go of its key.
extern int16_t repeat;
// The screen variant (a copy of VarianteHmi, taken each scan by the common
// logic): while it is non-zero the main panel and the technology panels are
// not shown.
extern int16_t RtgBig;

// The choice of the page to show, before the page runs (the tests reach it
// alone).
void scelta_pagina();
// The step of the virtual handwheels, in counts (the tests reach it alone).
uint16_t passo_volantino_virtuale(double passo, uint8_t divisore);

// Bit n of a set of the exchange block (bitset.h).
inline bool bit(Double set_field, unsigned n) { return bitset::test(set_field, n); }
// Bit n of a set changed by a read-modify-write of the whole double.
inline void set_bit(Double set_field, unsigned n, bool on) { set(set_field, bitset::with(set_field, n, on)); }
// The bits of mask changed to those of value in one read-modify-write (the
// keys of a page or a group written together).
inline void set_bits(Double set_field, uint32_t mask, uint32_t value) {
  set(set_field, bitset::with_bits(set_field, mask, value));
}

// The MDI command sequence started with a command line of the screens, only
// while it is idle: the line goes into PercorsoFile, cut to fit and always
// terminated. A start refused while the sequence is busy is lost.
inline bool avvia_comando_mdi(const char* riga) {
  if (PassoComandoMdi != PassiComandoMdi::Riposo) return false;
  size_t n = 0;
  for (; n + 1 < sizeof PercorsoFile && riga[n] != 0; ++n) PercorsoFile[n] = riga[n];
  PercorsoFile[n] = 0;
  set(PassoComandoMdi, PassiComandoMdi::RichiestaMdi);
  return true;
}
// A group of keys of one bar or page: the lamp, enabled and visible bit of
// each key k, written into the three sets together once the group is
// complete.
struct Tasti {
  Double stato, abilitazione, visibilita;
  uint32_t gruppo = 0, spie = 0, abilitati = 0, visibili = 0;
  void tasto(unsigned k, bool spia, bool abilitato, bool visibile) {
    const uint32_t b = 1u << k;
    gruppo |= b;
    if (spia) spie |= b;
    if (abilitato) abilitati |= b;
    if (visibile) visibili |= b;
  }
  void scrivi() const {
    set_bits(stato, gruppo, spie);
    set_bits(abilitazione, gruppo, abilitati);
    set_bits(visibilita, gruppo, visibili);
  }
};

// The families of the exchange block that the windows address by offset:
// the edit fields of the windows, the running-time counters and the
// indicator colours. An offset outside its family, or between two doubles,
// fails to compile.
void offset_is_not_a_double_of_the_family();
consteval Double family_double(uint32_t first, uint32_t last, uint32_t offset) {
  if (offset < first || offset > last || (offset - first) % 8u != 0) offset_is_not_a_double_of_the_family();
  return make_value<double>(Area::DATI_PLC, offset);
}
consteval Double CampoEditorHmi(uint32_t offset) { return family_double(0x4ac0, 0x4fa8, offset); }
consteval Double TempoUtensili(uint32_t offset) { return family_double(0x5330, 0x53b8, offset); }
consteval Double ColoreUtensili(uint32_t offset) { return family_double(0x53c0, 0x53e8, offset); }

}  // namespace plc
