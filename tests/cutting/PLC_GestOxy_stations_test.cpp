// Oxy-fuel stations, through the exports as the CNC drives it: the places of
// the stations' inputs and outputs, the selection by functions 24 and 25,
// the active stations, the station outputs and the shared igniter pulse, the
// height control, the fault chains and the pressure outputs with the
// cutting-oxygen ramp.
//
// The CNC plays its working state (is_cnc_work), its retrace phase and its
// feeds through the host; the axes task turns them into CncInLavoro,
// FaseRetrace, CncFermo and VelocitaSottoSoglia.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cutting/oxy_stations.h"
#include "fixture.h"
#include "link/banks.h"
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"
#include "shared/timers.h"

// The task's own fields, by their constants.
namespace plc {
#include "cutting/PLC_GestOxy.fields"
}

namespace {

using namespace plc;
using namespace plc::stazioni_ossi;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Stations : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.set(TipoOssi, 2.0);
    h.scans(2);  // the init scans
    set("TecnologiaAttiva", 3);
    sound();
    h.force(named("IngressoMacchinaAccesa"), 1);
    h.run_for(2.1);
    set("MacchinaAccesa", 1);
    ASSERT_TRUE(on("MacchinaAccesa"));
  }
  bool on(const std::string& name) { return field(name) != 0; }
  // Every fault input of both chains present.
  void sound() {
    for (unsigned k = 1; k <= kStazioni; ++k) {
      h.set(guasto(k, CatenaA), true);
      h.set(guasto(k, CatenaB), true);
    }
  }
  void station(unsigned k, bool a, bool b = false, bool c = false) {
    h.set(ingresso(k, SelettoreA), a);
    h.set(ingresso(k, SelettoreB), b);
    h.set(ingresso(k, SelettoreC), c);
  }
  void no_stations() {
    for (unsigned w = 0; w < kParole; ++w) h.set(parola_ingressi(w), uint16_t{0});
  }
  bool out(unsigned k, Uscita u) { return h.get(uscita(k, u)); }
  uint16_t active() { return h.get(StazioniAttive); }
  uint16_t selected() { return h.get(StazioniSelezionate); }
  void automatic(bool on) { h.set(ModoAutomatico, int16_t{on}); }
};

// Each station's inputs and outputs at the places of the machine's wiring:
// input a alone makes the station work (in manual), and with the heating gas
// its gas output follows; its fault input of each chain raises its alarm
// with its number.
TEST_F(Stations, EachStationHasItsPlaces) {
  struct Row {
    unsigned k;
    uint32_t in_word;
    uint8_t a_bit;
    uint32_t out_word;
    uint8_t gas_bit;
    uint32_t fault_a_word;
    uint8_t fault_a_bit;
    uint32_t fault_b_word;
    uint8_t fault_b_bit;
  };
  const Row rows[] = {
      {1, 0x16794, 0, 0x167b8, 0, 0x1678e, 0, 0x16790, 8},
      {4, 0x16794, 9, 0x167b8, 12, 0x1678e, 6, 0x16790, 14},
      {5, 0x16794, 12, 0x167ba, 0, 0x1678e, 8, 0x16792, 0},
      {6, 0x16796, 0, 0x167ba, 4, 0x1678e, 10, 0x16792, 2},
      {8, 0x16796, 6, 0x167ba, 12, 0x1678e, 14, 0x16792, 6},
      {9, 0x16796, 9, 0x167bc, 0, 0x16790, 0, 0x16792, 8},
      {10, 0x16796, 12, 0x167bc, 4, 0x16790, 2, 0x16792, 10},
      {11, 0x16798, 0, 0x167bc, 8, 0x16790, 4, 0x16792, 12},
      {12, 0x16798, 3, 0x167bc, 12, 0x16790, 6, 0x16792, 14},
  };
  set("RichiestaGasPreriscaldo", 1);
  for (const Row& r : rows) {
    no_stations();
    h.set(Bit{Area::DATI_PLC, r.in_word, r.a_bit}, true);
    h.scan();
    EXPECT_EQ(active(), 1u << (r.k - 1)) << "station " << r.k;
    for (unsigned w = 0; w < kParole; ++w) {
      const uint16_t expected = kUscite + 2 * w == r.out_word ? uint16_t(1u << r.gas_bit) : 0;
      EXPECT_EQ(h.get(parola_uscite(w)), expected) << "station " << r.k << ", output word " << w;
    }
    // Input b alone: the station works, with height control and no igniter;
    // the cutting oxygen and the igniter (fired by a re-ignition request) on
    // the next bits of its gas output.
    no_stations();
    h.set(Bit{Area::DATI_PLC, r.in_word, static_cast<uint8_t>(r.a_bit + 1)}, true);
    set("RichiestaOssigenoTaglio", 1);
    set("RichiestaAccensioneOssi", 1);
    h.scan();
    EXPECT_EQ(active(), 1u << (r.k - 1)) << "station " << r.k << ", input b";
    EXPECT_TRUE(on("StazioniConControlloAltezza")) << "station " << r.k;
    EXPECT_FALSE(on("StazioniConAccensione")) << "station " << r.k;
    EXPECT_EQ(h.get(UWord{Area::DATI_PLC, r.out_word}), 0xb << r.gas_bit) << "station " << r.k;
    set("RichiestaOssigenoTaglio", 0);
    h.timers.set_preset(TimerAccensioneOssi.number, 0.0);
    h.scans(3);
    ASSERT_FALSE(on("UscitaAccensioneOssi"));
    struct Chain {
      uint32_t word;
      uint8_t bit;
      const char* alarm;
    };
    for (const Chain& c : {Chain{r.fault_a_word, r.fault_a_bit, "AllarmeStazioniOssiA"},
                           Chain{r.fault_b_word, r.fault_b_bit, "AllarmeStazioniOssiB"}}) {
      h.clear_calls();
      h.set(Bit{Area::DATI_PLC, c.word, c.bit}, false);
      h.scan();
      EXPECT_TRUE(on(c.alarm)) << "station " << r.k << " " << c.alarm;
      const auto calls = h.calls_named("as_addstr");
      ASSERT_EQ(calls.size(), 1u) << "station " << r.k;
      EXPECT_EQ(calls[0].i(0), 0);
      EXPECT_EQ(calls[0].text(1), std::to_string(r.k));
      sound();
      h.cnc_key(0x9d);
      h.scans(2);
      EXPECT_FALSE(on(c.alarm)) << "station " << r.k;
    }
  }
  no_stations();
  h.set(parola_ingressi(0), uint16_t{0x8000});
  h.set(parola_ingressi(1), uint16_t{0x8000});
  h.set(parola_ingressi(2), uint16_t{0x8000});
  h.scan();
  EXPECT_EQ(active(), 0) << "bit 15 belongs to no station";
}

