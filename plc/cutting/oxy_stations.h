// Where the twelve oxy-fuel stations have their inputs and outputs in the
// PLC data area. Each mapping is written once, as the machine's wiring
// gives it, and the oxy-fuel task, the run command and the tests read it
// from here.
#pragma once
#include "link/fields.h"

namespace plc::stazioni_ossi {

inline constexpr unsigned kStazioni = 12;
inline constexpr unsigned kParole = 3;  // each bank below is three words

// Selector inputs (IngressiStazioniOssi): station k has its inputs a, b, c
// at bits 3j, 3j+1, 3j+2 of word 0x16794 + 2w, with k = 5w + j + 1; bit 15
// of each word belongs to no station.
//   a: the station is in use and is lit by an igniter
//   b: the station is in use and uses height control
//   c: its height control is engaged
inline constexpr uint32_t kIngressi = 0x16794;
inline constexpr unsigned kIngressiPerParola = 5;
enum Selettore : uint8_t { SelettoreA = 0, SelettoreB = 1, SelettoreC = 2 };
constexpr Bit ingresso(unsigned k, Selettore s) {
  const unsigned w = (k - 1) / kIngressiPerParola, j = (k - 1) % kIngressiPerParola;
  return Bit{Area::DATI_PLC, kIngressi + 2u * w, static_cast<uint8_t>(3u * j + s)};
}

// Outputs (UsciteStazioniOssi): station k has its four outputs at bits 4j to
// 4j+3 of word 0x167b8 + 2w, with k = 4w + j + 1.
inline constexpr uint32_t kUscite = 0x167b8;
inline constexpr unsigned kUscitePerParola = 4;
enum Uscita : uint8_t { UscitaGas = 0, UscitaOssigeno = 1, UscitaControlloAltezza = 2, UscitaAccensione = 3 };
constexpr Bit uscita(unsigned k, Uscita u) {
  const unsigned w = (k - 1) / kUscitePerParola, j = (k - 1) % kUscitePerParola;
  return Bit{Area::DATI_PLC, kUscite + 2u * w, static_cast<uint8_t>(4u * j + u)};
}

// Fault inputs (GuastiStazioniOssi), 1 while the station is sound: two
// chains of even bits from word 0x1678e bit 0. The first chain has station
// k at even bit 2(k-1) (the even bits of word 0x1678e, then bits 0, 2, 4, 6
// of word 0x16790); the second follows it, station k at even bit
// 24 + 2(k-1) (bits 8 to 14 of word 0x16790, then the even bits of word
// 0x16792).
inline constexpr uint32_t kGuasti = 0x1678e;
enum Catena : uint8_t { CatenaA = 0, CatenaB = 1 };
constexpr Bit guasto(unsigned k, Catena c) {
  const unsigned n = 2u * (k - 1) + 24u * c;
  return Bit{Area::DATI_PLC, kGuasti + 2u * (n / 16u), static_cast<uint8_t>(n % 16u)};
}

// The three words of each bank, for the tools that name them
// (IngressiStazioniOssi[0] ... [2]).
constexpr UWord parola_ingressi(unsigned w) { return UWord{Area::DATI_PLC, kIngressi + 2u * w}; }
constexpr UWord parola_uscite(unsigned w) { return UWord{Area::DATI_PLC, kUscite + 2u * w}; }
constexpr UWord parola_guasti(unsigned w) { return UWord{Area::DATI_PLC, kGuasti + 2u * w}; }

}  // namespace plc::stazioni_ossi
