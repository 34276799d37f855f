// Cutting-table zones: the table is divided along axis 1 into twenty zones,
// each widened on both sides by a margin so that the next zone's output
// comes on before the previous one goes off. The boundaries and the margin
// come from the CNC's table variable 10000 on the init scans only: a change
// of the CNC variable needs a restart of the PLC.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_XOUT.h"

namespace plc {
#include "PLC_GestBanco.fields"

namespace {

inline constexpr unsigned kZone = 20;
inline constexpr Double kLimiteZona[kZone] = {
    LimiteZonaBanco0,  LimiteZonaBanco1,  LimiteZonaBanco2,  LimiteZonaBanco3,  LimiteZonaBanco4,
    LimiteZonaBanco5,  LimiteZonaBanco6,  LimiteZonaBanco7,  LimiteZonaBanco8,  LimiteZonaBanco9,
    LimiteZonaBanco10, LimiteZonaBanco11, LimiteZonaBanco12, LimiteZonaBanco13, LimiteZonaBanco14,
    LimiteZonaBanco15, LimiteZonaBanco16, LimiteZonaBanco17, LimiteZonaBanco18, LimiteZonaBanco19,
};

// The CNC's table variable: the margin at element 600, B k at 602 + 2k.
inline constexpr uint16_t kTabellaBanco = 10000;
inline constexpr int16_t kElementoMargine = 600;

// One element of the table variable into its field. A failed read leaves
// the field as it was: the value is taken only from a read that succeeded.
void leggi(int16_t elemento, Double campo) {
  double valore = campo;
  if (read_var(4, kTabellaBanco, elemento, -1, &valore) >= 0) set(campo, valore);
}

}  // namespace

void PLC_GestBanco() {
  // 1. The limits, on the init scans.
  if (PrimoCiclo != 0) {
    leggi(kElementoMargine, MargineZoneBanco);
    for (unsigned k = 0; k < kZone; ++k) leggi(static_cast<int16_t>(602 + 2 * k), kLimiteZona[k]);
  }

  // 2. The zone outputs, every scan. Equality counts as inside; a NaN limit
  // or position fails every comparison, so its zones stay off. Limits out of
  // order are used as they come.
  const double y = QuotaAsse1;
  const double m = MargineZoneBanco;
  const bool abilitato = MacchinaAccesa && AsseAzzerato1;
  uint32_t zone = 0;
  for (unsigned k = 0; k < kZone; ++k) {
    const bool sotto = y <= kLimiteZona[k] + m;
    const bool sopra = k == 0 || kLimiteZona[k - 1] - m <= y;
    if (abilitato && sotto && sopra) zone |= 1u << k;
  }
  set(ZoneBanco, static_cast<uint16_t>(zone & 0xffffu));
  set(ZoneBanco16, static_cast<uint16_t>((ZoneBanco16 & 0xfff0u) | (zone >> 16)));
}

}  // namespace plc