// Functions 24 and 25, in or out of cycle; parameter 0 is all or none, 1 to
// 12 one station, anything else nothing.
TEST_F(Stations, FunctionsSelectStations) {
  struct Case {
    uint8_t function;
    int16_t parameter;
    uint16_t before, after;
  };
  const Case cases[] = {
      {24, 0, 0x0000, 0xffff}, {25, 0, 0xffff, 0x0000}, {24, 1, 0x0000, 0x0001}, {24, 12, 0x0001, 0x0801},
      {25, 12, 0x0801, 0x0001}, {24, 3, 0x0040, 0x0044}, {24, 13, 0x0044, 0x0044}, {25, 13, 0xffff, 0xffff},
      {24, -1, 0x0000, 0x0000}, {25, -32768, 0xffff, 0xffff}, {24, 16, 0x0000, 0x0000}, {25, 1, 0x0000, 0x0000},
  };
  automatic(true);
  for (const bool in_cycle : {true, false}) {
    h.set(CicloAttivo, int16_t{in_cycle});
    for (const Case& c : cases) {
      h.set(StazioniSelezionate, c.before);
      h.function_a(c.function, c.parameter);
      h.scan();
      EXPECT_EQ(selected(), c.after) << int(c.function) << " " << c.parameter << (in_cycle ? " in cycle" : "");
      h.scan();
      EXPECT_EQ(selected(), c.after) << "kept";
    }
  }
}

TEST_F(Stations, WhatClearsTheSelection) {
  struct Case {
    const char* what;
    bool automatic, at_work;
    uint8_t function;  // 0: none
    bool reset, in_retrace;
    bool cleared;
  };
  const Case cases[] = {
      {"nothing", true, false, 0, false, false, false},
      {"function 2", true, false, 2, false, false, true},
      {"function 30", true, false, 30, false, false, true},
      {"another function", true, false, 31, false, false, false},
      {"a reset", true, false, 0, true, false, true},
      {"a reset in retrace", true, false, 0, true, true, false},
      {"manual, the CNC idle", false, false, 0, false, false, true},
      {"manual, the CNC at work", false, true, 0, false, false, false},
  };
  for (const Case& c : cases) {
    automatic(c.automatic);
    h.set(StazioniSelezionate, uint16_t{0x0104});
    h.answer("is_cnc_work", c.at_work);
    h.retrace.phase = c.in_retrace ? 0x10 : 0;
    if (c.function) h.function_a(c.function);
    if (c.reset) h.force(named("ResetCnc"), 1, 1);
    h.scan();
    EXPECT_EQ(selected(), c.cleared ? 0 : 0x0104) << c.what;
    h.retrace.phase = 0;
    h.answer("is_cnc_work", 0);
    h.scan();
  }
}

