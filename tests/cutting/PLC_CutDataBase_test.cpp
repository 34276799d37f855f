// Cut-database link, through the exports as the CNC drives it, with the
// substitute host playing the console program on the user words and
// doubles: the record request of function 170, the load into the process
// variables, the heartbeat watchdog, the error channels, the command word and
// the words written back.
#include <cmath>
#include <fstream>
#include <map>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace {

using namespace plc;
using Record = host::CutDbConsole::Record;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct CutDb : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.set(CutDbEnable, true);
    h.set_var(1148, 50.0);  // heartbeat limit
    h.set(FattoreTensioneArco1, 2.0);
    h.set(FattoreTensioneArco2, 4.0);
    h.set_var(1165, 0.0);
    h.scans(2);  // the init scans
    machine_on(true);
    set("ConsensoCutDb", 1);
    h.scans(2);
    set("TecnologiaAttiva", 1);
    set("ModoCnc56", 1);
  }
  int16_t uw(int n) { return h.vars.user_words[n]; }
  uint16_t command() { return static_cast<uint16_t>(uw(20)); }
  double ud(int n) { return h.vars.user_doubles[n]; }
  bool on(const std::string& name) { return field(name) != 0; }
  int req() { return static_cast<int>(field("CutDbRequestStep")); }
  int load() { return static_cast<int>(field("PassoCaricamentoCutDb")); }
  void in_cycle(bool c) { h.set(CicloAttivo, int16_t{c}); }
  void f170(uint16_t record) { h.function_a(170, static_cast<int16_t>(record)); }
  void reset(int scans = 1) { h.force(named("ResetCnc"), 1, scans); }
  // A torch record: f20 to f28 = base + 0 ... base + 8, type L.
  Record torch(int16_t process, uint16_t number, uint16_t l, double base = 10.0) {
    Record r{process, number, l, {}};
    for (int n = 20; n <= 28; ++n) r.fields[n] = base + (n - 20);
    for (int n = 120; n <= 125; ++n) r.fields[n] = 100.0 + n;
    return r;
  }
  // Scans until the request and the load have ended (at most n scans).
  void serve(int n = 80) {
    h.scans(2);
    for (int k = 0; k < n && (on("CutDbRequestPending") || req() != 0 || load() != 0); ++k) h.scan();
  }
};

// Function 170 in cycle, torch 1, L = 1: the record is asked for, loaded
// into the torch's variables and copies, the presets and the height
// control's set-point follow, and the request holds the CNC until it ends.
TEST_F(CutDb, ARequestedTorchRecordIsLoaded) {
  h.console.add(torch(1, 12345, 1));
  in_cycle(true);
  f170(12345);
  h.scan();
  EXPECT_TRUE(on("CutDbRequestPending"));
  EXPECT_TRUE(on("CutDbRequestPendingLamp"));
  EXPECT_EQ(field("CutDbRequestedRecord"), 12345);
  EXPECT_EQ(field("CutDbRequestedProcess"), 1);
  h.scan();
  EXPECT_FALSE(on("ConsensoCnc")) << "the pending request holds the CNC";
  serve();
  EXPECT_FALSE(on("CutDbRequestPending"));
  EXPECT_EQ(req(), 0);
  EXPECT_EQ(load(), 0);
  ASSERT_EQ(h.console.delivered.size(), 1u);
  const int torch1[9] = {908, 909, 956, 967, 957, 953, 952, 884, 955};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(h.var(torch1[i]), 10.0 + i) << "V[" << torch1[i] << "]";
    EXPECT_EQ(h.var(5040 + i), 10.0 + i) << "V[" << 5040 + i << "]";
  }
  EXPECT_EQ(h.var(962), 18.0 / 2.0);
  EXPECT_EQ(field("TempoSfondamento1"), 12.0);
  EXPECT_EQ(field("CutDbLoadedRecord1"), 12345.0);
  EXPECT_EQ(h.var(6150), 0.0) << "only for L 5 and 6";
  auto volts = h.calls_named("SetVoltHcsControl");
  ASSERT_EQ(volts.size(), 1u);
  EXPECT_EQ(volts[0].d(0), 9.0);
  EXPECT_EQ(volts[0].i(1), 5);
  std::vector<std::pair<int64_t, double>> loaded;
  for (const host::Call& c : h.calls_named("lotime_kelvo"))
    if (c.scan == volts[0].scan && (c.i(0) == 17 || c.i(0) == 19 || c.i(0) == 23)) loaded.push_back({c.i(0), c.d(1)});
  EXPECT_EQ(loaded, (std::vector<std::pair<int64_t, double>>{{17, 12.0}, {19, 14.0}, {23, 13.0}}));
  h.scans(3);
  EXPECT_TRUE(on("ConsensoCnc"));
}

