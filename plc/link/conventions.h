// Conventions that all tasks share: host timers, the auxiliary functions of
// the part program, the key mailbox and the three kinds of reset.
#pragma once
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_PLCINI.h"
#include "shared/N_VISPLC.h"
#include "shared/timers.h"
#include "banks.h"
#include "shm.h"
#include "stfunplc.h"

namespace plc {

// Host timers, by name (shared/timers.fields). A task runs a timer by writing
// its run bit every scan or by latching it; the host sets the done bit once
// the run bit has been set without break for the preset, and holds the
// off-delay output for the preset after the run bit drops.
inline void run(Timer t, bool on) { set(TimerRun(t.number), on); }
inline bool running(Timer t) { return TimerRun(t.number); }
inline bool done(Timer t) { return TimerDone(t.number); }
inline bool off_delay(Timer t) { return TimerOffDelay(t.number); }
// Loads a timer's preset, in seconds.
inline void load(Timer t, double seconds) { lotime_kelvo(t.number, seconds); }

// Auxiliary functions of the part program.
// Channel A: function n is present.
inline bool funzione(uint8_t n) { return StrobeFunzione && CodiceFunzione == n; }
// Channel A while the CNC cycle is active.
inline bool funzione_in_ciclo(uint8_t n) { return funzione(n) && CicloAttivo != 0; }
// Channel B: extended function n is present.
inline bool funzione_estesa(uint16_t n) { return StrobeFunzioneEstesa && CodiceFunzioneEstesa == n; }
// Channel B while the CNC cycle is active.
inline bool funzione_estesa_in_ciclo(uint16_t n) { return funzione_estesa(n) && CicloAttivo != 0; }

// Technology 6 (TecnologiaAttiva): both plasma torches at once.
inline constexpr int16_t kDueTorce = 6;

// Resets. Each rule names the one it means:
// the reset key of the CNC keyboard or a CNC reset (the usual reset of an
// alarm latch);
inline bool reset_key_or_cnc() { return TastoReset || ResetCnc != 0; }
// a CNC reset alone;
inline bool cnc_reset() { return ResetCnc != 0; }
// a CNC reset while no retrace runs (bit 4 of FaseRetrace clear): a reset
// during a retrace does not abort what the retrace needs.
inline bool reset_outside_retrace() { return ResetCnc != 0 && (FaseRetrace & 0x10) == 0; }

// Alarm latches: set by their cause while the machine is on, dropped with
// the machine off, and
// held until the reset key or a CNC reset, which wins over a cause still
// present;
inline void latch_alarm(Bit a, bool causa) { set(a, MacchinaAccesa && !reset_key_or_cnc() && (causa || a)); }
// or held until the reset key or a CNC reset once the cause is gone: a cause
// still present holds the alarm through the reset.
inline void latch_alarm_past_reset(Bit a, bool causa) {
  set(a, MacchinaAccesa && (causa || (a && !reset_key_or_cnc())));
}

// Key mailbox. A task asks the CNC to act as if a key of its keyboard had
// been pressed: it writes the code into CodiceTasto and sets RichiestaTasto;
// the host takes the key (TastoOccupato) and the closing logic of the scan
// withdraws the request. The mailbox is free with no request pending and
// the CNC keyboard ready:
inline bool free_mailbox() { return !RichiestaTasto && TastieraCncPronta; }
// There are two ways to post:
//
// at once, whatever the mailbox holds: a key still pending is replaced, and
// its poster is not told. Only a key that the host has just taken
// (TastoOccupato) is not posted over: the closing logic of this scan
// withdraws that request, and a key posted over it would go with it unread;
// the post returns false and is made again on the next scan;
bool post_key_now(uint8_t code);
// on a free mailbox (RichiestaTasto clear and TastieraCncPronta set), the
// rule; false when the mailbox is not free, and the key waits for a later
// scan;
bool post_key_when_free(uint8_t code);
//
// and a key that a task posts over and over while a state lasts (the cut
// control's keys 0x98 and 0x9a) is posted as the rule says, or with
// RichiestaTasto clear whether the keyboard is ready or not, but gives way
// for one scan to any post that found the mailbox busy on the scan before,
// so that it never keeps the mailbox from the posts that wait for it.
bool post_repeated_key_when_free(uint8_t code);
bool post_repeated_key_when_no_request(uint8_t code);
// Called once at the start of every scan.
void mailbox_new_scan();

// The result of a host call that a task keeps and tests at once, in the
// same scan; shared by the tasks, but no value passes from one to another
// through it.
inline uint16_t esito;

// A posted key that the host has taken.
inline bool key_taken(uint8_t code) { return RichiestaTasto && TastoOccupato && CodiceTasto == code; }

// The command line of the MDI command sequence: the screens write it, then
// start the sequence (PassoComandoMdi) while it is idle. It is handed to the
// CNC zero-terminated whatever was written into it.
inline char PercorsoFile[50];

}  // namespace plc
