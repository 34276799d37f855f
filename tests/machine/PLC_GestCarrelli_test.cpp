// The carriages through the exports: the part program's carriage functions,
// the mode latches and the input chain, the outputs, the sensor check and
// the program functions 75, 76, 85 and 86.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fixture.h"
#include "host.h"

namespace {

// Carriage inputs: odd bits counted from word 0x1678e bit 0; outputs counted
// from word 0x167b0 bit 0.
std::string place(unsigned base, unsigned n) {
  char s[40];
  snprintf(s, sizeof s, "DATI_PLC+0x%x.%u", base + 2u * (n / 16u), n % 16u);
  return s;
}
std::string input(int group, unsigned k) { return place(0x1678e, (group == 1 ? 0u : 24u) + 2u * k - 1u); }
std::string output(int group, unsigned k, bool second) {
  return place(0x167b0, (group == 1 ? 10u : 34u) + 2u * k + (second ? 1u : 0u));
}

// The machine on, the gate open (two carriages or more), the CNC working.
struct Carriages : Plc {
  void SetUp() override {
    Plc::SetUp();
    set("NumeroCarrelli", 2.0);
    set("ModoCnc56", 1);
    h.scans(2);
    machine_on(true);
    h.answer("is_cnc_work", 1);
    h.scan();
    ASSERT_EQ(field("MacchinaAccesa"), 1);
  }
  uint16_t word(const char* f) { return static_cast<uint16_t>(field(f)); }
  void in_cycle(uint8_t code, int16_t p) {
    set("CicloAttivo", 1);
    h.function_a(code, p);
    h.scan();
  }
  void extended(uint16_t code, bool cycle = true) {
    set("CicloAttivo", cycle ? 1 : 0);
    h.function_b(code);
    h.scan();
    h.release_function_b();
    h.scan();
  }
  void inputs(int group, uint16_t present) {  // bit k-1: input of carriage k
    for (unsigned k = 1; k <= 12; ++k) set(input(group, k), (present >> (k - 1)) & 1u);
  }
};

TEST_F(Carriages, FunctionsSetWholeWordsOrOneCarriageAndOnlyTwelveBitsReachTheOutputs) {
  struct Case {
    uint8_t code;
    int16_t p;
    uint16_t m77_before, m78_before, m77, m78;
  } cases[] = {
      {77, 0, 0x0000, 0x0f0f, 0xffff, 0x0000},
      {78, 0, 0x0f0f, 0x0000, 0x0000, 0xffff},
      {79, 0, 0x0f0f, 0x00f0, 0x0000, 0x0000},
      {77, 3, 0x0000, 0x0004, 0x0004, 0x0000},
      {78, 12, 0x0800, 0x0000, 0x0000, 0x0800},
      {79, 1, 0x0003, 0x0001, 0x0002, 0x0000},
      {78, 13, 0x0001, 0x0000, 0x0001, 0x0000},   // above 12: nothing
      {77, -1, 0x0000, 0x0001, 0x0000, 0x0001},   // negative: nothing
      {77, -32768, 0x0000, 0x0001, 0x0000, 0x0001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.code} << " p " << c.p);
    set("CarrelliM77", c.m77_before);
    set("CarrelliM78", c.m78_before);
    in_cycle(c.code, c.p);
    EXPECT_EQ(word("CarrelliM77"), c.m77);
    EXPECT_EQ(word("CarrelliM78"), c.m78);
    for (unsigned k = 0; k < 12; ++k) {
      EXPECT_EQ(field(output(1, k, false)), (c.m77 >> k) & 1u) << k;
      EXPECT_EQ(field(output(1, k, true)), (c.m78 >> k) & 1u) << k;
    }
  }
  // Word 0x167b4 bit 1 is the last output of group 1, bit 2 the first of group 2.
  in_cycle(77, 0);
  EXPECT_EQ(field("DATI_PLC+0x167b4.2"), 0);
  EXPECT_EQ(field("DATI_PLC+0x167b0.9"), 0);
}

TEST_F(Carriages, GroupTwoHasItsOwnFunctionsWordsAndOutputs) {
  in_cycle(87, 5);
  in_cycle(88, 12);
  EXPECT_EQ(word("CarrelliM87"), 0x0010);
  EXPECT_EQ(word("CarrelliM88"), 0x0800);
  EXPECT_EQ(word("CarrelliM77"), 0);
  EXPECT_EQ(field(output(2, 4, false)), 1);
  EXPECT_EQ(field(output(2, 11, true)), 1);
  EXPECT_EQ(field("DATI_PLC+0x167b6.9"), 1);  // output 57: the last
  in_cycle(89, 0);
  EXPECT_EQ(word("CarrelliM87") | word("CarrelliM88"), 0);
  set("CicloAttivo", 0);  // out of cycle: nothing
  h.function_a(87, 0);
  h.scan();
  EXPECT_EQ(word("CarrelliM87"), 0);
}

TEST_F(Carriages, TheInputChainEngagesInOrderAndOnlyEngages) {
  extended(1076);
  ASSERT_EQ(field("ModoCarrelli1Ingressi"), 1);
  set("CarrelliM78", 0x0fff);
  inputs(1, 0b1011);  // 1, 2 and 4; 3 missing
  h.scan();
  EXPECT_EQ(word("CarrelliM77"), 0x0003);
  EXPECT_EQ(word("CarrelliM78"), 0x0ffc);
  inputs(1, 0b1111);  // 3 comes: 3 and 4 on the same scan
  h.scan();
  EXPECT_EQ(word("CarrelliM77"), 0x000f);
  inputs(1, 0);  // never disengages
  h.scan();
  EXPECT_EQ(word("CarrelliM77"), 0x000f);
  EXPECT_EQ(word("CarrelliM87"), 0);  // group 2 is not in its mode
  extended(1176);
  EXPECT_EQ(field("ModoCarrelli1Ingressi"), 0);
  set("CarrelliM77", 0);
  inputs(1, 0b1);
  h.scan();
  EXPECT_EQ(word("CarrelliM77"), 0);
}

