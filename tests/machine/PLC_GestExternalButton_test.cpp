// The external push-buttons, task by task on the built-in copy: the retrace
// pulses and their conditions, the lamps, the waterjet buttons, the request
// edges and the sequencer that posts one request at a time.
#include <cstdint>
#include <limits>
#include <string>

#include "internal.h"
#include "link/tasks.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs only the push-button task, so no other task moves the inputs, the sequencer or the request
// word between two scans. What a test sets stays until the test changes it, and a pulse seen after
// a scan comes from that one call.
struct Buttons : Internal {
  // The result of find_field is used at once, so the name must be one it can resolve.
  void put(const std::string& name, double v) { host::find_field(name)->write(h.shm(), v); }
  double get(const std::string& name) { return host::find_field(name)->read(h.shm()); }
  bool on(const std::string& name) { return get(name) != 0; }
  // Writes the whole button word: bits 2 and 3 are the retrace buttons, 4 and 5 the waterjet
  // buttons, 6 to 15 the ten request buttons. Buttons left out of the mask are released.
  void buttons(unsigned bits) { put("PulsantiEsterni", bits); }
  void scan() { plc::PLC_GestExternalButton(); }
  // Machine on and ready, no retrace, no request, the task's memories clear.
  void SetUp() override {
    // Tests with a table call SetUp again for each row: a memory left set by the previous row
    // would swallow the edge of a button that is still held.
    Internal::SetUp();
    for (const char* f : {"PulsantiEsterni", "FrontiPulsantiRichiesta", "MemPulsantiRichiesta",
                          "PassoPulsantiEsterni", "MemRetrace2", "MemRetrace3", "MemPulsante4",
                          "MemPulsante5"})
      put(f, 0);
    h.set(plc::RichiesteCncC, uint16_t{0});
    h.set(plc::MacchinaAccesa, true);
    h.set(plc::MacchinaPronta, true);
  }
};

struct RetraceCase {
  unsigned fase;  // FaseRetrace
  bool abilitato, lavoro, hold;
  int16_t tecnologia;
  bool pulse2, pulse3;
};

// Retrace 2 needs phase bit 1 or 2; retrace 3 needs phase bit 1, or working and held together.
// Both also need retrace enabled and a technology other than 5. Phase 0x6 with technology 4
// therefore pulses both, and with technology 5 neither.
TEST_F(Buttons, RetracePulsesFollowTheirConditions) {
  const RetraceCase cases[] = {
      {0x0, true, false, false, 1, false, false},
      {0x2, true, false, false, 1, true, true},     // phase bit 1: both
      {0x4, true, false, false, 1, true, false},    // phase bit 2: retrace 2 only
      {0x0, true, true, true, 1, false, true},      // working and held: retrace 3 only
      {0x0, true, true, false, 1, false, false},    // working, not held
      {0x0, true, false, true, 1, false, false},    // held, not working
      {0x6, false, true, true, 1, false, false},    // retrace not enabled
      {0x6, true, true, true, 5, false, false},     // technology 5
      {0x6, true, true, true, 4, true, true},
      {0x18, true, true, false, 1, false, false},   // other phase bits count for nothing
  };
  for (const auto& c : cases) {
    SetUp();
    h.set(plc::FaseRetrace, static_cast<uint16_t>(c.fase));
    h.set(plc::RetraceAbilitato, c.abilitato);
    h.set(plc::CncInLavoro, c.lavoro);
    h.set(plc::CncInHold, c.hold);
    h.set(plc::TecnologiaAttiva, c.tecnologia);
    buttons(0xc);
    scan();
    // Phase and technology in one number: phase 0x6 with technology 5 shows as 6005. Rows that
    // differ only in their flags share a number.
    SCOPED_TRACE(c.fase * 1000 + c.tecnologia);
    EXPECT_EQ(on("ImpulsoRetrace2"), c.pulse2);
    EXPECT_EQ(on("ImpulsoRetrace3"), c.pulse3);
    scan();
    EXPECT_FALSE(on("ImpulsoRetrace2")) << "one scan only while held";
    EXPECT_FALSE(on("ImpulsoRetrace3"));
  }
}

