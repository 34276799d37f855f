// The forwarding functions: each calls its own slot, widens its arguments to
// 32 bits as the host's calling convention passes them, and hands the result
// back.
#include <cstring>
#include <tuple>
#include <type_traits>

#include "internal.h"

namespace {

using host::Call;
using host::Reply;

// An argument for any parameter type: a zero value, or a buffer.
alignas(8) char g_buffer[256];
// Gives a pointer parameter the address of the shared g_buffer, so a service that reads or writes
// through it has real storage, and gives any other type its zero value.
template <class T>
T sample() {
  using D = std::remove_cv_t<T>;
  if constexpr (std::is_pointer_v<D>) return reinterpret_cast<D>(g_buffer);
  else return D{};
}

// Deduces the parameter types from the function itself, so one template serves every signature in
// the services list.
template <class R, class... A>
void call_with_samples(R (&fn)(A...)) {
  // The tuple owns a plain copy of each argument, stripped of const and reference. Passing its
  // elements on as lvalues lets a parameter such as short& bind, which a temporary could not do.
  std::tuple<std::remove_cvref_t<A>...> args{sample<std::remove_cvref_t<A>>()...};
  std::apply([&](auto&... a) { (void)fn(a...); }, args);
}

TEST_F(Internal, EveryForwardingFunctionCallsItsOwnSlot) {
  int services = 0;
// Expands once for each entry of services.def. The log is cleared first, so exactly one call must
// be there afterwards, and its slot and name must both match the entry: a forwarder wired to a
// neighbour's slot fails here.
#define PLC_SERVICE(R, N, ...)                   \
  {                                              \
    using namespace plc;                         \
    h.clear_calls();                             \
    std::memset(g_buffer, 0, sizeof g_buffer);   \
    call_with_samples(plc::N);                   \
    ASSERT_EQ(h.calls().size(), 1u) << #N;       \
    EXPECT_EQ(h.calls()[0].slot, plc::slot_##N) << #N; \
    EXPECT_STREQ(h.calls()[0].name, #N);         \
    EXPECT_FALSE(h.calls()[0].unexpected) << #N; \
    ++services;                                  \
  }
#include "link/services.def"
#undef PLC_SERVICE
  // Pins the length of the list, so an entry dropped from services.def is noticed although the
  // remaining ones still pass.
  EXPECT_EQ(services, 112);
}

TEST_F(Internal, NarrowArgumentsAreWidenedBySignedness) {
  // An unsigned short is zero-extended: 0xffff must arrive as 65535, where a sign extension would
  // give -1.
  plc::lotime_kelvo(0xffff, 2.5);  // unsigned short, double
  plc::cutrtrc(-1);                // short
  plc::set_csv_param(0xff, 0, 1);  // unsigned char
  plc::as_addint(1, -32768);       // unsigned short, short
  ASSERT_EQ(h.calls().size(), 4u);
  EXPECT_EQ(h.calls()[0].i(0), 65535);
  EXPECT_EQ(h.calls()[0].d(1), 2.5);
  EXPECT_EQ(static_cast<uint32_t>(h.calls()[1].i(0)), 0xffffffffu);
  EXPECT_EQ(h.calls()[2].i(0), 255);
  EXPECT_EQ(h.calls()[3].i(1), -32768);
}

TEST_F(Internal, TheHostSeesFullWidthValues) {
  // What reaches the host's slot is the 32-bit value itself.
  static uint32_t seen[3];
  void** table = static_cast<void**>(h.table());
  void* saved = table[plc::slot_XPR300_SetControl];
  table[plc::slot_XPR300_SetControl] = reinterpret_cast<void*>(+[](uint32_t a, uint32_t b) -> int32_t {
    seen[0] = a;
    seen[1] = b;
    return 0x12345678;
  });
  table[plc::slot_cutrtrc] = reinterpret_cast<void*>(+[](int32_t a) -> int32_t {
    seen[2] = static_cast<uint32_t>(a);
    return -2;
  });
  // Binds again once the slots are replaced, so the calls below do not depend on when the library
  // reads the table.
  bind();
  const short r = plc::XPR300_SetControl(0xffff, 0x8000);
  EXPECT_EQ(seen[0], 0xffffu);
  EXPECT_EQ(seen[1], 0x8000u);
  EXPECT_EQ(r, 0x5678) << "a short result is the low 16 bits";
  EXPECT_EQ(plc::cutrtrc(-1), -2);
  EXPECT_EQ(seen[2], 0xffffffffu);
  table[plc::slot_XPR300_SetControl] = saved;
}

TEST_F(Internal, BoolResultIsTheLowByteAsZeroOrOne) {
  struct Case {
    int64_t host;
    // Only the low byte counts: 0x100 has a low byte of 0 and reads as false, while -1 has 0xff
    // and reads as true.
    bool expected;
  } cases[] = {{0, false}, {1, true}, {2, true}, {0xff, true}, {0x100, false}, {-1, true}};
  for (const Case& c : cases) {
    h.answer("ECAT_ResetChannel", c.host);
    const bool r = plc::ECAT_ResetChannel(3);
    EXPECT_EQ(r, c.expected) << c.host;
    // Looks at the stored byte itself, since comparing bools would not show a representation other
    // than 0 or 1.
    unsigned char raw;
    std::memcpy(&raw, &r, 1);
    EXPECT_LE(raw, 1u);
  }
}

TEST_F(Internal, ReferencesPassTheirObject) {
  short id = -1;
  h.on("ECAT_Write", [](const Call& c) {
    *static_cast<int16_t*>(const_cast<void*>(c.p(0))) = 7;  // the host keeps the id
    return Reply{3};
  });
  char data[4] = {1, 2, 3, 4};
  EXPECT_EQ(plc::ECAT_Write(id, 1001, 0x3000, 1, 0, data, 4), 3);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(h.calls()[0].i(1), 1001);
  EXPECT_EQ(h.calls()[0].i(2), 0x3000);
}

TEST_F(Internal, RecordByValueReachesTheHostAsACopy) {
  // Each byte gets a distinct nonzero value, so a shifted or truncated copy shows. Byte 0 is
  // changed after the call, and the log must still hold 1 there.
  plc::StCeboraHQCTxData tx{};
  for (int i = 0; i < 24; ++i) tx.bytes[i] = static_cast<uint8_t>(i + 1);
  plc::CeboraHQC_SetTxData(2, tx);
  tx.bytes[0] = 99;
  ASSERT_EQ(h.calls().size(), 1u);
  const std::span<const uint8_t> a = h.calls()[0].bytes(1);
  ASSERT_EQ(a.size(), 24u);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(a[i], i + 1);
}

TEST_F(Internal, DoubleResultsAndTextArguments) {
  h.vars.user_doubles[12] = -1.25;
  EXPECT_EQ(plc::u_rdf(12), -1.25);
  h.files.root_path = "D:\\kelvo.cnc";
  EXPECT_STREQ(plc::get_path_root_cnc(), "D:\\kelvo.cnc");
  plc::WrASWCSstr(3, "text");
  EXPECT_EQ(h.calls().back().text(1), "text");
}

// The call log keeps each call's texts and what its service saw while it
// grows over many blocks of records and of bytes, each call where it was
// recorded; clearing it keeps its room, and the calls after it read their own
// texts.
TEST_F(Internal, TheCallLogKeepsEveryCallsTextsAndSightsWhileItGrows) {
  // Lengths run from 0 to 1099, so some texts pass the 1024 characters the log keeps: k = 28 gives
  // 1036 letters 'c', of which 1024 are expected back.
  const auto text_of = [](int k) { return std::string(static_cast<size_t>(k * 37 % 1100), static_cast<char>('a' + k % 26)); };
  const auto record = [&](int calls) {
    // Each round logs two calls, so text k lies at index 2k and its Joystick call at 2k + 1.
    for (int k = 0; k < calls; ++k) {
      plc::WrASWCSstr(static_cast<unsigned short>(k), text_of(k).c_str());
      plc::Joystick();
    }
  };
  record(1500);
  const host::Call* first = &h.calls()[0];
  const std::string sight = h.calls()[1].str();
  ASSERT_EQ(h.calls().size(), 3000u);
  for (int k = 0; k < 1500; ++k) {
    const host::Call& w = h.calls()[2 * k];
    ASSERT_EQ(w.i(0), k);
    ASSERT_EQ(w.text(1), text_of(k).substr(0, 1024)) << "call " << k;
    const host::Call& j = h.calls()[2 * k + 1];
    ASSERT_EQ(j.seen().size(), 6u) << "call " << k;
    ASSERT_STREQ(j.seen()[0].field, "ParametroJoystick1");
    ASSERT_EQ(j.str(), sight);
  }
  EXPECT_EQ(&h.calls()[0], first) << "a call stays where it was recorded";
  h.clear_calls();
  plc::WrASWCSstr(7, "after");
  EXPECT_EQ(&h.calls()[0], first) << "the room is kept";
  EXPECT_EQ(h.calls()[0].str(), "WrASWCSstr(7, \"after\")");
  EXPECT_EQ(h.calls()[0].text(0), "") << "not a text";
  EXPECT_TRUE(h.calls()[0].bytes(1).empty()) << "not a record";
}

TEST(SlotTable, EverySlotHasItsPlaceAnd306NoName) {
  EXPECT_EQ(plc::slot_lotime, 0);
  EXPECT_EQ(plc::slot_BMAX_SetModeDependentFlag1, 340);
  EXPECT_EQ(plc::slot_BMAX_SetModeDependentFlag2, 341);
  EXPECT_EQ(plc::slot_BMAX_SetModeDependentFlag3, 342);
  EXPECT_EQ(plc::slot_SetQalQuick, 308);
  EXPECT_EQ(plc::slot_Set_TempoLavSt, 307);
  EXPECT_EQ(plc::slot_GetNumTas, 305);
  EXPECT_EQ(plc::slot_set_canaddr, 834);
  // One more than the highest slot, 834, because numbering starts at 0.
  EXPECT_EQ(plc::kSlotCount, 835);
}

TEST_F(Internal, SlotsNotMeantToBeCalledAreRecordedAsUnexpected) {
  void** table = static_cast<void**>(h.table());
  // Goes through the raw table entry because slot 306 has no name to call it by.
  reinterpret_cast<int32_t (*)()>(table[306])();
  ASSERT_EQ(h.calls().size(), 1u);
  EXPECT_TRUE(h.calls()[0].unexpected);
  EXPECT_EQ(h.calls()[0].slot, 306);
}

}  // namespace