TEST_F(Stations, WhichStationsWork) {
  struct Case {
    bool automatic;
    double option;  // AbilitaSelezioneStazioniOssi
    bool a, b, selected;
    bool works;
  };
  const Case cases[] = {
      {false, 1.0, true, false, false, true},  {false, 1.0, false, true, false, true},
      {false, 1.0, false, false, true, false}, {true, 1.0, true, false, false, false},
      {true, 1.0, true, false, true, true},    {true, 1.0, false, true, true, true},
      {true, 0.0, true, false, false, true},   {true, kNaN, true, false, false, false},
      {true, -1.0, false, true, false, false}, {true, 0.0, false, false, true, false},
  };
  for (const Case& c : cases) {
    automatic(c.automatic);
    h.set(AbilitaSelezioneStazioniOssi, c.option);
    station(5, c.a, c.b);
    h.set(StazioniSelezionate, static_cast<uint16_t>(c.selected ? 0x10 : 0xffef));
    h.scan();
    EXPECT_EQ(active(), c.works ? 0x10 : 0) << c.automatic << " " << c.option << c.a << c.b << c.selected;
  }
}

// Igniters: one fires as its station's gas opens in cycle, or on the
// re-ignition request, never with the flame alarm; all go out together when
// the shared timer 26 is done.
TEST_F(Stations, IgnitersFireAsTheGasOpensAndGoOutTogether) {
  h.timers.set_preset(TimerAccensioneOssi.number, 0.1);  // ten scans
  h.set(CicloAttivo, int16_t{1});
  station(3, true);
  set("RichiestaGasPreriscaldo", 1);
  h.scan();
  EXPECT_TRUE(out(3, UscitaAccensione));
  EXPECT_TRUE(out(3, UscitaGas));
  EXPECT_TRUE(on("UscitaAccensioneOssi"));
  h.scans(3);
  station(7, true);  // a station that comes to work later
  h.scan();
  EXPECT_TRUE(out(7, UscitaAccensione)) << "its gas opens now";
  int scans = 1;
  for (; scans < 30 && out(3, UscitaAccensione); ++scans) {
    EXPECT_TRUE(out(7, UscitaAccensione));
    h.scan();
  }
  EXPECT_FALSE(out(7, UscitaAccensione)) << "together";
  EXPECT_FALSE(on("UscitaAccensioneOssi"));
  EXPECT_LT(scans, 15);
  h.scans(20);
  EXPECT_FALSE(out(3, UscitaAccensione)) << "the gas stays open: no new pulse";
  EXPECT_TRUE(out(3, UscitaGas));

  struct Case {
    const char* what;
    bool in_cycle, request, flame_alarm, active;
    bool fires;
  };
  const Case cases[] = {
      {"the gas opens in cycle", true, false, false, true, true},
      {"the gas opens out of cycle", false, false, false, true, false},
      {"a re-ignition out of cycle", false, true, false, true, true},
      {"the flame alarm", true, true, true, true, false},
      {"a station not at work", true, true, false, false, false},
  };
  for (const Case& c : cases) {
    set("RichiestaGasPreriscaldo", 0);
    station(3, false);
    station(7, false);
    h.scans(25);
    ASSERT_FALSE(on("UscitaAccensioneOssi")) << c.what;
    h.set(CicloAttivo, int16_t{c.in_cycle});
    station(3, c.active);
    set("AllarmeFiammaFerma", c.flame_alarm);
    set("RichiestaGasPreriscaldo", 1);
    set("RichiestaAccensioneOssi", c.request);
    h.scan();
    EXPECT_EQ(out(3, UscitaAccensione), c.fires) << c.what;
    EXPECT_EQ(out(3, UscitaGas), c.active && !c.flame_alarm) << c.what;
    set("AllarmeFiammaFerma", 0);
  }
}

