// The key mailbox across the scans, as a task sees it.
#include "fixture.h"

namespace {

TEST_F(Plc, APostedKeyIsFreeAgainTwoScansLater) {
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

TEST_F(Plc, AKeyWaitsWhileTheKeyboardIsNotReady) {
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
