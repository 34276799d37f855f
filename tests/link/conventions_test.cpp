// Shared-memory access, rung idioms and conversions of the library.
#include <cmath>
#include <limits>

#include "internal.h"
#include "link/conventions.h"

namespace {

using namespace plc;

// These tests pin down how named bits, words, doubles, timers and steps map onto shared memory,
// and how the helpers built on them behave. Most go through the fixture's host: they put fields
// into a known state, call a helper, then check the result against raw bytes, other fields or the
// host's call log. State lives in shared memory, so the order of calls within a test matters, and
// mailbox_new_scan or h.scan marks the step from one scan to the next. The last tests cover
// conversions and division, which need no host.
PLC_BIT(TestBit15, DATI_PLC, 0x167d0, 15)
PLC_BIT(TestBit0, DATI_PLC, 0x167d0, 0)
PLC_BIT(TestMemory, DATI_PLC, 0x167d6, 3)
PLC_WORD(TestWord, DATI_PLC, 0x167d1)
PLC_DOUBLE(TestDouble, DATI_PLC, 0x17003)

TEST_F(Internal, ABitChangesOnlyItselfInItsWord) {
  // The raw bytes are read past the accessors, so an error shared by get and set cannot hide
  // itself.
  uint8_t* d = h.shm().area(Area::DATI_PLC);
  // 0x5a has bit 0 clear, so setting TestBit0 must turn it into 0x5b and leave the other seven
  // bits as they are.
  d[0x167d0] = 0x5a;
  d[0x167d1] = 0x00;
  set(TestBit15, true);
  // Bit 15 of the word at 0x167d0 is bit 7 of the following byte: 15 / 8 = 1 and 15 % 8 = 7, hence
  // 0x80 at 0x167d1.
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
  // -2 is 0xfffe, stored low byte first. The word starts at an odd offset and TestDouble at
  // 0x17003, so neither access may rely on alignment.
  EXPECT_EQ(d[0x167d1], 0xfe);
  EXPECT_EQ(d[0x167d2], 0xff);
  EXPECT_EQ(get(TestWord), -2);
  set(TestDouble, 20220426.001);
  EXPECT_EQ(get(TestDouble), 20220426.001);
  EXPECT_EQ(h.shm().get(TestDouble), 20220426.001);
}

TEST(Fields, TimerAndBankPlaces) {
  // Sixteen timers share a word, and the bit is the timer number modulo 16: 49 = 3 * 16 + 1 gives
  // bit 1, and 95 = 5 * 16 + 15 gives bit 15.
  EXPECT_EQ(TimerRun(49).offset, 0x1e7eu);
  EXPECT_EQ(TimerRun(49).bit, 1);
  EXPECT_EQ(TimerDone(49).offset, 0x213c6u);
  EXPECT_EQ(TimerDone(49).bit, 1);
  EXPECT_EQ(TimerOffDelay(95).offset, 0x213eau);
  EXPECT_EQ(TimerOffDelay(95).bit, 15);
  // byte() gives the offset of the single byte that holds the bit, and mask() the bit's place
  // within that byte.
  EXPECT_EQ(MacchinaAccesa.byte(), 0x167d0u);
  EXPECT_EQ(TastoStart.byte(), 0x167d1u);
  EXPECT_EQ(TastoStart.mask(), 0x80);
}

TEST_F(Internal, LatchAndEdge) {
  latch(TestBit0, true, false);
  EXPECT_TRUE(get(TestBit0));
  // With neither set nor reset the bit keeps what it held, here the true of the call before.
  latch(TestBit0, false, false);
  EXPECT_TRUE(get(TestBit0)) << "a latch holds";
  // The bit is already set here, so a latch that let reset win would show up as false.
  latch(TestBit0, true, true);
  EXPECT_TRUE(get(TestBit0)) << "set wins over reset";
  latch(TestBit0, false, true);
  EXPECT_FALSE(get(TestBit0));

  // The leading false gives no edge whatever the memory held, and leaves it false for the samples
  // that follow.
  const bool in[] = {false, true, true, true, false, true};
  const bool rise[] = {false, true, false, false, false, true};
  for (size_t i = 0; i < std::size(in); ++i) {
    // edge compares the input with the memory bit and then stores the input there. It must
    // therefore run once per scan for each memory: a second call with the same true input would
    // find it stored and report no edge.
    EXPECT_EQ(edge(in[i], TestMemory), rise[i]) << i;
    EXPECT_EQ(get(TestMemory), in[i]) << "memory written after the edge";
  }
}

// The posts that wait, each on the mailbox states that matter: the rule, and
// the repeated key that waits for RichiestaTasto alone (with nobody waiting
// for the mailbox, so that it does not give way).
TEST_F(Internal, KeyPostsWaitAsTheyAreMeantTo) {
  struct Case {
    const char* what;
    bool request_pending, keyboard_ready;
    bool when_free, when_no_request;  // whether each form posts
  } cases[] = {
      {"free mailbox", false, true, true, true},
      {"keyboard not ready", false, false, false, true},
      {"a request pending", true, true, false, false},
      {"both", true, false, false, false},
  };
  using Post = bool (*)(uint8_t);
  const Post forms[] = {post_key_when_free, post_repeated_key_when_no_request};
  for (const Case& c : cases)
    for (int form = 0; form < 2; ++form) {
      mailbox_new_scan();  // two scans with no post: nobody waits
      mailbox_new_scan();
      set(RichiestaTasto, c.request_pending);
      set(TastieraCncPronta, c.keyboard_ready);
      set(CodiceTasto, 0x91);
      const bool expected = form == 0 ? c.when_free : c.when_no_request;
      EXPECT_EQ(forms[form](0x9d), expected) << c.what << ", form " << form;
      EXPECT_EQ(get(CodiceTasto), expected ? 0x9d : 0x91) << c.what << ", form " << form;
      EXPECT_EQ(get(RichiestaTasto), c.request_pending || expected) << c.what << ", form " << form;
    }
}

TEST_F(Internal, APostAtOnceReplacesAPendingCode) {
  set(TastieraCncPronta, false);
  // Neither a keyboard that is not ready nor a request already pending stops this form, so the
  // second call overwrites 0xb5.
  post_key_now(0xb5);
  post_key_now(0x9d);
  EXPECT_TRUE(get(RichiestaTasto));
  EXPECT_EQ(get(CodiceTasto), 0x9d) << "the first key is lost";
  // The code matches, but key_taken also wants TastoOccupato set. Once it is, only the code now in
  // the mailbox counts as taken, so 0xb5 still gives false.
  EXPECT_FALSE(key_taken(0x9d));
  set(TastoOccupato, true);
  EXPECT_TRUE(key_taken(0x9d));
  EXPECT_FALSE(key_taken(0xb5));
  // A key the host has just taken is withdrawn by this scan's closing
  // logic: a key posted over it would go with it, so the post waits.
  EXPECT_FALSE(post_key_now(0x92));
  EXPECT_EQ(get(CodiceTasto), 0x9d);
  set(RichiestaTasto, false);
  set(TastoOccupato, false);
  // With the request withdrawn and the busy bit clear, the same post goes through.
  EXPECT_TRUE(post_key_now(0x92));
  EXPECT_EQ(get(CodiceTasto), 0x92);
}

// A key posted over and over, in either of its two forms, gives the mailbox
// up for one scan to a post that found it busy, and takes it again when
// nobody waits.
TEST_F(Internal, ARepeatedKeyGivesWayToAWaitingPost) {
  using Post = bool (*)(uint8_t);
  for (Post repeated : {post_repeated_key_when_free, post_repeated_key_when_no_request}) {
    set(RichiestaTasto, false);
    set(TastieraCncPronta, true);
    mailbox_new_scan();  // two scans with no post: nobody waits
    mailbox_new_scan();
    EXPECT_TRUE(repeated(0x98));
    EXPECT_FALSE(post_key_when_free(0xb2)) << "busy: it waits";
    set(RichiestaTasto, false);  // taken and withdrawn
    mailbox_new_scan();
    EXPECT_FALSE(repeated(0x98)) << "its turn goes to the waiting post";
    EXPECT_TRUE(post_key_when_free(0xb2));
    EXPECT_EQ(get(CodiceTasto), 0xb2);
    set(RichiestaTasto, false);
    mailbox_new_scan();
    EXPECT_TRUE(repeated(0x98)) << "nobody waited on the scan before";
    mailbox_new_scan();
    EXPECT_FALSE(repeated(0x98)) << "pending: not posted again";
  }
}

TEST_F(Internal, TheThreeResets) {
  // The key counts only for reset_key_or_cnc. Any nonzero ResetCnc, -1 included, satisfies all
  // three, except that reset_outside_retrace also needs bit 4 of FaseRetrace clear: 0xffef has
  // every bit but that one and passes, 0x10 has only that one and blocks.
  struct Case {
    bool tasto_reset;
    int16_t reset_cnc;
    uint16_t fase_retrace;
    bool key_or_cnc, cnc, outside_retrace;
  } cases[] = {
      {false, 0, 0, false, false, false},     {true, 0, 0, true, false, false},
      {false, 1, 0, true, true, true},        {false, -1, 0xffef, true, true, true},
      {false, 1, 0x10, true, true, false},    {true, 0, 0x10, true, false, false},
  };
  for (const Case& c : cases) {
    set(TastoReset, c.tasto_reset);
    h.set(ResetCnc, c.reset_cnc);
    h.set(FaseRetrace, c.fase_retrace);
    EXPECT_EQ(reset_key_or_cnc(), c.key_or_cnc) << c.tasto_reset << c.reset_cnc << c.fase_retrace;
    EXPECT_EQ(cnc_reset(), c.cnc) << c.tasto_reset << c.reset_cnc << c.fase_retrace;
    EXPECT_EQ(reset_outside_retrace(), c.outside_retrace) << c.tasto_reset << c.reset_cnc << c.fase_retrace;
  }
}

TEST_F(Internal, AuxiliaryFunctionChannels) {
  h.function_a(50, 3, 2);  // present on the next two scans
  h.scan();
  EXPECT_TRUE(funzione(50));
  EXPECT_FALSE(funzione_in_ciclo(50));
  // No scan runs between this write and the next check: funzione_in_ciclo reads CicloAttivo at the
  // moment of the call.
  h.set(CicloAttivo, int16_t{1});
  EXPECT_TRUE(funzione_in_ciclo(50));
  EXPECT_FALSE(funzione(51));
  h.function_b(1001, 0);  // held
  h.scan();
  EXPECT_TRUE(funzione_estesa(1001));
  // This is the second scan since function_a, so function 50 has run out, while the held 1001
  // stays through this scan and the five after it.
  EXPECT_FALSE(funzione(50)) << "the function has gone after its scans";
  h.scans(5);
  EXPECT_TRUE(funzione_estesa(1001));
  h.release_function_b();
  EXPECT_FALSE(funzione_estesa(1001));
}

// The name stands for timer number 49, so run, done, off_delay and load on TestTimer act on the
// same bits and preset as TimerRun(49) and its companions.
PLC_TIMER(TestTimer, 49)

TEST_F(Internal, ANamedTimerRunsByItsBitsAndLoadsItsPreset) {
  run(TestTimer, true);
  EXPECT_TRUE(h.get(TimerRun(49)));
  EXPECT_TRUE(running(TestTimer));
  EXPECT_FALSE(done(TestTimer));
  // The test plays the host here by writing the done and off-delay bits itself; run alone left the
  // timer not done.
  h.set(TimerDone(49), true);
  h.set(TimerOffDelay(49), true);
  EXPECT_TRUE(done(TestTimer));
  EXPECT_TRUE(off_delay(TestTimer));
  run(TestTimer, false);
  EXPECT_FALSE(h.get(TimerRun(49)));
  load(TestTimer, 2.5);
  ASSERT_EQ(h.calls_named("lotime_kelvo").size(), 1u);
  EXPECT_EQ(h.calls_named("lotime_kelvo")[0].i(0), 49);
  EXPECT_EQ(h.calls_named("lotime_kelvo")[0].d(1), 2.5);
}

// A step sequence in the form the tasks use: rules before the table act on
// the same scan, and the table reads the step once and acts on it once, so a
// move takes effect on the next scan.
enum class Prova : uint8_t { Riposo = 0, Avvio = 10, Attesa = 20, Fine = 30 };
// The step is kept in shared memory, so it carries over from one call of sequenza_prova to the
// next.
PLC_STEP(PassoProva, Prova, ARETPLC, 40)
PLC_BIT(AvvioProva, DATI_PLC, 0x167d6, 4)
PLC_BIT(UscitaProva, DATI_PLC, 0x167d6, 5)

void sequenza_prova() {
  // The reset stands before the start rule, so if both hold, the start wins: the step goes to
  // Riposo, on to Avvio, and the table then takes it to Attesa in the same call.
  if (cnc_reset()) set(PassoProva, Prova::Riposo);
  if (AvvioProva && PassoProva == Prova::Riposo) set(PassoProva, Prova::Avvio);
  switch (PassoProva) {
    case Prova::Riposo: break;
    case Prova::Avvio:
      set(UscitaProva, true);
      set(PassoProva, Prova::Attesa);
      break;
    case Prova::Attesa:
      set(PassoProva, Prova::Fine);
      break;
    case Prova::Fine:
      set(UscitaProva, false);
      set(PassoProva, Prova::Riposo);
      break;
  }
}

TEST_F(Internal, AStepSequenceMovesOneStepAScan) {
  set(AvvioProva, true);
  // The first call already ends in Attesa, because the start rule moves Riposo to Avvio ahead of
  // the table. AvvioProva stays set, so the sequence starts again after Riposo.
  const Prova expected[] = {Prova::Attesa, Prova::Fine, Prova::Riposo, Prova::Attesa};
  for (Prova p : expected) {
    sequenza_prova();
    EXPECT_EQ(get(PassoProva), p);
  }
  // The step is Attesa here, so without the reset this call would end in Fine. AvvioProva must be
  // cleared too, or the start rule would leave Riposo again at once.
  h.set(ResetCnc, int16_t{1});
  set(AvvioProva, false);
  sequenza_prova();
  EXPECT_EQ(get(PassoProva), Prova::Riposo) << "the reset before the table acts at once";
  h.set(ResetCnc, int16_t{0});
  // The reset is cleared first, since it would overwrite the 77. The switch has no default, so an
  // unknown step stays until a reset.
  h.set(PassoProva, static_cast<Prova>(77));
  sequenza_prova();
  EXPECT_EQ(static_cast<int>(get(PassoProva)), 77) << "a step that no step handles does nothing";
}

// Twin channels: one constant record per channel and one function over it,
// run in a fixed order; the second channel sees what the first wrote.
struct Canale {
  // precedente is the other channel's output; while it is set, this channel's output is held off.
  Bit richiesta, uscita, precedente;
};
PLC_BIT(Richiesta1, DATI_PLC, 0x167d8, 0)
PLC_BIT(Richiesta2, DATI_PLC, 0x167d8, 1)
PLC_BIT(Uscita1, DATI_PLC, 0x167d8, 2)
PLC_BIT(Uscita2, DATI_PLC, 0x167d8, 3)
inline constexpr Canale kCanale1{Richiesta1, Uscita1, Uscita2};
inline constexpr Canale kCanale2{Richiesta2, Uscita2, Uscita1};
// The channel that runs second yields to the first.
void canale(const Canale& c) { set(c.uscita, c.richiesta && !c.precedente); }

TEST_F(Internal, TheSecondChannelSeesWhatTheFirstWroteInTheSameScan) {
  set(Richiesta1, true);
  set(Richiesta2, true);
  // Uscita2 is still clear, so Uscita1 becomes true; channel 2 then finds it set and stays off.
  // Calling them the other way round would hand the output to channel 2.
  canale(kCanale1);
  canale(kCanale2);
  EXPECT_TRUE(get(Uscita1));
  EXPECT_FALSE(get(Uscita2));
}

TEST_F(Internal, FieldsReadAsTheirValuesInsideExpressions) {
  set(TestBit0, true);
  set(TestWord, 1234);
  set(TestDouble, 2.5);
  EXPECT_TRUE(TestBit0 && TestWord == 1234 && TestDouble > 2.0);
  set(TestMemory, TestBit0);
  EXPECT_TRUE(get(TestMemory)) << "a bit written from a bit";
  set(TestDouble, TestWord);
  EXPECT_EQ(get(TestDouble), 1234.0) << "a double takes any number of up to 32 bits";
  set(TestWord, to_i16(70000.0));
  // 70000 does not fit 16 bits; its low 16 bits are kept: 70000 - 65536 = 4464.
  EXPECT_EQ(get(TestWord), 4464) << "a double reaches an integer only converted";
}

// A plain C++ cast of an out-of-range double is undefined, so the result is fixed here: NaN,
// infinities and values beyond 32 bits give INT32_MIN. to_i16 keeps the low 16 bits of the 32-bit
// result: 65538 gives 2, 2147483647 (0x7fffffff) gives -1, and INT32_MIN gives 0.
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
  // The literal is -(2^53 + 1), which a double cannot hold. It is already rounded to -2^53 before
  // to_i64 sees it.
  EXPECT_EQ(to_i64(-9007199254740993.0), -9007199254740992LL);
  EXPECT_EQ(to_i64(-9223372036854775808.0), INT64_MIN);
  // 2^63 is one past the largest int64_t and gives INT64_MIN, the same value that -2^63 reaches as
  // an ordinary conversion.
  EXPECT_EQ(to_i64(9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(to_i64(nan), INT64_MIN);
  EXPECT_EQ(to_u32(4294967295.0), 4294967295u);
  // A negative input wraps rather than clamping to 0: -1 gives the pattern with all 32 bits set.
  EXPECT_EQ(to_u32(-1.0), 4294967295u);
}

TEST(Numeric, DivisionNeverTraps) {
  EXPECT_EQ(div_i32(7, 0), 0);
  EXPECT_EQ(div_i32(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(div_i32(-7, 2), -3);
  EXPECT_EQ(div_u32(7, 0), 0u);
}

}  // namespace
