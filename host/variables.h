// CNC variables (read_var, write_var) by class, number, element and axis,
// and the user variables: words (u_rdw, u_wrw) and doubles (u_rdf, u_wrf),
// numbered apart. A variable that nobody has set reads as 0; a variable made
// to fail answers read_var with an error and writes nothing. Also the PLC
// text parameters.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "peripheral.h"

namespace host {

class Variables : public Peripheral {
 public:
  explicit Variables(Host& host);

  using Key = std::tuple<int, int, int, int>;  // class, number, element, axis
  std::map<Key, double> cnc;
  std::set<Key> failing;  // read_var answers -1 for these and writes nothing

  // A CNC variable of the whole machine (axis -1), or one element of a table
  // variable, as the CNC holds it from now on; it reads again if it was made
  // to fail.
  void set_cnc(int cls, int number, double v, int element = -1, int axis = -1);
  // From now on read_var of this variable (or element) fails.
  void fail_cnc(int cls, int number, int element = -1, int axis = -1);
  std::map<int, int16_t> user_words;
  std::map<int, double> user_doubles;

  // The PLC text parameters of the CNC, by number, as WrParplcStr hands
  // them over; it answers 1 (taken).
  std::map<int, std::string> text_parameters;
};

}  // namespace host
