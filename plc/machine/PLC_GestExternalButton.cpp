// External push-buttons: the two retrace buttons and the two buttons of the
// waterjet height correction give one-scan pulses and drive their lamps; the
// ten request buttons ask the CNC, one at a time, to run a routine
// (RichiesteCncC bits 0 to 9).
#include "link/conventions.h"
#include "link/masks.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_GestExternalButton.fields"

namespace {

// Request button k (0 to 9): its edge is bit k of FrontiPulsantiRichiesta,
// its memory bit 10 + k counted on from there (into MemPulsantiRichiesta),
// its request to the CNC bit k of RichiesteCncC.
static_assert(MemPulsantiRichiesta.offset == FrontiPulsantiRichiesta.offset + 2);
constexpr Bit memoria_richiesta(unsigned k) { return bank_bit(FrontiPulsantiRichiesta.offset, 10 + k); }

constexpr uint16_t kPassoRiposo = 0;
constexpr uint16_t kPassoRichiesta = 30;  // 30 + k: request k waits for MacchinaPronta
constexpr uint16_t kPassoAttesa = 100;    // until RichiesteCncC is 0 again

// Input bit n of PulsantiEsterni: 2 and 3 the retrace buttons, 4 and 5 the
// waterjet buttons, 6 + k request button k.
bool pulsante(unsigned n) { return mask::has(PulsantiEsterni, n); }

}  // namespace

void PLC_GestExternalButton() {
  const bool fase1 = (FaseRetrace & 0x2) != 0;
  const bool fase2 = (FaseRetrace & 0x4) != 0;
  const bool retrace_possibile = RetraceAbilitato && TecnologiaAttiva != 5;
  const bool wj1 = AbilitaCorrezioneAltezzaWj1 != 0.0;
  const bool wj2 = AbilitaCorrezioneAltezzaWj2 != 0.0;

  // 1-2.
  set(ImpulsoRetrace2, edge(pulsante(2) && (fase1 || fase2) && retrace_possibile, MemRetrace2));
  set(ImpulsoRetrace3, edge(pulsante(3) && (fase1 || (CncInLavoro && CncInHold)) && retrace_possibile, MemRetrace3));

  // 3.
  set(SpiaRetrace2, fase1 && RichiestaRetrace3);
  set(SpiaRetrace3, fase2 || RichiestaRetrace2);

  // 4-5.
  set(ImpulsoPulsante4, edge(pulsante(4) && wj1, MemPulsante4));
  set(ImpulsoPulsante5, edge(pulsante(5) && wj2, MemPulsante5));
  set(SpiaPulsante4, !TastaturaBloccata1 && wj1);
  set(SpiaPulsante5, !TastaturaBloccata2 && wj2);

  // 6. Request button k is input bit 6 + k.
  for (unsigned k = 0; k < 10; ++k) set(bit_of(FrontiPulsantiRichiesta, k), edge(pulsante(6u + k), memoria_richiesta(k)));

  // 7. The request sequencer.
  if (cnc_reset() || !MacchinaAccesa) set(PassoPulsantiEsterni, kPassoRiposo);
  const uint16_t passo = PassoPulsantiEsterni;
  if (passo == kPassoRiposo) {
    for (unsigned k = 0; k < 10; ++k) {
      if (bit_of(FrontiPulsantiRichiesta, k)) {
        set(PassoPulsantiEsterni, static_cast<uint16_t>(kPassoRichiesta + k));
        break;
      }
    }
  } else if (passo >= kPassoRichiesta && passo < kPassoRichiesta + 10) {
    if (MacchinaPronta) {
      set(bit_of(RichiesteCncC, passo - kPassoRichiesta), true);
      set(PassoPulsantiEsterni, kPassoAttesa);
    }
  } else if (passo == kPassoAttesa) {
    if (RichiesteCncC == 0 && MacchinaPronta) set(PassoPulsantiEsterni, kPassoRiposo);
  }
}

}  // namespace plc
