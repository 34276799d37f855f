#include "shared_area.h"

namespace host {

namespace {
// Structures that no task addresses still get room of their own.
constexpr uint32_t kOpaqueSize = 0x40;
constexpr uint32_t kFirstStructure = 0x1000;
}  // namespace

SharedArea::SharedArea(bool misalign) {
  for (int k = 1; k <= kEntryCount; ++k) sizes_[k] = kOpaqueSize;
  for (int a = 0; a < plc::kAreaCount; ++a) sizes_[plc::kAreaEntry[a]] = plc::kAreaSize[a];
  uint32_t at = kFirstStructure;
  for (int k = 1; k <= kEntryCount; ++k) {
    offsets_[k] = at + (misalign ? 1u : 0u);
    at += (sizes_[k] + 0x10 + 0xfu) & ~0xfu;
  }
  bytes_.assign(at, 0);
  for (int k = 1; k <= kEntryCount; ++k) plc::bytes::store32(bytes_.data() + 4 * k, offsets_[k]);
}

std::vector<uint8_t> SharedArea::image(plc::Area a) const {
  const uint8_t* p = area(a);
  return std::vector<uint8_t>(p, p + plc::area_size(a));
}

}  // namespace host