// The station outputs keep their values while the CNC's signal 0x0a is set
// outside a cycle.
TEST_F(Stations, StationOutputsFreezeOnTheSignalOutsideACycle) {
  struct Case {
    int16_t signal, in_cycle;
    bool follows;
  };
  const Case cases[] = {{0, 0, true}, {1, 0, false}, {-1, 0, false}, {1, 1, true}, {0, 1, true}};
  station(2, true);
  for (const Case& c : cases) {
    h.set(SegnaleCnc0A, int16_t{0});
    h.set(CicloAttivo, int16_t{0});
    set("RichiestaGasPreriscaldo", 0);
    set("RichiestaOssigenoTaglio", 0);
    h.scans(2);
    ASSERT_FALSE(out(2, UscitaGas));
    h.set(SegnaleCnc0A, c.signal);
    h.set(CicloAttivo, c.in_cycle);
    set("RichiestaGasPreriscaldo", 1);
    set("RichiestaOssigenoTaglio", 1);
    h.scan();
    EXPECT_EQ(out(2, UscitaGas), c.follows) << c.signal << " " << c.in_cycle;
    EXPECT_EQ(out(2, UscitaOssigeno), c.follows) << c.signal << " " << c.in_cycle;
  }
}

// Height control by TipoOssi, and each station's height-control output.
// The cut runs in automatic motion with the sequence skipped (the cutting
// oxygen requested before it starts); the step and timer 44 are then set for
// the scan. Slow is a programmed feed with the actual one at 0.
TEST_F(Stations, HeightControl) {
  struct Case {
    const char* what;
    double tipo;
    bool b, cut, t44, timed_oxygen, slow, inhibit, preheat;
    uint8_t step;
    bool control;
  };
  const Case cases[] = {
      {"type 2, timer 44", 2.0, true, true, true, false, false, false, false, 0, true},
      {"type 2, timed oxygen", 2.0, true, true, false, true, false, false, false, 0, true},
      {"type 2, neither", 2.0, true, true, false, false, false, false, false, 0, false},
      {"type 2, slow", 2.0, true, true, true, false, true, false, false, 0, false},
      {"type 2, inhibited", 2.0, true, true, true, false, false, true, false, 0, false},
      {"type 2, step 10 stands in", 2.0, true, true, false, false, true, true, false, 10, true},
      {"type 2, step 29", 2.0, true, true, false, false, false, false, false, 29, true},
      {"type 2, step 31", 2.0, true, true, false, false, false, false, false, 31, false},
      {"type 2, step 10 in the preheat", 2.0, true, true, true, false, false, false, true, 10, false},
      {"type 2, no cut", 2.0, true, false, true, false, false, false, false, 0, false},
      {"type 2, no station with b", 2.0, false, true, true, false, false, false, false, 0, false},
      {"type 3", 3.0, true, true, false, false, true, false, true, 10, true},
      {"type 3, inhibited", 3.0, true, true, true, false, false, true, false, 0, false},
      {"type 3, no cut", 3.0, true, false, true, false, false, false, false, 0, false},
  };
  h.set(SegnaleCnc02, int16_t{1});  // step 31 waits
  set("ValoreOverrideAvanzamento", 100.0);  // the feed override on the screen
  for (const Case& c : cases) {
    h.set(TipoOssi, c.tipo);
    h.retrace.feed = c.slow ? 1000.0 : 0.0;
    station(4, true, c.b);
    station(9, true, false);  // no height control
    set("TaglioOn", 0);
    h.scans(3);
    if (c.cut) {
      cnc_moving(true);
      set("RichiestaOssigenoTaglio", 1);
      set("TaglioOn", 1);
      h.scan();
      ASSERT_TRUE(on("TaglioOssiAttivo")) << c.what;
      ASSERT_EQ(field("PassoOxy"), 0) << c.what;
    }
    h.set(OssigenoTaglioTemporizzato, c.timed_oxygen);
    h.set(InibisciControlloAltezza, c.inhibit);
    h.set(PreriscaldoOssiInCorso, c.preheat);
    h.on_scan_start = [&] {
      h.set(PassoOxy, c.step);
      h.set(TimerDone(TimerControlloAltezzaOssi.number), c.t44);
    };
    h.scan();
    h.on_scan_start = nullptr;
    ASSERT_EQ(on("VelocitaSottoSoglia"), c.slow) << c.what;
    EXPECT_EQ(on("ControlloAltezzaOssi"), c.control) << c.what;
    EXPECT_EQ(on("StazioniConControlloAltezza"), c.b) << c.what;
    EXPECT_EQ(out(4, UscitaControlloAltezza), c.control && c.b) << c.what;
    EXPECT_FALSE(out(9, UscitaControlloAltezza)) << c.what;
    h.set(InibisciControlloAltezza, false);
    h.set(PassoOxy, uint8_t{0});
  }
  // Another type keeps the output as it is.
  for (const bool before : {true, false}) {
    h.set(TipoOssi, 1.0);
    h.set(ControlloAltezzaOssi, before);
    h.scan();
    EXPECT_EQ(on("ControlloAltezzaOssi"), before);
  }
}