// The pierce height by the interface type: f27, f26 + f27, or unchanged;
// V[6150] to V[6155] for L 5 and 6.
TEST_F(CutDb, ThePierceHeightFollowsTheInterfaceType) {
  struct Case {
    uint16_t l;
    double pierce;
    bool extra;
  } cases[] = {
      {0, 99.0, false}, {1, 17.0, false}, {2, 17.0, false}, {3, 33.0, false},  {4, 33.0, false},
      {5, 17.0, true},  {6, 17.0, true},  {9, 17.0, false}, {11, 99.0, false}, {0x4003, 33.0, false},
  };
  for (const Case& c : cases) {
    h.set_var(884, 99.0);
    h.set_var(5047, 99.0);
    h.set_var(6150, 0.0);
    h.console.push(torch(1, 20000, c.l));
    serve();
    EXPECT_EQ(h.var(884), c.pierce) << "L " << c.l;
    EXPECT_EQ(h.var(5047), c.pierce) << "L " << c.l;
    EXPECT_EQ(h.var(6150), c.extra ? 220.0 : 0.0) << "L " << c.l;
  }
}

// Technology 6 with L = 2: the torch-1 record loads both torches, then the
// torch-2 record is asked for and loaded into torch 2.
TEST_F(CutDb, TwoTorchesTakeTwoRecords) {
  set("TecnologiaAttiva", 6);
  h.console.add(torch(1, 15000, 2, 10.0));
  h.console.add(torch(2, 15000, 2, 40.0));
  in_cycle(true);
  f170(15000);
  serve(100);
  EXPECT_FALSE(on("CutDbRequestPending"));
  ASSERT_EQ(h.console.delivered.size(), 2u);
  EXPECT_EQ(h.console.delivered[0].process, 1);
  EXPECT_EQ(h.console.delivered[1].process, 2);
  EXPECT_EQ(h.var(955), 18.0);
  EXPECT_EQ(h.var(994), 48.0) << "torch 2 at its own record's voltage at last";
  EXPECT_EQ(h.var(938), 40.0);
  EXPECT_EQ(h.var(1100), 12.0);
  EXPECT_EQ(field("CutDbLoadedRecord2"), 15000.0);
  std::vector<int64_t> axes;
  for (const host::Call& c : h.calls_named("SetVoltHcsControl")) axes.push_back(c.i(1));
  EXPECT_EQ(axes, (std::vector<int64_t>{5, 6, 6}));
}

