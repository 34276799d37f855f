// Machine state, through the exports: switching on, readiness, the pulses,
// the alarm output and its acknowledge, the machine's alarms and messages,
// and the two CNC variables.
#include <cmath>
#include <limits>
#include <string>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"

namespace {

// Past the init scans, with the machine's own inputs present.
struct Machine : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
    for (const char* input : {"ConsensoProcesso", "Ingresso7", "IngressoEsterno1"}) set(input, 1);
  }
  // The machine on, and its alarm of being off reset.
  void switch_on() {
    set("IngressoMacchinaAccesa", 1);
    h.run_for(2.05);
    ASSERT_EQ(field("MacchinaAccesa"), 1);
    cnc_reset();
    ASSERT_EQ(h.get(plc::AllarmePlc), 0);
  }
};

TEST_F(Machine, IsOnOnceItsInputHasLastedTwoSeconds) {
  set("IngressoMacchinaAccesa", 1);
  h.scans(190);  // 1.9 s
  set("IngressoMacchinaAccesa", 0);
  h.scans(50);
  EXPECT_EQ(field("MacchinaAccesa"), 0) << "1.9 s is not enough";

  set("IngressoMacchinaAccesa", 1);
  set("Ingresso7", 0);
  h.scans(200);
  EXPECT_EQ(field("MacchinaAccesa"), 0);
  EXPECT_EQ(field("MancaIngresso7"), 0);
  h.scan();  // the scan 2.0 s after the one that saw the input
  EXPECT_EQ(field("MacchinaAccesa"), 1);
  EXPECT_EQ(field("MacchinaAccesaCnc"), 1);
  EXPECT_EQ(field("MancaIngresso7"), 1) << "the rungs after the switch-on see it in the same scan";
}

TEST_F(Machine, TheAlarmOfTheMachineOffWaitsForACncResetWithTheMachineOn) {
  h.scan();
  EXPECT_EQ(field("AllarmeMacchinaSpenta"), 1);
  EXPECT_EQ(h.get(plc::AllarmePlc), 1);
  cnc_reset();
  EXPECT_EQ(field("AllarmeMacchinaSpenta"), 1) << "a reset with the machine off";

  // A reset on the scan the machine comes on still finds it off: the alarm
  // sees the previous scan's state.
  set("IngressoMacchinaAccesa", 1);
  h.scans(200);
  h.set(plc::ResetCnc, int16_t{1});
  h.scan();
  EXPECT_EQ(field("MacchinaAccesa"), 1);
  EXPECT_EQ(field("AllarmeMacchinaSpenta"), 1);
  h.set(plc::ResetCnc, int16_t{0});
  h.scan();

  reset_key();
  EXPECT_EQ(field("AllarmeMacchinaSpenta"), 1) << "the reset key does not clear it";
  EXPECT_EQ(h.get(plc::AllarmePlc), 1);
  cnc_reset();
  EXPECT_EQ(field("AllarmeMacchinaSpenta"), 0);
  EXPECT_EQ(h.get(plc::AllarmePlc), 0);

  // Switched off: off as soon as the done bit drops, the messages with it,
  // and the alarm one scan later.
  set("Ingresso7", 0);
  h.scan();
  ASSERT_EQ(field("MancaIngresso7"), 1);
  set("IngressoMacchinaAccesa", 0);
  h.scan();
  EXPECT_EQ(field("MacchinaAccesa"), 1) << "the done bit drops after this scan";
  h.scan();
  EXPECT_EQ(field("MacchinaAccesa"), 0);
  EXPECT_EQ(field("MancaIngresso7"), 0);
  EXPECT_EQ(field("AllarmeMacchinaSpenta"), 0);
  h.scan();
  EXPECT_EQ(field("AllarmeMacchinaSpenta"), 1);
}

