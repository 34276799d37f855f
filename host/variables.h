// CNC variables (read_var, write_var) by class, number, element and axis,
// and the user variables: words (u_rdw, u_wrw) and doubles (u_rdf, u_wrf),
// numbered apart.
#pragma once
#include <cstdint>
#include <map>
#include <tuple>

#include "peripheral.h"

namespace host {

class Variables : public Peripheral {
 public:
  explicit Variables(Host& host);

  using Key = std::tuple<int, int, int, int>;  // class, number, element, axis
  std::map<Key, double> cnc;
  std::map<int, int16_t> user_words;
  std::map<int, double> user_doubles;
};

}  // namespace host
