// Height sensing and correction of the waterjet heads, for both head
// processes, driven as the CNC drives it: a head cutting with its water on,
// the part program's functions, the host's height sensors and its event
// channels (0, 0) and (0, 1).
#include <cmath>
#include <limits>

#include "cutting/pumps.h"

using namespace plc;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Head 1 (and 2) active and cutting with the water on (the pumps confirmed
// running), in cycle, the CNC
// permitting the sensing of both heads, both sensors present. The sensor
// counts 10 a length unit, its reference is 1000, its gain positive; the
// correction waits 0.2 s, a head must stay 0.3 s within 0.5 units.
struct Sensing : Pumps {
  void begin(double tipo) {
    Fitting f;
    f.waterjet = tipo;
    start(f);
    h.function_a(70);  // the pump on
    h.scan();
    put(TestaWj1Attiva, true);
    put(TestaWj2Attiva, true);
    h.force(named("SensoreTesta1"), 1);
    h.force(named("SensoreTesta2"), 1);
    h.force(named("StatoPompa1"), 1);  // both pumps confirmed running
    h.force(named("StatoPompa2"), 1);
    h.set(AbilitaAltezzaCnc1, int16_t{1});
    h.set(AbilitaAltezzaCnc2, int16_t{1});
    h.set(CicloAttivo, int16_t{1});
    for (int n : {1, 2}) {
      const std::string k = std::to_string(n);
      set("RiferimentoSensoreAltezza" + k, 1000.0);
      set("GuadagnoSensoreAltezza" + k, 1.0);
      set("ScalaAltezza" + k, 10.0);
      set("AbilitaCorrezioneAltezzaWj" + k, 1.0);
    }
    set("TolleranzaAltezzaWj", 0.5);
    set("PassoMaxCorrezioneWj", 20.0);
    set("PassoMaxFineWj", 5.0);
    set("BandaFineWj", 2.0);
    h.timers.set_preset(TimerRitardoCorrezione.number, 0.2);
    h.timers.set_preset(TimerAvvioCorrezione.number, 0.5);
    h.timers.set_preset(TimerInQuota1.number, 0.3);
    h.timers.set_preset(TimerInQuota2.number, 0.3);
    h.set(AcquaTaglio, true);
    h.run_for(0.5);
    h.cnc_key(0x9d);  // the reset key: the alarms of the start go
    h.scan();
    h.scan();
    release();  // the reset blocked the sensing
  }
  void release() {
    h.events.raise(0, 1);
    h.scan();
  }
  // One sensing from a re-sensing request (extended code 1104 in cycle).
  void request() {
    h.function_b(1104);
    h.scan();
  }
  int16_t correzione() { return h.get(CorrezioneZ1); }
};

struct BothTypes : Sensing, ::testing::WithParamInterface<double> {
  void SetUp() override {
    Sensing::SetUp();
    begin(GetParam());
  }
};

struct HeadType1 : Sensing {
  void SetUp() override {
    Sensing::SetUp();
    begin(1.0);
  }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Types, BothTypes, ::testing::Values(1.0, 2.0),
                         [](const auto& info) { return info.param == 1.0 ? "type1" : "type2"; });

// A sensing from start to end: nothing is corrected before T34, then the
// correction steps toward the sheet by at most the coarse limit, by the fine
// limit once in the fine band, and the sensing ends once the head has stayed
// in tolerance for TempoInQuotaWj.
TEST_P(BothTypes, ASensingStepsTheHeadToItsReferenceAndEnds) {
  put(TestaWj2Attiva, false);  // head 1 alone
  h.heights.fit(1, 1100.0, 1.0);  // 100 counts above the reference
  set("BandaFineWj", 3.0);
  h.scan();
  request();
  EXPECT_TRUE(on(TastaturaTesta1));
  EXPECT_TRUE(on(ControlloAltezzaTesta1));
  EXPECT_EQ(h.get(ErroreAltezza1), -100);
  h.run_for(0.45);
  EXPECT_EQ(correzione(), 0) << "nothing before T34";
  std::vector<int16_t> steps;
  int16_t last = correzione();
  for (int n = 0; n < 30 && on(TastaturaTesta1); ++n) {
    h.scan();
    if (correzione() != last) steps.push_back(static_cast<int16_t>(correzione() - last));
    last = correzione();
  }
  EXPECT_EQ(steps, (std::vector<int16_t>{-20, -20, -20, -20, -5, -5, -5, -5}))
      << "coarse to the fine band (30 counts), then fine; an error equal to the limit passes";
  EXPECT_EQ(correzione(), -100);
  EXPECT_EQ(h.get(SensoreAltezza1), 1000);
  EXPECT_TRUE(on(BandaFineAltezza1));
  EXPECT_TRUE(on(TastaturaTesta1)) << "it waits in tolerance";
  h.run_for(0.35);
  EXPECT_FALSE(on(TastaturaTesta1)) << "in tolerance for TempoInQuotaWj";
  h.scans(2);
  EXPECT_FALSE(on(BandaFineAltezza1)) << "no head senses " << on(TastaturaTesta1) << on(TastaturaTesta2) << h.get(TimerDone(TimerRitardoCorrezione.number)) << h.get(TimerDone(TimerAvvioCorrezione.number));
  EXPECT_EQ(correzione(), -100) << "the correction stays";
}

// The error by the sign of the gain, the offset and a disabled correction;
// the step limited either way, by its size; the value of one step of a
// sensing with the sensor held.
TEST_P(BothTypes, ErrorAndStep) {
  struct Case {
    const char* what;
    int16_t sensore;
    double riferimento, guadagno, abilita, offset, limite, banda;
    int16_t errore, passo;
  } cases[] = {
      {"gain positive: above is negative", 1100, 1000, 1.0, 1, 0, 20, 0, -100, -20},
      {"gain negative: above is positive", 1100, 1000, -1.0, 1, 0, 20, 0, 100, 20},
      {"below the reference", 990, 1000, 1.0, 1, 0, 20, 0, 10, 10},
      {"an error equal to L passes", 1010, 1000, 1.0, 1, 0, 10, 0, -10, -10},
      {"L truncated", 1100, 1000, 1.0, 1, 0, 10.7, 0, -100, -10},
      {"a negative L limits the same way", 1100, 1000, 1.0, 1, 0, -20, 0, -100, -20},
      {"an infinite L passes all", 1100, 1000, 1.0, 1, 0, kInf, 0, -100, -100},
      {"L not a number: no step", 1100, 1000, 1.0, 1, 0, kNaN, 0, -100, 0},
      {"the offset, in length units", 1100, 1000, 1.0, 1, 2.0, 100, 0, -80, -80},
      {"correction disabled", 1100, 1000, 1.0, 0, 0, 20, 0, 0, 0},
      {"the fine band: the fine limit", 1008, 1000, 1.0, 1, 0, 20, 1.0, -8, -5},
      {"reference not a number", 1100, kNaN, 1.0, 1, 0, 20, 0, 0, 0},
      {"a huge reference: the lowest error", 1100, 1e12, -1.0, 1, 0, 20, 0, -32768, -20},
      {"a huge negative reference", 1100, -1e12, -1.0, 1, 0, 20, 0, 32767, 20},
      {"offset infinite", 1100, 1000, 1.0, 1, kInf, 20, 0, 32767, 20},
      {"gain not a number: the error kept", 1100, 1000, kNaN, 1, 0, 20, 0, 0, 0},
  };
  set("TolleranzaAltezzaWj", 0.0);  // never in tolerance: it senses on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(SensoreAltezza1, c.sensore);
    set("RiferimentoSensoreAltezza1", c.riferimento);
    set("GuadagnoSensoreAltezza1", c.guadagno);
    set("AbilitaCorrezioneAltezzaWj1", c.abilita);
    set("OffsetAltezzaWj", c.offset);
    set("PassoMaxCorrezioneWj", c.limite);
    set("BandaFineWj", c.banda);
    h.set(ErroreAltezza1, int16_t{0});
    h.set(PassoCorrezione1, int16_t{0});
    h.set(CorrezioneZ1, int16_t{0});
    request();
    h.run_for(0.6);
    EXPECT_EQ(h.get(ErroreAltezza1), c.errore);
    EXPECT_EQ(h.get(PassoCorrezione1), c.passo);
    const int16_t before = correzione();
    h.scan();
    EXPECT_EQ(correzione() - before, c.passo) << "one step a scan";
    h.set(CicloAttivo, int16_t{0});  // out of cycle the sensing ends
    h.scans(2);
    h.set(CicloAttivo, int16_t{1});
  }
}

