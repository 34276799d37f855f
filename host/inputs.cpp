/*
 * Keeps an image of the machine's inputs, with closed contacts as 1, and merges it into the PLC's
 * input words after a scan in which PrimoCiclo is set. set_word changes the image and the wired
 * mask together, so the next merge carries the new bits. Between such scans nothing is written
 * here, and a changed image waits.
 */
#include "inputs.h"

#include "host.h"
#include "shared/N_PLCINI.h"

namespace host {

namespace {
// The normally closed inputs of the axes (word offset, bit).
struct Closed {
  uint32_t word;
  unsigned bit;
};
constexpr Closed kClosed[] = {
    {0x16780, 8},  {0x16780, 9},  {0x16780, 10}, {0x16780, 11}, {0x1678a, 2},  {0x1678a, 3},
    {0x16784, 5},  {0x16784, 6},  {0x16784, 13}, {0x16784, 14}, {0x16788, 6},  {0x16788, 7},
    {0x1678a, 10}, {0x1678a, 11}, {0x16788, 14}, {0x16788, 15}, {0x16798, 11}, {0x16798, 12},
    {0x1678a, 13}, {0x1678a, 14}, {0x1678c, 13}, {0x1678c, 14}, {0x1679a, 0},  {0x16782, 15},
};
plc::UWord word(int i) { return plc::UWord{plc::Area::DATI_PLC, Inputs::kFirst + 2u * static_cast<uint32_t>(i)}; }
}  // namespace

Inputs::Inputs(Host& host) : Peripheral(host) {
  for (int i = 0; i < kWords; ++i) {
    image[i] = 0;
    wired[i] = 0xffff;
  }
  // Byte offsets become word indexes: 0x1678a lies 10 bytes past kFirst, so its bits go into
  // image[5].
  for (const Closed& c : kClosed) image[(c.word - kFirst) / 2] |= static_cast<uint16_t>(1u << c.bit);
}

bool Inputs::set_word(uint32_t offset, uint16_t value, uint16_t mask) {
  if (offset < kFirst || offset >= kFirst + 2u * kWords || (offset - kFirst) % 2 != 0) return false;
  const int i = static_cast<int>((offset - kFirst) / 2);
  image[i] = static_cast<uint16_t>((image[i] & ~mask) | (value & mask));
  wired[i] = static_cast<uint16_t>(wired[i] | mask);
  return true;
}

// After each init scan, whose presets the library has just written.
void Inputs::after_scan() {
  if (host_.get(plc::PrimoCiclo) == 0) return;
  for (int i = 0; i < kWords; ++i) {
    const uint16_t now = host_.get(word(i));
    // With now 0x00f0, wired 0x000f and image 0x0005 the word becomes 0x00f5.
    host_.set(word(i), static_cast<uint16_t>((now & ~wired[i]) | (image[i] & wired[i])));
  }
}

}  // namespace host
