// The substitute host: fields by name, timers and the time block.
#include <cstring>
#include <vector>

#include "field_registry.h"
#include "fixture.h"
#include "link/banks.h"
#include "shared/DATI_PLC.h"

namespace {

TEST(FieldRegistry, BanksAreNamedByTheirIndex) {
  struct Case {
    const char* text;
    host::FieldRef::Kind kind;
    uint32_t offset;
    uint8_t bit;
  } cases[] = {
      {"TimerRun[0]", host::FieldRef::Bit, 0x1e78, 0},
      {"TimerDone[49]", host::FieldRef::Bit, 0x213c6, 1},
      {"TimerOffDelay[95]", host::FieldRef::Bit, 0x213ea, 15},
      {"Allarmi[9]", host::FieldRef::UWord, 0x1e62, 0},
      {"Messaggi[0]", host::FieldRef::UWord, 0x1e64, 0},
      {"IngressiStazioniOssi[0]", host::FieldRef::UWord, 0x16794, 0},
      {"IngressiStazioniOssi[2]", host::FieldRef::UWord, 0x16798, 0},
      {"UsciteStazioniOssi[1]", host::FieldRef::UWord, 0x167ba, 0},
      {"GuastiStazioniOssi[0]", host::FieldRef::UWord, 0x1678e, 0},
      {"GuastiStazioniOssi[2]", host::FieldRef::UWord, 0x16792, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto f = host::find_field(c.text);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->area, plc::Area::DATI_PLC);
    EXPECT_EQ(f->kind, c.kind);
    EXPECT_EQ(f->offset, c.offset);
    EXPECT_EQ(f->bit, c.bit);
  }
  for (const char* bad : {"TimerRun[96]", "Allarmi[10]", "Messaggi[-1]", "Timer[1]", "TimerDone[]", "[3]",
                          "IngressiStazioniOssi[3]", "UsciteStazioniOssi[-1]", "GuastiStazioniOssi[TimerMacchinaAccesa]"})
    EXPECT_FALSE(host::find_field(bad)) << bad;
}

// On-delay and off-delay of timers that no task uses, after the init scans
// (which load the presets of the others), up to the last bit of the bank.
TEST_F(Plc, TimersDelayOnAndOffByTheirPreset) {
  h.scans(3);
  for (unsigned t : {91u, 95u}) {
    SCOPED_TRACE(t);
    h.timers.set_preset(static_cast<int>(t), 0.05);  // five scans of 10 ms
    h.set(plc::TimerRun(t), true);
    int scans = 0;
    while (!h.get(plc::TimerDone(t)) && scans < 100) {
      h.scan();
      ++scans;
      EXPECT_TRUE(h.get(plc::TimerOffDelay(t)));
    }
    EXPECT_EQ(scans, 5);
    h.set(plc::TimerRun(t), false);
    h.scan();
    EXPECT_FALSE(h.get(plc::TimerDone(t)));
    scans = 1;
    while (h.get(plc::TimerOffDelay(t)) && scans < 100) {
      h.scan();
      ++scans;
    }
    EXPECT_EQ(scans, 5);
  }
}

// The event bank marks the one scan on which a done bit rises, also for a
// done bit that stays up; a held field lengthens an event (as the library
// sees the bank when a scan starts).
TEST_F(Plc, TheEventBankMarksTheScanOnWhichADoneBitRises) {
  h.scans(3);
  const unsigned t = 93;
  const plc::Bit evento = plc::bank_bit(plc::kTimerEventBank, t);
  std::vector<bool> done, events;
  h.on_scan_start = [&] {
    done.push_back(h.get(plc::TimerDone(t)));
    events.push_back(h.get(evento));
  };
  h.timers.set_preset(static_cast<int>(t), 0.02);
  h.set(plc::TimerRun(t), true);
  h.scans(5);
  EXPECT_EQ(done, (std::vector<bool>{false, false, true, true, true}));
  EXPECT_EQ(events, (std::vector<bool>{false, false, true, false, false}));

  h.set(plc::TimerRun(t), false);
  h.scan();
  h.set(plc::TimerRun(t), true);
  h.scans(2);
  events.clear();
  h.force(*host::find_field("DATI_PLC+0x2138a.13"), 1, 3);
  h.scans(4);
  EXPECT_EQ(events, (std::vector<bool>{true, true, true, false}));
  h.on_scan_start = nullptr;

  EXPECT_EQ(plc::EventoTimer41.offset, plc::bank_bit(plc::kTimerEventBank, 41).offset);
  EXPECT_EQ(plc::EventoTimer41.bit, plc::bank_bit(plc::kTimerEventBank, 41).bit);
  EXPECT_EQ(plc::EventoTimer15.offset, plc::bank_bit(plc::kTimerEventBank, 15).offset);
  EXPECT_EQ(plc::EventoTimer15.bit, plc::bank_bit(plc::kTimerEventBank, 15).bit);
}

TEST_F(Plc, TheTimeBlockFollowsTheClockAndLeavesItsGapAlone) {
  uint8_t* t = h.shm().area(plc::Area::N_TIME);
  t[0x12] = 0x5a;
  t[0x13] = 0xa5;
  h.scan();
  EXPECT_EQ(std::memcmp(t + 0x18, "Fri Jan  1 00:00:00 2027\n", 25), 0);
  t[0] = 77;  // written again before every scan
  h.scan();
  EXPECT_EQ(t[0], 0);
  h.scans(98);
  h.scan();  // at 1.000 s
  EXPECT_EQ(t[0], 1);  // seconds
  EXPECT_EQ(std::memcmp(t + 0x18, "Fri Jan  1 00:00:01 2027\n", 25), 0);
  EXPECT_EQ(t[0x12], 0x5a);
  EXPECT_EQ(t[0x13], 0xa5);
}

}  // namespace
