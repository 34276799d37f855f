// The height maps of the waterjet heads: the command lines of the CNC's
// map-measuring cycles, and the names of the map files, which the screens
// build when a grid is confirmed and the map task when it loads a map. A map
// is named by its number; one check says which numbers name a file, for
// both.
#pragma once
#include "link/numeric.h"
#include "link/types.h"

namespace plc {

inline constexpr char CicloMappaturaTesta1[] = "L<HMAP_TESTA1>";
inline constexpr char CicloMappaturaTesta2[] = "L<HMAP_TESTA2>";
inline constexpr char PercorsoFileTesta1[] = "\\WORK\\HMAP_1.";
inline constexpr char PercorsoFileTesta2[] = "\\WORK\\HMAP_2.";

// The texts of each head's map name: the number as text, its copy, and the
// whole name.
inline constexpr size_t kTestoMappa = 304;
inline char NumeroProgrammaTesta1[kTestoMappa];
inline char AppoStr1[kTestoMappa];
inline char PercorsoNomeFileTesta1[kTestoMappa];
inline char NumeroProgrammaTesta2[kTestoMappa];
inline char AppoStr2[kTestoMappa];
inline char PercorsoNomeFileTesta2[kTestoMappa];

struct NomeFileMappa {
  const char* percorso;  // the stem of the name
  char* numero;
  char* appo;
  char* nome;
};
inline constexpr NomeFileMappa kNomeFileMappa1{PercorsoFileTesta1, NumeroProgrammaTesta1, AppoStr1,
                                               PercorsoNomeFileTesta1};
inline constexpr NomeFileMappa kNomeFileMappa2{PercorsoFileTesta2, NumeroProgrammaTesta2, AppoStr2,
                                               PercorsoNomeFileTesta2};

// A map number names a file: a whole number from 0 to 999. Any other value
// (negative, fractional, not a number, huge) would give a name that is no
// map's, or a text longer than the name.
constexpr bool numero_mappa_valido(double numero) {
  return numero >= 0.0 && numero <= 999.0 && numero == static_cast<double>(to_i32(numero));
}

// The name of map `numero` built into the head's texts: the number as the
// host writes it without decimals (the leading blanks cut), then the stem
// followed by the number (map 7 of head 1: "\WORK\HMAP_1.7"). False, with
// the texts left as they were, for a number that names no file.
bool nome_file_mappa(const NomeFileMappa& f, double numero);

}  // namespace plc
