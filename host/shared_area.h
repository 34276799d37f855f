// The shared area as the host lays it out: the offset table at the base,
// then each of the 148 structures at its own offset.
#pragma once
#include <cstdint>
#include <vector>

#include "link/bytes.h"
#include "link/fields.h"

namespace host {

inline constexpr int kEntryCount = 148;

class SharedArea {
 public:
  // misalign: place every structure at an odd offset, to show that nothing
  // relies on alignment.
  explicit SharedArea(bool misalign = false);

  char* base() { return reinterpret_cast<char*>(bytes_.data()); }
  uint32_t entry_offset(int k) const { return offsets_[k]; }
  uint32_t entry_size(int k) const { return sizes_[k]; }
  uint8_t* entry(int k) { return bytes_.data() + offsets_[k]; }
  uint8_t* area(plc::Area a) { return entry(plc::kAreaEntry[static_cast<int>(a)]); }
  const uint8_t* area(plc::Area a) const {
    return bytes_.data() + offsets_[plc::kAreaEntry[static_cast<int>(a)]];
  }
  size_t size() const { return bytes_.size(); }
  // Writes the first word of the offset table (which the library never reads).
  void set_table_word0(uint32_t v) { plc::bytes::store32(bytes_.data(), v); }

  template <class F>
  auto get(F f) const {
    return plc::bytes::read(area(f.area), f);
  }
  template <class F, class V>
  void set(F f, V v) {
    plc::bytes::write(area(f.area), f, v);
  }

  // The image of one structure, for comparisons.
  std::vector<uint8_t> image(plc::Area a) const;

 private:
  std::vector<uint8_t> bytes_;
  uint32_t offsets_[kEntryCount + 1] = {};
  uint32_t sizes_[kEntryCount + 1] = {};
};

}  // namespace host
