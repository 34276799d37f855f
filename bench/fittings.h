// The machines the scan is measured on: each fitting sets machine variables,
// host option bits and, later, running states on a bound host before its
// init scans. Add a row to measure one more state.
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