// Each term of the readiness alone takes it away; a word counts when any of
// its bits is set.
TEST_F(Machine, IsReadyOnlyWithEveryTermOfItsRung) {
  switch_on();
  h.scan();
  ASSERT_EQ(field("MacchinaPronta"), 1);
  const struct {
    const char* term;
    double value;
  } terms[] = {
      {"ResetCnc", 0x100},     {"CncInHold", 1},    {"SegnaleRichiestaCnc", 1}, {"SegnaleCnc5A", 0x100},
      {"Word1c74Bit3", 1},     {"SegnaleCnc5C", -1}, {"Word1c74Bit1", 1},        {"SegnaleCnc58", 0x100},
  };
  for (const auto& t : terms) {
    set(t.term, t.value);
    h.scan();
    EXPECT_EQ(field("MacchinaPronta"), 0) << t.term;
    set(t.term, 0);
    h.scan();
    EXPECT_EQ(field("MacchinaPronta"), 1) << t.term;
  }
  set("IngressoMacchinaAccesa", 0);
  h.scans(2);
  EXPECT_EQ(field("MacchinaPronta"), 0) << "the machine off";
}

TEST_F(Machine, TheBlinkBitChangesOnEachSecondPulseAndThe100msPulseLastsOneScan) {
  int changes = 0, pulses_of_a_second = 0, pulses = 0;
  int64_t last_pulse = -1;
  double blink = field("Lampeggio");
  for (int s = 0; s < 300; ++s) {
    h.scan();
    const bool second = h.get(plc::SecondPulse);
    if (field("Lampeggio") != blink) {
      ++changes;
      EXPECT_TRUE(second) << "scan " << s;
      blink = field("Lampeggio");
    }
    pulses_of_a_second += second;
    if (field("Impulso100ms") == 1) {
      ++pulses;
      // 100 ms, and the scan on which the timer starts again.
      if (last_pulse >= 0) {
        EXPECT_EQ(s - last_pulse, 11) << "scan " << s;
      }
      last_pulse = s;
    }
  }
  EXPECT_EQ(changes, pulses_of_a_second);
  EXPECT_GE(changes, 2);
  EXPECT_GE(pulses, 26);
}

TEST_F(Machine, StatusOutputsFollowTheCnc) {
  for (bool lavoro : {false, true})
    for (bool hold : {false, true}) {
      h.answer("is_cnc_work", lavoro);
      set("CncInHold", hold);
      h.scans(2);  // CncInLavoro comes from the axes task, later in the scan
      EXPECT_EQ(field("UscitaPlcAttivo"), 1);
      EXPECT_EQ(field("UscitaCncInLavoro"), lavoro);
      EXPECT_EQ(field("UscitaCncInHold"), hold);
    }
}

// The alarm output is silenced by each acknowledge and comes back only with
// a new alarm once every alarm has gone.
TEST_F(Machine, TheAlarmOutputAndItsAcknowledge) {
  switch_on();
  set("PulsanteTacitaAllarme", 1);
  h.scan();
  EXPECT_EQ(field("AllarmeTacitato"), 0) << "nothing to acknowledge";
  set("PulsanteTacitaAllarme", 0);

  const char* const acknowledges[] = {"PulsanteTacitaAllarme", "TastoStart", "TastoReset", "ResetCnc"};
  for (const char* ack : acknowledges) {
    SCOPED_TRACE(ack);
    h.set(plc::AllarmeCnc, int16_t{0x100});
    h.scan();
    EXPECT_EQ(field("UscitaAllarme"), 1);
    const std::string a = ack;
    if (a == "TastoStart" || a == "TastoReset") {
      h.cnc_key(a == "TastoStart" ? 0xb2 : 0x9d);
      h.scan();  // the key flag
    } else {
      set(ack, 1);
    }
    h.scan();
    set(ack, 0);
    EXPECT_EQ(field("AllarmeTacitato"), 1);
    h.scan();
    EXPECT_EQ(field("UscitaAllarme"), 0) << "silenced from the scan after the acknowledge";
    // An alarm of the PLC besides the CNC's is no new alarm while the first
    // lasts.
    set("Allarmi[7]", 0x8000);
    h.scans(20);
    EXPECT_EQ(field("UscitaAllarme"), 0);
    h.set(plc::AllarmeCnc, int16_t{0});
    h.scans(20);
    EXPECT_EQ(field("UscitaAllarme"), 0) << "the PLC alarm still lasts";
    set("Allarmi[7]", 0);
    h.scans(2);
    EXPECT_EQ(field("AllarmeTacitato"), 0);
    EXPECT_EQ(field("UscitaAllarme"), 0);
    set("Allarmi[7]", 0x8000);  // a new alarm
    h.scans(2);
    EXPECT_EQ(field("UscitaAllarme"), 1);
    set("Allarmi[7]", 0);
    h.scans(2);
    EXPECT_EQ(field("UscitaAllarme"), 0);
  }
}

