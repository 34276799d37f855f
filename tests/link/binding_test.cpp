// Binding to the shared area and the function table.
#include <cstring>

#include "fixture.h"
#include "internal.h"
#include "link/binding.h"
#include "link/stfunplc.h"

namespace {

using plc::g_entries;

TEST_F(Plc, BindingCallsOnlySetCanaddrWithTwoZeroBuffers) {
  ASSERT_EQ(h.calls().size(), 1u);
  const host::Call& c = h.calls()[0];
  EXPECT_STREQ(c.name, "set_canaddr");
  EXPECT_EQ(c.slot, 834);
  ASSERT_NE(h.can.input(), nullptr);
  ASSERT_NE(h.can.output(), nullptr);
  const auto* in = static_cast<const uint8_t*>(h.can.input());
  const auto* out = static_cast<const uint8_t*>(h.can.output());
  // Either buffer may come first in memory; it is enough that one ends before the other begins.
  EXPECT_TRUE(in + 2048 <= out || out + 2048 <= in) << "the two buffers overlap";
  for (int i = 0; i < 2048; ++i) ASSERT_EQ(in[i] | out[i], 0) << "byte " << i;
}

TEST_F(Plc, ExportsAnswerOneAndZeroWhateverTheArea) {
  // A scan over the untouched area first, to compare with the one after the fill.
  EXPECT_EQ(h.scan(), 0);
  // Everything but the offset table, which the host must keep valid.
  for (size_t i = h.shm().entry_offset(1); i < h.shm().size(); i += 7) h.shm().base()[i] = static_cast<char>(0xa5);
  EXPECT_EQ(h.bind(), 1);
  EXPECT_EQ(h.scan(), 0);
}

TEST(Binding, AFreshLoadStartsUnbound) {
  // A second host loads its own copy: the first one's binding is not seen.
  host::Host a, b;
  ASSERT_EQ(a.bind(), 1);
  ASSERT_EQ(b.bind(), 1);
  // The CAN buffers are the library's own storage, so equal addresses would mean that both hosts
  // share one loaded copy.
  EXPECT_NE(a.can.input(), b.can.input());
}

// Unit tests of the pointer block, through the library's own code built into
// the test.
struct Pointers : Internal {
  // Left empty so that a test can prepare the area first and then call bind() itself.
  void SetUp() override {}
  const uint8_t* entry(int k) { return h.shm().entry(k); }
  template <class P>
  const uint8_t* bytes(P* p) { return reinterpret_cast<const uint8_t*>(p); }
};

TEST_F(Pointers, EveryEntryPointsAtItsStructure) {
  bind();
  const auto* block = reinterpret_cast<uint8_t* const*>(&g_entries);
  // An added member or padding would shift the block and fails here, at compile time. The size
  // says nothing of the order, which the loop below checks.
  static_assert(sizeof(plc::EntryPointers) == 148 * sizeof(void*), "one pointer per entry, in one block");
  // Entry k is at index k - 1 because number 0, the offset table, has no pointer in the block.
  for (int k = 1; k <= 148; ++k) EXPECT_EQ(block[k - 1], entry(k)) << "entry " << k;
  EXPECT_EQ(bytes(g_entries.pd_plcvis), entry(17));
  EXPECT_EQ(bytes(g_entries.pn_finnav), entry(148));
  EXPECT_EQ(plc::PNV, h.shm().base());
}

// Each of these pointers is the start of an entry plus a fixed distance. An error in one distance
// would move every field reached through that pointer, with nothing else to show it.
TEST_F(Pointers, DerivedPointersLieAtTheirOffsets) {
  bind();
  EXPECT_EQ(bytes(plc::p_dplc), entry(17));
  EXPECT_EQ(bytes(plc::p_xi), entry(3) + 0x40);
  EXPECT_EQ(bytes(plc::p_xo), entry(2) + 0x100);
  EXPECT_EQ(bytes(plc::p_m), entry(10) + 0x24);
  EXPECT_EQ(bytes(plc::p_md), entry(10) + 0x828);
  EXPECT_EQ(bytes(plc::p_rs), entry(143));
  EXPECT_EQ(bytes(plc::p_tsc), entry(143) + 0x20);
  EXPECT_EQ(bytes(plc::p_rvol), entry(7));
  const uint8_t* eth = entry(21);
  EXPECT_EQ(bytes(plc::pEthID), eth);
  EXPECT_EQ(bytes(plc::pEthOD), eth + 4000);
  EXPECT_EQ(bytes(plc::pEthIA), eth + 8000);
  EXPECT_EQ(bytes(plc::pEthIASts), eth + 10000);
  EXPECT_EQ(bytes(plc::pEthOA), eth + 14000);
  EXPECT_EQ(bytes(plc::pEthOASts), eth + 16000);
  EXPECT_EQ(bytes(plc::pEthTrCnt), eth + 20000);
  EXPECT_EQ(bytes(plc::pEthTrSts), eth + 20400);
}

TEST_F(Pointers, SystemFlagsComeFromTheEnvironmentBlock) {
  uint8_t* env = h.shm().entry(15);
  // The values are little-endian: 78 56 34 12 reads 0x12345678 and 01 80 reads 0x8001. The four
  // 0xee bytes belong to none of the flags checked, so a flag read from the wrong place would show
  // them.
  const uint8_t init[18] = {0x78, 0x56, 0x34, 0x12, 0xee, 0xee, 0xee, 0xee, 0x01, 0x80,
                            0x02, 0x00, 0xff, 0xff, 0x04, 0x00, 0x05, 0x00};
  // Written before the binding, which is when the flags are picked up.
  std::memcpy(env, init, sizeof init);
  bind();
  EXPECT_EQ(plc::APPLICATION_FLAG, 0x12345678u);
  EXPECT_EQ(plc::SYSTEM_MILL, 0x8001);
  EXPECT_EQ(plc::SYSTEM_TURN, 2);
  EXPECT_EQ(plc::MODELLO_ZERO, 0xffff);
  EXPECT_EQ(plc::MODELLO_UNO, 4);
  EXPECT_EQ(plc::MODELLO_UNO_LEGACY_HMI, 5);
}

TEST_F(Pointers, TheTableIsCopiedAndTheFirstWordIsNeverRead) {
  // Bound once with a meaningless first word and once with 0; the pointers must come out the same.
  h.shm().set_table_word0(0xdeadbeef);
  bind();
  void** table = static_cast<void**>(h.table());
  for (int s = 0; s < plc::kSlotCount; ++s)
    ASSERT_EQ(reinterpret_cast<void*>(plc::F.slot[s]), table[s]) << "slot " << s;
  const uint8_t* p17 = bytes(plc::p_dplc);
  h.shm().set_table_word0(0);
  bind();
  EXPECT_EQ(bytes(plc::p_dplc), p17);
}

TEST_F(Pointers, SetCanaddrSeesTheCopiedTable) {
  h.make_current();
  // Bound by hand because bind() clears the recorded calls, and set_canaddr would no longer be
  // counted below.
  ASSERT_EQ(_expInitRef(h.shm().base(), static_cast<plc::StFunPlc*>(h.table())), 1);
  ASSERT_EQ(h.count("set_canaddr"), 1u);
  // The host received the addresses of the library's own buffers, not of copies.
  EXPECT_EQ(h.can.input(), static_cast<const void*>(plc::CAN_Input));
  EXPECT_EQ(h.can.output(), static_cast<const void*>(plc::CAN_Output));
  EXPECT_EQ(sizeof plc::CAN_Input, 2048u);
}

}  // namespace
