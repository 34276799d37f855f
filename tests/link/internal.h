// A host with the library loaded and bound, and the library's own code built
// into the test bound to the same shared area and table, so that a test can
// run scans through the exports and also reach an internal table or routine.
#pragma once
#include <gtest/gtest.h>

#include "host.h"
#include "link/stfunplc.h"

extern "C" int _expInitRef(char* base, plc::StFunPlc* functions);

inline void bind_internal(host::Host& h) {
  h.make_current();
  ASSERT_EQ(_expInitRef(h.shm().base(), static_cast<plc::StFunPlc*>(h.table())), 1);
}

struct Internal : ::testing::Test {
  host::Host h;
  void SetUp() override {
    ASSERT_EQ(h.bind(), 1);
    bind_internal(h);
    h.clear_calls();
  }
};
