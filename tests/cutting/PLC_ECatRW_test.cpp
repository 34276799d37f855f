// The command mailbox of the XPR300: its sequences, their priority, the
// results, the requests without a sequence, and failed, slow and endless
// transfers, on the substitute host's CoE transfers and XPR300 object 0x3000.
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "shared/DATI_PLC.h"

namespace {

using namespace plc;

constexpr uint16_t kNodo = 2001;
using Scritture = std::vector<std::pair<int, uint32_t>>;

struct CommandMailbox : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
    machine_on(true);
    h.scans(2);
    h.power_sources.apply({"xpr", std::to_string(kNodo), "fit"});
    h.set(PowerSource1Node, kNodo);
  }
  host::PowerSources::Xpr& sorgente() { return h.power_sources.xprs[kNodo]; }
  void richiedi(UWord w, unsigned bit) { h.set(w, static_cast<uint16_t>(h.get(w) | (1u << bit))); }
  bool libera() { return h.get(EcatRwRequestA) == 0 && h.get(EcatRwRequestB) == 0 && h.get(EcatRwStep) == 0; }
  // Scans until every request has ended (at most n), the steps seen in order.
  std::vector<int> servi(int n = 100) {
    std::vector<int> passi;
    for (int k = 0; k < n && !(libera() && k > 0); ++k) {
      h.scan();
      const int p = h.get(EcatRwStep);
      if (p != 0 && (passi.empty() || passi.back() != p)) passi.push_back(p);
    }
    return passi;
  }
  Scritture scritture() {
    Scritture v;
    for (const auto& w : h.power_sources.writes) {
      EXPECT_EQ(w.node, kNodo);
      EXPECT_EQ(w.index, 0x3000);
      EXPECT_EQ(w.size, 4);
      v.push_back({w.subindex, w.value});
    }
    return v;
  }
  std::vector<int> letture() {
    std::vector<int> v;
    // A transfer still running is asked again: one entry per transfer.
    for (const auto& c : h.calls_named("ECAT_Read"))
      if (v.empty() || v.back() != c.i(3)) v.push_back(static_cast<int>(c.i(3)));
    return v;
  }
};

// Every sequence: its transfers and its steps, the request bit cleared at
// the end and the engine idle again.
TEST_F(CommandMailbox, EverySequence) {
  const struct {
    bool b;
    unsigned bit;
    Scritture scritte;
    std::vector<int> lette;
    std::vector<int> passi;
  } cases[] = {
      {false, 0, {{1, 609}, {3, 0}, {11, 1}, {1, 608}, {11, 1}}, {13}, {100, 105, 110, 150, 155, 160}},
      {true, 2, {{1, 668}, {11, 1}}, {13}, {300, 310, 320}},
      {true, 4, {{1, 625}, {11, 1}}, {13}, {400, 410, 420}},
      {true, 6, {{1, 669}, {11, 1}}, {13, 14, 15, 16}, {500, 510, 520, 521, 522, 523}},
      {false, 2, {{1, 672}, {3, 1}, {11, 1}}, {}, {600, 601, 602}},
      {false, 4, {{1, 673}, {11, 1}}, {}, {620, 622}},
      {false, 6, {{1, 674}, {3, 1}, {11, 1}}, {}, {640, 641, 642}},
      {false, 8, {{1, 675}, {11, 1}}, {}, {660, 662}},
      {false, 10, {{1, 768}, {3, 1}, {11, 1}}, {}, {680, 681, 682}},
      {false, 12, {{1, 769}, {11, 1}}, {}, {700, 702}},
      {false, 14, {{1, 676}, {3, 1}, {11, 1}}, {}, {720, 721, 722}},
      {true, 8, {{1, 760}, {11, 1}}, {18}, {800, 810, 820}},
      {true, 10, {{1, 603}, {11, 1}}, {13}, {0x384, 0x38e, 0x398}},
  };
  h.power_sources.latency = 1;  // each transfer answers "running" once first
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.b ? "B" : "A") << c.bit);
    h.power_sources.writes.clear();
    h.clear_calls();
    richiedi(c.b ? EcatRwRequestB : EcatRwRequestA, c.bit);
    EXPECT_EQ(servi(), c.passi);
    EXPECT_EQ(scritture(), c.scritte);
    EXPECT_EQ(letture(), c.lette);
    EXPECT_TRUE(libera());
    EXPECT_FALSE(h.get(AlmMailboxRead) || h.get(AlmMailboxWrite));
  }
}