TEST_F(Carriages, LatchesSetInCycleAndClearOnTheirCodeAResetOrTheMachineOff) {
  struct Case {
    const char* latch;
    uint16_t on, off;
  } cases[] = {{"ModoCarrelli1", 1075, 1175},
               {"ModoCarrelli1Ingressi", 1076, 1176},
               {"ModoCarrelli2", 1085, 1185},
               {"ModoCarrelli2Ingressi", 1086, 1186}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latch);
    extended(c.on, false);
    EXPECT_EQ(field(c.latch), 0);  // out of cycle: nothing
    extended(c.on);
    EXPECT_EQ(field(c.latch), 1);
    extended(c.off);
    EXPECT_EQ(field(c.latch), 0);
    extended(c.on);
    set("ResetCnc", 1);
    h.scan();
    set("ResetCnc", 0);
    EXPECT_EQ(field(c.latch), 0);
  }
}

TEST_F(Carriages, HostWordsAndValuesAreClearedOnTheirConditions) {
  set("DATI_PLC+0x16848", 0);
  set("N_CANCEL+0x6dc8", 7);
  set("N_CANCEL+0x6dca", 9);
  set("CarrelliM78", 0xffff);  // group 1 kept, group 2 cleared
  h.scan();
  EXPECT_EQ(field("ParolaCarrelliCnc1"), 7);
  EXPECT_EQ(field("ParolaCarrelliCnc2"), 0);
  set("CarrelliM78", 0x0fff);
  extended(1075);  // a mode keeps it
  EXPECT_EQ(field("ParolaCarrelliCnc1"), 7);
  set("V[868]", 1.5);
  set("V[879]", 2.5);
  h.scan();
  EXPECT_EQ(field("V[868]"), 1.5);
  machine_on(false);
  h.scans(2);
  EXPECT_EQ(field("MacchinaAccesa"), 0);
  EXPECT_EQ(field("ParolaCarrelliCnc1"), 0);
  EXPECT_EQ(field("V[868]"), 0.0);
  EXPECT_EQ(field("V[879]"), 0.0);
}

TEST_F(Carriages, TheSensorCheckLatchesUntilTheMachineOffAResetOrTheResetKeyWithAllInputs) {
  inputs(1, 0x0fff);
  extended(1301);  // all present: no alarm
  EXPECT_EQ(field("AllarmeSensoriCarrelli1"), 0);
  inputs(1, 0x0ffb);  // a later missing input: not until the next check
  h.scan();
  EXPECT_EQ(field("AllarmeSensoriCarrelli1"), 0);
  extended(1301);
  EXPECT_EQ(field("AllarmeSensoriCarrelli1"), 1);
  EXPECT_EQ(field("AllarmeSensoriCarrelli2"), 0);
  h.cnc_key(0x9d);  // still missing: stays
  h.scan();
  EXPECT_EQ(field("AllarmeSensoriCarrelli1"), 1);
  inputs(1, 0x0fff);
  h.scan();
  EXPECT_EQ(field("AllarmeSensoriCarrelli1"), 1);
  h.cnc_key(0x9d);
  h.scan();
  EXPECT_EQ(field("AllarmeSensoriCarrelli1"), 0);
  inputs(2, 0x07ff);  // group 2: carriage 12 missing
  extended(1302);
  EXPECT_EQ(field("AllarmeSensoriCarrelli2"), 1);
  set("ResetCnc", 1);
  h.scan();
  set("ResetCnc", 0);
  EXPECT_EQ(field("AllarmeSensoriCarrelli2"), 0);
}

TEST_F(Carriages, ProgramFunctionsActOutOfCycleAndClearOnResetIdleOr1002) {
  struct Case {
    uint8_t code;
    const char* on;
    const char* off;
  } cases[] = {{75, "FunzioneM75", "FunzioneM76"},
               {76, "FunzioneM76", "FunzioneM75"},
               {85, "FunzioneM85", "FunzioneM86"},
               {86, "FunzioneM86", "FunzioneM85"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.code});
    set(c.off, 1);
    in_cycle(c.code, 0);  // in a cycle: ignored
    EXPECT_EQ(field(c.on), 0);
    set("CicloAttivo", 0);
    h.retrace.phase = 1u << 2;  // bit 2 of the retrace phase: ignored
    h.function_a(c.code);
    h.scan();
    EXPECT_EQ(field(c.on), 0);
    EXPECT_EQ(field(c.off), 1);
    h.retrace.phase = 0xfffbu;  // every other bit
    h.function_a(c.code);
    h.scan();
    EXPECT_EQ(field(c.on), 1);
    EXPECT_EQ(field(c.off), 0);
    h.retrace.phase = 0;
  }
  extended(1002, false);
  EXPECT_EQ(field("FunzioneM85") + field("FunzioneM86"), 0);
  h.function_a(75);
  h.scan();
  ASSERT_EQ(field("FunzioneM75"), 1);
  h.answer("is_cnc_work", 0);
  h.scans(2);
  EXPECT_EQ(field("FunzioneM75"), 0);
}

}  // namespace
