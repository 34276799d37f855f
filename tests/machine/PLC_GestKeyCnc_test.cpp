// CNC routine requests and the MDI command sequence, through the exports: the
// request bits held until their answer and shown in the mirror words, the
// reset of them all, and the MDI sequence with the substitute CNC.
#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "internal.h"
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"

namespace {

using plc::PassiComandoMdi;

// Past the init scans.
struct Requests : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
  }
  void words(uint16_t a, uint16_t b, uint16_t c) {
    h.set(plc::RichiesteCncA, a);
    h.set(plc::RichiesteCncB, b);
    h.set(plc::RichiesteCncC, c);
  }
  void mirrors(uint16_t a, uint16_t b, uint16_t c) {
    h.set(plc::RichiesteVersoCncA, a);
    h.set(plc::RichiesteVersoCncB, b);
    h.set(plc::RichiesteVersoCncC, c);
  }
  std::vector<uint16_t> requests() {
    return {h.get(plc::RichiesteCncA), h.get(plc::RichiesteCncB), h.get(plc::RichiesteCncC)};
  }
  std::vector<uint16_t> shown() {
    return {h.get(plc::RichiesteVersoCncA), h.get(plc::RichiesteVersoCncB), h.get(plc::RichiesteVersoCncC)};
  }
  // An extended function for the next scan, and that scan.
  void answer(uint16_t code) {
    h.function_b(code);
    h.scan();
  }
};

// One request bit: the mirror bit that shows it, the function that answers
// it and the CNC signal under which it is shown.
struct Mapping {
  int word;  // 0 A, 1 B, 2 C
  int bit;
  int mirror_word, mirror_bit;
  uint16_t answer;
  bool under_58;  // shown under SegnaleCnc58 instead of SegnaleCnc5A
};

std::vector<Mapping> every_request_bit() {
  std::vector<Mapping> m;
  for (int n = 0; n <= 15; ++n)
    if (n != 12) m.push_back({0, n, 0, n, uint16_t(n == 10 ? 1121 : 1001), n == 11});
  for (int n = 0; n <= 13; ++n) m.push_back({1, n, 1, n, 1001, false});
  const Mapping c[] = {{2, 0, 1, 14, 1001, false}, {2, 1, 1, 15, 1001, false}, {2, 2, 2, 0, 1001, false},
                       {2, 3, 2, 1, 1001, false},  {2, 4, 2, 2, 1001, false},  {2, 5, 2, 3, 1001, false},
                       {2, 6, 2, 4, 1001, false},  {2, 7, 2, 5, 1001, false},  {2, 8, 2, 6, 1001, false},
                       {2, 9, 2, 7, 1001, false}};
  m.insert(m.end(), std::begin(c), std::end(c));
  return m;
}

std::vector<uint16_t> one_bit(int word, int bit) {
  std::vector<uint16_t> w(3, 0);
  w[static_cast<size_t>(word)] = static_cast<uint16_t>(1u << bit);
  return w;
}

TEST_F(Requests, EveryBitIsShownUnderItsSignalAndHeldUntilItsAnswer) {
  const std::vector<Mapping> all = every_request_bit();
  ASSERT_EQ(all.size(), 39u);
  for (const Mapping& m : all) {
    SCOPED_TRACE("word " + std::string(1, char('A' + m.word)) + " bit " + std::to_string(m.bit));
    const std::vector<uint16_t> request = one_bit(m.word, m.bit), mirror = one_bit(m.mirror_word, m.mirror_bit);
    words(request[0], request[1], request[2]);
    const plc::Word own = m.under_58 ? plc::SegnaleCnc58 : plc::SegnaleCnc5A;
    const plc::Word other = m.under_58 ? plc::SegnaleCnc5A : plc::SegnaleCnc58;

    h.set(own, int16_t{0});
    h.set(other, int16_t{1});
    h.scan();
    EXPECT_EQ(requests(), request) << "held";
    EXPECT_EQ(shown(), std::vector<uint16_t>(3, 0)) << "not shown under the other signal";

    h.set(own, int16_t{-0x100});  // any non-zero value
    h.set(other, int16_t{0});
    h.scan();
    EXPECT_EQ(shown(), mirror);

    answer(m.answer == 1001 ? 1121 : 1001);
    EXPECT_EQ(requests(), request) << "the other answer leaves it";
    answer(m.answer);
    EXPECT_EQ(requests(), std::vector<uint16_t>(3, 0)) << "its answer clears it";
    EXPECT_EQ(shown(), std::vector<uint16_t>(3, 0)) << "and its mirror in the same scan";
    h.scan();
  }
}

