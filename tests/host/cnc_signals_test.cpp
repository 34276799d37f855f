// The substitute host's event channels, the scan period it reports, the
// CNC's override percentages and the bounded log of taken keys.
#include <cmath>
#include <limits>

#include "internal.h"
#include "link/conventions.h"

namespace {

using namespace plc;

TEST_F(Internal, AnEventChannelIsReportedUntilItIsCleared) {
  EXPECT_EQ(tst_out(0, 2), 0) << "nothing raised";
  h.events.raise(0, 2);
  h.scan();
  EXPECT_NE(tst_out(0, 2), 0);
  EXPECT_NE(tst_out(0, 2), 0) << "a look does not clear it";
  EXPECT_EQ(tst_out(0, 3), 0) << "channels apart";
  EXPECT_EQ(tst_out(1, 2), 0) << "groups apart";
  zero_out(0, 2);
  EXPECT_EQ(tst_out(0, 2), 0);
  h.events.raise(0, 2);
  EXPECT_NE(tst_out(0, 2), 0) << "raised again at once";
  // The host keeps the low 16 bits of the widened arguments.
  h.events.raise(0xffff, 0xffff);
  EXPECT_TRUE(h.events.raised(0xffff, 0xffff));
  zero_out(0xffff, 0xffff);
  EXPECT_FALSE(h.events.raised(0xffff, 0xffff));
}

TEST(ScanPeriod, IsReportedBeforeEveryScanUnlessATestSetsAnother) {
  struct Case {
    int64_t period_us;
    std::optional<double> reported;
    double seen;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {10000, std::nullopt, 0.01},
      {250, std::nullopt, 0.00025},
      {10000, 0.0, 0.0},
      {10000, -0.5, -0.5},
      {10000, nan, nan},
  };
  for (const Case& c : cases) {
    host::Options o;
    o.scan_period_us = c.period_us;
    host::Host h(o);
    bind_internal(h);
    h.scan_period.reported = c.reported;
    for (int i = 0; i < 2; ++i) {
      set(TempoScansione, 7.0);  // what a scan might leave there
      h.begin_scan();
      const double seen = h.get(TempoScansione);
      if (std::isnan(c.seen)) EXPECT_TRUE(std::isnan(seen));
      else EXPECT_EQ(seen, c.seen) << c.period_us;
      h.end_scan();
    }
  }
}

// While the CNC owns the overrides it writes them before every scan, so a
// scan that scaled the feed override in place finds the CNC's value again;
// while the screens own them the host leaves them alone.
TEST_F(Internal, TheCncRefreshesItsOverridesWhileTheScreensDoNotOwnThem) {
  h.overrides.feed = 80;
  h.overrides.rapid = 60;
  for (int i = 0; i < 2; ++i) {
    h.begin_scan();
    EXPECT_EQ(h.get(OverrideAvanzamento), 80);
    EXPECT_EQ(h.get(OverrideRapido), 60);
    set(OverrideAvanzamento, uint8_t{40});  // scaled by the scan
    h.end_scan();
  }
  set(OverrideDaHmi, true);
  set(OverrideAvanzamento, uint8_t{120});
  set(OverrideRapido, uint8_t{110});
  h.scan();
  EXPECT_EQ(h.get(OverrideAvanzamento), 120);
  EXPECT_EQ(h.get(OverrideRapido), 110);
}

TEST_F(Internal, TheLogOfTakenKeysKeepsTheLatest) {
  const size_t kept = host::Keys::kTakenKept;
  for (size_t i = 0; i < 5 * kept; ++i) {
    post_key_now(static_cast<uint8_t>(i));
    h.scan();  // taken after it
    set(RichiestaTasto, false);
    h.scan();  // let go
    ASSERT_LE(h.keys.taken.size(), 2 * kept);
  }
  ASSERT_GE(h.keys.taken.size(), kept);
  EXPECT_EQ(h.keys.taken.back(), static_cast<uint8_t>(5 * kept - 1)) << "the newest is kept";
  EXPECT_EQ(h.keys.taken[h.keys.taken.size() - 2], static_cast<uint8_t>(5 * kept - 2)) << "in order";
}

}  // namespace