// The request rules: the record number, in and out of cycle, parked until
// the cycle starts, dropped by a reset outside a retrace or the machine off.
TEST_F(CutDb, RequestRules) {
  h.console.present = false;  // nobody answers: a request stays pending
  struct Case {
    const char* what;
    uint16_t record;
    bool cycle;
    int event;  // 0 none, 1 CNC reset, 2 reset in a retrace, 3 machine off
    bool invalid, parked, pending_after_cycle;
  } cases[] = {
      {"in cycle", 10000, true, 0, false, false, true},
      {"unsigned number", 40000, true, 0, false, false, true},
      {"below 10000 in cycle", 9999, true, 0, true, false, false},
      {"below 10000 out of cycle", 9999, false, 0, true, false, false},
      {"parked", 12000, false, 0, false, true, true},
      {"parked, reset", 12000, false, 1, false, false, false},
      {"parked, reset in a retrace", 12000, false, 2, false, true, true},
      {"parked, machine off", 12000, false, 3, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    in_cycle(false);
    reset();
    h.scans(2);
    h.scans(2);
    in_cycle(c.cycle);
    f170(c.record);
    h.scan();
    EXPECT_EQ(on("AlmCutDbRecordInvalid"), c.invalid);
    if (c.event == 1) reset();
    if (c.event == 2) {
      reset();
      h.retrace.phase = 0x10;  // a retrace running
    }
    if (c.event == 3) machine_on(false);
    h.scans(2);
    h.retrace.phase = 0;
    EXPECT_EQ(on("CutDbRequestParked"), c.parked);
    machine_on(true);
    in_cycle(true);
    h.scans(2);
    EXPECT_EQ(on("CutDbRequestPending"), c.pending_after_cycle);
    EXPECT_FALSE(on("CutDbRequestParked"));
    if (c.pending_after_cycle) {
      EXPECT_EQ(field("CutDbRequestedRecord"), c.record);
    }
  }
  // The reset key clears the invalid-record alarm.
  reset();
  h.scans(2);
  f170(1);
  h.scan();
  EXPECT_TRUE(on("AlmCutDbRecordInvalid"));
  h.cnc_key(0x9d);
  h.scans(2);
  EXPECT_FALSE(on("AlmCutDbRecordInvalid"));
}

// The completion test of a request waiting in step 50, by technology and
// interface type: the networked power sources must both have taken the
// record with both torches; a request that no line can end waits for a CNC
// reset alone, with a message that says so.
TEST_F(CutDb, TheRequestEndsOnceItsPowerSourcesHaveTheRecord) {
  h.console.present = false;  // the test writes the console's words
  h.power_sources.apply({"xpr", "2001", "fit"});
  set("PowerSource1NodeCfg", 2001);
  struct Case {
    const char* what;
    int16_t t;
    int16_t l;
    uint16_t hqc1, hqc2, xpr;  // status and diagnosis of the HQC sources; the XPR300 status
    bool ends, only_reset;
  } cases[] = {
      {"HQC, torch 1", 1, 8, 0x20, 0, 0, true, false},
      {"HQC, torch 2 without its source", 2, 8, 0x20, 0, 0, false, false},
      {"HQC, both torches, source 1 alone", 6, 8, 0x20, 0, 0, false, false},
      {"HQC, both torches, both sources", 6, 8, 0x20, 0x20, 0, true, false},
      {"XPR300, torch 1", 1, 10, 0, 0, 0x24, true, false},
      {"XPR300, torch 1 without bit 5", 1, 10, 0, 0, 0x04, false, false},
      {"XPR300, torch 2", 2, 10, 0, 0, 0x24, false, true},
      {"XPR300, both torches", 6, 10, 0, 0, 0x24, false, true},
      {"oxy-fuel", 3, 0, 0, 0, 0, true, false},
      {"technology 7, type 3", 7, 3, 0, 0, 0, true, false},
      {"technology 7, type 2", 7, 2, 0, 0, 0, false, true},
      {"technology 5, HQC", 5, 8, 0x20, 0x20, 0, false, true},
      {"technology 0, type 4", 0, 4, 0, 0, 0, false, true},
  };
  const char* hqc1[] = {"PowerSource1Status", "PowerSource1Diag"};
  const char* hqc2[] = {"PowerSource2Status", "PowerSource2Diag"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : hqc1) h.force(named(f), c.hqc1);
    for (const char* f : hqc2) h.force(named(f), c.hqc2);
    h.power_sources.xprs[2001].status = c.xpr;
    h.vars.user_words[51] = c.l;
    set("TecnologiaAttiva", c.t);
    h.scan();
    set("CutDbRequestPending", 1);
    set("CutDbRequestStep", 50);
    h.scans(3);
    EXPECT_EQ(on("CutDbRequestPending"), !c.ends);
    EXPECT_EQ(req(), c.ends ? 0 : 50);
    EXPECT_EQ(on("MsgCutDbRequestNeedsReset"), c.only_reset);
    reset();
    h.scans(2);
    EXPECT_FALSE(on("CutDbRequestPending"));
    EXPECT_FALSE(on("MsgCutDbRequestNeedsReset"));
    for (const char* f : hqc1) h.release(named(f));
    for (const char* f : hqc2) h.release(named(f));
  }
}

// A request being served keeps its record: a second function 170, in or out
// of cycle, asks for nothing; nor does a strobe that stays after the request
// has ended.
TEST_F(CutDb, OneFunctionAsksOnce) {
  h.console.busy_scans = 10;
  h.console.add(torch(1, 11111, 1));
  in_cycle(true);
  f170(11111);
  h.scans(3);
  f170(22222);
  h.scans(2);
  in_cycle(false);
  f170(33333);
  h.scans(2);
  in_cycle(true);
  EXPECT_EQ(field("CutDbRequestedRecord"), 11111);
  serve();
  EXPECT_EQ(h.console.delivered.size(), 1u);
  EXPECT_FALSE(on("CutDbRequestParked"));
  h.function_a(170, 11111, 60);  // a strobe held on
  serve();
  h.scans(60);
  EXPECT_EQ(h.console.delivered.size(), 2u);
  EXPECT_FALSE(on("CutDbRequestPending"));
}

