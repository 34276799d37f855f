// The library's own code built into the test, bound to a substitute host
// without loading the library: for unit tests of what no export reaches.
#pragma once
#include <gtest/gtest.h>

#include "host.h"
#include "link/stfunplc.h"

extern "C" int _expInitRef(char* base, plc::StFunPlc* functions);

struct Internal : ::testing::Test {
  host::Host h;
  void SetUp() override { bind(); }
  void bind() {
    h.make_current();
    ASSERT_EQ(_expInitRef(h.shm().base(), static_cast<plc::StFunPlc*>(h.table())), 1);
    h.clear_calls();
  }
};