// The edge is taken on button and condition together, not on the button alone, so a button pressed
// too early still pulses later.
TEST_F(Buttons, AHeldButtonPulsesOnceItsConditionComesAndAgainOnlyAfterItGoes) {
  h.set(plc::RetraceAbilitato, true);
  h.set(plc::TecnologiaAttiva, int16_t{1});
  buttons(0x4);
  scan();
  EXPECT_FALSE(on("ImpulsoRetrace2"));
  h.set(plc::FaseRetrace, uint16_t{0x4});
  scan();
  EXPECT_TRUE(on("ImpulsoRetrace2")) << "the first scan the condition holds";
  scan();
  EXPECT_FALSE(on("ImpulsoRetrace2"));
  h.set(plc::FaseRetrace, uint16_t{0});
  // This scan sees the condition gone and clears the memory. Without it the phase would pass from
  // 0x4 to 0x2 with retrace 2 allowed throughout, and no second pulse would come.
  scan();
  h.set(plc::FaseRetrace, uint16_t{0x2});
  scan();
  EXPECT_TRUE(on("ImpulsoRetrace2")) << "the condition came back";
}

// The lamps are crossed with the requests: lamp 2 needs phase bit 1 with request 3, while lamp 3
// lights on phase bit 2 or on request 2.
TEST_F(Buttons, LampsFollowTheRetraceStateEvenWithTechnology5) {
  struct {
    unsigned fase;
    bool richiesta2, richiesta3, spia2, spia3;
  } cases[] = {
      {0x0, false, false, false, false}, {0x2, false, false, false, false},
      {0x2, false, true, true, false},   {0x0, false, true, false, false},
      {0x4, false, false, false, true},  {0x0, true, false, false, true},
  };
  h.set(plc::TecnologiaAttiva, int16_t{5});
  for (const auto& c : cases) {
    h.set(plc::FaseRetrace, static_cast<uint16_t>(c.fase));
    h.set(plc::RichiestaRetrace2, c.richiesta2);
    h.set(plc::RichiestaRetrace3, c.richiesta3);
    // No SetUp between rows: the lamps have no memory, so lamp 2, lit in the third row, must go
    // out in the fourth.
    scan();
    EXPECT_EQ(on("SpiaRetrace2"), c.spia2) << c.fase;
    EXPECT_EQ(on("SpiaRetrace3"), c.spia3) << c.fase;
  }
}

// Any value other than 0.0 enables a head, -2.0 included. The keyboard lock acts on the lamps
// only, each head's on its own.
TEST_F(Buttons, WaterjetButtonsAndLampsNeedTheirCorrectionEnabled) {
  struct {
    double v1111, v1126;
    bool bloccata1, bloccata2;
    bool pulse4, pulse5, spia4, spia5;
  } cases[] = {
      {0.0, 0.0, false, false, false, false, false, false},
      {1.0, 0.0, false, false, true, false, true, false},
      {0.0, -2.0, false, false, false, true, false, true},
      {1.0, 1.0, true, true, true, true, false, false},  // locked: lamps off, pulses still
      {1.0, 1.0, false, true, true, true, true, false},  // only head 2 locked: its lamp alone off
      {1.0, 1.0, true, false, true, true, false, true},  // only head 1 locked
      {kNaN, 0.0, false, false, true, false, true, false},  // NaN is not 0.0
  };
  for (const auto& c : cases) {
    SetUp();
    h.set(plc::AbilitaCorrezioneAltezzaWj1, c.v1111);
    h.set(plc::AbilitaCorrezioneAltezzaWj2, c.v1126);
    h.set(plc::TastaturaBloccata1, c.bloccata1);
    h.set(plc::TastaturaBloccata2, c.bloccata2);
    buttons(0x30);
    scan();
    EXPECT_EQ(on("ImpulsoPulsante4"), c.pulse4) << c.v1111;
    EXPECT_EQ(on("ImpulsoPulsante5"), c.pulse5) << c.v1126;
    EXPECT_EQ(on("SpiaPulsante4"), c.spia4);
    EXPECT_EQ(on("SpiaPulsante5"), c.spia5);
    scan();
    EXPECT_FALSE(on("ImpulsoPulsante4"));
    EXPECT_FALSE(on("ImpulsoPulsante5"));
  }
}

