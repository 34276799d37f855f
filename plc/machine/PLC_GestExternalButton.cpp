// External push-buttons: the two retrace buttons and the two buttons of the
// waterjet height correction give one-scan pulses and drive their lamps; the
// ten request buttons ask the CNC, one at a time, to run a routine
// (RichiesteCncC bits 0 to 9).
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_GestExternalButton.fields"

namespace {

// The memory of request button k.
constexpr Bit kMemRichiesta[10] = {
    make_bit_of(FrontiPulsantiRichiesta, 10), make_bit_of(FrontiPulsantiRichiesta, 11),
    make_bit_of(FrontiPulsantiRichiesta, 12), make_bit_of(FrontiPulsantiRichiesta, 13),
    make_bit_of(FrontiPulsantiRichiesta, 14), make_bit_of(FrontiPulsantiRichiesta, 15),
    make_bit_of(MemPulsantiRichiesta, 0),     make_bit_of(MemPulsantiRichiesta, 1),
    make_bit_of(MemPulsantiRichiesta, 2),     make_bit_of(MemPulsantiRichiesta, 3),
};

// The edge of request button k, and its request to the CNC.
constexpr Bit kFronteRichiesta[10] = {
    make_bit_of(FrontiPulsantiRichiesta, 0), make_bit_of(FrontiPulsantiRichiesta, 1),
    make_bit_of(FrontiPulsantiRichiesta, 2), make_bit_of(FrontiPulsantiRichiesta, 3),
    make_bit_of(FrontiPulsantiRichiesta, 4), make_bit_of(FrontiPulsantiRichiesta, 5),
    make_bit_of(FrontiPulsantiRichiesta, 6), make_bit_of(FrontiPulsantiRichiesta, 7),
    make_bit_of(FrontiPulsantiRichiesta, 8), make_bit_of(FrontiPulsantiRichiesta, 9),
};
constexpr Bit kRichiestaCnc[10] = {
    make_bit_of(RichiesteCncC, 0), make_bit_of(RichiesteCncC, 1), make_bit_of(RichiesteCncC, 2),
    make_bit_of(RichiesteCncC, 3), make_bit_of(RichiesteCncC, 4), make_bit_of(RichiesteCncC, 5),
    make_bit_of(RichiesteCncC, 6), make_bit_of(RichiesteCncC, 7), make_bit_of(RichiesteCncC, 8),
    make_bit_of(RichiesteCncC, 9),
};

constexpr uint16_t kPassoRiposo = 0;
constexpr uint16_t kPassoRichiesta = 30;  // 30 + k: request k waits for MacchinaPronta
constexpr uint16_t kPassoAttesa = 100;    // until RichiesteCncC is 0 again

// An edge pulse: the condition and not its memory; the memory takes it.
void impulso(Bit impulso, Bit memoria, bool condizione) {
  set(impulso, condizione && !memoria);
  set(memoria, condizione);
}

// Input bit n of PulsantiEsterni: 2 and 3 the retrace buttons, 4 and 5 the
// waterjet buttons, 6 + k request button k.
bool pulsante(unsigned n) { return ((PulsantiEsterni >> n) & 1u) != 0; }

}  // namespace

void PLC_GestExternalButton() {
  const bool fase1 = (FaseRetrace & 0x2) != 0;
  const bool fase2 = (FaseRetrace & 0x4) != 0;
  const bool retrace_possibile = RetraceAbilitato && TecnologiaAttiva != 5;
  const bool wj1 = AbilitaCorrezioneAltezzaWj1 != 0.0;
  const bool wj2 = AbilitaCorrezioneAltezzaWj2 != 0.0;

  // 1-2.
  impulso(ImpulsoRetrace2, MemRetrace2, pulsante(2) && (fase1 || fase2) && retrace_possibile);
  impulso(ImpulsoRetrace3, MemRetrace3,
          pulsante(3) && (fase1 || (CncInLavoro && CncInHold)) && retrace_possibile);

  // 3.
  set(SpiaRetrace2, fase1 && RichiestaRetrace3);
  set(SpiaRetrace3, fase2 || RichiestaRetrace2);

  // 4-5.
  impulso(ImpulsoPulsante4, MemPulsante4, pulsante(4) && wj1);
  impulso(ImpulsoPulsante5, MemPulsante5, pulsante(5) && wj2);
  set(SpiaPulsante4, !TastaturaBloccata1 && wj1);
  set(SpiaPulsante5, !TastaturaBloccata2 && wj2);

  // 6. Request button k is input bit 6 + k.
  for (unsigned k = 0; k < 10; ++k) {
    const bool premuto = pulsante(6u + k);
    set(kFronteRichiesta[k], premuto && !kMemRichiesta[k]);
    set(kMemRichiesta[k], premuto);
  }

  // 7. The request sequencer.
  if (cnc_reset() || !MacchinaAccesa) set(PassoPulsantiEsterni, kPassoRiposo);
  const uint16_t passo = PassoPulsantiEsterni;
  if (passo == kPassoRiposo) {
    for (unsigned k = 0; k < 10; ++k) {
      if (kFronteRichiesta[k]) {
        set(PassoPulsantiEsterni, static_cast<uint16_t>(kPassoRichiesta + k));
        break;
      }
    }
  } else if (passo >= kPassoRichiesta && passo < kPassoRichiesta + 10) {
    if (MacchinaPronta) {
      set(kRichiestaCnc[passo - kPassoRichiesta], true);
      set(PassoPulsantiEsterni, kPassoAttesa);
    }
  } else if (passo == kPassoAttesa) {
    if (RichiesteCncC == 0 && MacchinaPronta) set(PassoPulsantiEsterni, kPassoRiposo);
  }
}

}  // namespace plc