// The watchdog: the heartbeat answer keeping its level beyond V[1148] scans
// raises the message; a reset clears it and starts the counters again.
TEST_F(CutDb, Watchdog) {
  struct Case {
    const char* what;
    double limit;
    int latency;
    bool silent;
    int scans;
    bool timeout;
  } cases[] = {
      {"answers every scan", 0.0, 1, false, 20, true},  {"answers every scan", 1.0, 1, false, 20, false},
      {"slow answers", 2.0, 2, false, 20, false},       {"slow answers", 1.0, 2, false, 20, true},
      {"silent", 10.0, 1, true, 9, false},              {"silent", 10.0, 1, true, 14, true},
      {"limit not a number", kNaN, 1, true, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " limit " + std::to_string(c.limit));
    h.console.latency = c.latency;
    h.console.silent = false;
    h.set_var(1148, c.limit);
    reset();
    h.scans(6);
    h.console.silent = c.silent;
    reset();
    h.scan();
    bool seen = false;
    for (int k = 0; k < c.scans; ++k) {
      h.scan();
      seen = seen || on("AlmCutDbTimeout");
    }
    EXPECT_EQ(seen, c.timeout);
  }
  reset();
  h.scan();
  EXPECT_FALSE(on("AlmCutDbTimeout"));
}

// The error channels by PowerSourceAlarmMode, the technology and the
// interface type; the acknowledgement and the clearing by the console.
TEST_F(CutDb, ErrorChannels) {
  struct Case {
    const char* what;
    double mode;
    int16_t tech;
    uint16_t l;
    int channel;  // of the console
    const char* bit;
    bool raised;
    bool acked_at_once;
  } cases[] = {
      {"alarm", 0.0, 1, 1, 0, "AlmPowerSource1", true, false},
      {"message", 1.0, 1, 1, 0, "WarnPowerSource1", true, false},
      {"message acknowledged at once", 2.0, 6, 1, 0, "WarnPowerSource1", true, true},
      {"mode 3.0", 3.0, 1, 1, 0, "AlmPowerSource1", false, false},
      {"mode 3.0, message", 3.0, 1, 1, 0, "WarnPowerSource1", false, false},
      {"other technology", 0.0, 2, 1, 0, "AlmPowerSource1", false, false},
      {"torch 2 with technology 6", 0.0, 6, 1, 1, "AlmPowerSource2", true, false},
      {"HQC sources", 0.0, 1, 8, 0, "AlmPowerSource1", false, false},
      {"oxy-fuel, no mode", 2.0, 3, 1, 2, "AlmCutDbOxy", true, false},
      {"waterjet", 0.0, 4, 0x8000, 3, "AlmCutDbWaterjet", true, false},
      {"waterjet, other technology", 0.0, 3, 0x8000, 3, "AlmCutDbWaterjet", false, false},
  };
  const int ack[4] = {25, 26, 29, 30};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("TecnologiaAttiva", c.tech);
    h.set_var(1165, c.mode);
    h.vars.user_words[51] = static_cast<int16_t>(c.l);
    h.console.push(Record{7, 20000, c.l, {}});
    serve();
    h.clear_calls();
    h.console.error(c.channel, 321);
    bool raised = false, acked = false;
    for (int k = 0; k < 3; ++k) {
      h.scan();
      raised = raised || on(c.bit);
      acked = acked || uw(ack[c.channel]) == 321;
    }
    EXPECT_EQ(raised, c.raised);
    const auto adds = h.calls_named("as_addint");
    EXPECT_EQ(!adds.empty(), c.raised);
    if (!adds.empty()) {
      EXPECT_EQ(adds[0].i(1), 321);
    }
    EXPECT_EQ(acked, c.acked_at_once);
    if (c.acked_at_once) {
      EXPECT_EQ(h.console.error_code(c.channel), 0) << "acknowledged, the console clears its code";
      EXPECT_FALSE(on(c.bit));
    }
    if (c.raised && !c.acked_at_once) {
      EXPECT_TRUE(on(c.bit));
      h.cnc_key(0x9d);
      h.scans(4);
      EXPECT_EQ(h.console.error_code(c.channel), 0) << "acknowledged, the console clears its code";
      EXPECT_FALSE(on(c.bit));
      EXPECT_EQ(uw(ack[c.channel]), 0);
    }
    h.console.error(c.channel, 0);
    h.scans(2);
  }
}

