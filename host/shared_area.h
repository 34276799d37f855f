// The shared area as the host lays it out: the offset table at the base,
// then each of the 148 structures at its own offset. Every byte that is
// neither the table nor a structure is a guard: it holds a known pattern, so
// that a write that runs past the end of a structure, or starts before it, is
// seen afterwards. Each structure has a guard of its own before it and one
// after it, and the table one after it. The layout is worked out the same way
// on every platform.
//
// Built with the address sanitizer, the host also marks every guard as not to
// be touched, so that a read there is reported at once as well.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/bytes.h"
#include "link/fields.h"

namespace host {

inline constexpr int kEntryCount = 148;
// Bytes of pattern right before each structure; the guard after one runs
// from its end to the guard before the next (at least as many bytes).
inline constexpr uint32_t kGuardSize = 0x20;
// The pattern: the byte at offset i of the area is kGuardPattern[i % 8].
inline constexpr uint8_t kGuardPattern[8] = {0xa5, 0x5a, 0xc3, 0x3c, 0x96, 0x69, 0xf0, 0x0f};

// The name of entry k of the offset table: its structure (DATI_PLC), or
// "entry k" for a structure that no task addresses; 0 is the table itself.
std::string entry_name(int k);

struct Guard {
  int entry = 0;       // the structure it guards; 0 the offset table
  bool after = false;  // after the structure, else before it
  uint32_t offset = 0, size = 0;  // in the area
  std::string name() const;  // "before DATI_PLC", "after the offset table"
};

// A guard that no longer holds its pattern.
struct BrokenGuard {
  Guard guard;
  uint32_t first = 0;   // first changed byte, from the start of the guard
  uint32_t changed = 0;  // changed bytes in all
  uint8_t found = 0, expected = 0;  // at the first one
  std::string str() const;  // "guard after N_AREC: 3 bytes changed, first at +0x1 (0x00, expected 0x3c)"
};

// What a byte of the area belongs to.
struct Place {
  enum Kind { Table, Structure, InGuard, Outside } kind = Outside;
  int entry = 0;        // the structure (or the guard's); 0 the table
  bool after = false;   // for a guard
  uint32_t offset = 0;  // from the start of the table, structure or guard
  std::string str() const;  // "DATI_PLC+0x1c46", "guard after entry 5+0x3"
};

class SharedArea {
 public:
  // misalign: place every structure at an odd offset, to show that nothing
  // relies on alignment.
  explicit SharedArea(bool misalign = false);
  // The layout of an image of a shared area (as the run command writes it):
  // the offsets of the structures come from its offset table, their sizes
  // are the ones the host lays out. nullopt, and why, when the table places a
  // structure outside the image or over another one.
  static std::optional<SharedArea> from_image(std::vector<uint8_t> bytes, std::string* why = nullptr);
  ~SharedArea();
  SharedArea(SharedArea&& o) noexcept;
  SharedArea& operator=(SharedArea&&) = delete;
  SharedArea(const SharedArea&) = delete;
  SharedArea& operator=(const SharedArea&) = delete;

  char* base() { return reinterpret_cast<char*>(bytes_.data()); }
  const uint8_t* bytes() const { return bytes_.data(); }
  uint32_t entry_offset(int k) const { return offsets_[k]; }
  uint32_t entry_size(int k) const { return sizes_[k]; }
  uint8_t* entry(int k) { return bytes_.data() + offsets_[k]; }
  uint8_t* area(plc::Area a) { return entry(plc::kAreaEntry[static_cast<int>(a)]); }
  const uint8_t* area(plc::Area a) const {
    return bytes_.data() + offsets_[plc::kAreaEntry[static_cast<int>(a)]];
  }
  size_t size() const { return bytes_.size(); }
  // Bytes of the offset table.
  static constexpr uint32_t table_size() { return 4 * (kEntryCount + 1); }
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

  // Guards, in the order they lie in the area.
  const std::vector<Guard>& guards() const { return guards_; }
  // Every guard that no longer holds its pattern; empty when all are intact.
  std::vector<BrokenGuard> broken_guards() const;
  bool guards_intact() const { return broken_guards().empty(); }
  // What the byte at an offset of the area belongs to.
  Place place(uint32_t offset) const;

 private:
  struct Unlaid {};
  explicit SharedArea(Unlaid) {}
  // Works out the guards from the offsets and sizes; false when two
  // structures overlap or one lies outside the area.
  bool find_guards(std::string* why);
  void fill_guards();
  void protect_guards(bool on);

  std::vector<uint8_t> bytes_;
  uint32_t offsets_[kEntryCount + 1] = {};
  uint32_t sizes_[kEntryCount + 1] = {};
  std::vector<Guard> guards_;
  bool protected_ = false;
};

}  // namespace host