// Input c of a station whose height-control output is on engages it: the
// height control is no longer free.
TEST_F(Stations, HeightControlFreeUnlessEngaged) {
  h.set(TipoOssi, 3.0);
  struct Case {
    bool b, c, control;
    bool free;
  };
  const Case cases[] = {{true, true, true, false}, {true, false, true, true}, {false, true, true, true},
                        {true, true, false, true}};
  cnc_moving(true);
  for (const Case& c : cases) {
    station(11, true, c.b, c.c);
    set("RichiestaOssigenoTaglio", 1);
    set("TaglioOn", c.control);
    h.scans(2);
    EXPECT_EQ(on("ControlloAltezzaStazioniLibero"), c.free) << c.b << c.c << c.control;
  }
}

TEST_F(Stations, IgnitingAndHeightControlStations) {
  struct Case {
    bool automatic, selected, a, b;
    bool igniting, height;
  };
  const Case cases[] = {
      {false, false, true, false, true, false}, {false, false, false, true, false, true},
      {true, false, true, true, false, true},   {true, true, true, true, true, true},
      {false, false, false, false, false, false},
  };
  h.set(AbilitaSelezioneStazioniOssi, 1.0);
  set("CncInLavoro", 1);
  for (const Case& c : cases) {
    automatic(c.automatic);
    h.set(StazioniSelezionate, static_cast<uint16_t>(c.selected ? 0x0800 : 0));
    station(12, c.a, c.b);
    h.scan();
    EXPECT_EQ(on("StazioniConAccensione"), c.igniting) << c.automatic << c.selected << c.a << c.b;
    EXPECT_EQ(on("StazioniConControlloAltezza"), c.height) << c.automatic << c.selected << c.a << c.b;
  }
  for (const bool request : {true, false}) {
    set("RichiestaOssigenoTaglio", request);
    h.scan();
    EXPECT_EQ(h.get(TimerRun(TimerControlloAltezzaOssi.number)), request);
  }
}

// The first missing fault input names the alarm, once, as it rises; the
// reset key clears the alarm only once the input is back.
TEST_F(Stations, FaultChains) {
  h.set(guasto(3, CatenaA), false);
  h.set(guasto(7, CatenaA), false);
  h.clear_calls();
  h.scans(5);
  EXPECT_TRUE(on("AllarmeStazioniOssiA"));
  EXPECT_FALSE(on("AllarmeStazioniOssiB"));
  EXPECT_NE(field("AllarmePlc"), 0);
  auto texts = [this] {
    std::vector<std::string> t;
    for (const auto& c : h.calls_named("as_addstr")) t.push_back(c.text(1));
    return t;
  };
  EXPECT_EQ(texts(), std::vector<std::string>{"3"});
  h.clear_calls();
  h.cnc_key(0x9d);
  h.scans(3);
  EXPECT_TRUE(on("AllarmeStazioniOssiA")) << "the inputs still miss";
  h.set(guasto(3, CatenaA), true);
  h.cnc_key(0x9d);
  h.scans(3);
  EXPECT_TRUE(on("AllarmeStazioniOssiA")) << "station 7 still misses";
  EXPECT_EQ(texts(), (std::vector<std::string>{"3", "7"})) << "once for each rise";
  h.set(guasto(7, CatenaA), true);
  h.scans(3);
  EXPECT_TRUE(on("AllarmeStazioniOssiA")) << "latched";
  h.force(named("ResetCnc"), 1, 1);
  h.scans(2);
  EXPECT_FALSE(on("AllarmeStazioniOssiA"));

  h.set(guasto(12, CatenaB), false);
  h.clear_calls();
  h.scan();
  EXPECT_TRUE(on("AllarmeStazioniOssiB"));
  EXPECT_FALSE(on("AllarmeStazioniOssiA"));
  EXPECT_EQ(texts(), std::vector<std::string>{"12"});
  set("IngressoMacchinaAccesa", 0);
  h.release(named("IngressoMacchinaAccesa"));
  set("MacchinaAccesa", 0);
  h.clear_calls();
  h.scans(3);
  EXPECT_FALSE(on("AllarmeStazioniOssiB")) << "not with the machine off";
  EXPECT_EQ(h.count("as_addstr"), 0u);
}