// A code the console never clears stays acknowledged, and its alarm does not
// come back after the reset.
TEST_F(CutDb, AStickyCodeStaysAcknowledged) {
  h.console.sticky_errors = true;
  h.console.error(0, 44);
  h.scans(3);
  EXPECT_TRUE(on("AlmPowerSource1"));
  reset();
  h.scans(5);
  EXPECT_EQ(uw(25), 44);
  EXPECT_TRUE(on("AlmPowerSource1")) << "held until the console clears the code";
  h.console.sticky_errors = false;
  h.scans(3);
  EXPECT_FALSE(on("AlmPowerSource1"));
}

// The command word: the idle bits, the process bits, the reset request held
// until the console answers, the echo and the heartbeat answer; bit 0 is
// left alone.
TEST_F(CutDb, CommandWord) {
  h.console.present = false;
  struct Case {
    const char* what;
    uint16_t type;
    bool consent, not_found;
    double plasma, oxy, wj;
    uint16_t bits;  // bits 1 to 10
  } cases[] = {
      {"idle, plasma", 1, true, false, 1, 0, 0, 0x04ae},
      {"no consent", 1, false, false, 1, 0, 0, 0},
      {"HQC, found", 8, true, false, 1, 0, 0, 0x04ae},
      {"HQC, not found", 8, true, true, 1, 0, 0, 0x0480},
      {"XPR, not found", 10, true, true, 1, 0, 0, 0x0480},
      {"type 1, not found", 1, true, true, 1, 0, 0, 0x04ae},
      {"oxy-fuel and waterjet machine", 0x4000, true, false, 1, 1, 1, 0x02ae},
      {"waterjet data", 0x8000, true, false, 0, 0, 1, 0x01ae},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.vars.user_words[51] = static_cast<int16_t>(c.type);
    set("ConsensoCutDb", c.consent);
    set("AlmPowerSource1NotFound", c.not_found);
    h.set_var(980, c.plasma);
    h.set_var(982, c.oxy);
    h.set_var(983, c.wj);
    set("CutDbCommandWord", 1);  // the home page's bit
    h.scan();
    EXPECT_EQ(command() & 0x07fe, c.bits);
    EXPECT_EQ(command() & 1, 1);
  }
  set("AlmPowerSource1NotFound", 0);
  h.vars.user_words[40] = 0x4000;
  reset();
  h.scans(3);
  EXPECT_TRUE(command() & 0x1000) << "reset request held";
  EXPECT_TRUE(command() & 0x4000) << "echo";
  EXPECT_TRUE(command() & 0x8000) << "the answer to a heartbeat of 0";
  h.vars.user_words[40] = static_cast<int16_t>(0x9000);
  h.scan();
  EXPECT_FALSE(command() & 0x1000);
  EXPECT_FALSE(command() & 0x4000);
  EXPECT_FALSE(command() & 0x8000);
}

