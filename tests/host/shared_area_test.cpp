// The guards of the shared area: every byte between the structures holds the
// pattern, and a change on either side of a structure is named by its guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shared_area.h"

namespace {

// Both layouts, aligned and at odd offsets.
struct Guards : ::testing::TestWithParam<bool> {};

TEST_P(Guards, EveryByteIsTheTableAStructureOrAnIntactGuard) {
  host::SharedArea shm(GetParam());
  EXPECT_TRUE(shm.guards_intact());
  uint64_t structures = 0, guarded = 0;
  // Structures are numbered from 1; number 0 stands for the offset table, which is added
  // separately below.
  for (int k = 1; k <= host::kEntryCount; ++k) structures += shm.entry_size(k);
  for (const host::Guard& g : shm.guards()) guarded += g.size;
  EXPECT_EQ(host::SharedArea::table_size() + structures + guarded, shm.size());
  // The sum alone could hide a gap made up for by an overlap, so each byte is also looked up by
  // itself.
  for (uint32_t i = 0; i < shm.size(); ++i) ASSERT_NE(shm.place(i).kind, host::Place::Outside) << i;
  // Each structure has its own guard before it and after it, each at least
  // as long as kGuardSize, and the table one after it.
  for (int k = 0; k <= host::kEntryCount; ++k) {
    const auto& gs = shm.guards();
    // The guard in front has exactly kGuardSize bytes and ends where the structure begins. Only
    // the one behind may be longer, so any filler between structures belongs to it.
    const bool before = std::any_of(gs.begin(), gs.end(), [&](const host::Guard& g) {
      return g.entry == k && !g.after && g.offset + g.size == shm.entry_offset(k) && g.size == host::kGuardSize;
    });
    const uint32_t end = k == 0 ? host::SharedArea::table_size() : shm.entry_offset(k) + shm.entry_size(k);
    const bool after = std::any_of(gs.begin(), gs.end(), [&](const host::Guard& g) {
      return g.entry == k && g.after && g.offset == end && g.size >= host::kGuardSize;
    });
    EXPECT_TRUE(before || k == 0) << host::entry_name(k);
    EXPECT_TRUE(after) << host::entry_name(k);
  }
}

TEST_P(Guards, AChangeNextToAStructureNamesItsGuard) {
  host::SharedArea shm(GetParam());
  for (int k = 0; k <= host::kEntryCount; ++k) {
    const uint32_t start = k == 0 ? 0 : shm.entry_offset(k);
    const uint32_t end = k == 0 ? host::SharedArea::table_size() : start + shm.entry_size(k);
    struct Case {
      uint32_t at;
      const char* side;
      uint32_t first;
    };
    // The byte just past the end is the first of the guard behind, index 0; the byte just before
    // the start is the last of the guard in front, index kGuardSize - 1.
    for (const Case c : {Case{end, "after ", 0}, Case{start - 1, "before ", host::kGuardSize - 1}}) {
      // The table starts at 0, so start - 1 has wrapped round to the largest uint32_t and is no
      // place in the area.
      if (k == 0 && c.at == start - 1) continue;
      const char kept = shm.base()[c.at];
      // The inverted byte differs from the pattern whatever the pattern holds there.
      shm.base()[c.at] = static_cast<char>(~kept);
      const auto broken = shm.broken_guards();
      ASSERT_EQ(broken.size(), 1u) << host::entry_name(k);
      EXPECT_EQ(broken[0].guard.name(), c.side + host::entry_name(k));
      EXPECT_EQ(broken[0].first, c.first);
      EXPECT_EQ(broken[0].changed, 1u);
      // Put back before the next case, which expects a single broken guard.
      shm.base()[c.at] = kept;
    }
    EXPECT_TRUE(shm.guards_intact());
  }
  // Two bytes of one guard with intact ones between them: the report counts the changed bytes, 2,
  // and not the stretch from the first to the last.
  shm.base()[shm.entry_offset(4) + shm.entry_size(4) + 2] = 0;
  shm.base()[shm.entry_offset(4) + shm.entry_size(4) + 5] = 0;
  ASSERT_EQ(shm.broken_guards().size(), 1u);
  EXPECT_EQ(shm.broken_guards()[0].str(), "guard after N_AREC: 2 bytes changed, first at +0x2 (0x00, expected 0x" +
                                              std::string(GetParam() ? "3c" : "c3") + ")");
}

INSTANTIATE_TEST_SUITE_P(Layouts, Guards, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "odd" : "aligned"; });

TEST(SharedAreaImage, TheLayoutComesFromTheOffsetTable) {
  host::SharedArea odd(true);
  std::vector<uint8_t> bytes(odd.bytes(), odd.bytes() + odd.size());
  // No layout is passed, so the offsets can come only from the table inside the image.
  auto image = host::SharedArea::from_image(bytes);
  ASSERT_TRUE(image.has_value());
  for (int k = 1; k <= host::kEntryCount; ++k) EXPECT_EQ(image->entry_offset(k), odd.entry_offset(k));
  EXPECT_TRUE(image->guards_intact());
  EXPECT_EQ(image->place(odd.entry_offset(17) + 0x1c46).str(), "DATI_PLC+0x1c46");
  // The last byte before the structure is +0x1f, which makes the guard in front 32 bytes long.
  EXPECT_EQ(image->place(odd.entry_offset(17) - 1).str(), "guard before DATI_PLC+0x1f");
  // The word of entry k lies at 4 * k, and 4 * 17 is 0x44.
  EXPECT_EQ(image->place(4 * 17).str(), "offset table+0x44");

  // A table that places a structure outside the image or over another.
  std::string why;
  std::vector<uint8_t> outside = bytes;
  // The offset equals the size of the image, the first value with no byte behind it.
  plc::bytes::store32(outside.data() + 4 * 148, static_cast<uint32_t>(outside.size()));
  EXPECT_FALSE(host::SharedArea::from_image(outside, &why).has_value());
  EXPECT_EQ(why, "entry 148 lies outside the image");
  std::vector<uint8_t> overlap = bytes;
  // Each bad table starts from the intact bytes, so the reason given can only concern the entry
  // changed here.
  plc::bytes::store32(overlap.data() + 4 * 5, odd.entry_offset(4) + 0x100);
  EXPECT_FALSE(host::SharedArea::from_image(overlap, &why).has_value());
  EXPECT_EQ(why, "entry 5 overlaps N_AREC");
}

}  // namespace
