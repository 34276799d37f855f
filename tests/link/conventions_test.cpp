// Shared-memory access, rung idioms and conversions of the library.
#include <cmath>
#include <limits>

#include "internal.h"
#include "link/conventions.h"

namespace {

using namespace plc;

PLC_BIT(TestBit15, DATI_PLC, 0x167d0, 15)
PLC_BIT(TestBit0, DATI_PLC, 0x167d0, 0)
PLC_BIT(TestMemory, DATI_PLC, 0x167d6, 3)
PLC_WORD(TestWord, DATI_PLC, 0x167d1)
PLC_DOUBLE(TestDouble, DATI_PLC, 0x17003)

TEST_F(Internal, ABitChangesOnlyItselfInItsWord) {
  uint8_t* d = h.shm().area(Area::DATI_PLC);
  d[0x167d0] = 0x5a;
  d[0x167d1] = 0x00;
  set(TestBit15, true);
  EXPECT_EQ(d[0x167d1], 0x80);
  EXPECT_EQ(d[0x167d0], 0x5a);
  set(TestBit0, true);
  set(TestBit15, false);
  EXPECT_EQ(d[0x167d0], 0x5b);
  EXPECT_EQ(d[0x167d1], 0x00);
  EXPECT_TRUE(get(TestBit0));
}

TEST_F(Internal, WordsAndDoublesAreLittleEndianAtAnyOffset) {
  uint8_t* d = h.shm().area(Area::DATI_PLC);
  set(TestWord, int16_t{-2});
  EXPECT_EQ(d[0x167d1], 0xfe);
  EXPECT_EQ(d[0x167d2], 0xff);
  EXPECT_EQ(get(TestWord), -2);
  set(TestDouble, 20220426.001);
  EXPECT_EQ(get(TestDouble), 20220426.001);
  EXPECT_EQ(h.shm().get(TestDouble), 20220426.001);
}

TEST(Fields, TimerAndBankPlaces) {
  EXPECT_EQ(TimerRun(49).offset, 0x1e7eu);
  EXPECT_EQ(TimerRun(49).bit, 1);
  EXPECT_EQ(TimerDone(49).offset, 0x213c6u);
  EXPECT_EQ(TimerDone(49).bit, 1);
  EXPECT_EQ(TimerOffDelay(95).offset, 0x213eau);
  EXPECT_EQ(TimerOffDelay(95).bit, 15);
  EXPECT_EQ(MacchinaAccesa.byte(), 0x167d0u);
  EXPECT_EQ(TastoStart.byte(), 0x167d1u);
  EXPECT_EQ(TastoStart.mask(), 0x80);
}

TEST_F(Internal, LatchAndEdge) {
  latch(TestBit0, true, false);
  EXPECT_TRUE(get(TestBit0));
  latch(TestBit0, false, false);
  EXPECT_TRUE(get(TestBit0)) << "a latch holds";
  latch(TestBit0, true, true);
  EXPECT_TRUE(get(TestBit0)) << "set wins over reset";
  latch(TestBit0, false, true);
  EXPECT_FALSE(get(TestBit0));

  const bool in[] = {false, true, true, true, false, true};
  const bool rise[] = {false, true, false, false, false, true};
  for (size_t i = 0; i < std::size(in); ++i) {
    EXPECT_EQ(edge(in[i], TestMemory), rise[i]) << i;
    EXPECT_EQ(get(TestMemory), in[i]) << "memory written after the edge";
  }
}

TEST_F(Internal, KeyMailboxPostReplacesAPendingCode) {
  set(TastieraCncPronta, true);
  EXPECT_TRUE(tastiera_libera());
  richiedi_tasto(0x91);
  EXPECT_FALSE(tastiera_libera());
  richiedi_tasto(0x9d);
  EXPECT_EQ(get(CodiceTasto), 0x9d);
  EXPECT_FALSE(tasto_preso(0x9d));
  set(TastoOccupato, true);
  EXPECT_TRUE(tasto_preso(0x9d));
  EXPECT_FALSE(tasto_preso(0x91));
}

TEST_F(Internal, AuxiliaryFunctionChannels) {
  h.function_a(50, 3, 2);  // present on the next two scans
  h.scan();
  EXPECT_TRUE(funzione(50));
  EXPECT_FALSE(funzione_in_ciclo(50));
  h.set(CicloAttivo, int16_t{1});
  EXPECT_TRUE(funzione_in_ciclo(50));
  EXPECT_FALSE(funzione(51));
  h.function_b(1001, 0);  // held
  h.scan();
  EXPECT_TRUE(funzione_estesa(1001));
  EXPECT_FALSE(funzione(50)) << "the function has gone after its scans";
  h.scans(5);
  EXPECT_TRUE(funzione_estesa(1001));
  h.release_function_b();
  EXPECT_FALSE(funzione_estesa(1001));
}

TEST_F(Internal, TimerNumbersOutsideTheBanksDoNothing) {
  const auto before = h.shm().image(Area::DATI_PLC);
  timer_run(96, true);
  timer_run(1000, true);
  EXPECT_FALSE(timer_done(200));
  EXPECT_EQ(h.shm().image(Area::DATI_PLC), before);
  timer_run(17, true);
  EXPECT_TRUE(h.get(TimerRun(17)));
  EXPECT_TRUE(timer_running(17));
}

TEST(Numeric, TruncationHasOneResultForEveryDouble) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double in;
    int32_t i32;
    int16_t i16;
  } cases[] = {
      {2.9, 2, 2},          {-2.9, -2, -2},       {-0.5, 0, 0},     {-0.0, 0, 0},
      {2147483647.9, 2147483647, -1},  {2147483648.0, INT32_MIN, 0}, {-2147483648.9, INT32_MIN, 0},
      {-2147483649.0, INT32_MIN, 0},   {65538.0, 65538, 2},   {nan, INT32_MIN, 0},
      {inf, INT32_MIN, 0},  {-inf, INT32_MIN, 0}, {1e300, INT32_MIN, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_i32(c.in), c.i32) << c.in;
    EXPECT_EQ(to_i16(c.in), c.i16) << c.in;
  }
  EXPECT_EQ(to_i64(4294967296.5), 4294967296LL);
  EXPECT_EQ(to_i64(-9007199254740993.0), -9007199254740992LL);
  EXPECT_EQ(to_i64(-9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(to_i64(9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(to_i64(nan), INT64_MIN);
  EXPECT_EQ(to_u32(4294967295.0), 4294967295u);
  EXPECT_EQ(to_u32(-1.0), 4294967295u);
}

TEST(Numeric, DivisionNeverTraps) {
  EXPECT_EQ(div_i32(7, 0), 0);
  EXPECT_EQ(mod_i32(7, 0), 0);
  EXPECT_EQ(div_i32(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(mod_i32(INT32_MIN, -1), 0);
  EXPECT_EQ(div_i32(-7, 2), -3);
  EXPECT_EQ(div_u32(7, 0), 0u);
}

}  // namespace
