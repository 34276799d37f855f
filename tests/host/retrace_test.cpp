// The substitute host's retrace and feed services, as the axes task relies
// on them. The host alone: a test calls the services as the library would.
#include <vector>

#include "internal.h"
#include "link/conventions.h"
#include "shared/DATI_PLC.h"

namespace {

using namespace plc;

struct HostRetrace : Internal {};

TEST_F(HostRetrace, ThePhaseFollowsTheSwitchAfterItsScans) {
  h.retrace.arm_scans = 2;
  h.retrace.phase = 0x15;  // bit 0 is the host's own
  EXPECT_EQ(fasertrc(), 0x14);
  std::vector<int> seen;
  for (int k = 0; k < 3; ++k) {
    plcrtrc(1);
    h.scan();
    seen.push_back(fasertrc() & 1);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 1}));
  plcrtrc(0);
  h.scan();
  plcrtrc(1);  // back before the change took effect: it stays armed
  h.scan();
  h.scan();
  EXPECT_EQ(fasertrc() & 1, 1);
  h.retrace.arm_scans = 0;
  plcrtrc(0);
  EXPECT_EQ(fasertrc() & 1, 0) << "at once";
}

TEST_F(HostRetrace, TheStopAndTheLimitsAnswerFromTheirResults) {
  h.retrace.stop_results = {5};
  EXPECT_EQ(plcrtrc(4), 5);
  EXPECT_EQ(plcrtrc(4), 0);
  h.retrace.limit_on_results = {1};
  EXPECT_EQ(SetLimFeedOn(100.0), 1);
  EXPECT_FALSE(h.retrace.limited) << "refused";
  EXPECT_EQ(SetLimFeedOn(200.0), 0);
  EXPECT_TRUE(h.retrace.limited);
  EXPECT_EQ(h.retrace.limit, 200.0);
  h.retrace.limit_off_results = {-1};
  EXPECT_EQ(SetLimFeedOff(), -1);
  EXPECT_TRUE(h.retrace.limited);
  EXPECT_EQ(SetLimFeedOff(), 0);
  EXPECT_FALSE(h.retrace.limited);
}

TEST_F(HostRetrace, TheAxisListTheFeedsAndTheScale) {
  char list[16] = {0, 1, 2, 10, 99};
  assirtrc(list, 4);
  EXPECT_EQ(h.retrace.axes, (std::vector<uint8_t>{0, 1, 2, 10}));
  assirtrc(list, 60000);
  EXPECT_EQ(h.retrace.axes.size(), 16u) << "never beyond the list";
  plcrtrcf(1500.0);
  EXPECT_EQ(h.retrace.retrace_feed, 1500.0);
  double feed = 7.0;
  h.retrace.feed = 42.0;
  ValueFeed(&feed);
  EXPECT_EQ(feed, 42.0);
  h.retrace.write_feed = false;
  h.retrace.feed = 1.0;
  ValueFeed(&feed);
  EXPECT_EQ(feed, 42.0) << "left as it was";
  h.retrace.cut_result = -3;
  EXPECT_EQ(cutrtrc(1), -3);
  h.retrace.factor = 60.0;
  h.scan();
  EXPECT_EQ(h.get(FattoreVelocita), 60.0);
}

}  // namespace
