// The banks of timer bits and the alarm and message words, as places in
// DATI_PLC.
#pragma once
#include "fields.h"

namespace plc {

// Host timers: timer t has a run bit (set by the tasks), a done bit and an
// off-delay output (both set by the host); each bank holds timers 0 to 95.
inline constexpr uint32_t kTimerRunBank = 0x1e78;
inline constexpr uint32_t kTimerDoneBank = 0x213c0;
inline constexpr uint32_t kTimerOffDelayBank = 0x213e0;
// A bank of host-written bits laid out as TimerDone: the bit of timer t is
// set for the one scan on which its done bit rises.
inline constexpr uint32_t kTimerEventBank = 0x21380;

constexpr Bit bank_bit(uint32_t bank, unsigned t) {
  return Bit{Area::DATI_PLC, bank + 2u * (t / 16u), static_cast<uint8_t>(t % 16u)};
}
constexpr Bit TimerRun(unsigned t) { return bank_bit(kTimerRunBank, t); }
constexpr Bit TimerDone(unsigned t) { return bank_bit(kTimerDoneBank, t); }
constexpr Bit TimerOffDelay(unsigned t) { return bank_bit(kTimerOffDelayBank, t); }

// Alarm and message words.
inline constexpr uint32_t kAllarmi = 0x1e50;
inline constexpr uint32_t kMessaggi = 0x1e64;
inline constexpr unsigned kAlarmWords = 10;
constexpr UWord AlarmWord(unsigned i) { return UWord{Area::DATI_PLC, kAllarmi + 2u * i}; }
constexpr UWord MessageWord(unsigned i) { return UWord{Area::DATI_PLC, kMessaggi + 2u * i}; }

}  // namespace plc