// Bit 12 of RichiesteCncA and the mirror bits that no request maps belong to
// no request: neither reset, answer nor mirror touches them.
TEST_F(Requests, BitsOutsideTheMechanismAreNeverTouched) {
  h.set(plc::SegnaleCnc5A, int16_t{1});
  h.set(plc::SegnaleCnc58, int16_t{1});
  words(0x1000, 0, 0);
  mirrors(0x1000, 0, 0xff00);
  h.scan();
  answer(1001);
  answer(1121);
  h.set(plc::ResetCnc, int16_t{1});
  h.scan();
  EXPECT_EQ(requests(), (std::vector<uint16_t>{0x1000, 0, 0}));
  EXPECT_EQ(shown(), (std::vector<uint16_t>{0x1000, 0, 0xff00}));
}

TEST_F(Requests, AResetClearsEveryRequestBitButBit12OfA) {
  h.set(plc::SegnaleCnc5A, int16_t{1});
  h.set(plc::SegnaleCnc58, int16_t{1});
  words(0xffff, 0xffff, 0xffff);
  h.scan();
  EXPECT_EQ(shown(), (std::vector<uint16_t>{0xefff, 0xffff, 0x00ff}));
  h.set(plc::ResetCnc, int16_t{1});
  h.scan();
  // Bits 14 and 15 of B and 10 to 15 of C are no requests either.
  EXPECT_EQ(requests(), (std::vector<uint16_t>{0x1000, 0xc000, 0xfc00}));
  EXPECT_EQ(shown(), (std::vector<uint16_t>{0, 0, 0})) << "the mirrors follow in the same scan";
}

TEST_F(Requests, One1001ClearsEveryPendingRequestButBit10OfA) {
  h.set(plc::SegnaleCnc5A, int16_t{1});
  words(0x0408, 0, 0x0020);  // A bits 3 and 10, C bit 5
  h.scan();
  EXPECT_EQ(shown(), (std::vector<uint16_t>{0x0408, 0, 0x0008}));
  answer(1001);
  EXPECT_EQ(requests(), (std::vector<uint16_t>{0x0400, 0, 0}));
  EXPECT_EQ(shown(), (std::vector<uint16_t>{0x0400, 0, 0}));
  answer(1121);
  EXPECT_EQ(requests(), (std::vector<uint16_t>{0, 0, 0}));
}

TEST_F(Requests, WhileTheCncSignalsAreZeroNothingIsShownAndTheRequestsWait) {
  words(0xefff, 0x3fff, 0x03ff);
  h.scans(50);
  EXPECT_EQ(requests(), (std::vector<uint16_t>{0xefff, 0x3fff, 0x03ff}));
  EXPECT_EQ(shown(), (std::vector<uint16_t>{0, 0, 0}));
}

// A routine that the CNC answers after a delay, or never.
TEST_F(Requests, TheSubstituteCncAnswersAShownRequestAfterItsDelay) {
  h.set(plc::SegnaleCnc5A, int16_t{1});
  words(0x0401, 0, 0);  // A bits 0 and 10
  h.scans(100);
  EXPECT_TRUE(h.routines.answers.empty()) << "never, until told";
  words(0, 0, 0);
  h.scan();

  h.routines.delay_us = 50000;  // five scans
  words(0x0401, 0, 0);
  h.scans(6);  // shown on the first, answered after the sixth
  EXPECT_EQ(requests()[0], 0x0401);
  h.scan();
  EXPECT_EQ(requests()[0], 0x0400);
  h.scan();
  EXPECT_EQ(requests()[0], 0) << "1121 one scan after 1001";
  EXPECT_EQ(h.routines.answers, (std::vector<uint16_t>{1001, 1121}));
}

