// The running-time counters of the machine and of each tool: three unsigned
// words each, seconds, minutes and hours. The technology task counts them,
// the screens show them.
#pragma once
#include "shared/DATI_PLC.h"

namespace plc {

struct TimeCounter {
  UWord secondi, minuti, ore;
};
inline constexpr TimeCounter kTempoTorcia1{TempoTorcia1Secondi, TempoTorcia1Minuti, TempoTorcia1Ore};
inline constexpr TimeCounter kTempoTorcia2{TempoTorcia2Secondi, TempoTorcia2Minuti, TempoTorcia2Ore};
inline constexpr TimeCounter kTempoOssitaglio{TempoOssitaglioSecondi, TempoOssitaglioMinuti, TempoOssitaglioOre};
inline constexpr TimeCounter kTempoAcquaTesta1{TempoAcquaTesta1Secondi, TempoAcquaTesta1Minuti,
                                               TempoAcquaTesta1Ore};
inline constexpr TimeCounter kTempoAcquaTesta2{TempoAcquaTesta2Secondi, TempoAcquaTesta2Minuti,
                                               TempoAcquaTesta2Ore};
inline constexpr TimeCounter kTempoMacchinaAccesa{TempoMacchinaAccesaSecondi, TempoMacchinaAccesaMinuti,
                                                  TempoMacchinaAccesaOre};

}  // namespace plc
