// The substitute CNC's cycle (MDI by keys, lines and programs that run for
// a set time, the program-status services) and its routines, as the tasks
// rely on them. The host alone: a test posts keys as a task would.
#include <cstdio>
#include <string>
#include <vector>

#include "internal.h"
#include "link/conventions.h"

namespace {

using namespace plc;

struct Cycle : Internal {
  void SetUp() override {
    Internal::SetUp();
    h.cnc.on = true;
    h.cnc.run_us = 30000;  // three scans
  }
  // A key posted before a scan; the host takes it after the scan, and the
  // closing logic of the next scan withdraws it.
  void key(uint8_t code) {
    h.set(CodiceTasto, code);
    h.set(RichiestaTasto, true);
    h.scan();
    h.set(RichiestaTasto, false);
    h.scan();
  }
  short line(const char* text) {
    char buf[50];
    snprintf(buf, sizeof buf, "%s", text);
    return qalcmd(buf);
  }
  // CicloAttivo and the working state over the next scans.
  std::vector<int> run(int scans) {
    std::vector<int> v;
    for (int i = 0; i < scans; ++i) {
      h.scan();
      v.push_back(h.get(CicloAttivo) * 10 + is_cnc_work());
    }
    return v;
  }
};

TEST_F(Cycle, EntersMdiOnKey92AndLeavesItOn91) {
  h.set(ModoAutomatico, int16_t{1});
  h.set(ModoAzzeramento, int16_t{3});
  key(0x92);
  EXPECT_EQ(h.get(ModoMdi), 1);
  EXPECT_EQ(h.get(ModoAutomatico), 0);
  EXPECT_EQ(h.get(ModoAzzeramento), 0);
  key(0x92);
  key(0x91);
  EXPECT_EQ(h.get(ModoMdi), 0);
  EXPECT_EQ(h.get(ModoAutomatico), 1) << "the modes as they were";
  EXPECT_EQ(h.get(ModoAzzeramento), 3);
  key(0x91);
  EXPECT_EQ(h.get(ModoAutomatico), 1);
}

TEST_F(Cycle, RunsALineItTookInMdiOnTheStartKey) {
  EXPECT_EQ(line("G0 X0"), 0) << "not in MDI";
  key(0x92);
  key(0xb2);
  EXPECT_EQ(run(2), (std::vector<int>{0, 0})) << "no line yet";
  h.cnc.qalcmd_results = {0, -3};
  EXPECT_EQ(line("G0 X1"), 0);
  EXPECT_EQ(line("G0 X2"), -3);
  EXPECT_EQ(line("G0 X3"), 1);
  EXPECT_EQ(h.cnc.lines, (std::vector<std::string>{"G0 X0", "G0 X1", "G0 X2", "G0 X3"}));
  h.set(CodiceTasto, uint8_t{0xb2});
  h.set(RichiestaTasto, true);
  // Taken after the first scan: CicloAttivo and the work for the three
  // scans after it.
  EXPECT_EQ(run(5), (std::vector<int>{11, 11, 11, 0, 0}));
  h.set(RichiestaTasto, false);
  key(0xb2);
  EXPECT_EQ(run(2), (std::vector<int>{0, 0})) << "the line ran once";
}

TEST_F(Cycle, RunsTheProgramInAutomaticUntilAReset) {
  h.set(ModoAutomatico, int16_t{1});
  h.cnc.run_us = 1000000;
  key(0xb2);
  EXPECT_EQ(run(2), (std::vector<int>{11, 11}));
  h.set(ResetCnc, int16_t{1});
  EXPECT_EQ(run(2), (std::vector<int>{0, 0})) << "a reset stops it";
}

TEST_F(Cycle, SwitchedOffItChangesNothing) {
  h.cnc.on = false;
  h.set(ModoAutomatico, int16_t{1});
  key(0x92);
  key(0xb2);
  EXPECT_EQ(h.get(ModoMdi), 0);
  EXPECT_EQ(run(2), (std::vector<int>{0, 0}));
  h.set(ModoMdi, int16_t{1});
  EXPECT_EQ(line(""), 1) << "its services answer all the same";
}

TEST_F(Cycle, TheProgramStatusServicesAnswerInTurnThenDone) {
  h.cnc.save_results = {1, 1};
  h.cnc.restore_results = {-2};
  EXPECT_EQ(SaveProgramStatus(), 1);
  EXPECT_EQ(SaveProgramStatus(), 1);
  EXPECT_EQ(SaveProgramStatus(), 0);
  EXPECT_EQ(RestoreProgramStatus(), -2);
  EXPECT_EQ(RestoreProgramStatus(), 0);
  EXPECT_EQ(h.cnc.results("qalcmd"), &h.cnc.qalcmd_results);
  EXPECT_EQ(h.cnc.results("read_var"), nullptr);
}

}  // namespace
