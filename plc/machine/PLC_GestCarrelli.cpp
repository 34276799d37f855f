// Carriages: two groups of up to twelve carriages with two outputs each,
// chosen by the part program (77/78/79 and 87/88/89) or engaged one after
// the other from the panel inputs; the sensor check of each group; the
// program-scoped functions 75, 76, 85 and 86.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_GestCarrelli.fields"

namespace {

inline constexpr unsigned kCarrelli = 12;

// The carriage inputs: bit n counted from word 0x1678e bit 0; the outputs:
// bit n counted from word 0x167b0 bit 0.
inline constexpr uint32_t kIngressiCarrelli = 0x1678e;
inline constexpr uint32_t kUsciteCarrelli = 0x167b0;


// One group of carriages: what differs between the two is data.
struct Gruppo {
  uint8_t primo_on, secondo_on, spento;           // 77, 78, 79
  uint16_t modo_on, modo_off;                     // 1075, 1175
  uint16_t ingressi_on, ingressi_off;             // 1076, 1176
  uint16_t controllo_sensori;                     // 1301
  UWord primo, secondo;                           // CarrelliM77, CarrelliM78
  Bit modo, modo_ingressi;                        // ModoCarrelli1, ModoCarrelli1Ingressi
  UWord parola_cnc;                               // ParolaCarrelliCnc1
  Double variabile_0, variabile_1;                // V[868], V[869]
  Bit allarme_sensori;                            // AllarmeSensoriCarrelli1
  unsigned primo_ingresso;                        // carriage 1's input bit, odd
  unsigned prima_uscita;                          // carriage 1's first output
};

constexpr Gruppo kGruppo1{
    .primo_on = 77,
    .secondo_on = 78,
    .spento = 79,
    .modo_on = 1075,
    .modo_off = 1175,
    .ingressi_on = 1076,
    .ingressi_off = 1176,
    .controllo_sensori = 1301,
    .primo = CarrelliM77,
    .secondo = CarrelliM78,
    .modo = ModoCarrelli1,
    .modo_ingressi = ModoCarrelli1Ingressi,
    .parola_cnc = ParolaCarrelliCnc1,
    .variabile_0 = VariabiliCarrelli1_0,
    .variabile_1 = VariabiliCarrelli1_1,
    .allarme_sensori = AllarmeSensoriCarrelli1,
    .primo_ingresso = 1,
    .prima_uscita = 10,
};
constexpr Gruppo kGruppo2{
    .primo_on = 87,
    .secondo_on = 88,
    .spento = 89,
    .modo_on = 1085,
    .modo_off = 1185,
    .ingressi_on = 1086,
    .ingressi_off = 1186,
    .controllo_sensori = 1302,
    .primo = CarrelliM87,
    .secondo = CarrelliM88,
    .modo = ModoCarrelli2,
    .modo_ingressi = ModoCarrelli2Ingressi,
    .parola_cnc = ParolaCarrelliCnc2,
    .variabile_0 = VariabiliCarrelli2_0,
    .variabile_1 = VariabiliCarrelli2_1,
    .allarme_sensori = AllarmeSensoriCarrelli2,
    .primo_ingresso = 25,
    .prima_uscita = 34,
};

// Input of carriage k (1 to 12); outputs of carriage k (0 to 11).
constexpr Bit ingresso(const Gruppo& g, unsigned k) { return bank_bit(kIngressiCarrelli, g.primo_ingresso + 2u * (k - 1)); }
constexpr Bit uscita_primo(const Gruppo& g, unsigned k) { return bank_bit(kUsciteCarrelli, g.prima_uscita + 2u * k); }
constexpr Bit uscita_secondo(const Gruppo& g, unsigned k) { return bank_bit(kUsciteCarrelli, g.prima_uscita + 2u * k + 1u); }

bool manca_ingresso(const Gruppo& g) {
  for (unsigned k = 1; k <= kCarrelli; ++k)
    if (!ingresso(g, k)) return true;
  return false;
}

// A carriage function: p = 0 the whole words, p = 1 to 12 the bits of
// carriage p; any other p, a negative one too, changes nothing.
void comanda(const Gruppo& g, bool primo, bool secondo) {
  const int16_t p = ParametroFunzione;
  if (p == 0) {
    set(g.primo, static_cast<uint16_t>(primo ? 0xffffu : 0u));
    set(g.secondo, static_cast<uint16_t>(secondo ? 0xffffu : 0u));
  } else if (p >= 1 && p <= static_cast<int16_t>(kCarrelli)) {
    const unsigned k = static_cast<unsigned>(p - 1);
    set(bit_of(g.primo, k), primo);
    set(bit_of(g.secondo, k), secondo);
  }
}

void gruppo(const Gruppo& g) {
  // 1.
  if (funzione_in_ciclo(g.primo_on)) comanda(g, true, false);
  if (funzione_in_ciclo(g.secondo_on)) comanda(g, false, true);
  if (funzione_in_ciclo(g.spento)) comanda(g, false, false);

  // 2.
  if (funzione_estesa_in_ciclo(g.modo_on)) set(g.modo, true);
  if (funzione_estesa_in_ciclo(g.modo_off) || cnc_reset() || !MacchinaAccesa) set(g.modo, false);
  if (funzione_estesa_in_ciclo(g.ingressi_on)) set(g.modo_ingressi, true);
  if (funzione_estesa_in_ciclo(g.ingressi_off) || cnc_reset() || !MacchinaAccesa) set(g.modo_ingressi, false);

  // 3. Each carriage engages on its input once the one before it is
  // engaged, on this scan too; the chain never disengages.
  if (g.modo_ingressi && MacchinaAccesa) {
    for (unsigned k = 1; k <= kCarrelli; ++k) {
      const bool precedente = k == 1 || bit_of(g.primo, k - 2);
      if (precedente && ingresso(g, k)) {
        set(bit_of(g.primo, k - 1), true);
        set(bit_of(g.secondo, k - 1), false);
      }
    }
  }

  // 4.
  if (!MacchinaAccesa || (g.secondo != static_cast<uint16_t>(0xffff) && !g.modo && !g.modo_ingressi))
    set(g.parola_cnc, static_cast<uint16_t>(0));

  // 5.
  if (!MacchinaAccesa) {
    set(g.variabile_0, 0.0);
    set(g.variabile_1, 0.0);
  }

  // 6.
  for (unsigned k = 0; k < kCarrelli; ++k) {
    set(uscita_primo(g, k), bit_of(g.primo, k));
    set(uscita_secondo(g, k), bit_of(g.secondo, k));
  }
}

// The sensor check: raised while an input is missing, held until the
// machine goes off, a CNC reset, or the reset key with every input present.
void sensori(const Gruppo& g) {
  const bool manca = manca_ingresso(g);
  if (funzione_estesa_in_ciclo(g.controllo_sensori) && manca) set(g.allarme_sensori, true);
  set(g.allarme_sensori, g.allarme_sensori && MacchinaAccesa && !cnc_reset() && (!TastoReset || manca));
}

}  // namespace

void PLC_GestCarrelli() {
  // 1-6, 7-12.
  gruppo(kGruppo1);
  gruppo(kGruppo2);

  // 13-14.
  sensori(kGruppo1);
  sensori(kGruppo2);

  // 15. Outside a cycle only, and not in retrace phase 2.
  if (CicloAttivo == 0 && StrobeFunzione && (FaseRetrace & 0x04) == 0) {
    switch (CodiceFunzione) {
      case 75: set(FunzioneM75, true); set(FunzioneM76, false); break;
      case 76: set(FunzioneM76, true); set(FunzioneM75, false); break;
      case 85: set(FunzioneM85, true); set(FunzioneM86, false); break;
      case 86: set(FunzioneM86, true); set(FunzioneM85, false); break;
      default: break;
    }
  }

  // 16.
  if (cnc_reset() || !CncInLavoro || funzione_estesa(1002)) {
    set(FunzioneM75, false);
    set(FunzioneM76, false);
    set(FunzioneM85, false);
    set(FunzioneM86, false);
  }
}

}  // namespace plc
