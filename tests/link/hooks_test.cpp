// The customer hooks and the time functions.
#include <cstring>
#include <string>

#include "fixture.h"
#include "internal.h"
#include "link/calendar.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/synvis_dat.h"

namespace {

using plc::Area;

// Past the init scans.
struct Customer : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
  }
};

TEST_F(Customer, WritesTheFixedValuesOfTheStandardBuildEveryScan) {
  h.set(plc::PlcAttivoCnc, int16_t{0});
  h.set(plc::AssiNonAzzerati, true);
  h.shm().set(plc::UWord{Area::DATI_PLC, 0x1e22}, uint16_t{0xffff});
  h.shm().set(plc::UWord{Area::DATI_PLC, 0x1e64}, uint16_t{0xffff});
  h.shm().set(plc::UWord{Area::DATI_PLC, 0x16892}, uint16_t{0xfffb});
  for (uint32_t b = 0x1c68; b <= 0x1c6b; ++b) h.set(plc::Byte{Area::DATI_PLC, b}, uint8_t{0});
  h.set(plc::MacchinaAccesa, true);
  h.set(plc::IngressoMacchinaAccesa, true);
  set("TastoPremutoComune", 201.0);  // the screen holds key 201, so its bit stays set
  h.scan();
  EXPECT_EQ(h.get(plc::PlcAttivoCnc), 1);
  EXPECT_EQ(h.get(plc::OverrideAvanzamentoMax), 120);
  EXPECT_EQ(h.get(plc::OverrideRapidoMax), 100);
  EXPECT_EQ(h.get(plc::OverrideMandrinoMin), 30);
  EXPECT_EQ(h.get(plc::OverrideMandrinoMax), 150);
  EXPECT_TRUE(h.get(plc::SpiaAccensione));
  // Bit 0 cleared, the lamps as their rungs give them (key 201 pressed
  // lights lamp 201), every other bit of the word kept.
  EXPECT_EQ(h.get(plc::UWord{Area::DATI_PLC, 0x1e22}), 0xfffe);
  // Of the messages only AssiNonAzzerati is the hook's; bit 4 is the machine
  // state's message of the process permission and bit 1 the axes' message of
  // the drives not ready, both clear with the machine off; bit 10 the axes'
  // message of the retrace phase, clear with the host's phase word.
  EXPECT_EQ(h.get(plc::UWord{Area::DATI_PLC, 0x1e64}), 0xfbec) << "only AssiNonAzzerati of the messages";
  // The customer bits: no warning, hold or alarm, enabled; the pending
  // request bit (the summary's: no request is pending) and the bits above it
  // are not the hook's (bit 8, the plasma task's torch-stop pulse, is cleared
  // on every scan without an event).
  EXPECT_EQ(h.get(plc::UWord{Area::DATI_PLC, 0x16892}), 0xfee4);
}

TEST_F(Customer, LampsAndKeyboardBitsFollowTheirRungs) {
  struct Case {
    bool accesa, tasto201, ingresso, gest_cnc_key, panel, bit10;
    int16_t tecnologia;
    bool mandrino;
    bool spia201, spia_accensione, hmi, pannello, override_hmi, non_in_uso;
  };
  const Case cases[] = {
      // machine off: lamp 201 lit
      {false, false, false, false, false, false, 1, false, true, false, true, true, true, true},
      {true, false, true, false, false, false, 1, false, false, true, true, true, true, true},
      {true, true, false, false, false, false, 1, false, true, false, true, true, true, true},
      // the host serves the CNC keys: the HMI keyboard and overrides are off,
      // the panel keyboard only with both of its option bits
      {true, false, false, true, false, false, 1, false, false, false, false, false, false, true},
      {true, false, false, true, true, false, 1, false, false, false, false, false, false, true},
      {true, false, false, true, false, true, 1, false, false, false, false, false, false, true},
      {true, false, false, true, true, true, 1, false, false, false, false, true, false, true},
      // the spindle is in use with the milling technology or when requested
      {true, false, false, false, false, false, 5, false, false, false, true, true, true, false},
      {true, false, false, false, false, false, 2, true, false, false, true, true, true, false},
  };
  for (const Case& c : cases) {
    // The machine state task makes MacchinaAccesa the done bit of timer 12.
    h.force(named("TimerDone[12]"), c.accesa);
    set("TastoPremutoComune", c.tasto201 ? 201.0 : 0.0);  // the screen's key 201
    h.set(plc::IngressoMacchinaAccesa, c.ingresso);
    h.set(plc::AbilitaGestCncKey, c.gest_cnc_key);
    h.set(plc::PanelKeyboardEnable, c.panel);
    h.set(plc::Bit{Area::DATI_PLC, 0x1d88, 10}, c.bit10);
    h.set(plc::TecnologiaAttiva, c.tecnologia);
    h.set(plc::RichiestaMandrino, c.mandrino);
    h.scan();
    const std::string what = "case " + std::to_string(&c - cases);
    EXPECT_EQ(h.get(plc::SpiaComune201), c.spia201) << what;
    EXPECT_EQ(h.get(plc::SpiaAccensione), c.spia_accensione) << what;
    EXPECT_EQ(h.get(plc::TastieraHmiAttiva), c.hmi) << what;
    EXPECT_EQ(h.get(plc::TastieraPannelloAttiva), c.pannello) << what;
    EXPECT_EQ(h.get(plc::OverrideDaHmi), c.override_hmi) << what;
    EXPECT_EQ(h.get(plc::MandrinoNonInUso), c.non_in_uso) << what;
  }
}