// The MDI command sequence, with the machine switched on (its input held
// for 2 s) and the substitute CNC switched on, in a CNC mode in which the
// cut control posts no idle key (ModoCnc56 set). The working state of the
// CNC comes from the axes task (is_cnc_work), which the substitute CNC
// answers.
struct Mdi : Requests {
  void SetUp() override {
    Requests::SetUp();
    h.force(named("IngressoMacchinaAccesa"), 1);
    h.run_for(2.1);
    ASSERT_TRUE(h.get(plc::MacchinaAccesa));
    h.set(plc::ModoCnc56, int16_t{1});
    h.cnc.on = true;
    h.cnc.run_us = 50000;  // five scans
    h.set(plc::ModoAutomatico, int16_t{1});
    h.keys.taken.clear();
  }
  void machine_off() {
    h.release(named("IngressoMacchinaAccesa"));
    set("IngressoMacchinaAccesa", 0);
    h.scans(3);
    ASSERT_FALSE(h.get(plc::MacchinaAccesa));
  }
  void scan() {
    h.scan();
  }
  PassiComandoMdi step() { return h.get(plc::PassoComandoMdi); }
  void start() { h.set(plc::PassoComandoMdi, PassiComandoMdi::RichiestaMdi); }
};

TEST_F(Mdi, ALineGoesThroughEveryStepOneAScan) {
  h.cnc.qalcmd_results = {0, 0};  // refused twice, then taken (in MDI)
  start();
  std::vector<int> steps;
  for (int i = 0; i < 20 && (steps.empty() || step() != PassiComandoMdi::Riposo); ++i) {
    scan();
    steps.push_back(static_cast<int>(step()));
  }
  // 10 posts 0x92 and the CNC is in MDI on the next scan; qalcmd three
  // times; the start key; the CNC works for five scans; 0x91.
  EXPECT_EQ(steps, (std::vector<int>{11, 12, 12, 12, 20, 30, 40, 40, 40, 40, 40, 0}));
  EXPECT_EQ(h.keys.taken, (std::vector<uint8_t>{0x92, 0xb2, 0x91}));
  EXPECT_EQ(h.count("qalcmd"), 3u);
  scan();
  EXPECT_EQ(h.get(plc::ModoMdi), 0) << "the CNC has left MDI";
  EXPECT_EQ(h.get(plc::ModoAutomatico), 1);
}

// A reset or the machine off ends the sequence from any step, before the
// step acts.
TEST_F(Mdi, AResetOrTheMachineOffEndsItFromAnyStepBeforeItActs) {
  h.set(plc::ModoMdi, int16_t{1});
  h.answer("is_cnc_work", true);
  const uint8_t steps[] = {10, 11, 12, 20, 30, 40, 1, 13, 41, 255};
  auto each_step = [&](const char* what, int16_t reset) {
    for (uint8_t s : steps) {
      SCOPED_TRACE(std::to_string(s) + ", " + what);
      h.set(plc::PassoComandoMdi, static_cast<PassiComandoMdi>(s));
      h.set(plc::ResetCnc, reset);
      h.clear_calls();
      h.scan();
      EXPECT_EQ(step(), PassiComandoMdi::Riposo);
      EXPECT_EQ(h.count("qalcmd"), 0u);
      EXPECT_FALSE(h.get(plc::RichiestaTasto)) << "no key";
    }
    h.set(plc::ResetCnc, int16_t{0});
  };
  each_step("reset", 2);
  machine_off();
  each_step("machine off", 0);
}

// A step of any other value does nothing and waits for a reset.
TEST_F(Mdi, AStepOfNoOtherValueWaits) {
  for (uint8_t s : {1, 2, 13, 21, 41, 99, 255}) {
    SCOPED_TRACE(static_cast<int>(s));
    for (bool mdi_and_working : {false, true}) {
      h.set(plc::ModoMdi, int16_t{mdi_and_working});
      h.answer("is_cnc_work", mdi_and_working);
      h.set(plc::PassoComandoMdi, static_cast<PassiComandoMdi>(s));
      h.clear_calls();
      h.scans(20);
      EXPECT_EQ(static_cast<int>(step()), s);
      EXPECT_EQ(h.count("qalcmd"), 0u);
      EXPECT_FALSE(h.get(plc::RichiestaTasto));
    }
  }
}