// The words and doubles written back, and the mirror read in its runs.
TEST_F(CutDb, WordsAndDoubles) {
  h.console.present = false;
  h.vars.user_words[51] = 10;
  h.vars.user_words[120] = 77;
  for (int n : {20, 36, 37, 40, 52, 60, 92, 100, 114, 115, 116, 120, 125, 170, 188, 189})
    h.vars.user_doubles[n] = n + 0.5;
  h.power_sources.apply({"xpr", "0", "status", "5"});  // the XPR300 link copies its status word
  set("EcatRwResult603", 6);
  set("PowerSource1Status", 0x1234);
  set("DATI_PLC+0x16ae2:w", 9);
  set("PowerSource1Info2800", 4000000000.0);
  set("PowerSource2MachineStatus", 3);
  set("CutDbRequestedRecord", 40000);
  set("DATI_PLC+0x16aae:w", 55);
  h.scan();
  EXPECT_EQ(field("CutDbXprArgument"), 77);
  const struct {
    int n;
    const char* place;
  } mirror[] = {
      {20, "DATI_PLC+0x178e0:d"},  {36, "DATI_PLC+0x17960:d"},  {40, "DATI_PLC+0x179d0:d"},
      {52, "DATI_PLC+0x17a30:d"},  {60, "DATI_PLC+0x17ac0:d"},  {92, "DATI_PLC+0x17bc0:d"},
      {100, "DATI_PLC+0x17c00:d"}, {114, "DATI_PLC+0x17c70:d"}, {115, "DATI_PLC+0x17f98:d"},
      {116, "DATI_PLC+0x17fa0:d"}, {120, "DATI_PLC+0x17fc0:d"}, {125, "DATI_PLC+0x17fe8:d"},
      {170, "DATI_PLC+0x180b0:d"}, {188, "DATI_PLC+0x18140:d"},
  };
  for (const auto& m : mirror) EXPECT_EQ(field(m.place), m.n + 0.5) << m.n;
  EXPECT_EQ(field("DATI_PLC+0x17968:d"), 0.0) << "user double 37 is not mirrored";
  EXPECT_EQ(uw(125), 5);
  EXPECT_EQ(uw(133), 6);
  EXPECT_EQ(uw(90), 0x1234);
  EXPECT_EQ(uw(107), 9);
  EXPECT_EQ(static_cast<uint16_t>(uw(23)), 40000);
  EXPECT_EQ(uw(27), 0);
  EXPECT_EQ(ud(130), 4000000000.0);
  EXPECT_EQ(ud(137), 3.0);
  // Without XPR data, words 123 to 133 are not written.
  h.vars.user_words[51] = 1;
  h.vars.user_words[133] = -1;
  h.scan();
  EXPECT_EQ(uw(133), -1);
}

// The power-source reset edge: one scan, whatever value the reset has.
TEST_F(CutDb, PowerSourceResetIsOneScan) {
  for (int value : {1, 2, -1}) {
    h.force(named("ResetCnc"), value, 5);
    int edges = 0;
    for (int k = 0; k < 7; ++k) {
      h.scan();
      edges += on("PowerSourceReset");
    }
    EXPECT_EQ(edges, 1) << "ResetCnc " << value;
  }
}

// The process the data are for; unchanged outside its four cases.
TEST_F(CutDb, ActiveProcess) {
  h.console.present = false;
  struct Case {
    int16_t tech;
    uint16_t type;
    int after;
  } cases[] = {
      {1, 1, 1}, {6, 8, 1}, {2, 3, 2}, {1, 0, 9}, {3, 0x4000, 0}, {3, 0x8000, 9}, {4, 0x8000, 5}, {5, 0xc001, 9},
  };
  for (const Case& c : cases) {
    set("TecnologiaAttiva", c.tech);
    h.vars.user_words[51] = static_cast<int16_t>(c.type);
    set("CutDbActiveProcess", 9);
    h.scan();
    EXPECT_EQ(uw(21), c.after) << "technology " << c.tech << " type " << c.type;
  }
}

TEST_F(CutDb, OxyFuelRecord) {
  Record r{0, 30000, 0x4000, {}};
  for (int n = 40; n <= 52; ++n) r.fields[n] = n;
  h.console.push(r);
  serve();
  const int vars[13] = {906, 907, 813, 814, 969, 951, 880, 881, 882, 883, 800, 801, 802};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(h.var(vars[i]), 40.0 + i) << vars[i];
  EXPECT_EQ(field("TempoPreriscaldoOssi"), 42.0);
  EXPECT_EQ(field("TempoSfondamentoOssi"), 43.0);
  EXPECT_EQ(field("CutDbLoadedRecordOxy"), 30000.0);
}

