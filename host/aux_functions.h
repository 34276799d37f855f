// Auxiliary functions of the CNC: channel A (CodiceFunzione with its
// parameter, StrobeFunzione) and channel B (CodiceFunzioneEstesa,
// StrobeFunzioneEstesa), each for a number of scans or held (scans = 0)
// until released.
#pragma once
#include <cstdint>

#include "peripheral.h"

namespace host {

class AuxFunctions : public Peripheral {
 public:
  explicit AuxFunctions(Host& host) : Peripheral(host) {}

  void a(uint8_t code, int16_t parameter = 0, int scans = 1);
  void b(uint16_t code, int scans = 1);
  void release_b();

  void before_scan() override;
  void after_scan() override;

 private:
  void release_a();
  int a_scans_ = -1;  // -1 none, 0 held, n scans left
  int b_scans_ = -1;
};

}  // namespace host
