// The cutting-table zones through the exports: the limits read from the CNC's
// table variable on the init scans, and the zone outputs against axis 1.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture.h"
#include "host.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Banco : Plc {
  // The table fitted, margin M and boundaries B k = 1000 (k + 1) in the CNC's
  // variable 10000; past the init scans with the machine on and axis 1 homed.
  void start(double margine = 50.0) {
    set("BancoPresente", 1.0);
    h.vars.set_cnc(4, 10000, margine, 600);
    for (int k = 0; k < 20; ++k) h.vars.set_cnc(4, 10000, 1000.0 * (k + 1), 602 + 2 * k);
    h.scans(2);
    machine_on(true);
    set("AsseAzzerato1", 1);
  }
  // The zones lit with axis 1 at y, as one 20-bit mask.
  uint32_t zones_at(double y) {
    h.axes.position(1, y);
    h.scan();
    return static_cast<uint32_t>(field("ZoneBanco")) | static_cast<uint32_t>(field("ZoneBanco16")) << 16;
  }
};

TEST_F(Banco, InitScansReadTheMarginThenTheTwentyLimitsInOrder) {
  start(25.0);
  std::vector<int> elements;
  for (const auto& c : h.calls())
    if (std::string(c.name) == "read_var" && c.i(1) == 10000) elements.push_back(static_cast<int>(c.i(2)));
  std::vector<int> one_scan{600};
  for (int k = 0; k < 20; ++k) one_scan.push_back(602 + 2 * k);
  std::vector<int> expected = one_scan;
  expected.insert(expected.end(), one_scan.begin(), one_scan.end());  // two init scans
  EXPECT_EQ(elements, expected);
  EXPECT_EQ(field("MargineZoneBanco"), 25.0);
  EXPECT_EQ(field("LimiteZonaBanco0"), 1000.0);
  EXPECT_EQ(field("LimiteZonaBanco19"), 20000.0);
  h.clear_calls();
  h.vars.set_cnc(4, 10000, 99.0, 600);
  h.scans(3);
  for (const auto& c : h.calls()) EXPECT_FALSE(std::string(c.name) == "read_var" && c.i(1) == 10000) << "read on init scans only";
  EXPECT_EQ(field("MargineZoneBanco"), 25.0);
}

TEST_F(Banco, ZonesFollowAxis1WithTheMarginOnBothSides) {
  start(50.0);
  const struct {
    double y;
    uint32_t zones;
  } cases[] = {
      {-1e9, 1u << 0},                // zone 0 has no lower bound
      {1000.0, 1u << 0 | 1u << 1},    // on B0: zones 0 and 1
      {4000.0, 1u << 3 | 1u << 4},    // on B3: zones 3 and 4
      {4050.0, 1u << 3 | 1u << 4},    // B3 + M: still inside zone 3
      {4050.001, 1u << 4},            // just past it
      {3950.0, 1u << 3 | 1u << 4},    // B3 - M: zone 4 from here
      {3949.999, 1u << 3},
      {17000.0, 1u << 16 | 1u << 17}, // in the second word
      {20050.0, 1u << 19},            // B19 + M
      {20050.001, 0u},                // past the table
      {kNaN, 0u},                     // a NaN position lights nothing
  };
  for (const auto& c : cases) EXPECT_EQ(zones_at(c.y), c.zones) << "y " << c.y;
}

TEST_F(Banco, NoZoneWithTheMachineOffOrAxis1NotHomed) {
  start();
  ASSERT_NE(zones_at(4000.0), 0u);
  set("AsseAzzerato1", 0);
  EXPECT_EQ(zones_at(4000.0), 0u);
  set("AsseAzzerato1", 1);
  machine_on(false);
  h.scans(3);
  EXPECT_EQ(zones_at(4000.0), 0u);
}

TEST_F(Banco, BadLimitsAndFailedReads) {
  // Margin 0 with two equal limits: zone 4 only at exactly that position.
  set("BancoPresente", 1.0);
  for (int k = 0; k < 20; ++k) h.vars.set_cnc(4, 10000, 1000.0 * (k + 1), 602 + 2 * k);
  h.vars.set_cnc(4, 10000, 4000.0, 602 + 2 * 4);  // B4 = B3
  h.vars.set_cnc(4, 10000, kNaN, 602 + 2 * 10);   // B10 NaN
  h.vars.fail_cnc(4, 10000, 602 + 2 * 12);        // B12 cannot be read
  h.scans(2);
  machine_on(true);
  set("AsseAzzerato1", 1);
  EXPECT_EQ(field("LimiteZonaBanco12"), 0.0) << "a failed read leaves the value the init scan cleared";
  EXPECT_EQ(zones_at(4000.0) & (1u << 4), 1u << 4);
  EXPECT_EQ(zones_at(4000.001) & (1u << 4), 0u);
  EXPECT_EQ(zones_at(10500.0) & (1u << 10 | 1u << 11), 0u) << "NaN limit: zones 10 and 11 off";
}

TEST_F(Banco, UpperBitsOfTheSecondWordAreLeftAlone) {
  start();
  set("ZoneBanco16", 0xabc0);
  EXPECT_EQ(zones_at(18000.0) >> 16, 0xabc0u | 1u << 1 | 1u << 2);
}

}  // namespace
