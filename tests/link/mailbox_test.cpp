// The key mailbox across the scans, as a task sees it.
#include "fixture.h"
#include "shared/N_AREC.h"

namespace {

// The CNC in a mode in which the cut control posts no idle key (ModoCnc56
// set), so that the mailbox holds only the keys of the test.
struct Mailbox : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.set(plc::ModoCnc56, int16_t{1});
  }
};

TEST_F(Mailbox, APostedKeyIsFreeAgainTwoScansLater) {
  h.scans(2);  // past the init scans
  // Scan n posts (here: just before it, as the task's rung would write it).
  set("CodiceTasto", 0x94);
  set("RichiestaTasto", 1);
  h.scan();  // n: the host takes the key after it
  EXPECT_EQ(field("TastoOccupato"), 1);
  EXPECT_EQ(field("RichiestaTasto"), 1);
  h.scan();  // n + 1: its closing logic withdraws the taken key
  EXPECT_EQ(field("RichiestaTasto"), 0);
  h.scan();  // n + 2 sees the mailbox free, and the host has let go
  EXPECT_EQ(field("TastoOccupato"), 0);
  EXPECT_EQ(h.keys.taken, std::vector<uint8_t>{0x94});
}

TEST_F(Mailbox, AKeyWaitsWhileTheKeyboardIsNotReady) {
  h.keys.keyboard_ready = false;
  h.scans(2);
  EXPECT_EQ(field("TastieraCncPronta"), 0);
  set("CodiceTasto", 0x9d);
  set("RichiestaTasto", 1);
  h.scans(5);
  EXPECT_EQ(field("RichiestaTasto"), 1) << "nobody took it";
  h.keys.keyboard_ready = true;
  h.scans(2);
  EXPECT_EQ(field("RichiestaTasto"), 0);
  EXPECT_EQ(h.keys.taken, std::vector<uint8_t>{0x9d});
}

}  // namespace
