// The height sensors of the two waterjet heads. A fitted head stands over a
// sheet: before every scan its analog sensor word (SensoreAltezza1 or 2)
// reads the sheet's count plus the gain times the head's correction word
// (CorrezioneZ1 or 2) as the library left it, held to 16 bits, so a sensing
// that steps the correction the right way brings the count to its
// reference. A head not fitted leaves its word alone.
#pragma once
#include <cstdint>

#include "peripheral.h"

namespace host {

class HeightSensors : public Peripheral {
 public:
  explicit HeightSensors(Host& host) : Peripheral(host) {}

  struct Head {
    bool fitted = false;
    double sheet = 0.0;  // the count with no correction
    double gain = 1.0;   // counts per unit of correction
  };
  Head head[2];

  // A head (1 or 2) over a sheet.
  void fit(int n, double sheet, double gain) { head[n - 1] = {true, sheet, gain}; }
  // The count the sensor of a head reads for a correction.
  int16_t count(int n, int16_t correction) const;

  void before_scan() override;
};

}  // namespace host
