// The bevel head's tests: a machine switched on past its init scans, with
// the axes homed and a head kind, and the host's bevel-head services.
#pragma once
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct BevelTasks : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
    machine_on(true);
    for (const char* a : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"}) set(a, 1);
    h.scan();
  }
  // The head kind from now on.
  void kind(double k) { h.set_var(5685, k); }
  // Function CODE of channel A, in cycle, for one scan.
  void function(uint8_t code) {
    h.set(plc::CicloAttivo, int16_t{1});
    h.function_a(code);
    h.scan();
  }
  // Extended function CODE, in cycle, for one scan.
  void extended(uint16_t code) {
    h.set(plc::CicloAttivo, int16_t{1});
    h.function_b(code);
    h.scan();
  }
  // The CNC working (is_cnc_work) or not, from the next scan.
  void working(bool on) { h.answer("is_cnc_work", on ? 1 : 0); }
  // The calls of a service, as (name, first argument) in order, among the
  // calls of the services named.
  std::vector<std::string> sequence(const std::vector<std::string>& names) {
    std::vector<std::string> s;
    for (const host::Call& c : h.calls())
      for (const std::string& n : names)
        if (n == c.name) s.push_back(n);
    return s;
  }
};