// The results: the low 16 bits of the value read; the 669 words combine two
// subindices each, in 16 bits.
TEST_F(CommandMailbox, Results) {
  auto risultato = [&](int comando, int sub, uint32_t v) {
    h.power_sources.apply({"xpr", std::to_string(kNodo), "result", std::to_string(comando), std::to_string(sub),
                           std::to_string(v)});
  };
  risultato(608, 13, 0x12345678);  // 609's result is read after 608
  risultato(668, 13, 7);
  risultato(625, 13, 0xffff);
  risultato(760, 18, 0x10009);
  risultato(603, 13, 42);
  const struct {
    uint32_t s13, s14, s15, s16;
    int16_t a, b;
  } cases669[] = {{0x34, 0x12, 0x78, 0x56, 0x1234, 0x5678},
                  {0x1ff, 0x1ff, 0, 0, static_cast<int16_t>(0x00ff), 0},   // 0x1ff + 0x1ff00, in 16 bits
                  {0xffff, 0xffff, 0x10001, 0x100, static_cast<int16_t>(0xfeff), 1}};
  for (const auto& c : cases669) {
    SCOPED_TRACE(c.s13);
    risultato(669, 13, c.s13);
    risultato(669, 14, c.s14);
    risultato(669, 15, c.s15);
    risultato(669, 16, c.s16);
    h.set(EcatRwRequestA, uint16_t{1});
    h.set(EcatRwRequestB, uint16_t{0x554});
    servi();
    EXPECT_EQ(h.get(EcatRwResult609), 0x5678);
    EXPECT_EQ(h.get(EcatRwResult668), 7);
    EXPECT_EQ(h.get(EcatRwResult625), -1);
    EXPECT_EQ(h.get(EcatRwResult760), 9);
    EXPECT_EQ(h.get(EcatRwResult603), 42);
    EXPECT_EQ(h.get(EcatRwResult669A), c.a);
    EXPECT_EQ(h.get(EcatRwResult669B), c.b);
  }
}

// The argument of 609 as a signed word, sign-extended into the data.
TEST_F(CommandMailbox, TheArgumentOf609) {
  const struct {
    int16_t argomento;
    uint32_t scritto;
  } cases[] = {{0, 0}, {1, 1}, {32767, 32767}, {-1, 0xffffffffu}, {-32768, 0xffff8000u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argomento);
    h.set(CutDbXprArgument, c.argomento);
    sorgente().executed.clear();
    richiedi(EcatRwRequestA, 0);
    servi();
    ASSERT_EQ(sorgente().executed.size(), 2u);
    EXPECT_EQ(sorgente().executed[0], (std::pair<uint32_t, uint32_t>{609, c.scritto}));
    EXPECT_EQ(sorgente().executed[1].first, 608u);
  }
  EXPECT_EQ(sorgente().status & 0x24, 0x24) << "the source has taken the record";
}

// Priority: the first set bit in its order, whatever the bits' places;
// the requests with no sequence end at once and hold nothing up.
TEST_F(CommandMailbox, PriorityAndRequestsWithoutASequence) {
  h.set(EcatRwRequestA, uint16_t{0xffff});
  h.set(EcatRwRequestB, uint16_t{0x0ffc});
  std::vector<int> primi;
  int prima = 0;
  for (int k = 0; k < 200 && !libera(); ++k) {
    h.scan();
    const int p = h.get(EcatRwStep);
    if (p != 0 && prima == 0) primi.push_back(p);
    prima = p;
  }
  EXPECT_TRUE(libera());
  EXPECT_EQ(primi, (std::vector<int>{100, 200, 300, 350, 400, 450, 500, 550, 800, 850, 600, 610, 620,
                                     630, 640, 650, 660, 670, 680, 690, 700, 710, 720, 730, 0x384, 950}));
  EXPECT_TRUE(h.get(MsgXprTorcia2)) << "torch 2 was not commanded";
  EXPECT_EQ(h.get(EcatRwRequestB) & 0xf003, 0);
  h.cnc_key(0x9d);
  h.scan();
  EXPECT_FALSE(h.get(MsgXprTorcia2));
  // An A0 and a B2 together: 609 first.
  sorgente().executed.clear();
  h.set(EcatRwRequestA, uint16_t{1});
  h.set(EcatRwRequestB, uint16_t{4});
  servi();
  ASSERT_EQ(sorgente().executed.size(), 3u);
  EXPECT_EQ(sorgente().executed[0].first, 609u);
  EXPECT_EQ(sorgente().executed[2].first, 668u);
}

