// The bevel head's services: the origin of its tilt axes (AxOrgm), the
// lever angles (AngTwt), the computations of the 90- and 45-degree
// calibrations (TarTwtStep1, TarTwtStep2, TarTwt45Step1, TarTwt45Step2) and
// the head's parameter list of ten doubles (tartwt). Each writes only the
// doubles its interface gives.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "peripheral.h"

namespace host {

class BevelHead : public Peripheral {
 public:
  explicit BevelHead(Host& host);

  // What AxOrgm answers (0: the origin is set); its calls are in the log.
  int16_t origin_result = 0;

  // AngTwt: the number of solutions and the four corrections it writes (0
  // to 360 degrees). The answers are given in turn; the last one stays. With
  // none it finds no solution and writes nothing.
  struct Angles {
    int16_t count = 0;
    std::array<double, 4> corrections{};
  };
  std::deque<Angles> angles;
  // The three measured doubles of the last call of AngTwt.
  std::array<double, 3> measured{};

  // A step service: its result, the values it writes (two for step 1, three
  // for step 2), and what the last call handed over.
  struct Step {
    int16_t result = 1;
    std::vector<double> outputs;
    int calls = 0;
    std::array<double, 3> differences{};
    std::array<double, 2> angles{};
    double angle = 0;
    std::array<double, 2> step1{};  // step 2 only: the values of step 1
  };
  std::map<std::string, Step> steps;  // by service name

  // tartwt: the host's parameter list, copied out on a read (mode 21) and in
  // on a write (22); the next `busy` calls answer 0 (not done yet) and copy
  // nothing; then a read answers read_result, a write write_result (1: done,
  // negative: refused, nothing copied). Another mode is refused.
  std::array<double, 10> list{};
  int busy = 0;
  int16_t read_result = 1;
  int16_t write_result = 1;
  int reads = 0, writes = 0;  // the lists copied
};

}  // namespace host