TEST_F(Customer, TheFixedCustomerBitsLetTheSummaryFlagsThrough) {
  h.set(plc::CustomerHold, true);
  h.set(plc::CustomerAlarm, true);
  h.set(plc::CustomerWarning, true);
  h.set(plc::CustomerEnable, false);
  h.set(plc::AllClear, true);
  h.scan();
  // The hook runs before the closing logic of the same scan, so only the
  // summary of the scan reaches the CNC.
  EXPECT_EQ(h.get(plc::HoldPlc), h.get(plc::HoldRequest) ? 1 : 0);
  EXPECT_EQ(h.get(plc::AllarmePlc), h.get(plc::AlarmWordsActive) ? 1 : 0);
  EXPECT_EQ(h.get(plc::SegnaleRichiestaCnc), h.get(plc::RichiestaCncPendente));
  EXPECT_EQ(h.get(plc::ConsensoCnc), h.get(plc::AllClear));
}

// The time functions read the block the host fills before each scan.
struct Time : LoadedInternal {};

void put_text(host::Host& h, const char* text, size_t n) {
  std::memcpy(h.shm().area(Area::N_TIME) + 0x18, text, n);
}

TEST(TimeBlock, GivesTheHostsCurrentTime) {
  // 2027-03-01 13:14:15, a Monday.
  host::Options o;
  o.epoch = 1798761600 + 59 * 86400 + 13 * 3600 + 14 * 60 + 15;
  host::Host h(o);
  ASSERT_EQ(h.bind(), 1);
  bind_internal(h);
  h.scan();
  plc::time_t32 stored = 0;
  EXPECT_EQ(plc::time(&stored), static_cast<uint32_t>(o.epoch));
  EXPECT_EQ(stored, static_cast<uint32_t>(o.epoch));
  const plc::tm* t = plc::localtime(nullptr);
  EXPECT_EQ(t->tm_sec, 15);
  EXPECT_EQ(t->tm_min, 14);
  EXPECT_EQ(t->tm_hour, 13);
  EXPECT_EQ(t->tm_mday, 1);
  EXPECT_EQ(t->tm_mon, 2);
  EXPECT_EQ(t->tm_year, 127);
  EXPECT_EQ(t->tm_wday, 1);
  EXPECT_EQ(t->tm_yday, 59);
  EXPECT_EQ(t->tm_isdst, 0);
  EXPECT_STREQ(plc::asctime(t), "Mon Mar  1 13:14:15 2027\n");
  h.run_for(2.0);
  EXPECT_EQ(plc::time(nullptr), static_cast<uint32_t>(o.epoch + 2));
  EXPECT_STREQ(plc::ctime(nullptr), "Mon Mar  1 13:14:17 2027\n");
}

TEST_F(Time, TimeWithoutAPointerOnlyAnswers) {
  h.set(plc::DWord{Area::N_TIME, 0x14}, uint32_t{0xfedcba98});
  EXPECT_EQ(plc::time(nullptr), 0xfedcba98u);
}

TEST_F(Time, LocaltimeSignExtendsEachFieldIntoOneRecord) {
  const int16_t fields[9] = {-1, -32768, 32767, 1, 2, 3, 4, 5, -2};
  for (uint32_t i = 0; i < 9; ++i) h.set(plc::Word{Area::N_TIME, 2 * i}, fields[i]);
  plc::tm* first = plc::localtime(nullptr);
  const int32_t got[9] = {first->tm_sec,  first->tm_min,  first->tm_hour, first->tm_mday, first->tm_mon,
                          first->tm_year, first->tm_wday, first->tm_yday, first->tm_isdst};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], fields[i]) << "field " << i;
  h.set(plc::Word{Area::N_TIME, 0}, int16_t{42});
  plc::tm* second = plc::localtime(nullptr);
  EXPECT_EQ(second, first);
  EXPECT_EQ(first->tm_sec, 42) << "the second call overwrites what the first returned";
}

TEST_F(Time, AsctimeHandsOutTheHostsTextAlwaysTerminated) {
  put_text(h, "Thu Dec 31 23:59:59 2026\n", 26);
  char* first = plc::asctime(nullptr);
  EXPECT_STREQ(first, "Thu Dec 31 23:59:59 2026\n");
  put_text(h, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26);  // no terminating zero
  EXPECT_EQ(plc::asctime(nullptr), first);
  EXPECT_STREQ(first, "ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(plc::ctime(nullptr), first);
}

}  // namespace