// A failed transfer: its message with the step as parameter 1, on every
// failing scan, the step kept and the call made again; the channel given
// back first, so that a host that keeps a failed id serves the next call.
// The message is held until the reset key, or the machine going off.
TEST_F(CommandMailbox, AFailedTransfer) {
  const struct {
    bool sticky, b;
    unsigned bit;
    Bit messaggio;
    int passo;
    bool spenta;  // cleared by the machine off, not the reset key
  } cases[] = {{false, false, 2, AlmMailboxWrite, 600, false}, {true, false, 2, AlmMailboxWrite, 600, false},
               {false, true, 2, AlmMailboxRead, 320, false},   {true, true, 2, AlmMailboxRead, 320, false},
               {false, false, 2, AlmMailboxWrite, 600, true},  {false, true, 2, AlmMailboxRead, 320, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sticky << " " << c.passo);
    h.power_sources.sticky = c.sticky;
    richiedi(c.b ? EcatRwRequestB : EcatRwRequestA, c.bit);
    while (h.get(EcatRwStep) != c.passo) h.scan();
    h.power_sources.fail = 2;
    h.clear_calls();
    h.scans(2);
    EXPECT_TRUE(h.get(c.messaggio));
    EXPECT_EQ(h.get(EcatRwStep), c.passo);
    const auto p = h.calls_named("as_addint");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].i(0), 1);
    EXPECT_EQ(p[1].i(1), c.passo);
    EXPECT_GE(h.count("ECAT_ResetChannel"), 1u);
    servi();
    EXPECT_TRUE(libera()) << "the sequence ends once the transfer succeeds";
    EXPECT_TRUE(h.get(c.messaggio)) << "held until a reset";
    if (c.spenta) {
      machine_on(false);
      h.scans(2);
    } else {
      h.cnc_key(0x9d);
      h.scan();
    }
    EXPECT_FALSE(h.get(AlmMailboxRead) || h.get(AlmMailboxWrite));
    machine_on(true);
    h.scans(2);
  }
}

// A CNC reset abandons the exchange and every request when the exchange has
// failed (its message shown), and when its transfer has not ended after more
// than nine seconds in one step, that transfer's channel given back; an
// exchange that is going on keeps on through the reset, and so do the
// requests behind it. The reset key clears the messages only.
TEST_F(CommandMailbox, AResetAbandonsAFailedOrStuckExchange) {
  const struct {
    const char* what;
    bool fallisce, infinito;
    int latenza;
    double secondi;  // in step 100 before the reset
    bool abbandonato;
  } cases[] = {
      {"failing", true, false, 0, 0.05, true},
      {"never ending, past the bound", false, true, 0, 10.5, true},
      {"never ending, within the bound", false, true, 0, 8.5, false},
      {"slow", false, false, 20, 0.05, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fallisce) h.power_sources.fail = 1000;
    h.power_sources.never = c.infinito;
    h.power_sources.latency = c.latenza;
    h.set(EcatRwRequestA, uint16_t{0x5});
    h.set(EcatRwRequestB, uint16_t{0x4});
    h.run_for(c.secondi);
    ASSERT_EQ(h.get(EcatRwStep), 100);
    EXPECT_EQ(h.get(AlmMailboxWrite), c.fallisce);
    if (c.fallisce) {
      h.cnc_key(0x9d);
      h.scan();
      EXPECT_EQ(h.get(EcatRwStep), 100) << "the reset key does not abandon";
    }
    h.set(PowerSourceReset, true);
    h.scan();
    h.set(PowerSourceReset, false);
    EXPECT_EQ(h.get(EcatRwStep), c.abbandonato ? 0 : 100);
    EXPECT_EQ(h.get(EcatRwRequestA), c.abbandonato ? 0 : 0x5);
    EXPECT_EQ(h.get(EcatRwRequestB), c.abbandonato ? 0 : 0x4);
    h.power_sources.fail = 0;
    h.power_sources.never = false;
    h.power_sources.latency = 0;
    h.clear_calls();
    richiedi(EcatRwRequestA, 4);
    servi();
    EXPECT_TRUE(libera()) << "the next requests are served";
    EXPECT_EQ(h.count("ECAT_ResetChannel"), c.abbandonato ? 1u : 0u) << "the abandoned transfer's channel given back";
    EXPECT_EQ(sorgente().executed.back().first, 673u);
    sorgente().executed.clear();
    h.force(named("ResetCnc"), 1, 1);
    h.scan();
  }
}

// Steps of no sequence, the clearing step and the init scan.
TEST_F(CommandMailbox, OddStepsAndTheInitScan) {
  for (uint16_t p : {1, 99, 101, 161, 199, 201, 603, 999, 9999, 10001, 65535}) {
    SCOPED_TRACE(p);
    h.set(EcatRwStep, p);
    h.set(EcatRwRequestB, uint16_t{0x8000});  // no request of the engine
    h.scan();
    EXPECT_EQ(h.get(EcatRwStep), 0);
    EXPECT_EQ(h.get(EcatRwRequestB), 0x8000) << "the requests are kept";
  }
  h.set(EcatRwStep, uint16_t{10000});
  h.set(EcatRwRequestA, uint16_t{0x1234});
  h.scan();
  EXPECT_TRUE(libera());
  h.set(EcatRwStep, uint16_t{160});
  h.clear_calls();
  ASSERT_EQ(h.bind(), 1);
  h.scan();
  EXPECT_EQ(h.count("ECAT_Init"), 1u);
  EXPECT_EQ(h.get(EcatRwStep), 0);
}

}  // namespace
