// Presets of the panel input image, on the init scans, before the host's
// input mapping has run: inputs that are normally closed or that permit
// operation start at 1, push-buttons and optional signals at 0, and the
// analogue inputs at 0. After the init scans the host writes the image from
// the machine's inputs; an input it does not map keeps its preset.
#include "link/banks.h"
#include "link/customer.h"
#include "link/masks.h"
#include "link/shm.h"
#include "link/tasks.h"
#include "shared/DATI_PLC.h"

namespace plc {

namespace {

// The logical input image: seventeen words from this offset of DATI_PLC.
inline constexpr uint32_t kIngressiLogici = 0x16780;
inline constexpr unsigned kParole = 17;

using mask::bit;
using mask::bits;
inline constexpr uint16_t kNessuno = 0;

// The presets of one word: the bits copied from FixToOne and those copied
// from NotPresent. Within a word the NotPresent bits are written first; a bit
// in both is written 0 and then 1.
struct Preset {
  uint32_t parola;
  uint16_t fix_to_one;
  uint16_t not_present;
};

inline constexpr Preset kPreset[kParole] = {
    // IngressoMacchinaAccesa b0, ConsensoProcesso b5, ConsensoCutDb b15
    {0x16780, bit(0) | bit(5) | bits(7, 15), bits(1, 4) | bit(6)},
    // SelettoreTestaWj1 b12, SelettoreTestaWj2 b13
    {0x16782, bit(12) | bit(13) | bit(15), bits(0, 11) | bit(14)},
    // ArcoOk1 b0, plate contacts b1/b9, SensoreCollisione1 b2, TastoJogPiu5 b3,
    // TastoJogMeno5 b4, ArcoOk2 b8, SensoreCollisione2 b10, TastoJogPiu6 b11,
    // TastoJogMeno6 b12
    {0x16784, bit(0) | bit(2) | bits(5, 8) | bit(10) | bits(13, 15), bit(1) | bit(3) | bit(4) | bit(9) | bit(11) | bit(12)},
    // the oxy-fuel push-buttons b0-b3, AlimentazioneSecondoMezzo1/2 b4/b5,
    // the pump inputs b8, b9, b11, b12, IngressoServizioWj b10,
    // ConfermaSecondoMezzo1/2 b13/b14, PulsanteSelfTeach b15
    {0x16786, bit(4) | bit(5) | bit(10) | bit(13) | bit(14), bits(0, 3) | bits(6, 9) | bit(11) | bit(12) | bit(15)},
    // IngressoSecondoMezzoA1/B1 b0/b1, SensoreTesta1 b2,
    // IngressoSecondoMezzoA2/B2 b8/b9, SensoreTesta2 b10
    {0x16788, bits(0, 2) | bits(5, 10) | bits(13, 15), bit(3) | bit(4) | bit(11) | bit(12)},
    // PulsanteBloccaggio b6; bit 15 not written
    {0x1678a, bits(2, 5) | bit(7) | bits(10, 14), bit(0) | bit(1) | bit(6) | bit(8) | bit(9)},
    // PulsanteTorciaManuale1/2 b0/b1, PulsanteSelezioneTorcia1/2 b2/b3;
    // bit 15 is written 0, then 1
    {0x1678c, bits(4, 7) | bits(12, 15), bits(0, 3) | bits(8, 11) | bit(15)},
    // even bits GuastiStazioniOssi, odd bits IngressiCarrelli1/2
    {0x1678e, bits(0, 15), kNessuno},
    {0x16790, bits(0, 15), kNessuno},
    {0x16792, bits(0, 15), kNessuno},
    // IngressiStazioniOssi; bit 15 not written
    {0x16794, kNessuno, bits(0, 14)},
    {0x16796, kNessuno, bits(0, 14)},
    // IngressiStazioniOssi b0-b5, SondaBevel2 b14, SondaBevel1 b15
    {0x16798, bit(6) | bits(11, 13), bits(0, 5) | bits(7, 10) | bit(14) | bit(15)},
    // PulsantiEsterni
    {0x1679a, bit(0) | bit(1), bits(2, 15)},
    // IngressiPompa1 b0-b10, IngressoAllarmeTesta1Wj/2Wj b11/b12,
    // ConsensoPompa1/2 b13/b14; bit 15 not written
    {0x1679c, bits(2, 12), bit(0) | bit(1) | bit(13) | bit(14)},
    // IngressiPompa2; bits 11-15 not written
    {0x1679e, bits(2, 10), bit(0) | bit(1)},
    // ArcoTrasferito1/2 b0/b6, FineAusiliaria1/2 b1/b7, ConsensoAusiliarioA1/A2
    // b2/b8, GeneratorePronto1/2 b3/b9, IngressoAusiliarioA1/B1 b4/b5,
    // IngressoAusiliarioA2/B2 b10/b11, ContattoAlternativo1/2 b12/b13
    {0x167a0, bit(0) | bit(2) | bit(3) | bit(6) | bit(8) | bit(9) | bit(14), bit(1) | bit(4) | bit(5) | bit(7) | bits(10, 13) | bit(15)},
};

// The table holds what the machine's wiring documents: 264 single-bit
// writes, 140 bits that end at 1, 123 at 0, nine left alone.
constexpr unsigned conta(uint16_t m) {
  unsigned n = 0;
  for (; m != 0; m = static_cast<uint16_t>(m & (m - 1u))) ++n;
  return n;
}
constexpr bool tabella_coerente() {
  unsigned scritture = 0, uno = 0, zero = 0, libero = 0;
  for (unsigned i = 0; i < kParole; ++i) {
    const Preset& p = kPreset[i];
    if (p.parola != kIngressiLogici + 2u * i) return false;
    scritture += conta(p.fix_to_one) + conta(p.not_present);
    uno += conta(p.fix_to_one);
    zero += conta(static_cast<uint16_t>(p.not_present & ~p.fix_to_one));
    libero += conta(static_cast<uint16_t>(~(p.fix_to_one | p.not_present)));
  }
  return scritture == 264 && uno == 140 && zero == 123 && libero == 9;
}
static_assert(tabella_coerente());

// Each bit of `maschera` of a word takes bit 0 of `sorgente`, one bit at a time.
void copia_bit(uint32_t parola, uint16_t maschera, uint16_t sorgente) {
  for (unsigned b = 0; b < 16; ++b)
    if ((maschera & bit(b)) != 0) set(bank_bit(parola, b), (sorgente & 1u) != 0);
}

}  // namespace

void PLC_Input_Mirtel() {
  for (const Preset& p : kPreset) {
    copia_bit(p.parola, p.not_present, NotPresent);
    copia_bit(p.parola, p.fix_to_one, FixToOne);
  }
  set(PressioneGrezzaPompa1, static_cast<int16_t>(NotPresent));
  set(PressioneGrezzaPompa2, static_cast<int16_t>(NotPresent));
  set(SensoreAltezza1, static_cast<int16_t>(NotPresent));
  set(SensoreAltezza2, static_cast<int16_t>(NotPresent));
  set(IngressoAnalogicoMappa1, static_cast<int16_t>(NotPresent));
  set(IngressoAnalogicoMappa2, static_cast<int16_t>(NotPresent));
}

}  // namespace plc