// A pushed waterjet record chooses the set; a requested one keeps it; the
// set tables only for a set 1 to 5 exactly.
TEST_F(CutDb, WaterjetRecord) {
  struct Case {
    const char* what;
    bool pushed;
    double f60, kept, selector;
    bool sets;
  } cases[] = {
      {"pushed", true, 3.0, 1.0, 3.0, true},
      {"requested", false, 3.0, 2.0, 2.0, true},
      {"pushed, set 2.5", true, 2.5, 1.0, 2.5, false},
      {"pushed, set 6", true, 6.0, 1.0, 6.0, false},
  };
  set("TecnologiaAttiva", 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record r{5, 31000, 0x8000, {}};
    for (int n = 60; n <= 92; ++n) r.fields[n] = n;
    r.fields[60] = c.f60;
    h.set_var(5018, c.kept);
    h.set_var(964, -1.0);
    h.set_var(5019, -1.0);
    h.set_var(812, -1.0);
    if (c.pushed) {
      h.console.push(r);
    } else {
      h.console.add(r);
      in_cycle(true);
      f170(31000);
    }
    serve();
    EXPECT_EQ(h.var(5018), c.selector);
    EXPECT_EQ(field("CutDbWaterjetSet"), c.selector);
    EXPECT_EQ(field("DATI_PLC+0x4ad8:d"), 61.0);
    EXPECT_EQ(h.var(921), 61.0);
    EXPECT_EQ(h.var(1188), 92.0);
    EXPECT_EQ(h.var(5011), 72.0);
    EXPECT_EQ(h.var(5012), 73.0);
    EXPECT_EQ(h.var(5031), 91.0);
    const int k = static_cast<int>(c.selector);
    EXPECT_EQ(h.var(964), c.sets ? 74.0 + k : -1.0);
    EXPECT_EQ(h.var(5019), c.sets ? (74.0 + k) * (79.0 + k) / 100.0 : -1.0);
    EXPECT_EQ(h.var(812), c.sets ? 84.0 + k : -1.0);
    EXPECT_EQ(field("CutDbLoadedRecordWj"), 31000.0);
  }
}

// The arc voltage reaches the height control only as a number; a record
// with a field that is not a number is refused whole.
TEST_F(CutDb, ArcFactorAndOddFields) {
  struct Case {
    const char* what;
    double factor, f28, f20;
    bool loaded, hcs;
  } cases[] = {
      {"good", 2.0, 18.0, 10.0, true, true},
      {"huge field", 2.0, 1e300, 10.0, true, true},
      {"negative fields", 2.0, -1.0, -1.0, true, true},
      {"factor 0", 0.0, 18.0, 10.0, true, false},
      {"factor NaN", kNaN, 18.0, 10.0, true, false},
      {"voltage beyond a double", 1e-300, 1e300, 10.0, true, false},
      {"NaN field", 2.0, kNaN, 10.0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(FattoreTensioneArco1, c.factor);
    h.set_var(962, 5.0);
    h.set_var(908, 0.0);
    Record r = torch(1, 20001, 1);
    r.fields[28] = c.f28;
    r.fields[20] = c.f20;
    h.clear_calls();
    h.console.push(r);
    serve();
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(h.var(908), c.loaded ? c.f20 : 0.0);
    EXPECT_EQ(h.count("SetVoltHcsControl"), c.hcs ? 1u : 0u);
    EXPECT_EQ(h.var(962), c.hcs ? c.f28 / c.factor : 5.0);
  }
}

// A requested record with a field that is not a number is refused, and the
// request is not ended as if it had loaded: it stays pending, holding the
// CNC, with a message that names the record as parameter 0, until a CNC
// reset. A good record ends its request as before.
TEST_F(CutDb, ARefusedRecordKeepsItsRequestUntilAReset) {
  const double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    int field;
    double value;
    bool refused;
  } cases[] = {
      {"good", 22, 12.0, false},
      {"NaN pierce time", 22, kNaN, true},
      {"infinite arc voltage", 28, -kInf, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set_var(908, 0.0);
    Record r = torch(1, 12345, 1);
    r.fields[c.field] = c.value;
    h.console.add(r);
    in_cycle(true);
    h.clear_calls();
    f170(12345);
    h.scans(30);
    EXPECT_EQ(on("CutDbRequestPending"), c.refused);
    EXPECT_EQ(on("MsgCutDbRecordRefused"), c.refused);
    EXPECT_EQ(on("ConsensoCnc"), !c.refused);
    EXPECT_EQ(load(), 0) << "the load itself has ended";
    EXPECT_EQ(h.var(908), c.refused ? 0.0 : 10.0) << "nothing loaded";
    const auto p = h.calls_named("as_addint");
    ASSERT_EQ(p.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(p[0].i(0), 0);
      EXPECT_EQ(p[0].i(1), 12345);
    }
    h.cnc_key(0x9d);  // the reset key does not end it
    h.scans(3);
    EXPECT_EQ(on("CutDbRequestPending"), c.refused);
    reset();
    h.scans(2);
    EXPECT_FALSE(on("CutDbRequestPending"));
    EXPECT_FALSE(on("MsgCutDbRecordRefused"));
    in_cycle(false);
    h.scans(5);
  }
}

// Networked power sources: the load waits in step 25 while the HQC link
// downloads the record to the source; a missing source keeps the load in its
// copy step until a reset, which ends in step 250.
TEST_F(CutDb, PowerSourceDownloadAndReset) {
  set("PowerSource1NodeCfg", 1001);
  h.power_sources.apply({"1001", "fit"});
  h.console.push(torch(1, 20002, 8));
  h.scans(4);
  EXPECT_EQ(load(), 25);
  EXPECT_TRUE(on("PowerSourceDownloadRequest"));
  for (int k = 0; k < 1000 && on("PowerSourceDownloadRequest"); ++k) {
    ASSERT_EQ(load(), 25);
    h.scan();
  }
  EXPECT_EQ(h.power_sources.writes.size(), 19u) << "the download done";
  h.scan();
  EXPECT_EQ(load(), 100);
  serve();
  h.power_sources.sources.erase(1001);  // the source gone when the link looks it up again
  h.clock.restart_init_scans();
  h.scans(4);
  ASSERT_TRUE(on("AlmPowerSource1NotFound"));
  h.console.push(torch(1, 20003, 8));
  h.scans(8);
  EXPECT_EQ(load(), 20);
  EXPECT_FALSE(on("PowerSourceDownloadRequest"));
  reset(3);
  h.scan();
  EXPECT_EQ(load(), 250);
  h.scans(2);
  EXPECT_EQ(load(), 250);
  h.scans(3);
  EXPECT_EQ(load(), 0);
}

// The waterjet set asked for by the screen.
TEST_F(CutDb, WaterjetSetRequest) {
  for (double v : {0.5, kNaN, 4.0}) {
    set("CutDbWaterjetSet", 1.0);
    set("WaterjetSetRequest", v);
    h.scan();
    EXPECT_EQ(field("CutDbWaterjetSet"), v >= 1.0 ? v : 1.0);
    if (v >= 1.0) {
      EXPECT_EQ(field("WaterjetSetRequest"), 0.0);
    }
  }
}

}  // namespace

