// The self-teach recorder through the exports: the program it writes from
// the start to M02, refused and failed writes, the mode and the resets.
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "fixture.h"
#include "host.h"

namespace {

// Records a program through the self-teach steps and compares the text file it leaves. start()
// brings the recorder to step 25, where it waits for the button; pressing it writes a G0 move and
// M50, step 40 waits between G01 blocks, and releasing it writes M51. Switching the mode off
// closes the program with M02 and returns to step 0. Tests advance with until(), since writing a
// block can take several scans.
struct Teach : Plc {
  std::string file() {
    // Binary mode keeps the CR LF pairs as written; a file that is not there reads as an empty
    // string.
    std::ifstream f(h.files.host_path("D:\\Kelvo.Cnc\\Program\\Teach"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  int step() { return static_cast<int>(field("PassoSelfTeach")); }
  // Recording on, in manual, the CNC's routine served at once; a period of
  // timer 45 of 0.1 s (10 scans).
  void start() {
    set("AbilitaSelfTeach", 1.0);
    set("PeriodoSelfTeach", 0.1);
    h.scans(3);
    machine_on(true);
    set("ModoManuale", 1);
    h.scans(2);
    set("ModoSelfTeach", 1);
    until(11);
    h.scans(3);
    EXPECT_EQ(step(), 11) << "until the CNC has served routine 0";
    h.function_b(1001);
    until(25);
  }
  void until(int s, int limit = 200) {
    for (int i = 0; i < limit && step() != s; ++i) h.scan();
    ASSERT_EQ(step(), s);
  }
  // The position of X and Y, as the axes task reads it from the host.
  void at(double x, double y) {
    h.axes.position(0, x);
    h.axes.position(1, y);
  }
  void button(bool on) { h.force(named("PulsanteSelfTeach"), on); }
};

TEST_F(Teach, AStrokeAndTheEndOfTheProgram) {
  start();
  h.scans(5);
  EXPECT_EQ(file(), "%\r\nN0 M99\r\nN1 G90 G0 X0 Y0\r\n");
  at(100.5, -20.25);
  button(true);
  until(40);
  at(101.0, -20.25);
  // Each pass from 40 to 100 gives one G01 block per timer period, moved or not, so two passes
  // give N4 and N5 with the same position.
  until(100);
  until(40);
  until(100);
  until(40);
  button(false);
  until(25);
  set("ModoSelfTeach", 0);
  until(0);
  h.scans(5);
  EXPECT_EQ(file(),
            "%\r\nN0 M99\r\nN1 G90 G0 X0 Y0\r\nN2 G90 G0 X100.500 Y-20.250\r\nN3 M50\r\n"
            "N4 G01 X101.000 Y-20.250\r\nN5 G01 X101.000 Y-20.250\r\nN6 M51\r\nN7 M02\r\n");
  EXPECT_EQ(field("NumeroBloccoSelfTeach"), 0);
}

TEST_F(Teach, TheModeOffInAStrokeEndsItWithM51ThenM02) {
  start();
  at(5, 6);
  button(true);
  // Less than a 0.1 s period is spent in step 40, so no G01 stands between M50 and M51.
  until(40);
  set("ModoSelfTeach", 0);
  until(0);
  h.scans(5);
  EXPECT_EQ(file().substr(file().find("N2")), "N2 G90 G0 X5.000 Y6.000\r\nN3 M50\r\nN4 M51\r\nN5 M02\r\n");
}

TEST_F(Teach, TheButtonAndTheModeOffInOneScanWriteTheMoveThenM02) {
  start();
  at(1, 2);
  // Without busy scans the N2 write finishes in the scan that also sees the mode go off: the
  // number goes from 2 to 3, and M02 becomes N3 with no M50.
  h.files.busy_scans = 0;
  h.scans(3);
  button(true);
  set("ModoSelfTeach", 0);
  h.scan();
  EXPECT_EQ(step(), 1010) << "mode off wins";
  EXPECT_EQ(field("NumeroBloccoSelfTeach"), 3) << "the move was written and counted";
  until(0);
  h.scans(3);
  EXPECT_EQ(file().substr(file().find("N2")), "N2 G90 G0 X1.000 Y2.000\r\nN3 M02\r\n");
}

TEST_F(Teach, RefusedAndFailedWritesRepeatTheirBlock) {
  start();
  at(7, 8);
  h.files.refuse = -1;
  button(true);
  h.scans(5);
  EXPECT_EQ(step(), 25) << "refused: built again";
  EXPECT_EQ(field("NumeroBloccoSelfTeach"), 2);
  h.files.refuse.reset();
  h.files.failed_writes_write_nothing = true;
  h.files.result = -5;  // accepted, then failed
  until(30);
  h.scans(3);
  h.files.result.reset();
  until(40);
  // Ten scans are one 0.1 s period, which gives the single G01 of N4.
  h.scans(10);
  button(false);
  set("ModoSelfTeach", 0);
  until(0);
  h.scans(10);
  EXPECT_EQ(file().substr(file().find("N2")), "N2 G90 G0 X7.000 Y8.000\r\nN3 M50\r\nN4 G01 X7.000 Y8.000\r\nN5 M51\r\nN6 M02\r\n")
      << "no block lost, none twice";
}

TEST_F(Teach, CoordinatesThatAreNoNumberWaitAndAResetDropsTheRecording) {
  start();
  for (double v : {std::numeric_limits<double>::quiet_NaN(), 1e300}) {
    at(v, 0);
    button(true);
    h.scans(5);
    EXPECT_EQ(step(), 25);
  }
  // The button is still held, so a valid position alone lets the waiting move be written.
  at(3, 0);
  until(40);
  h.force(named("ResetCnc"), 1, 1);
  h.scan();
  EXPECT_EQ(step(), 0);
  EXPECT_FALSE(field("ModoSelfTeach"));
  button(false);
  h.scans(20);
  set("ModoSelfTeach", 1);
  until(11);
  h.function_b(1001);
  until(25);
  h.scans(5);
  EXPECT_EQ(file(), "%\r\nN0 M99\r\nN1 G90 G0 X0 Y0\r\n") << "a fresh file, no M51 or M02";
}

}  // namespace
