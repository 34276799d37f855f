// The machines the scan is measured on: each fitting sets machine variables
// and host option bits on a freshly bound host, before any scan. A fitting
// that measures a running state may run scans of its own to reach it; those
// are not measured. Add a row to measure one more machine or state.
#pragma once
#include <span>
#include <string_view>

#include "host.h"

namespace bench {

struct Fitting {
  const char* name;
  const char* what;
  void (*fit)(host::Host&);
};

std::span<const Fitting> fittings();
const Fitting* find_fitting(std::string_view name);  // nullptr: none of that name

}  // namespace bench
