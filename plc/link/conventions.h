// Conventions that all tasks share: host timers, the auxiliary functions of
// the part program, the key mailbox and the alarm and message words.
#pragma once
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_PLCINI.h"
#include "shared/N_VISPLC.h"
#include "banks.h"
#include "shm.h"

namespace plc {

// Timer numbers outside the banks run nothing and are never done.
inline void timer_run(unsigned t, bool run) {
  if (t < kTimerCount) set(TimerRun(t), run);
}
inline bool timer_running(unsigned t) { return t < kTimerCount && get(TimerRun(t)); }
inline bool timer_done(unsigned t) { return t < kTimerCount && get(TimerDone(t)); }
inline bool timer_off_delay(unsigned t) { return t < kTimerCount && get(TimerOffDelay(t)); }

// Auxiliary functions of the part program.
// Channel A: function n is present.
inline bool funzione(uint8_t n) { return get(StrobeFunzione) && get(CodiceFunzione) == n; }
// Channel A while the CNC cycle is active.
inline bool funzione_in_ciclo(uint8_t n) { return funzione(n) && get(CicloAttivo) != 0; }
// Channel B: extended function n is present.
inline bool funzione_estesa(uint16_t n) {
  return get(StrobeFunzioneEstesa) && get(CodiceFunzioneEstesa) == n;
}

// Key mailbox.
// A key may be posted now (the rule for posts that wait).
inline bool tastiera_libera() { return !get(RichiestaTasto) && get(TastieraCncPronta); }
// Posts a key; a post made while another is pending replaces its code.
inline void richiedi_tasto(uint8_t code) {
  set(CodiceTasto, code);
  set(RichiestaTasto, true);
}
// A posted key that the host has taken.
inline bool tasto_preso(uint8_t code) {
  return get(RichiestaTasto) && get(TastoOccupato) && get(CodiceTasto) == code;
}

inline bool any_alarm_word() {
  for (unsigned i = 0; i < kAlarmWords; ++i)
    if (get(AlarmWord(i)) != 0) return true;
  return false;
}

// The usual reset of an alarm latch.
inline bool reset_allarmi() { return get(TastoReset) || get(ResetCnc) != 0; }

inline bool primo_ciclo() { return get(PrimoCiclo) != 0; }

}  // namespace plc
