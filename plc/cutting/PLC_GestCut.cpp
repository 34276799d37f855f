// Cut control. It keeps the cut-on latch TaglioOn, the start permission of
// every cutting process, which the part program sets with function 50 and
// clears with function 51; it starts the cut-off dwell that holds the part
// program back after a cut; at each function 50 it loads the presets of the
// process timers of both plasma torches and of the oxy-fuel process; it
// counts the functions 50; it ramps the feed override up at the start of an
// oxy-fuel cut; it posts two keys to the CNC; it keeps the latches of the
// extended codes 1400 and 1401; and it turns two event channels of the host
// into the height-control inhibit.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_GestCut.fields"

namespace {

// Bit 0 of an option held in a machine variable, truncated toward zero.
bool option_bit(double v) { return (to_i32(v) & 1) != 0; }

// 2.1. The ramp percentage rises by its increment on each scan up to 100.
// An increment that is not a positive finite number, or one too small to
// change the percentage, would leave the axes at a standstill or creeping for
// good (a scan time of 0, negative or not a number, an endless ramp time):
// it ends the ramp at 100 % instead. A sum that is not a number ends it too.
void raise_ramp() {
  if (PercentualeRampaOverride >= 100.0) {
    set(PercentualeRampaOverride, 100.0);
    return;
  }
  set(IncrementoRampaOverride, 100.0 / (TempoRampaOverrideAttivo / TempoScansione));
  const double before = PercentualeRampaOverride;
  const double sum = before + IncrementoRampaOverride;
  const bool rises = IncrementoRampaOverride > 0.0 && is_finite(IncrementoRampaOverride) && sum != before;
  set(PercentualeRampaOverride, sum);
  if (!rises || !(sum <= 100.0) || TastoReset) set(PercentualeRampaOverride, 100.0);
}

// 2.3. The override byte scaled in place by the percentage, truncated toward
// zero; the percentage is at most 100 here, and a negative one (left in the
// retentive memory) scales to 0, never below.
void scale_feed_override() {
  const double scaled = OverrideAvanzamento * PercentualeRampaOverride / 100.0;
  set(OverrideAvanzamento, scaled > 0.0 ? to_u8(scaled) : uint8_t{0});
}

// 4. The presets and oxy-fuel parameters that each function 50 loads.
void load_cut_parameters() {
  load(TimerSfondamento1, TempoSfondamento1);
  load(TimerBypassArcoOk1, TempoBypassArcoOkPlasma1);
  load(TimerRitardoHcs1, RitardoHcsPlasma1);
  load(TimerSostaSfondamento1, RitardoAltezzaTaglioPlasma1);
  load(TimerSfondamento2, TempoSfondamento2);
  load(TimerBypassArcoOk2, TempoBypassArcoOkPlasma2);
  load(TimerRitardoHcs2, RitardoHcsPlasma2);
  load(TimerSostaSfondamento2, RitardoAltezzaTaglioPlasma2);
  set(TempoPreriscaldoOssi, TempoPreriscaldoOssiPar);
  set(TempoSfondamentoOssi, TempoSfondamentoOssiPar);
  set(TempoPostTaglioOssi, TempoPostTaglioOssiPar);
  set(PressioneInizialeOssi, option_bit(OpzionePressioneInizialeOssi));
  set(ConfermaAccensioneOssi, option_bit(OpzioneConfermaAccensioneOssi));
  load(TimerPreriscaldoAltoOssi, TempoPreriscaldoAltoOssi);
  load(TimerPostTaglioOssi, TempoPostTaglioOssi);
  load(TimerOssigenoTaglio, PresetT28Ossi);
  load(TimerControlloAltezzaOssi, PresetT44Ossi);
}

}  // namespace

void PLC_GestCut() {
  const bool in_ciclo = CicloAttivo != 0;

  // 1. Ramp time, also for the part program.
  set(TempoRampaOverrideAttivo, TempoRampaOverride);
  set(TempoRampaOverrideCnc, TempoRampaOverrideAttivo);

  // 2. Feed-override ramp of an oxy-fuel cut: the axes stand while the
  // preheat and pierce sequence runs, then the override rises to its full
  // value over the ramp time; the reset key ends the ramp at once.
  if (TempoRampaOverrideAttivo > 0.0 && TaglioOssiAttivo) {
    raise_ramp();
    if (PassoOxy != 0) set(PercentualeRampaOverride, 0.0);
    scale_feed_override();
  }

  // 3. Functions 50 of the program, in or out of cycle.
  if (funzione(50)) set(ContatoreM50, ContatoreM50 + 1.0);
  if (funzione(99)) set(ContatoreM50, 0.0);

  // 4. Cut on.
  if (funzione_in_ciclo(50)) {
    set(TaglioOn, true);
    load_cut_parameters();
  }

  // 5. Cut off; in cycle the dwell starts.
  if (TaglioOn && (funzione_in_ciclo(51) || cnc_reset() || !MacchinaAccesa)) {
    set(TaglioOn, false);
    if (in_ciclo) run(RitardoFineTaglio, true);
  }

  // 6. The dwell lasts until the host reports its timer done.
  run(RitardoFineTaglio, running(RitardoFineTaglio) && !done(RitardoFineTaglio) && !cnc_reset() && MacchinaAccesa);

  // 7. Key 0x9a on the CNC's key 0x94 in cycle, without waiting for the
  // keyboard. The CNC leaves its last key code in place, so the key is posted
  // again whenever the mailbox is free while the CNC is in cycle and idle:
  // it gives way, as key 0x98 does, to the posts that wait for the mailbox.
  if (!CncInLavoro && in_ciclo && SegnaleCnc52 == 0 && CodiceTastoCnc == 0x94) post_repeated_key_when_no_request(0x9a);

  // 8. Key 0x98 while the CNC is idle outside a cycle: posted over and over,
  // so it gives way to the posts that wait for the mailbox.
  if (!CncInLavoro && !in_ciclo && SegnaleCnc52 == 0 && ModoCnc56 == 0) post_repeated_key_when_free(0x98);

  // 9. The two choices of the window, cleared by function 50 in cycle, and
  // encoded for the host.
  set(SceltaModoA, SceltaModoA && !funzione_in_ciclo(50));
  set(SceltaModoB, SceltaModoB && !funzione_in_ciclo(50));
  set(SegnaleModoCnc1, SceltaModoA || !SceltaModoB);
  set(SegnaleModoCnc2, SceltaModoA || SceltaModoB);

  // 10. Latches of the extended codes 1400 and 1401; the clear comes after
  // the sets.
  if (funzione_estesa(1400)) set(FunzioneM1400, true);
  if (funzione_estesa(1401)) set(FunzioneM1401, true);
  if (funzione_estesa(1402) || cnc_reset() || PrimoCiclo != 0) {
    set(FunzioneM1400, false);
    set(FunzioneM1401, false);
  }

  // 11. Height-control inhibit from the host's event channels (0, 2), on, and
  // (0, 3), off; each event acts once and is cleared.
  esito = static_cast<uint16_t>(tst_out(0, 2));
  if (esito != 0) {
    set(InibisciControlloAltezza, true);
    zero_out(0, 2);
  }
  esito = static_cast<uint16_t>(tst_out(0, 3));
  if (esito != 0) {
    set(InibisciControlloAltezza, false);
    zero_out(0, 3);
  }
}

}  // namespace plc