// For k = 7 the button is bit 13: the first scan gives edge bit 7 and step 37, the second posts
// request 0x80 and goes to step 100. Its memory is bit 1 of the second word, which the shift by 6
// brings back to bit 7.
TEST_F(Buttons, EachRequestButtonHasItsOwnEdgeAndMemory) {
  for (unsigned k = 0; k < 10; ++k) {
    SetUp();
    buttons(1u << (6 + k));
    scan();
    EXPECT_EQ(h.get(plc::RichiesteCncC), 0) << "posted on the next scan";
    EXPECT_EQ(get("PassoPulsantiEsterni"), 30 + k);
    // The mask keeps the ten edges apart from the memories held in the same word's upper six bits.
    EXPECT_EQ(static_cast<unsigned>(get("FrontiPulsantiRichiesta")) & 0x3ff, 1u << k);
    scan();
    EXPECT_EQ(static_cast<unsigned>(get("FrontiPulsantiRichiesta")) & 0x3ff, 0u) << k;
    EXPECT_EQ(h.get(plc::RichiesteCncC), 1u << k);
    EXPECT_EQ(get("PassoPulsantiEsterni"), 100);
    // Memories 0-5 in the edge word's top bits, 6-9 in the next word.
    const unsigned mem = (static_cast<unsigned>(get("FrontiPulsantiRichiesta")) >> 10) |
                         (static_cast<unsigned>(get("MemPulsantiRichiesta")) & 0xf) << 6;
    EXPECT_EQ(mem, 1u << k);
  }
}

// Buttons 7 and 3 pressed together give step 33, the lower one. The edge of button 7 is not kept,
// so its request never follows.
TEST_F(Buttons, TheSequencerPostsTheLowerOfTwoAndIgnoresPressesWhileBusy) {
  h.set(plc::MacchinaPronta, false);
  buttons((1u << (6 + 7)) | (1u << (6 + 3)));
  scan();
  EXPECT_EQ(get("PassoPulsantiEsterni"), 33);
  scan();
  EXPECT_EQ(h.get(plc::RichiesteCncC), 0) << "waits for MacchinaPronta";
  // All buttons are released for one scan so that the next press of button 0 is a true edge, lost
  // only because the sequencer is at step 33.
  buttons(0);
  scan();
  buttons(1u << 6);  // a press while waiting: lost
  scan();
  h.set(plc::MacchinaPronta, true);
  scan();
  EXPECT_EQ(h.get(plc::RichiesteCncC), 1u << 3);
  // Another task's request holds step 100 too.
  h.set(plc::RichiesteCncC, uint16_t{1u << 12});
  scan();
  EXPECT_EQ(get("PassoPulsantiEsterni"), 100);
  h.set(plc::RichiesteCncC, uint16_t{0});
  h.set(plc::MacchinaPronta, false);
  scan();
  EXPECT_EQ(get("PassoPulsantiEsterni"), 100) << "and MacchinaPronta";
  h.set(plc::MacchinaPronta, true);
  scan();
  // Step 100 ends only with the request word empty and MacchinaPronta set, each of which was tried
  // alone above.
  EXPECT_EQ(get("PassoPulsantiEsterni"), 0);
  scan();
  EXPECT_EQ(get("PassoPulsantiEsterni"), 0) << "the held button 0 gave its edge long ago";
}

// Any nonzero reset counts, -1 included. Steps 29 and 40 lie just outside the request steps 30 to
// 39 and must be left as they are.
TEST_F(Buttons, AResetOrMachineOffReturnsToStep0AndUnknownStepsStay) {
  struct {
    uint16_t passo;
    int16_t reset;
    bool accesa;
    uint16_t next;
  } cases[] = {
      {35, 1, true, 0},    {100, 0, false, 0}, {100, -1, true, 0},
      {7, 0, true, 7},     {65535, 0, true, 65535}, {40, 0, true, 40},
      {7, 1, true, 0},     {29, 0, true, 29},
  };
  for (const auto& c : cases) {
    SetUp();
    // With a request pending, step 100 cannot end in the normal way, so a return to 0 comes from
    // the reset or the machine going off.
    h.set(plc::RichiesteCncC, uint16_t{1u << 5});
    put("PassoPulsantiEsterni", c.passo);
    h.set(plc::ResetCnc, c.reset);
    h.set(plc::MacchinaAccesa, c.accesa);
    scan();
    EXPECT_EQ(get("PassoPulsantiEsterni"), c.next) << c.passo;
    EXPECT_EQ(h.get(plc::RichiesteCncC), 1u << 5) << "a request already set stays";
  }
}

}  // namespace
