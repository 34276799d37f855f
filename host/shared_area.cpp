/*
 * Lays out one block of bytes as an offset table and structures, with patterned guards in the
 * gaps. The constructor chooses the offsets, then find_guards derives the gaps, fill_guards writes
 * the pattern and protect_guards marks them for the address sanitizer. That order matters, since
 * filling a gap already marked would itself be reported. from_image takes the offsets from
 * existing bytes and stops after find_guards, so broken_guards then tells what the image held.
 */
#include "shared_area.h"

#include <algorithm>
#include <cstdio>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLC_HOST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PLC_HOST_ASAN 1
#endif

#if defined(PLC_HOST_ASAN)
#include <sanitizer/asan_interface.h>
// Reads of the guards themselves, which the address sanitizer is told to
// refuse to everyone else.
#define PLC_READS_GUARDS __attribute__((no_sanitize_address))
#else
#define PLC_READS_GUARDS
#endif

namespace host {

namespace {
// Structures that no task addresses still get room of their own.
constexpr uint32_t kOpaqueSize = 0x40;
// The structures start on a page of their own, after the table's guard.
constexpr uint32_t kFirstStructure = 0x1000;

// Rounds up to a multiple of 16: 0x1021 becomes 0x1030, and 0x1030 stays.
constexpr uint32_t align16(uint32_t v) { return (v + 0xfu) & ~0xfu; }

void default_sizes(uint32_t* sizes) {
  for (int k = 1; k <= kEntryCount; ++k) sizes[k] = kOpaqueSize;
  // Runs second, so that the known sizes replace the default ones.
  for (int a = 0; a < plc::kAreaCount; ++a) sizes[plc::kAreaEntry[a]] = plc::kAreaSize[a];
}

std::string hex(uint32_t v) {
  // Room enough for 0x, eight digits and the closing zero.
  char s[16];
  std::snprintf(s, sizeof s, "0x%x", v);
  return s;
}
}  // namespace

std::string entry_name(int k) {
  if (k == 0) return "the offset table";
  for (int a = 0; a < plc::kAreaCount; ++a)
    if (plc::kAreaEntry[a] == k) return plc::kAreaName[a];
  return "entry " + std::to_string(k);
}

std::string Guard::name() const { return (after ? "after " : "before ") + entry_name(entry); }

std::string BrokenGuard::str() const {
  char s[64];
  std::snprintf(s, sizeof s, " (0x%02x, expected 0x%02x)", found, expected);
  return "guard " + guard.name() + ": " + std::to_string(changed) + (changed == 1 ? " byte" : " bytes") +
         " changed, first at +" + hex(first) + s;
}

std::string Place::str() const {
  switch (kind) {
    case Table: return "offset table+" + hex(offset);
    case Structure: return entry_name(entry) + "+" + hex(offset);
    case InGuard: return "guard " + Guard{entry, after, 0, 0}.name() + "+" + hex(offset);
    case Outside: break;
  }
  return "outside the area+" + hex(offset);
}

SharedArea::SharedArea(bool misalign) {
  default_sizes(sizes_);
  // Each structure on a 16-byte boundary (one byte past it when misaligned)
  // with at least a guard's room before and after it.
  uint32_t at = kFirstStructure - kGuardSize;
  for (int k = 1; k <= kEntryCount; ++k) {
    // The first structure lands at 0x1000. If it takes 0x40 bytes, it ends at 0x1040 and the next
    // starts at 0x1080, which leaves two guards of 0x20 between them. Misaligned they start at
    // 0x1001 and 0x1091, and the gap grows to 0x50.
    offsets_[k] = align16(at + kGuardSize) + (misalign ? 1u : 0u);
    at = offsets_[k] + sizes_[k] + kGuardSize;
  }
  bytes_.assign(align16(at), 0);
  // Entry k lies at byte 4 * k; word 0 keeps the zero from the assign.
  for (int k = 1; k <= kEntryCount; ++k) plc::bytes::store32(bytes_.data() + 4 * k, offsets_[k]);
  find_guards(nullptr);
  fill_guards();
  protect_guards(true);
}

std::optional<SharedArea> SharedArea::from_image(std::vector<uint8_t> bytes, std::string* why) {
  SharedArea a{Unlaid{}};
  // Has to come first: the loop below reads the whole table from the bytes.
  if (bytes.size() < table_size()) {
    if (why) *why = "shorter than the offset table";
    return std::nullopt;
  }
  a.bytes_ = std::move(bytes);
  default_sizes(a.sizes_);
  for (int k = 1; k <= kEntryCount; ++k) a.offsets_[k] = plc::bytes::load32(a.bytes_.data() + 4 * k);
  if (!a.find_guards(why)) return std::nullopt;
  return a;
}

SharedArea::SharedArea(SharedArea&& o) noexcept
    : bytes_(std::move(o.bytes_)), guards_(std::move(o.guards_)), protected_(o.protected_) {
  std::copy(std::begin(o.offsets_), std::end(o.offsets_), offsets_);
  std::copy(std::begin(o.sizes_), std::end(o.sizes_), sizes_);
  // Moving the vector keeps its buffer at the same address, so the marks stay right and the duty
  // to lift them passes to the new object.
  o.protected_ = false;
}

// Lifts the marks while the buffer still exists; the vector frees it right afterwards.
SharedArea::~SharedArea() { protect_guards(false); }

bool SharedArea::find_guards(std::string* why) {
  // The structures in the order they lie, the table first.
  std::vector<int> order(kEntryCount + 1);
  for (int k = 0; k <= kEntryCount; ++k) order[k] = k;
  // The table stays first because sorting starts after it. Entries with equal offsets keep their
  // numerical order, so the message about an overlap is the same each time.
  std::stable_sort(order.begin() + 1, order.end(), [&](int x, int y) { return offsets_[x] < offsets_[y]; });
  auto start = [&](int k) -> uint64_t { return k == 0 ? 0 : offsets_[k]; };
  // Added in 64 bits, because an offset read from an image may be close to the 32-bit limit and
  // the sum would wrap to a small number.
  auto end = [&](int k) -> uint64_t { return k == 0 ? table_size() : uint64_t{offsets_[k]} + sizes_[k]; };
  guards_.clear();
  for (size_t i = 0; i < order.size(); ++i) {
    const int k = order[i];
    const uint64_t from = end(k);
    const uint64_t to = i + 1 < order.size() ? start(order[i + 1]) : bytes_.size();
    // For the last structure, to is the size of the image, so to < from implies the first
    // condition too. The overlap message is therefore reached only when order[i + 1] exists.
    if (from > bytes_.size() || to < from) {
      if (why)
        *why = from > bytes_.size() ? entry_name(k) + " lies outside the image"
                                    : entry_name(order[i + 1]) + " overlaps " + entry_name(k);
      guards_.clear();
      return false;
    }
    // The gap up to the next structure: its guard before it, then, from
    // this one's end, this one's guard after it.
    const uint64_t before = i + 1 < order.size() ? std::min<uint64_t>(kGuardSize, to - from) : 0;
    // A gap of 0x50 gives 0x30 after this structure and 0x20 before the next. In an image a gap of
    // 0x20 or less goes wholly to the next one, and this one gets no guard after it.
    if (to - before > from)
      guards_.push_back({k, true, static_cast<uint32_t>(from), static_cast<uint32_t>(to - before - from)});
    if (before > 0)
      guards_.push_back({order[i + 1], false, static_cast<uint32_t>(to - before), static_cast<uint32_t>(before)});
  }
  return true;
}

void SharedArea::fill_guards() {
  for (const Guard& g : guards_)
    for (uint32_t i = g.offset; i < g.offset + g.size; ++i) bytes_[i] = kGuardPattern[i % 8];
}

void SharedArea::protect_guards(bool on) {
#if defined(PLC_HOST_ASAN)
  // Asking for the state already in force does nothing.
  if (on == protected_ || bytes_.empty()) return;
  for (const Guard& g : guards_) {
    if (on)
      ASAN_POISON_MEMORY_REGION(bytes_.data() + g.offset, g.size);
    else
      ASAN_UNPOISON_MEMORY_REGION(bytes_.data() + g.offset, g.size);
  }
  protected_ = on;
#else
  (void)on;
#endif
}

PLC_READS_GUARDS std::vector<BrokenGuard> SharedArea::broken_guards() const {
  std::vector<BrokenGuard> broken;
  // Read through a plain pointer, since the attribute covers only this function's own code and not
  // a vector operator that it might call.
  const uint8_t* p = bytes_.data();
  for (const Guard& g : guards_) {
    BrokenGuard b{g, 0, 0, 0, 0};
    for (uint32_t i = g.offset; i < g.offset + g.size; ++i) {
      if (p[i] == kGuardPattern[i % 8]) continue;
      // Only the first difference sets first, found and expected; later ones just add to the
      // count.
      if (b.changed++ == 0) {
        b.first = i - g.offset;
        b.found = p[i];
        b.expected = kGuardPattern[i % 8];
      }
    }
    if (b.changed) broken.push_back(b);
  }
  return broken;
}

Place SharedArea::place(uint32_t offset) const {
  if (offset < table_size()) return {Place::Table, 0, false, offset};
  // Comparing the difference with the size avoids adding offset and size, which could overflow 32
  // bits.
  for (int k = 1; k <= kEntryCount; ++k)
    if (offset >= offsets_[k] && offset - offsets_[k] < sizes_[k]) return {Place::Structure, k, false, offset - offsets_[k]};
  for (const Guard& g : guards_)
    if (offset >= g.offset && offset - g.offset < g.size) return {Place::InGuard, g.entry, g.after, offset - g.offset};
  return {Place::Outside, 0, false, offset};
}

// Returns a copy, which later writes to the area do not change.
std::vector<uint8_t> SharedArea::image(plc::Area a) const {
  const uint8_t* p = area(a);
  return std::vector<uint8_t>(p, p + plc::area_size(a));
}

}  // namespace host
