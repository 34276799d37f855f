// The library's own code built into the test (target plc_internal), bound to
// a substitute host: for unit tests of what no export reaches.
#pragma once
#include <gtest/gtest.h>

#include "host.h"
#include "link/stfunplc.h"

extern "C" int _expInitRef(char* base, plc::StFunPlc* functions);

// Binds the built-in copy of the library to the host's area and table.
inline void bind_internal(host::Host& h) {
  h.make_current();
  ASSERT_EQ(_expInitRef(h.shm().base(), static_cast<plc::StFunPlc*>(h.table())), 1);
}

// Only the built-in copy: the host's scans run no library, so a test sees the
// host's own work alone.
struct Internal : ::testing::Test {
  host::Host h;
  void SetUp() override { bind(); }
  void bind() {
    bind_internal(h);
    h.clear_calls();
  }
};

// The library loaded and bound as the CNC does it, and the built-in copy bound
// to the same area and table: scans run through the exports, and a test can
// also reach an internal table or routine.
struct LoadedInternal : ::testing::Test {
  host::Host h;
  void SetUp() override {
    ASSERT_EQ(h.bind(), 1);
    bind_internal(h);
    h.clear_calls();
  }
};