// Heating-gas outputs: the pressures held at their full scale, a full scale
// of 0.0 made 10.0 after that, the high preheat evaluated last; values that
// are no sound number give a defined output in the 16-bit word. The stored
// pressures are held on their way to the output only (these rows once
// expected them overwritten with the full scale: a full scale lowered by
// mistake, or 0.0 for a scan, lost them).
TEST_F(Stations, HeatingGasPressures) {
  struct Case {
    const char* what;
    double scale, max, pressure, high;
    bool gas, high_on;
    int16_t output;
    double pressure_after, high_after, scale_after;
  };
  const Case cases[] = {
      {"closed", 10.0, 1000.0, 4.0, 6.0, false, false, 0, 4.0, 6.0, 10.0},
      {"gas", 10.0, 1000.0, 4.0, 6.0, true, false, 400, 4.0, 6.0, 10.0},
      {"high preheat wins", 10.0, 1000.0, 4.0, 6.0, true, true, 600, 4.0, 6.0, 10.0},
      {"high preheat alone", 10.0, 1000.0, 4.0, 6.0, false, true, 600, 4.0, 6.0, 10.0},
      {"truncated", 10.0, 1000.0, 0.4567, 6.0, true, false, 45, 0.4567, 6.0, 10.0},
      {"negative truncated toward zero", 10.0, 1000.0, -0.4567, 6.0, true, false, -45, -0.4567, 6.0, 10.0},
      {"held at the full scale", 5.0, 1000.0, 7.0, 8.0, true, true, 1000, 7.0, 8.0, 5.0},
      {"a full scale of 0.0", 0.0, 1000.0, 4.0, 6.0, true, false, 0, 4.0, 6.0, 10.0},
      {"a NaN full scale", kNaN, 1000.0, 4.0, 6.0, true, false, 0, 4.0, 6.0, kNaN},
      {"an infinite full scale", kInf, 1000.0, 4.0, 6.0, true, false, 0, 4.0, 6.0, kInf},
      {"a NaN pressure", 10.0, 1000.0, kNaN, 6.0, true, false, 0, kNaN, 6.0, 10.0},
      {"an infinite pressure", 10.0, 1000.0, kInf, 6.0, true, false, 1000, kInf, 6.0, 10.0},
      {"a minus infinite pressure", 10.0, 1000.0, -kInf, 6.0, true, false, -32768, -kInf, 6.0, 10.0},
      {"a huge maximum", 10.0, 1e300, 4.0, 6.0, true, false, 32767, 4.0, 6.0, 10.0},
      {"a maximum past the word", 10.0, 100000.0, 4.0, 6.0, true, false, 32767, 4.0, 6.0, 10.0},
      {"a NaN maximum", 10.0, kNaN, 4.0, 6.0, true, false, 0, 4.0, 6.0, 10.0},
      {"a negative full scale", -2.0, 1000.0, 4.0, 6.0, true, false, 1000, 4.0, 6.0, -2.0},
  };
  struct Channel {
    Double scale, max, pressure, high;
    Word output;
  };
  const Channel channels[] = {
      {FondoScalaGas1Ossi, UscitaMaxGas1Ossi, PressioneGas1Ossi, PressioneGas1AltoOssi, UscitaPressioneGas1},
      {FondoScalaGas2Ossi, UscitaMaxGas2Ossi, PressioneGas2Ossi, PressioneGas2AltoOssi, UscitaPressioneGas2},
  };
  auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  for (const Channel& ch : channels)
    for (const Case& c : cases) {
      const Channel& other = &ch == &channels[0] ? channels[1] : channels[0];
      h.set(other.scale, 10.0);
      h.set(other.max, 1000.0);
      h.set(other.pressure, 1.0);
      h.set(other.high, 2.0);
      h.set(ch.scale, c.scale);
      h.set(ch.max, c.max);
      h.set(ch.pressure, c.pressure);
      h.set(ch.high, c.high);
      h.on_scan_start = [&] {
        set("RichiestaGasPreriscaldo", c.gas);
        set("RichiestaPreriscaldoAlto", c.high_on);
        h.set(TimerDone(TimerPreriscaldoAltoOssi.number), false);
      };
      h.scan();
      h.on_scan_start = nullptr;
      EXPECT_EQ(h.get(ch.output), c.output) << c.what;
      EXPECT_EQ(h.get(other.output), c.high_on ? 200 : c.gas ? 100 : 0) << c.what << ": the other gas";
      EXPECT_TRUE(same(h.get(ch.pressure), c.pressure_after)) << c.what << " " << h.get(ch.pressure);
      EXPECT_TRUE(same(h.get(ch.high), c.high_after)) << c.what << " " << h.get(ch.high);
      EXPECT_TRUE(same(h.get(ch.scale), c.scale_after)) << c.what << " " << h.get(ch.scale);
    }
}

