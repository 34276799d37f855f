// The host's input mapping: the machine's inputs written into the logical
// input image of DATI_PLC (seventeen words from 0x16780). On the init scans
// the library presets the image itself; the mapping writes it after each
// init scan, and after the init scans a test or scenario plays the inputs by
// writing their bits. Only the wired bits of a word are written: an input
// that the machine does not map keeps its preset. The machine's inputs start
// open, but for the normally closed inputs of the axes (limit switches, the
// external push-button, the axes input), which are closed; every bit is
// wired.
#pragma once
#include <cstdint>

#include "peripheral.h"

namespace host {

class Inputs : public Peripheral {
 public:
  static constexpr uint32_t kFirst = 0x16780;  // offset of the first word
  static constexpr int kWords = 17;

  explicit Inputs(Host& host);

  uint16_t image[kWords];  // the machine's inputs, word by word
  uint16_t wired[kWords];  // the bits that the mapping writes

  // Word `offset` (0x16780, 0x16782, ... 0x167a0): its inputs `value` on the
  // bits of `mask`, which become wired, the other bits left as they are.
  // False for an offset that is not one of the image.
  bool set_word(uint32_t offset, uint16_t value, uint16_t mask = 0xffff);
  // None of the image wired: every preset stands.
  void unwire() {
    for (uint16_t& w : wired) w = 0;
  }

  void after_scan() override;
};

}  // namespace host