// The process permission lost in a cut raises an alarm, outside a cut a
// message that holds the CNC; each is held after the input returns until a
// reset, by the key or the CNC.
TEST_F(Machine, TheProcessPermissionLostInAndOutOfACut) {
  switch_on();
  for (bool key : {false, true}) {
    SCOPED_TRACE(key ? "reset key" : "CNC reset");
    set("TaglioOn", 1);
    set("ConsensoProcesso", 0);
    h.scan();
    EXPECT_EQ(field("AllarmeConsensoProcesso"), 1);
    EXPECT_EQ(field("MessaggioConsensoProcesso"), 0);
    h.scan();
    EXPECT_EQ(h.get(plc::AllarmePlc), 1);
    // Out of the cut with the input still missing: the alarm stands and
    // keeps the message away.
    set("TaglioOn", 0);
    h.scans(5);
    EXPECT_EQ(field("MessaggioConsensoProcesso"), 0);
    set("ConsensoProcesso", 1);
    h.scans(5);
    EXPECT_EQ(field("AllarmeConsensoProcesso"), 1) << "held after the input returns";
    key ? reset_key() : cnc_reset();
    EXPECT_EQ(field("AllarmeConsensoProcesso"), 0);
    h.scan();
    EXPECT_EQ(h.get(plc::AllarmePlc), 0);

    set("ConsensoProcesso", 0);
    h.scan();
    EXPECT_EQ(field("MessaggioConsensoProcesso"), 1);
    EXPECT_EQ(h.get(plc::HoldPlc), 1);
    set("ConsensoProcesso", 1);
    h.scans(5);
    EXPECT_EQ(field("MessaggioConsensoProcesso"), 1) << "held after the input returns";
    EXPECT_EQ(h.get(plc::HoldPlc), 1);
    key ? reset_key() : cnc_reset();
    EXPECT_EQ(field("MessaggioConsensoProcesso"), 0);
    EXPECT_EQ(h.get(plc::HoldPlc), 0);
  }
}