// A full scale lowered by mistake, or 0.0 for one scan, holds the outputs
// back while it lasts; the stored pressures stay, and their outputs come
// back with the full scale (the 0.0 having become 10.0).
TEST_F(Stations, AFullScaleLoweredForAWhileKeepsTheStoredPressures) {
  h.set(UscitaMaxGas1Ossi, 1000.0);
  h.set(PressioneGas1Ossi, 4.0);
  h.set(PressioneGas1AltoOssi, 6.0);
  h.set(UscitaMaxOssigenoOssi, 10000.0);
  h.set(PressioneInizialeOssigenoOssi, 1.0);
  h.set(PressioneFinaleOssigenoOssi, 3.0);
  h.on_scan_start = [&] { set("RichiestaGasPreriscaldo", 1); };
  const struct {
    const char* what;
    double gas_scale, oxygen_scale;
    int16_t gas, oxygen;
  } steps[] = {
      {"sound", 10.0, 10.0, 400, 3000},
      {"lowered: held at the full scale", 2.0, 2.0, 1000, 10000},
      {"sound again", 10.0, 10.0, 400, 3000},
      {"0.0 for a scan", 0.0, 0.0, 0, 0},
      {"the full scale made 10.0", -1.0, 10.0, 400, 3000},
  };
  for (const auto& st : steps) {
    if (st.gas_scale >= 0.0) h.set(FondoScalaGas1Ossi, st.gas_scale);
    h.set(FondoScalaOssigenoOssi, st.oxygen_scale);
    h.scan();
    EXPECT_EQ(h.get(UscitaPressioneGas1), st.gas) << st.what;
    EXPECT_EQ(h.get(UscitaPressioneOssigeno), st.oxygen) << st.what;
    EXPECT_EQ(h.get(PressioneGas1Ossi), 4.0) << st.what;
    EXPECT_EQ(h.get(PressioneGas1AltoOssi), 6.0) << st.what;
    EXPECT_EQ(h.get(PressioneFinaleOssigenoOssi), 3.0) << st.what;
    EXPECT_EQ(h.get(PressioneInizialeOssigenoOssi), 1.0) << st.what;
  }
  h.on_scan_start = nullptr;
}

struct Oxygen : Stations {
  void SetUp() override {
    Stations::SetUp();
    h.set(FondoScalaOssigenoOssi, 10.0);
    h.set(UscitaMaxOssigenoOssi, 10000.0);
    h.set(PressioneInizialeOssigenoOssi, 1.0);  // 1000 counts
    h.set(PressioneFinaleOssigenoOssi, 3.0);    // 3000 counts
    h.set(TempoRampaOssigenoOssi, 2.0);
  }
  // The initial-pressure option, as the cut control copies it at function 50.
  void option(bool on) { h.set(PressioneInizialeOssi, on); }
  void oxygen(bool on) { set("RichiestaOssigenoTaglio", on); }
  int16_t output() { return h.get(UscitaPressioneOssigeno); }
  double now() { return h.get(PressioneOssigenoAttuale); }
};

// With the option the pressure rests at the initial value and climbs to the
// final one over the ramp time after the oxygen opens: 2 s at 10 ms is 200
// scans. Without it the valve opens at the final pressure at once.
TEST_F(Oxygen, TheRampClimbsOverItsTime) {
  option(true);
  h.scan();
  EXPECT_EQ(output(), 1000);
  EXPECT_NEAR(now(), 1.0, 1e-6);
  oxygen(true);
  for (int n = 1; n <= 200; ++n) {
    h.scan();
    ASSERT_EQ(output(), 1000 + 10 * n) << "scan " << n;
  }
  EXPECT_NEAR(now(), 3.0, 1e-6);
  h.scans(5);
  EXPECT_EQ(output(), 3000) << "stays at the final pressure";
  oxygen(false);
  h.scan();
  EXPECT_EQ(output(), 1000) << "rests at the initial pressure again";

  option(false);
  h.scan();
  EXPECT_EQ(output(), 3000) << "closed, it rests at the final pressure";
  oxygen(true);
  h.scan();
  EXPECT_EQ(output(), 3000) << "open at the final pressure at once";
  oxygen(false);
  // Above the final pressure the ramp ends at once; held at the full scale
  // on its way to the output, the stored pressure kept (once expected
  // overwritten with the full scale).
  option(true);
  h.set(PressioneInizialeOssigenoOssi, 5.0);
  h.set(PressioneFinaleOssigenoOssi, 12.0);
  h.scan();
  EXPECT_EQ(h.get(PressioneFinaleOssigenoOssi), 12.0) << "kept";
  EXPECT_EQ(output(), 5000);
  oxygen(true);
  h.scans(199);
  EXPECT_EQ(output(), 9975);
  h.scan();
  EXPECT_EQ(output(), 10000);
  h.set(PressioneInizialeOssigenoOssi, 8.0);
  h.set(PressioneFinaleOssigenoOssi, 2.0);
  h.scan();
  EXPECT_EQ(output(), 2000) << "an initial pressure above the final one";
}

