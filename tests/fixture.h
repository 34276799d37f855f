// A freshly loaded and bound library on a substitute host.
#pragma once
#include <gtest/gtest.h>

#include "host.h"

struct Plc : ::testing::Test {
  host::Host h;
  void SetUp() override { ASSERT_EQ(h.bind(), 1); }
};
