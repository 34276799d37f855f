// The system variables of the bevel head: the parameter list read once per
// load, the four writes after the read and after each calibration, and
// variable 4245 following value 4 and the waterjet height offset.
#include <array>
#include <utility>

#include "records/bevel_fixture.h"

namespace {

using Key = host::Variables::Key;

struct SystemVariables : BevelTasks {
  void SetUp() override {
    BevelTasks::SetUp();
    // Elements 0 to 3 go to 4243 at 0, 2 and 4 and to 4244. Element 4 plus variable 1332 makes
    // 4245: 10.0 + 0.25 = 10.25.
    h.bevel.list = {1.5, 2.5, 3.5, 4.5, 10.0, 6, 7, 8, 9, 10};
    h.set_var(1332, 0.25);
    h.clear_calls();
  }
  // The writes of variables 4243 to 4245, as (number, element), in order.
  std::vector<std::pair<int, int>> writes() {
    std::vector<std::pair<int, int>> w;
    for (const host::Call& c : h.calls_named("write_var"))
      if (c.i(1) >= 4243 && c.i(1) <= 4245) w.emplace_back(static_cast<int>(c.i(1)), static_cast<int>(c.i(2)));
    return w;
  }
  // Looks at the value the host holds, not at the calls, so it also serves on scans without a
  // write.
  double cnc(int number, int element = -1) { return h.vars.cnc[Key{4, number, element, -1}]; }
  size_t reads_4245() {
    size_t n = 0;
    for (const host::Call& c : h.calls_named("read_var")) n += c.i(1) == 4245;
    return n;
  }
};

// The order counts, since the tests compare whole sequences. Element -1 goes with a variable
// written without an index.
const std::vector<std::pair<int, int>> kFour = {{4243, 0}, {4243, 2}, {4243, 4}, {4244, -1}};

TEST_F(SystemVariables, TheListIsReadOnceAndWrittenTwiceOnItsScan) {
  kind(4.0);
  working(true);
  h.scans(3);
  EXPECT_EQ(h.count("tartwt"), 0u) << "the CNC working";
  working(false);
  h.scan();
  ASSERT_EQ(h.count("tartwt"), 1u);
  EXPECT_EQ(h.calls_named("tartwt")[0].i(1), 21);
  EXPECT_EQ(field("ListaParametriBevel0"), 1.5);
  EXPECT_EQ(field("ListaParametriBevel4"), 10.0);
  EXPECT_EQ(field("ListaParametriBevel9"), 10.0);
  // The group of four comes twice on the scan of the read, and 4245 follows once, nine writes in
  // all.
  std::vector<std::pair<int, int>> want = kFour;
  want.insert(want.end(), kFour.begin(), kFour.end());
  want.emplace_back(4245, -1);
  EXPECT_EQ(writes(), want);
  EXPECT_EQ(cnc(4243, 0), 1.5);
  EXPECT_EQ(cnc(4243, 2), 2.5);
  EXPECT_EQ(cnc(4243, 4), 3.5);
  EXPECT_EQ(cnc(4244), 4.5);
  EXPECT_EQ(cnc(4245), 10.25);
  EXPECT_EQ(field("VariabileSistema4245"), 10.25);
  h.clear_calls();
  h.scans(3);
  EXPECT_EQ(h.count("tartwt"), 0u);
  EXPECT_TRUE(writes().empty()) << "4245 already equal";
  EXPECT_EQ(reads_4245(), 3u) << "4245 read every scan";
}

TEST_F(SystemVariables, ARefusedReadRaisesItsAlarmAndIsTriedAgain) {
  kind(1.0);
  h.bevel.read_result = -1;
  h.scans(2);
  EXPECT_EQ(h.count("tartwt"), 2u);
  EXPECT_EQ(field("AllarmeLetturaParametriBevel"), 1);
  EXPECT_TRUE(writes().empty());
  h.bevel.read_result = 1;
  // The read is asked for again on each scan until it is done: two scans still busy, then the
  // third completes it, hence three calls.
  h.bevel.busy = 2;
  h.clear_calls();
  h.scans(2);
  EXPECT_TRUE(writes().empty()) << "not done yet";
  h.scan();
  EXPECT_EQ(writes().size(), 9u);
  EXPECT_EQ(h.count("tartwt"), 3u);
}

// While a calibration runs nothing is written; the four writes follow it
// once.
TEST_F(SystemVariables, NothingIsWrittenDuringACalibration) {
  kind(4.0);
  h.scan();
  struct Row {
    const char* field;
    double value;
  };
  // Each of the three fields alone is enough to hold back the writes, whatever the other two say.
  const Row rows[] = {{"CalibrazioneInCorso", 1}, {"FaseCalibrazioneBevel4", 1}, {"PassoCalibrazioneBevel", 45}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.field);
    h.force(named(r.field), r.value);
    // The new offset makes a write of 4245 due, 10.0 + 2.0 = 12.0, so its absence shows that the
    // calibration holds it back.
    h.set_var(1332, 2.0);
    h.clear_calls();
    h.scans(3);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(reads_4245(), 0u);
    h.release(named(r.field));
    set(r.field, 0);
    h.clear_calls();
    // The second scan would show a repeated group of four; the writes must come once only.
    h.scans(2);
    std::vector<std::pair<int, int>> want = kFour;
    want.emplace_back(4245, -1);
    EXPECT_EQ(writes(), want);
    EXPECT_EQ(cnc(4245), 12.0);
    // Brings 4245 back to 10.25, so that the next row again has a change waiting.
    h.set_var(1332, 0.25);
    h.scan();
  }
}

TEST_F(SystemVariables, Variable4245FollowsTheOffset) {
  kind(4.0);
  h.scan();
  struct Row {
    double offset;
    bool written;
    double held;
  };
  // The rows build on each other. 10.0 + 0.5 is written once and not again while equal; NaN and
  // the infinity from 1e308 * 10 leave 10.5 standing; -10.0 gives 0.0, which is written like any
  // other value.
  const Row rows[] = {{0.5, true, 10.5}, {0.5, false, 10.5}, {kNaN, false, 10.5}, {1e308 * 10, false, 10.5},
                      {-10.0, true, 0.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.offset);
    h.set_var(1332, r.offset);
    h.clear_calls();
    h.scan();
    EXPECT_EQ(writes().size(), r.written ? 1u : 0u);
    EXPECT_EQ(cnc(4245), r.held);
  }
  // The CNC's variable changed elsewhere: written back on the next scan.
  h.vars.set_cnc(4, 4245, 3.0);
  h.clear_calls();
  h.scan();
  // The offset is still the -10.0 of the last row, so the value put back is 0.0.
  EXPECT_EQ(cnc(4245), 0.0);
}

}  // namespace
