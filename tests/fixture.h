// A freshly loaded and bound library on a substitute host, with helpers that
// name fields as the library names them.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "field_registry.h"
#include "host.h"

// The machine on or off from the next scan, as the machine-state task sees
// it: its input, and the done bit of the input's timer that the task reads,
// held until the next call.
inline void machine_on(host::Host& h, bool on) {
  h.force(*host::find_field("IngressoMacchinaAccesa"), on);
  h.force(*host::find_field("TimerDone[TimerMacchinaAccesa]"), on);
}

// The CNC in automatic motion (CncFermo clear) or not, from the next scan, as
// the axes task sees it: in motion, the automatic mode in cycle, with the
// off-delay output of the start delay held clear so that it takes effect at
// once; stopped, out of the automatic mode (the cycle left as it is). The
// axes task also needs ModoCnc56, CncInHold and TorciaSenzaConsenso clear.
inline void cnc_moving(host::Host& h, bool on) {
  h.force(*host::find_field("TimerOffDelay[TimerCncFermo]"), 0);
  host::find_field("ModoAutomatico")->write(h.shm(), on);
  if (on) host::find_field("CicloAttivo")->write(h.shm(), 1);
}

// Fields by name (MacchinaAccesa, V[980], DATI_PLC+0x1c72.0, ...) on the
// host `h` of the fixture that mixes this in.
template <class Fixture>
struct NamedFields {
  host::FieldRef named(const std::string& name) {
    auto f = host::find_field(name);
    EXPECT_TRUE(f.has_value()) << "no field " << name;
    return f.value_or(host::FieldRef{});
  }
  void set(const std::string& name, double v) { named(name).write(host_().shm(), v); }
  double field(const std::string& name) { return named(name).read(host_().shm()); }
  void machine_on(bool on) { ::machine_on(host_(), on); }
  void cnc_moving(bool on) { ::cnc_moving(host_(), on); }
  // A CNC reset for one scan, then a scan without it.
  void cnc_reset() {
    set("ResetCnc", 1);
    host_().scan();
    set("ResetCnc", 0);
    host_().scan();
  }
  // The reset key, as the CNC keyboard gives it: the key flag comes on the
  // scan of the key event, the machine state sees it on the next one.
  void reset_key() {
    host_().cnc_key(0x9d);
    host_().scans(2);
  }

 private:
  host::Host& host_() { return static_cast<Fixture*>(this)->h; }
};

struct Plc : ::testing::Test, NamedFields<Plc> {
  host::Host h;
  void SetUp() override { ASSERT_EQ(h.bind(), 1); }
};