// The correction word adds in 16 bits: past 32767 it wraps.
TEST_P(BothTypes, TheCorrectionWraps) {
  set("TolleranzaAltezzaWj", 0.0);
  set("GuadagnoSensoreAltezza1", -1.0);
  h.set(SensoreAltezza1, int16_t{1005});
  h.set(CorrezioneZ1, int16_t{32767});
  request();
  h.run_for(0.5);
  h.set(CorrezioneZ1, int16_t{32767});
  h.scan();
  EXPECT_EQ(correzione(), -32764);
}

// What starts a sensing of head 1 and what keeps it from starting.
TEST_P(BothTypes, WhatStartsASensing) {
  struct Case {
    const char* what;
    bool m62;
    double distanza, asse0, asse1, asse10;
    bool e1104, in_ciclo, acqua, riposizionamento, bloccata, abilita, richiesta;
    bool ritastatura, tastatura;
  } cases[] = {
      {"travel of axis 0 in re-sensing mode", true, 100, 100, 0, 0, false, true, true, false, false, true, false, true, true},
      {"travel of axis 1", true, 100, 0, 150, 0, false, true, true, false, false, true, false, true, true},
      {"travel of axis 10", true, 100, 0, 0, 101, false, true, true, false, false, true, false, true, true},
      {"short of the distance", true, 100, 99, 99, 99, false, true, true, false, false, true, false, false, false},
      {"distance 0: every scan", true, 0, 0, 0, 0, false, true, true, false, false, true, false, true, true},
      {"distance not a number", true, kNaN, 500, 500, 500, false, true, true, false, false, true, false, false, false},
      {"travel without re-sensing mode", false, 100, 500, 0, 0, false, true, true, false, false, true, false, false, false},
      {"1104 in cycle", false, 100, 0, 0, 0, true, true, true, false, false, true, false, true, true},
      {"1104 out of cycle", false, 100, 0, 0, 0, true, false, true, false, false, true, false, false, false},
      {"no head water", true, 100, 100, 0, 0, false, true, false, false, false, true, false, false, false},
      {"repositioning", true, 100, 100, 0, 0, false, true, true, true, false, true, false, false, false},
      {"blocked", true, 100, 100, 0, 0, false, true, true, false, true, true, false, true, false},
      {"the CNC does not permit", true, 100, 100, 0, 0, false, true, true, false, false, false, false, true, false},
      {"the screens request a sensing", true, 100, 100, 0, 0, false, true, true, false, false, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("DistanzaRitastaturaWj", c.distanza);
    h.set(AcquaTaglio, c.acqua);
    h.set(ModoRiposizionamento, int16_t{c.riposizionamento});
    h.set(AbilitaAltezzaCnc1, int16_t{c.abilita});
    if (c.m62) {
      h.function_a(62);
      h.scan();
    }
    h.set(TastaturaBloccata1, c.bloccata);
    put(RichiestaTastatura1, c.richiesta);
    h.force(named("ModoCalibrazioneSensore"), c.richiesta);
    h.set(ModoManuale, int16_t{c.richiesta});  // the screens' request lasts in manual
    set("PercorsoAsse0", c.asse0);
    set("PercorsoAsse1", c.asse1);
    set("PercorsoAsse10", c.asse10);
    h.set(CicloAttivo, int16_t{c.in_ciclo});
    if (c.e1104) h.function_b(1104);
    h.scan();
    EXPECT_EQ(on(RitastaturaWj), c.ritastatura);
    EXPECT_EQ(on(TastaturaTesta1), c.tastatura);
    if (c.ritastatura) {
      EXPECT_EQ(field("PercorsoAsse0"), 0.0);
      EXPECT_EQ(field("PercorsoAsse1"), 0.0);
      EXPECT_EQ(field("PercorsoAsse10"), 0.0);
    }
    h.scan();
    EXPECT_FALSE(on(RitastaturaWj) && c.distanza != 0.0) << "one scan";
    // Back to rest: out of cycle, re-sensing mode off.
    h.function_a(60);
    h.set(CicloAttivo, int16_t{0});
    h.set(ModoManuale, int16_t{0});
    h.release(named("ModoCalibrazioneSensore"));
    h.scans(2);
    h.set(CicloAttivo, int16_t{1});
    h.set(AcquaTaglio, true);
    h.set(ModoRiposizionamento, int16_t{0});
    h.set(AbilitaAltezzaCnc1, int16_t{1});
    h.set(TastaturaBloccata1, false);
    h.set(TastaturaBloccata2, false);
  }
}

// Blocking: event channel (0, 0) blocks, (0, 1) releases, each cleared once
// taken; extended code 1101 blocks and 1100 releases in cycle; a CNC reset
// blocks, and wins over a release on the same scan; a reset during a
// retrace does not block.
TEST_P(BothTypes, BlockingAndRelease) {
  struct Case {
    const char* what;
    bool bloccata_prima;
    int evento;  // -1 none
    uint16_t estesa;
    bool in_ciclo, reset, in_retrace, bloccata;
  } cases[] = {
      {"channel 0 blocks", false, 0, 0, true, false, false, true},
      {"channel 1 releases", true, 1, 0, true, false, false, false},
      {"1101 in cycle blocks", false, -1, 1101, true, false, false, true},
      {"1101 out of cycle does not", false, -1, 1101, false, false, false, false},
      {"1100 in cycle releases", true, -1, 1100, true, false, false, false},
      {"1100 out of cycle does not", true, -1, 1100, false, false, false, true},
      {"a reset blocks", false, -1, 0, true, true, false, true},
      {"a reset wins over channel 1", true, 1, 0, true, true, false, true},
      {"a reset in a retrace does not block", false, -1, 0, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(TastaturaBloccata1, c.bloccata_prima);
    h.set(TastaturaBloccata2, c.bloccata_prima);
    h.set(CicloAttivo, int16_t{c.in_ciclo});
    h.retrace.phase = c.in_retrace ? 0x10 : 0;
    if (c.evento >= 0) h.events.raise(0, static_cast<uint16_t>(c.evento));
    if (c.estesa != 0) h.function_b(c.estesa);
    if (c.reset) h.force(named("ResetCnc"), 1, 1);
    h.scan();
    EXPECT_EQ(on(TastaturaBloccata1), c.bloccata);
    EXPECT_EQ(on(TastaturaBloccata2), c.bloccata);
    if (c.evento >= 0) {
      EXPECT_FALSE(h.events.raised(0, static_cast<uint16_t>(c.evento))) << "cleared";
    }
    h.retrace.phase = 0;
    h.scans(2);
  }
  EXPECT_GE(h.count("zero_out"), 3u);
}

// Continuous sensing: 1102 in or out of cycle to 1103; it senses both heads
// until it ends; M61 holds the CNC while a head senses.
TEST_P(BothTypes, ContinuousSensingAndM61) {
  h.set(CicloAttivo, int16_t{0});
  h.function_b(1102);
  h.scan();
  EXPECT_TRUE(on(TastaturaContinuaWj)) << "out of cycle";
  EXPECT_FALSE(on(TastaturaTesta1)) << "a head senses only in cycle";
  h.set(CicloAttivo, int16_t{1});
  h.scan();
  EXPECT_TRUE(on(TastaturaTesta1));
  EXPECT_TRUE(on(TastaturaTesta2));
  h.function_a(61);
  h.scan();
  EXPECT_TRUE(on(AttesaM61));
  EXPECT_FALSE(on(ModoM197));
  h.function_b(1103);
  h.scan();
  EXPECT_FALSE(on(TastaturaContinuaWj));
  h.function_b(1102);
  h.scan();
  // A reset during a retrace leaves it; outside a retrace it ends it.
  h.retrace.phase = 0x10;  // a retrace under way
  h.force(named("ResetCnc"), 1, 1);
  h.scan();
  EXPECT_TRUE(on(TastaturaContinuaWj));
  h.retrace.phase = 0;
  h.force(named("ResetCnc"), 1, 1);
  h.scan();
  EXPECT_FALSE(on(TastaturaContinuaWj));
}

// The few terms in which type 2 differs: the exclusion of the sensor input,
// the self-holds in manual, the hold of continuous sensing, and the sensor
// check with no head active.
TEST_F(Sensing, TheTwoTypesDiffer) {
  for (double tipo : {1.0, 2.0}) {
    SCOPED_TRACE(tipo);
    h.bind();
    begin(tipo);
    const bool t2 = tipo == 2.0;
    // An excluded missing sensor in manual.
    h.set(ModoManuale, int16_t{1});
    h.force(named("EsclusioneSensoreTesta1"), 1);
    h.force(named("SensoreTesta1"), 0);
    h.scan();
    EXPECT_EQ(on(MancaSensoreTesta1), t2);
    EXPECT_EQ(on(AllarmeSensoreTesta1), t2);
    h.force(named("SensoreTesta1"), 1);
    h.set(ModoManuale, int16_t{0});
    h.cnc_key(0x9d);
    h.scans(2);
    release();
    // A started sensing, then manual mode.
    set("TolleranzaAltezzaWj", 0.0);
    request();
    h.set(ModoManuale, int16_t{1});
    h.scan();
    EXPECT_EQ(on(TastaturaTesta1), t2) << "the hold in manual";
    EXPECT_EQ(on(TastaturaTesta2), t2);
    h.set(ModoManuale, int16_t{0});
    h.set(CicloAttivo, int16_t{0});
    h.scans(2);
    h.set(CicloAttivo, int16_t{1});
    // Continuous sensing, then manual, then repositioning.
    h.function_b(1102);
    h.scan();
    h.set(ModoManuale, int16_t{1});
    h.scan();
    EXPECT_EQ(on(TastaturaContinuaWj), t2);
    h.set(ModoManuale, int16_t{0});
    h.function_b(1102);
    h.scan();
    h.set(ModoRiposizionamento, int16_t{1});
    h.scan();
    EXPECT_EQ(on(TastaturaContinuaWj), !t2);
    h.set(ModoRiposizionamento, int16_t{0});
    h.function_b(1103);
    h.scan();
    // 1200 with the sensor missing and head 1 not active.
    put(TestaWj1Attiva, false);
    h.force(named("SensoreTesta1"), 0);
    h.function_b(1200);
    h.scan();
    EXPECT_EQ(on(AllarmeSensoreMancante1), t2);
  }
}

// A missing sensor in manual: message and alarm; the reset key in manual
// acknowledges it, and it stays quiet while the sensor stays missing in
// manual; it comes back on leaving manual.
TEST_F(HeadType1, AMissingSensorIsAcknowledgedInManual) {
  h.set(ModoManuale, int16_t{1});
  h.force(named("SensoreTesta1"), 0);
  h.scan();
  EXPECT_TRUE(on(MancaSensoreTesta1));
  EXPECT_TRUE(on(AllarmeSensoreTesta1));
  EXPECT_FALSE(on(MancaSensoreTesta2));
  h.cnc_key(0x9d);
  h.scans(2);
  EXPECT_FALSE(on(AllarmeSensoreTesta1));
  EXPECT_TRUE(on(SensoreTesta1Tacitato));
  h.scans(5);
  EXPECT_FALSE(on(AllarmeSensoreTesta1)) << "quiet while missing in manual";
  EXPECT_TRUE(on(MancaSensoreTesta1));
  h.set(ModoManuale, int16_t{0});
  h.scans(2);
  EXPECT_FALSE(on(MancaSensoreTesta1));
  EXPECT_FALSE(on(SensoreTesta1Tacitato));
  EXPECT_TRUE(on(AllarmeSensoreTesta1)) << "back out of manual";
  // Out of manual the reset key only clears it while the sensor is back.
  h.force(named("SensoreTesta1"), 1);
  h.cnc_key(0x9d);
  h.scans(2);
  EXPECT_FALSE(on(AllarmeSensoreTesta1));
}

// The sensor checks of extended codes 1200 to 1202, in or out of cycle,
// latch until a CNC reset or the machine-on input drops; the reset key does
// not clear them. The screens write the message of a sensor not calibrated
// on every scan (window 12), from SensoreCalibrato1 with the head's
// correction on: the cases hold that bit.
TEST_F(HeadType1, SensorChecksLatchUntilACncReset) {
  auto non_calibrato = [&](bool v) { h.force(named("SensoreCalibrato1"), !v); };
  struct Case {
    const char* what;
    uint16_t codice;
    bool in_ciclo, non_calibrato, manca, attiva;
    bool allarme_non_calibrato, allarme_mancante;
  } cases[] = {
      {"1200 not calibrated", 1200, true, true, false, true, true, false},
      {"1201 out of cycle", 1201, false, true, false, true, true, false},
      {"1202 sensor missing", 1202, true, false, true, true, false, true},
      {"missing, head not active", 1202, true, false, true, false, false, false},
      {"1203 is no check", 1203, true, true, true, true, false, false},
      {"all well", 1200, true, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(CicloAttivo, int16_t{c.in_ciclo});
    non_calibrato(c.non_calibrato);
    h.force(named("SensoreTesta1"), !c.manca);
    put(TestaWj1Attiva, c.attiva);
    h.function_b(c.codice);
    h.scan();
    EXPECT_EQ(on(AllarmeSensoreNonCalibrato1), c.allarme_non_calibrato);
    EXPECT_EQ(on(AllarmeSensoreMancante1), c.allarme_mancante);
    non_calibrato(false);
    h.force(named("SensoreTesta1"), 1);
    h.cnc_key(0x9d);
    h.scans(2);
    EXPECT_EQ(on(AllarmeSensoreNonCalibrato1), c.allarme_non_calibrato) << "not by the reset key";
    EXPECT_EQ(on(AllarmeSensoreMancante1), c.allarme_mancante);
    h.force(named("ResetCnc"), 1, 1);
    h.scan();
    EXPECT_FALSE(on(AllarmeSensoreNonCalibrato1));
    EXPECT_FALSE(on(AllarmeSensoreMancante1));
    release();
  }
  // The machine-on input dropping clears them too.
  non_calibrato(true);
  h.function_b(1200);
  h.scan();
  ASSERT_TRUE(on(AllarmeSensoreNonCalibrato1));
  h.force(named("IngressoMacchinaAccesa"), 0);
  h.scan();
  EXPECT_FALSE(on(AllarmeSensoreNonCalibrato1));
}

// The tilt interlock during a sensing wait: axes 7 and 8 (calibration 1.0)
// or 7 alone (2.0) outside [-0.5, 0.5]; a position that is not a number is
// taken as tilted; a reset clears it; any other calibration leaves it.
TEST_F(HeadType1, TheTiltInterlock) {
  struct Case {
    const char* what;
    double tipo, asse7, asse8;
    bool allarme;
  } cases[] = {
      {"1.0, axis 8 tilted", 1.0, 0.0, 0.6, true},
      {"1.0, at the edge", 1.0, -0.5, 0.5, false},
      {"2.0, axis 8 not watched", 2.0, 0.0, 3.0, false},
      {"2.0, axis 7 tilted", 2.0, -0.51, 0.0, true},
      {"2.0, axis 7 not a number", 2.0, kNaN, 0.0, true},
      {"3.0: never", 3.0, 5.0, 5.0, false},
      {"NaN calibration: never", kNaN, 5.0, 5.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("TipoCalibrazioneBevel", c.tipo);
    h.axes.position(7, c.asse7);
    h.axes.position(8, c.asse8);
    h.function_a(62);  // re-sensing mode: a sensing wait
    h.scan();
    EXPECT_EQ(on(AllarmeInclinazioneWj), c.allarme);
    EXPECT_TRUE(on(ModoRitastatura));
    h.force(named("ResetCnc"), 1, 1);
    h.scan();
    EXPECT_FALSE(on(ModoRitastatura)) << "a reset ends re-sensing mode";
    EXPECT_FALSE(on(AllarmeInclinazioneWj));
    release();
  }
  // Calibration 3.0 neither sets nor clears it.
  h.set(AllarmeInclinazioneWj, true);
  set("TipoCalibrazioneBevel", 3.0);
  h.force(named("ResetCnc"), 1, 1);
  h.scan();
  EXPECT_TRUE(on(AllarmeInclinazioneWj));
}

// M63 waits in cycle until a sensing head has been in tolerance: head 1
// with head 2 sensing too but never in tolerance (its correction moves
// nothing), or head 2 sensing alone. The heads sense continuously (extended
// code 1102), so that a head in tolerance goes on sensing.
TEST_F(HeadType1, M63WaitsForTheHeightInTolerance) {
  struct Case {
    const char* what;
    int testa;
    bool altra_attiva;
  } cases[] = {{"head 1, head 2 sensing too", 1, true}, {"head 2 alone", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bit tastatura = c.testa == 1 ? TastaturaTesta1 : TastaturaTesta2;
    const int altra = 3 - c.testa;
    put(altra == 1 ? TestaWj1Attiva : TestaWj2Attiva, c.altra_attiva);
    h.set(CorrezioneZ1, int16_t{0});
    h.set(CorrezioneZ2, int16_t{0});
    h.heights.fit(c.testa, 1030.0, 1.0);
    h.heights.fit(altra, 1500.0, 0.0);
    h.function_b(1102);
    h.scan();
    h.function_a(63, 0, 300);  // held
    h.scan();
    EXPECT_TRUE(on(AttesaM63));
    EXPECT_TRUE(on(tastatura));
    int n = 0;
    while (on(AttesaM63) && n < 300) {
      h.scan();
      ++n;
    }
    EXPECT_FALSE(on(AttesaM63));
    EXPECT_LT(n, 250) << "ended by the height, with M63 still there";
    EXPECT_TRUE(on(tastatura));
    EXPECT_EQ(h.get(c.testa == 1 ? SensoreAltezza1 : SensoreAltezza2), 1000);
    h.scans(300 - n);  // until M63 goes
    h.function_b(1103);  // continuous sensing ends
    h.scans(50);
  }
}

// M197 keeps the height control of head 1 on until M198 (which lasts T71),
// a sensing wait or a reset; each holds the CNC meanwhile.
TEST_F(HeadType1, M197AndM198) {
  struct Case {
    const char* what;
    int fine;  // 0 M198, 1 M62, 2 reset, 3 head-1 request
  } cases[] = {{"M198", 0}, {"M62", 1}, {"a reset", 2}, {"a request of the screens", 3}};
  h.timers.set_preset(TimerModoM198.number, 0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.function_a(197);
    h.scan();
    EXPECT_TRUE(on(ModoM197));
    EXPECT_FALSE(on(ControlloAltezzaTesta1)) << "the output follows on the next scan";
    h.scan();
    EXPECT_TRUE(on(ControlloAltezzaTesta1));
    EXPECT_FALSE(on(ControlloAltezzaTesta2));
    h.scans(3);
    EXPECT_TRUE(on(ModoM197)) << "held";
    switch (c.fine) {
      case 0: h.function_a(198); break;
      case 1: h.function_a(62); break;
      case 2: h.force(named("ResetCnc"), 1, 1); break;
      default:
        h.set(ModoManuale, int16_t{1});
        h.force(named("ModoCalibrazioneSensore"), 1);
        put(RichiestaTastatura1, true);
        break;
    }
    h.scan();
    if (c.fine == 0) {
      EXPECT_TRUE(on(ModoM198));
      h.scan();
    }
    EXPECT_FALSE(on(ModoM197));
    if (c.fine == 0) {
      h.run_for(0.45);
      EXPECT_TRUE(on(ModoM198));
      h.run_for(0.1);
      EXPECT_FALSE(on(ModoM198)) << "T71: 0.5 s";
    }
    h.function_a(60);
    put(RichiestaTastatura1, false);
    h.set(ModoManuale, int16_t{0});
    h.release(named("ModoCalibrazioneSensore"));
    h.scans(2);
    release();
  }
}