// No time-out: the sequence waits in its waiting steps as long as it takes.
TEST_F(Mdi, EachWaitingStepWaitsWithoutEnd) {
  h.cnc.on = false;
  const struct {
    PassiComandoMdi step;
    int mdi;
    bool working;
  } cases[] = {
      {PassiComandoMdi::AttesaMdi, 0, false},
      {PassiComandoMdi::InvioComando, 1, false},
      {PassiComandoMdi::AttesaLavoro, 1, false},
      {PassiComandoMdi::AttesaFineLavoro, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    h.set(plc::ModoMdi, int16_t(c.mdi));
    h.answer("is_cnc_work", c.working);
    h.cnc.qalcmd_results.assign(6000, 0);
    h.set(plc::PassoComandoMdi, c.step);
    h.run_for(60);
    EXPECT_EQ(step(), c.step);
  }
}

// The keys of the sequence are posted at once, over a key that another task
// has posted and the host has not taken.
TEST_F(Mdi, ItsKeysReplaceAPendingKey) {
  h.keys.keyboard_ready = false;
  h.scan();
  h.set(plc::CodiceTasto, uint8_t{0xb5});
  h.set(plc::RichiestaTasto, true);
  start();
  h.scan();
  EXPECT_EQ(h.get(plc::CodiceTasto), 0x92);
  EXPECT_TRUE(h.get(plc::RichiestaTasto));
  EXPECT_EQ(step(), PassiComandoMdi::AttesaMdi);
}

// A key that the host took on the scan before is withdrawn by this scan's
// closing logic: the sequence's key waits that scan instead of going with it
// unread, and the line still runs to its end.
TEST_F(Mdi, ItsKeysWaitTheScanInWhichATakenKeyIsWithdrawn) {
  h.set(plc::CodiceTasto, uint8_t{0x98});
  h.set(plc::RichiestaTasto, true);
  h.scan();  // the host takes 0x98
  ASSERT_TRUE(h.get(plc::TastoOccupato));
  start();
  scan();
  EXPECT_EQ(step(), PassiComandoMdi::RichiestaMdi) << "it waits one scan";
  for (int i = 0; i < 30 && step() != PassiComandoMdi::Riposo; ++i) scan();
  EXPECT_EQ(step(), PassiComandoMdi::Riposo);
  EXPECT_EQ(h.keys.taken, (std::vector<uint8_t>{0x98, 0x92, 0xb2, 0x91}));
}

// The command line comes from the library's own text, which the screens
// fill; it is handed over zero-terminated however it was filled.
struct MdiLine : Internal {
  void SetUp() override {
    Internal::SetUp();
    h.set(plc::MacchinaAccesa, true);
    h.set(plc::ModoMdi, int16_t{1});
    h.set(plc::PassoComandoMdi, PassiComandoMdi::InvioComando);
  }
  void TearDown() override { plc::PercorsoFile[0] = 0; }
  // The task of the built-in copy of the library in a scan of the host.
  void scan() {
    h.begin_scan();
    plc::PLC_GestKeyCnc();
    h.end_scan();
  }
};

TEST_F(MdiLine, TheLineIsHandedOverZeroTerminated) {
  const std::string line = "G1 X100 Y50 F2000";
  std::copy(line.begin(), line.end(), plc::PercorsoFile);
  plc::PercorsoFile[line.size()] = 0;
  h.cnc.qalcmd_results = {7};
  scan();
  scan();
  EXPECT_EQ(h.cnc.lines, (std::vector<std::string>{line, line}));
  EXPECT_EQ(plc::esito, 1);
  EXPECT_EQ(h.get(plc::PassoComandoMdi), PassiComandoMdi::Avvio);

  std::fill(std::begin(plc::PercorsoFile), std::end(plc::PercorsoFile), 'G');
  h.set(plc::PassoComandoMdi, PassiComandoMdi::InvioComando);
  scan();
  EXPECT_EQ(h.cnc.lines.back(), std::string(49, 'G'));
}

}  // namespace