// Bad full scales, maximum outputs, pressures, ramp times and scan periods:
// the output stays a defined word and the pressure now a finite number; a
// ramp that cannot be timed ends at once.
TEST_F(Oxygen, BadValuesGiveDefinedOutputs) {
  struct Case {
    const char* what;
    double scale, max, initial, final_, ramp, period;
    int16_t resting, open;  // outputs closed (option set), and after one scan open
    double now_open;
  };
  const Case cases[] = {
      {"sound", 10.0, 10000.0, 1.0, 3.0, 2.0, 0.01, 1000, 1010, 1.01},
      {"no ramp time", 10.0, 10000.0, 1.0, 3.0, 0.0, 0.01, 1000, 3000, 3.0},
      {"a negative ramp time", 10.0, 10000.0, 1.0, 3.0, -2.0, 0.01, 1000, 3000, 3.0},
      {"a NaN ramp time", 10.0, 10000.0, 1.0, 3.0, kNaN, 0.01, 1000, 3000, 3.0},
      {"an infinite ramp time", 10.0, 10000.0, 1.0, 3.0, kInf, 0.01, 1000, 3000, 3.0},
      {"a scan period of 0.0", 10.0, 10000.0, 1.0, 3.0, 2.0, 0.0, 1000, 3000, 3.0},
      {"a negative scan period", 10.0, 10000.0, 1.0, 3.0, 2.0, -0.01, 1000, 3000, 3.0},
      {"a NaN scan period", 10.0, 10000.0, 1.0, 3.0, 2.0, kNaN, 1000, 3000, 3.0},
      {"a full scale of 0.0", 0.0, 10000.0, 1.0, 3.0, 2.0, 0.01, 0, 0, 0.0},
      {"a NaN full scale", kNaN, 10000.0, 1.0, 3.0, 2.0, 0.01, 0, 0, 0.0},
      {"no maximum output", 10.0, 0.0, 1.0, 3.0, 2.0, 0.01, 0, 0, 0.0},
      {"a NaN maximum output", 10.0, kNaN, 1.0, 3.0, 2.0, 0.01, 0, 0, 0.0},
      {"an infinite maximum output", 10.0, kInf, 1.0, 3.0, 2.0, 0.01, 32767, 32767, 0.0},
      {"a huge maximum output", 10.0, 1e300, 1.0, 3.0, 2.0, 0.01, 32767, 32767, 0.0},
      {"NaN pressures", 10.0, 10000.0, kNaN, kNaN, 2.0, 0.01, 0, 0, 0.0},
      {"infinite pressures", 10.0, 10000.0, kInf, kInf, 2.0, 0.01, 10000, 10000, 10.0},
      {"negative pressures", 10.0, 10000.0, -1.0, -3.0, 2.0, 0.01, -1000, -3000, -3.0},
      {"minus infinite pressures", 10.0, 10000.0, -kInf, -kInf, 2.0, 0.01, -32768, -32768, 0.0},
  };
  option(true);
  for (const Case& c : cases) {
    oxygen(false);
    h.set(FondoScalaOssigenoOssi, c.scale);
    h.set(UscitaMaxOssigenoOssi, c.max);
    h.set(PressioneInizialeOssigenoOssi, c.initial);
    h.set(PressioneFinaleOssigenoOssi, c.final_);
    h.set(TempoRampaOssigenoOssi, c.ramp);
    h.scan_period.reported = c.period;
    h.scan();
    EXPECT_EQ(output(), c.resting) << c.what;
    EXPECT_TRUE(std::isfinite(now())) << c.what;
    oxygen(true);
    h.scan();
    EXPECT_EQ(output(), c.open) << c.what;
    EXPECT_TRUE(std::isfinite(now())) << c.what;
    if (c.now_open != 0.0) {
      EXPECT_NEAR(now(), c.now_open, 1e-6) << c.what;
    }
    h.scans(3);
    EXPECT_TRUE(std::isfinite(now())) << c.what;
  }
}

}  // namespace