namespace {

// A console that answers wrongly or not at all: the request waits, loads
// nothing and ends on a CNC reset.
TEST_F(CutDb, ARequestWaitsForTheRightRecord) {
  struct Case {
    const char* what;
    bool wrong_process, always_busy;
    int step;  // where the request waits
  } cases[] = {
      {"wrong process", true, false, 10},
      {"always busy", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.console.wrong_process = c.wrong_process;
    h.console.always_busy = c.always_busy;
    h.console.add(torch(1, 13000, 1));
    h.set_var(955, 0.0);
    h.scans(2);  // the console's status of this scan
    in_cycle(true);
    f170(13000);
    h.scans(30);
    EXPECT_TRUE(on("CutDbRequestPending"));
    EXPECT_EQ(req(), c.step);
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(h.var(955), 0.0);
    reset();
    h.scans(2);
    EXPECT_FALSE(on("CutDbRequestPending"));
    EXPECT_EQ(req(), 0);
    h.console.wrong_process = false;
    h.console.always_busy = false;
    h.scans(5);
  }
}

// A record from a text file of the sandbox.
TEST_F(CutDb, TheConsoleReadsARecordFile) {
  {
    std::ofstream out(h.files.sandbox() / "record.txt");
    out << "# torch 1\nprocess 1\nnumber 14000\ntype 3\nf 26 2.5\nf 27 1.5\n";
  }
  Record r;
  ASSERT_TRUE(h.console.load("record.txt", r));
  EXPECT_EQ(r.process, 1);
  EXPECT_EQ(r.number, 14000);
  EXPECT_EQ(r.type, 3);
  EXPECT_EQ(r.fields, (std::map<int, double>{{26, 2.5}, {27, 1.5}}));
  EXPECT_FALSE(h.console.load("none.txt", r));
  h.console.push(r);
  serve();
  EXPECT_EQ(h.var(884), 4.0) << "L = 3: f26 + f27";
}

}  // namespace