// The alarm of input 7 needs its delay to be at least 0: a negative delay and
// a NaN both disable it, and the message comes anyway.
TEST(MachineInput7, TheAlarmNeedsADelayOfAtLeastZero) {
  const struct {
    double delay;
    bool alarm;
  } cases[] = {{0.5, true}, {0.0, true}, {-0.0, true}, {-1.0, false}, {std::nan(""), false},
               {-std::numeric_limits<double>::infinity(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    host::Host h;
    h.set_var(1161, c.delay);  // loaded as the preset of timer 49 on the init scans
    ASSERT_EQ(h.bind(), 1);
    h.scans(2);
    auto named = [](const char* n) { return *host::find_field(n); };
    named("IngressoMacchinaAccesa").write(h.shm(), 1);
    named("ConsensoProcesso").write(h.shm(), 1);
    h.run_for(2.05);
    EXPECT_EQ(named("MancaIngresso7").read(h.shm()), 1);
    EXPECT_EQ(named("TimerRun[49]").read(h.shm()), 1);
    h.run_for(0.6);
    EXPECT_EQ(named("AllarmeIngresso7").read(h.shm()), c.alarm);
    if (!c.alarm) continue;
    named("Ingresso7").write(h.shm(), 1);
    h.scans(5);
    EXPECT_EQ(named("MancaIngresso7").read(h.shm()), 0);
    EXPECT_EQ(named("AllarmeIngresso7").read(h.shm()), 1) << "latched";
    named("IngressoMacchinaAccesa").write(h.shm(), 0);
    h.scans(2);
    EXPECT_EQ(named("AllarmeIngresso7").read(h.shm()), 0) << "the machine off clears it";
  }
}

TEST_F(Machine, TheMessageOfTheExternalInputFollowsIt) {
  switch_on();
  set("IngressoEsterno1", 0);
  h.scan();
  EXPECT_EQ(field("MancaIngressoEsterno1"), 1);
  EXPECT_EQ(h.get(plc::HoldPlc), 0) << "it does not hold the CNC";
  set("IngressoEsterno1", 1);
  h.scan();
  EXPECT_EQ(field("MancaIngressoEsterno1"), 0);
}

TEST_F(Machine, ReadsTheTwoCncVariablesIntoTheirWordsEveryScan) {
  h.vars.set_cnc(1, 1912, -123);
  h.vars.set_cnc(1, 1057, 0x1234);
  h.clear_calls();
  h.scan();
  const auto reads = h.calls_named("read_var");
  ASSERT_GE(reads.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(reads[k].i(0), 1) << "class 1";
    EXPECT_EQ(reads[k].i(1), k == 0 ? 1912 : 1057);
    EXPECT_EQ(reads[k].i(2), -1);
    EXPECT_EQ(reads[k].i(3), -1);
  }
  EXPECT_EQ(reads[0].p(4), h.shm().area(plc::Area::DATI_PLC) + 0x167f8);
  EXPECT_EQ(reads[1].p(4), h.shm().area(plc::Area::DATI_PLC) + 0x16864);
  EXPECT_EQ(field("VariabileCnc1912"), -123);
  EXPECT_EQ(field("VariabileCnc1057"), 0x1234);

  // A read that fails leaves the last value.
  h.vars.fail_cnc(1, 1912);
  h.vars.set_cnc(1, 1057, 7);
  h.scan();
  EXPECT_EQ(field("VariabileCnc1912"), -123);
  EXPECT_EQ(field("VariabileCnc1057"), 7);
}

// The alarm of the CNC's state: bit 10 of variable 1057 with the machine on
// and the alarm enabled; latched, also with the machine off, until a reset.
TEST_F(Machine, TheCncStateAlarm) {
  h.vars.set_cnc(1, 1057, 0x400);
  h.scans(3);
  EXPECT_EQ(field("AllarmeStatoCnc"), 0) << "the machine off";
  h.vars.set_cnc(1, 1057, 0);
  switch_on();

  const struct {
    double disable;
    int16_t variable;
    bool alarm;
  } cases[] = {
      {0.0, 0x400, true},   {-0.0, 0x7fff, true},       {0.0, static_cast<int16_t>(0xfbff), false},
      {1.0, 0x400, false},  {std::nan(""), 0x400, false}, {-1e-300, 0x400, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.disable) + " " + std::to_string(c.variable));
    h.set_var(5086, c.disable);
    h.vars.set_cnc(1, 1057, c.variable);
    h.scan();
    EXPECT_EQ(field("AllarmeStatoCnc"), c.alarm);
    h.vars.set_cnc(1, 1057, 0);
    h.scan();
    EXPECT_EQ(field("AllarmeStatoCnc"), c.alarm) << "latched";
    cnc_reset();
    EXPECT_EQ(field("AllarmeStatoCnc"), 0);
  }

  h.set_var(5086, 0.0);
  h.vars.set_cnc(1, 1057, 0x400);
  h.scan();
  h.vars.set_cnc(1, 1057, 0);
  set("IngressoMacchinaAccesa", 0);
  h.scans(5);
  ASSERT_EQ(field("MacchinaAccesa"), 0);
  EXPECT_EQ(field("AllarmeStatoCnc"), 1) << "held with the machine off";
  reset_key();
  EXPECT_EQ(field("AllarmeStatoCnc"), 0) << "the reset key clears it";
}

}  // namespace
