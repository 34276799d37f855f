// Oxy-fuel process, through the exports as the CNC drives it: the process
// requests and their push-buttons, the preheat and pierce sequence with its
// taught times, the common valves, the post-cut phase, the re-ignition
// request and the flame watchdog.
//
// The machine state, the keys and the cut are brought about as their tasks
// need them (the machine-on input held for 2 s, keys pressed on the CNC
// keyboard) and set as those tasks set them (MacchinaAccesa, TastoReset,
// TastoStart, TaglioOn). The stations of the same task are driven by their
// selector inputs (station 1 alone, in manual, where every station with an
// input works).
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

namespace {

using namespace plc;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

enum class Key { None, Reset, Start };

struct Oxy : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.set(TipoOssi, 1.0);
    h.scans(2);  // the init scans
    scan_time(0.25);
    set("TecnologiaAttiva", 3);
    for (unsigned w = 0; w < stazioni_ossi::kParole; ++w)  // the stations' fault inputs present
      h.set(stazioni_ossi::parola_guasti(w), uint16_t{0xffff});
    machine_on();
    cnc_moving(true);  // the cut runs in automatic
    h.set(TempoPreriscaldoOssi, 1.0);  // four scans of 0.25 s
    h.set(TempoSfondamentoOssi, 0.5);  // two scans
  }

  // The scan period the host reports in place of its own.
  void scan_time(double s) { h.scan_period.reported = s; }
  void machine_on() {
    h.force(named("IngressoMacchinaAccesa"), 1);
    h.run_for(2.1);
    set("MacchinaAccesa", 1);
  }
  void machine_off() {
    h.release(named("IngressoMacchinaAccesa"));
    set("IngressoMacchinaAccesa", 0);
    set("MacchinaAccesa", 0);
  }
  // A key of the CNC keyboard for the next scan.
  void press(Key k) {
    if (k == Key::None) return;
    h.cnc_key(k == Key::Reset ? 0x9d : 0xb2);
    h.force(named(k == Key::Reset ? "TastoReset" : "TastoStart"), 1, 1);
  }
  void cnc_reset() { h.force(named("ResetCnc"), 1, 1); }
  void start_cut() {
    h.set(CicloAttivo, int16_t{1});
    set("TaglioOn", 1);
  }
  void end_cut() { set("TaglioOn", 0); }
  int step() { return static_cast<int>(field("PassoOxy")); }
  // The selector inputs of station k.
  void station(unsigned k, bool a, bool b = false, bool c = false) {
    using namespace stazioni_ossi;
    h.set(ingresso(k, SelettoreA), a);
    h.set(ingresso(k, SelettoreB), b);
    h.set(ingresso(k, SelettoreC), c);
  }
  // The igniter of station 1 lit by the re-ignition push-button, for a pulse
  // of timer 26 as long as given.
  void light_igniter(double seconds) {
    h.timers.set_preset(TimerAccensioneOssi.number, seconds);
    station(1, true);
    h.set_var(984, 1.0);
    set("PulsanteRiaccensione", 1);
    h.scans(2);
    set("PulsanteRiaccensione", 0);
    ASSERT_TRUE(on("UscitaAccensioneOssi"));
  }
  // The igniter pulse over and station 1 without inputs.
  void put_out_igniter() {
    for (int k = 0; k < 400 && on("UscitaAccensioneOssi"); ++k) h.scan();
    ASSERT_FALSE(on("UscitaAccensioneOssi"));
    station(1, false);
  }
  bool on(const std::string& name) { return field(name) != 0; }
  // Starts a cut and scans until the sequence is in that step.
  void run_to(int s) {
    start_cut();
    for (int k = 0; k < 40 && step() != s; ++k) h.scan();
    ASSERT_EQ(step(), s);
  }
  // Ends the cut and lets the sequence come to rest.
  void idle() {
    end_cut();
    h.scans(3);
    ASSERT_EQ(step(), 0);
    set("RichiestaTasto", 0);
    set("TastoOccupato", 0);
    set("CodiceTasto", 0);
  }
};

// One cut from its start to the cutting oxygen, scan by scan.
TEST_F(Oxy, ACutRunsThroughPreheatAndPierce) {
  struct Row {
    int step;  // after the scan
    bool preheat, pierce, gas, high, oxygen, pierce_oxygen, after_pierce;
    double left;  // TempoResiduoOssi
  };
  const Row rows[] = {
      {10, false, false, false, false, false, false, false, 1.0},  // the start
      {20, false, false, true, false, false, false, false, 1.0},   // gas alone
      {30, false, false, true, false, false, false, false, 1.0},   // no igniter fires
      {30, true, false, true, true, false, false, false, 0.75},    // preheat
      {30, true, false, true, true, false, false, false, 0.5},
      {30, true, false, true, true, false, false, false, 0.25},
      {31, false, true, true, true, false, false, false, 0.0},     // its end
      {40, false, true, true, true, false, false, false, 0.0},
      {40, false, true, true, true, true, true, false, 0.25},      // pierce
      {0, false, false, true, true, true, false, true, 0.5},       // cutting
      {0, false, false, true, false, true, false, true, 1.0},      // timer 25 done
  };
  h.timers.set_preset(TimerPreriscaldoAltoOssi.number, 0.0);
  start_cut();
  int n = 0;
  for (const Row& r : rows) {
    h.scan();
    ++n;
    EXPECT_EQ(step(), r.step) << "scan " << n;
    EXPECT_EQ(on("PreriscaldoOssiInCorso"), r.preheat) << "scan " << n;
    EXPECT_EQ(on("SfondamentoOssiInCorso"), r.pierce) << "scan " << n;
    EXPECT_EQ(on("GasPreriscaldo"), r.gas) << "scan " << n;
    EXPECT_EQ(on("PreriscaldoAlto"), r.high) << "scan " << n;
    EXPECT_EQ(on("OssigenoTaglio"), r.oxygen) << "scan " << n;
    EXPECT_EQ(on("OssigenoSfondamento"), r.pierce_oxygen) << "scan " << n;
    EXPECT_EQ(on("OssigenoDopoSfondamento"), r.after_pierce) << "scan " << n;
    EXPECT_EQ(field("TempoResiduoOssi"), r.left) << "scan " << n;
    EXPECT_FALSE(on("MsgConfermaAccensione")) << "scan " << n;
  }
  EXPECT_FALSE(on("RichiestaTasto")) << "nothing taught, no key";
}

// Each phase ends on its time once the CNC's signal is back to 0, or early
// on the reset key or the start key; the start key teaches the elapsed time.
// A scan period or a phase time that cannot be counted ends the phase as a
// time of 0.0 does, and nothing that is not a time is taught.
TEST_F(Oxy, APhaseEndsOnItsTimeOrAKeyAndTheStartKeyTeachesIt) {
  struct Case {
    const char* what;
    int phase;  // 30 or 40
    double time, scan;
    int signal_scans;  // SegnaleCnc02 set on the first scans of the phase
    Key key;
    int key_scan;  // scan of the phase on which the key is pressed
    int scans;     // scans in the phase, the last one included
    double taught;  // NaN: the phase keeps its time
  };
  const Case cases[] = {
      {"preheat on its time", 30, 1.0, 0.25, 0, Key::None, 0, 4, kNaN},
      {"preheat of 0.0", 30, 0.0, 0.25, 0, Key::None, 0, 1, kNaN},
      {"preheat of a negative time", 30, -1.0, 0.25, 0, Key::None, 0, 1, kNaN},
      {"preheat waits for the signal", 30, 1.0, 0.25, 6, Key::None, 0, 7, kNaN},
      {"preheat of 0.0 waits for the signal", 30, 0.0, 0.25, 2, Key::None, 0, 3, kNaN},
      {"preheat ended by the reset key", 30, 1.0, 0.25, 0, Key::Reset, 2, 2, kNaN},
      {"preheat taught by the start key", 30, 1.0, 0.25, 0, Key::Start, 3, 3, 0.75},
      {"start key while the signal holds", 30, 1.0, 0.25, 9, Key::Start, 6, 6, 1.5},
      {"preheat of NaN", 30, kNaN, 0.25, 0, Key::None, 0, 1, kNaN},
      {"preheat of an infinity", 30, kInf, 0.25, 0, Key::None, 0, 1, kNaN},
      {"preheat of a huge time, taught", 30, 1e300, 0.25, 0, Key::Start, 5, 5, 1.25},
      {"scan period 0", 30, 1.0, 0.0, 0, Key::None, 0, 1, kNaN},
      {"scan period negative", 30, 1.0, -0.25, 0, Key::None, 0, 1, kNaN},
      {"scan period NaN", 30, 1.0, kNaN, 0, Key::None, 0, 1, kNaN},
      {"scan period infinite", 30, 1.0, kInf, 0, Key::None, 0, 1, kNaN},
      {"scan period 0, start key", 30, 1.0, 0.0, 0, Key::Start, 1, 1, kNaN},
      {"scan period NaN, start key", 30, 1.0, kNaN, 3, Key::Start, 2, 2, kNaN},
      {"scan period infinite, start key", 30, 1.0, kInf, 0, Key::Start, 1, 1, kNaN},
      {"huge scan period, start key", 30, 1.0, 1e308, 3, Key::Start, 3, 3, kNaN},
      {"pierce on its time", 40, 0.5, 0.25, 0, Key::None, 0, 2, kNaN},
      {"pierce waits for the signal", 40, 0.5, 0.25, 4, Key::None, 0, 5, kNaN},
      {"pierce ended by the reset key", 40, 2.0, 0.25, 0, Key::Reset, 3, 3, kNaN},
      {"pierce taught by the start key", 40, 2.0, 0.25, 0, Key::Start, 4, 4, 1.0},
      {"pierce of NaN", 40, kNaN, 0.25, 0, Key::None, 0, 1, kNaN},
      {"pierce, scan period NaN, start key", 40, 2.0, kNaN, 0, Key::Start, 1, 1, kNaN},
  };
  for (const Case& c : cases) {
    const bool preheat = c.phase == 30;
    const Double par = preheat ? TempoPreriscaldoOssiPar : TempoSfondamentoOssiPar;
    const Double time = preheat ? TempoPreriscaldoOssi : TempoSfondamentoOssi;
    h.set(par, 7.0);
    h.set(TempoPreriscaldoOssi, preheat ? c.time : 0.0);
    h.set(TempoSfondamentoOssi, preheat ? 0.5 : c.time);
    scan_time(0.25);
    run_to(c.phase);
    scan_time(c.scan);
    int scans = 0;
    bool posted = false;
    while (step() == c.phase && scans < 20) {
      ++scans;
      set("SegnaleCnc02", scans <= c.signal_scans);
      if (scans == c.key_scan) press(c.key);
      h.scan();
      posted = posted || (on("RichiestaTasto") && field("CodiceTasto") == 0x9d);
    }
    EXPECT_EQ(scans, c.scans) << c.what;
    EXPECT_EQ(step(), preheat ? 31 : 0) << c.what;
    EXPECT_EQ(posted, c.key == Key::Start) << c.what << ": the reset key goes to the CNC after the start key";
    if (std::isnan(c.taught)) {
      EXPECT_EQ(h.get(par), 7.0) << c.what;
      if (std::isnan(c.time)) {
        EXPECT_TRUE(std::isnan(h.get(time))) << c.what;
      } else {
        EXPECT_EQ(h.get(time), c.time) << c.what;
      }
    } else {
      EXPECT_EQ(h.get(par), c.taught) << c.what;
      EXPECT_EQ(h.get(time), c.taught) << c.what;
    }
    EXPECT_EQ(on("PreriscaldoOssiInCorso"), false) << c.what;
    EXPECT_EQ(on("SfondamentoOssiInCorso"), preheat) << c.what;
    set("SegnaleCnc02", 0);
    idle();
  }
}

// Step 31 waits for the CNC's signal between the two phases.
TEST_F(Oxy, ThePierceWaitsForTheSignalAfterThePreheat) {
  run_to(31);
  set("SegnaleCnc02", 1);
  h.scans(5);
  EXPECT_EQ(step(), 31);
  EXPECT_TRUE(on("SfondamentoOssiInCorso"));
  EXPECT_FALSE(on("OssigenoTaglio"));
  set("SegnaleCnc02", 0);
  h.scan();
  EXPECT_EQ(step(), 40);
}

// The taught time goes with the reset key, posted at once: a key another
// task left pending is replaced. What the CNC does with the key is its own:
// taken like any key the cut goes on; a CNC that resets on it ends the cut.
TEST_F(Oxy, TeachingPostsTheResetKeyAtOnce) {
  for (const bool cnc_resets : {false, true}) {
    run_to(30);
    h.keys.keyboard_ready = false;  // a key of another task waits
    set("CodiceTasto", 0xb5);
    set("RichiestaTasto", 1);
    h.scan();
    press(Key::Start);
    h.scan();
    EXPECT_EQ(step(), 31) << cnc_resets;
    EXPECT_EQ(field("CodiceTasto"), 0x9d) << cnc_resets << ": the pending key is replaced";
    EXPECT_TRUE(on("RichiestaTasto")) << cnc_resets;
    EXPECT_EQ(h.get(TempoPreriscaldoOssiPar), 0.5) << cnc_resets;
    h.keys.keyboard_ready = true;
    const size_t taken = h.keys.taken.size();
    h.scan();  // the host takes the key after this scan
    ASSERT_EQ(h.keys.taken.size(), taken + 1) << cnc_resets;
    EXPECT_EQ(h.keys.taken.back(), 0x9d) << cnc_resets;
    if (cnc_resets) cnc_reset();
    h.scans(3);
    if (cnc_resets) {
      EXPECT_EQ(step(), 0);
      EXPECT_TRUE(on("RichiestaGasPreriscaldo")) << "the heating gas stays";
      EXPECT_FALSE(on("RichiestaPreriscaldoAlto"));
      EXPECT_FALSE(on("RichiestaOssigenoTaglio"));
    } else {
      EXPECT_EQ(step(), 0) << "the pierce of two scans has run";
      EXPECT_TRUE(on("OssigenoTaglio"));
    }
    EXPECT_EQ(h.get(TempoPreriscaldoOssi), 0.5) << cnc_resets << ": the taught time stays";
    idle();
    h.set(TempoPreriscaldoOssi, 1.0);
  }
}

// Over a key that the host took after the scan before, whose request the
// closing logic withdraws in this scan, the reset key would go unread: it
// is posted on the next scan instead.
TEST_F(Oxy, TheResetKeyWaitsForAKeyJustTaken) {
  run_to(30);
  h.scan();
  set("CodiceTasto", 0xb5);  // taken by the host
  set("RichiestaTasto", 1);
  set("TastoOccupato", 1);
  press(Key::Start);
  h.scan();
  EXPECT_EQ(step(), 31);
  EXPECT_EQ(h.get(TempoPreriscaldoOssiPar), 0.5) << "taught";
  EXPECT_EQ(field("CodiceTasto"), 0xb5);
  EXPECT_FALSE(on("RichiestaTasto")) << "the taken key withdrawn";
  const size_t taken = h.keys.taken.size();
  h.scan();
  EXPECT_EQ(field("CodiceTasto"), 0x9d) << "posted on the next scan";
  ASSERT_EQ(h.keys.taken.size(), taken + 1);
  EXPECT_EQ(h.keys.taken.back(), 0x9d);
  h.scans(3);
  EXPECT_EQ(h.keys.taken.size(), taken + 1) << "posted once";
}

// A reset key owed while the host holds TastoOccupato goes when it lets go,
// however long that takes; a CNC reset, the machine off or the init scans
// in the meantime drop it, so that an old key does not reset the CNC later.
TEST_F(Oxy, AnOwedResetKeyIsDroppedOnAResetTheMachineOffAndTheInitScans) {
  enum class Event { None, Reset, MachineOff, InitScans };
  const struct {
    const char* what;
    Event event;
    bool posted;
  } cases[] = {
      {"held long", Event::None, true},
      {"a CNC reset", Event::Reset, false},
      {"the machine off", Event::MachineOff, false},
      {"the init scans", Event::InitScans, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run_to(30);
    h.scan();
    set("CodiceTasto", 0xb5);  // taken by the host, which holds it
    set("RichiestaTasto", 1);
    h.force(named("TastoOccupato"), 1);
    press(Key::Start);
    h.scan();
    ASSERT_EQ(step(), 31);
    h.scans(5);
    EXPECT_NE(field("CodiceTasto"), 0x9d) << "owed";
    switch (c.event) {
      case Event::None: break;
      case Event::Reset: cnc_reset(); break;
      case Event::MachineOff: machine_off(); break;
      case Event::InitScans: h.force(named("PrimoCiclo"), 1, 2); break;
    }
    h.scans(3);
    const size_t taken = h.keys.taken.size();
    h.release(named("TastoOccupato"));
    set("TastoOccupato", 0);
    h.scans(3);
    const bool posted = h.keys.taken.size() > taken && h.keys.taken.back() == 0x9d;
    EXPECT_EQ(posted, c.posted);
    if (c.event == Event::MachineOff) machine_on();
    idle();
    h.set(TempoPreriscaldoOssi, 1.0);
  }
}

// The keyboard task reads the posted reset key back for one scan, on the
// scan after the teaching one: the sequence waits in step 31 then, so the
// pierce runs its whole time.
TEST_F(Oxy, TheResetKeyIsReadBackWhileThePierceWaits) {
  run_to(30);
  press(Key::Start);
  h.scan();
  ASSERT_EQ(step(), 31);
  EXPECT_FALSE(on("TastoReset"));
  h.scan();
  EXPECT_TRUE(on("TastoReset")) << "the key taken, read back";
  EXPECT_EQ(step(), 40);
  h.scan();
  EXPECT_FALSE(on("TastoReset"));
  h.scan();
  EXPECT_EQ(step(), 0) << "two scans of pierce";
  EXPECT_EQ(h.get(TempoSfondamentoOssi), 0.5) << "nothing taught";
}

// Step 10: the ignition confirmation and the height control of the stations.
TEST_F(Oxy, Step10WaitsForTheConfirmationAndTheHeightControl) {
  struct Case {
    const char* what;
    bool igniting;  // station 1 has its input a (StazioniConAccensione)
    double tipo;
    bool height, free;  // its input b, and c clear (ControlloAltezzaStazioniLibero)
    bool confirmed_before;
    Key key;
    int step;  // after one scan of step 10
    bool message;
  };
  const Case cases[] = {
      {"nothing to wait for", false, 2.0, false, false, false, Key::None, 20, false},
      {"manual stations: no message left on", false, 1.0, false, false, false, Key::None, 20, false},
      {"an igniting station", true, 2.0, false, false, false, Key::None, 10, true},
      {"an igniting station, the reset key", true, 2.0, false, false, false, Key::Reset, 20, false},
      {"an igniting station, confirmed before", true, 2.0, false, false, true, Key::None, 20, false},
      {"the reset key with nothing asked", false, 2.0, true, false, false, Key::Reset, 10, false},
      {"height control engaged", false, 2.0, true, false, false, Key::None, 10, false},
      {"height control free", false, 2.0, true, true, false, Key::None, 20, false},
      {"height control free, igniting, unconfirmed", true, 3.0, true, true, false, Key::None, 10, true},
      {"height control on a machine without it", false, 1.0, true, false, false, Key::None, 20, false},
      {"the same below 1.0", false, 0.5, true, false, false, Key::None, 20, false},
  };
  h.timers.set_preset(TimerAccensioneOssi.number, 0.0);
  for (const Case& c : cases) {
    h.set(TipoOssi, c.tipo);
    station(1, c.igniting, c.height, c.height && !c.free);
    set("AccensioneConfermata", c.confirmed_before);
    run_to(10);
    press(c.key);
    h.scan();
    EXPECT_EQ(step(), c.step) << c.what;
    EXPECT_EQ(on("MsgConfermaAccensione"), c.message) << c.what;
    EXPECT_TRUE(on("RichiestaGasPreriscaldo")) << c.what;
    EXPECT_FALSE(on("RichiestaPreriscaldoAlto")) << c.what;
    if (c.step == 10) {
      h.scans(10);
      EXPECT_EQ(step(), 10) << c.what << ": it waits";
    }
    idle();
  }
  station(1, false);
}

// A confirmation is remembered from one cut to the next until machine off or
// function 2, unless ConfermaAccensioneOssi asks for it at every cut.
TEST_F(Oxy, TheConfirmationIsRememberedUnlessAskedAtEveryCut) {
  h.timers.set_preset(TimerAccensioneOssi.number, 0.0);
  station(1, true);
  auto asked = [this] {
    run_to(10);
    h.scan();
    const bool waits = step() == 10;
    if (waits) {
      EXPECT_TRUE(on("MsgConfermaAccensione"));
      press(Key::Reset);
      h.scan();
      EXPECT_EQ(step(), 20);
    }
    idle();
    return waits;
  };
  EXPECT_TRUE(asked()) << "the first cut";
  EXPECT_FALSE(asked()) << "remembered";
  h.function_a(2);
  h.scan();
  EXPECT_TRUE(asked()) << "after function 2 in cycle";
  machine_off();
  h.scans(2);
  machine_on();
  EXPECT_TRUE(asked()) << "after machine off";
  set("ConfermaAccensioneOssi", 1);
  EXPECT_TRUE(asked()) << "asked at every cut";
  EXPECT_TRUE(asked()) << "asked at every cut";
}

// The igniter of station 1 fires as the gas opens in step 10; step 20 sees
// the igniter output of the scan before.
TEST_F(Oxy, Step20WaitsForTheIgniterPulse) {
  h.timers.set_preset(TimerAccensioneOssi.number, 0.2);
  station(1, true);
  set("AccensioneConfermata", 1);
  run_to(20);
  h.scans(5);
  EXPECT_EQ(step(), 20);
  EXPECT_TRUE(on("UscitaAccensioneOssi"));
  EXPECT_TRUE(on("MsgAccensioneOssi"));
  for (int k = 0; k < 40 && on("UscitaAccensioneOssi"); ++k) h.scan();
  ASSERT_FALSE(on("UscitaAccensioneOssi"));
  EXPECT_FALSE(on("MsgAccensioneOssi"));
  EXPECT_EQ(step(), 20);
  h.scan();
  EXPECT_EQ(step(), 30);
}

// The oxy-fuel cut: technology 3, the cut on, the CNC not stopped; its
// start and end edges are one scan long. A cut started with the cutting
// oxygen on by hand skips the sequence.
TEST_F(Oxy, TheCutStartsOnItsEdgeAndSkipsTheSequenceWithOxygenOn) {
  struct Case {
    const char* what;
    int16_t technology;
    bool cnc_stopped, oxygen_on;
    bool active;
    int step;
  };
  const Case cases[] = {
      {"technology 3", 3, false, false, true, 10},
      {"technology 1", 1, false, false, false, 0},
      {"the CNC stopped", 3, true, false, false, 0},
      {"cutting oxygen on by hand", 3, false, true, true, 0},
  };
  for (const Case& c : cases) {
    set("TecnologiaAttiva", c.technology);
    cnc_moving(!c.cnc_stopped);
    set("RichiestaOssigenoTaglio", c.oxygen_on);
    start_cut();
    h.scan();
    EXPECT_EQ(on("TaglioOssiAttivo"), c.active) << c.what;
    EXPECT_EQ(on("AvvioTaglioOssi"), c.active) << c.what;
    EXPECT_EQ(step(), c.step) << c.what;
    h.scan();
    EXPECT_FALSE(on("AvvioTaglioOssi")) << c.what;
    end_cut();
    h.scan();
    EXPECT_EQ(on("FineTaglioOssi"), c.active) << c.what;
    EXPECT_EQ(step(), 0) << c.what;
    h.scan();
    EXPECT_FALSE(on("FineTaglioOssi")) << c.what;
    cnc_moving(true);
    set("TecnologiaAttiva", 3);
    set("RichiestaOssigenoTaglio", 0);
    h.scans(3);
  }
}

// A reset, the machine going off or the cut ending returns the sequence to
// rest at once; a reset keeps the heating gas. A step that the sequence does
// not name waits until then.
TEST_F(Oxy, TheSequenceRestsOnAResetOrTheCutsEnd) {
  run_to(30);
  cnc_reset();
  h.scan();
  EXPECT_EQ(step(), 0);
  EXPECT_TRUE(on("RichiestaGasPreriscaldo"));
  EXPECT_FALSE(on("RichiestaPreriscaldoAlto"));
  EXPECT_FALSE(on("PreriscaldoOssiInCorso"));
  idle();

  run_to(40);
  machine_off();
  h.scans(2);
  EXPECT_EQ(step(), 0);
  EXPECT_FALSE(on("RichiestaGasPreriscaldo"));
  EXPECT_FALSE(on("GasPreriscaldo"));
  machine_on();
  idle();

  start_cut();
  h.scan();
  h.set(PassoOxy, uint8_t{77});
  set("RichiestaGasPreriscaldo", 0);
  h.scans(10);
  EXPECT_EQ(step(), 77) << "an unknown step waits";
  EXPECT_FALSE(on("RichiestaGasPreriscaldo")) << "and does nothing";
  end_cut();
  h.scan();
  EXPECT_EQ(step(), 0);
}

// With technology 3 each press of a push-button toggles its request.
TEST_F(Oxy, PushButtonsToggleTheirRequests) {
  struct Case {
    const char* button;
    const char* request;
  };
  const Case cases[] = {
      {"PulsanteGasPreriscaldo", "RichiestaGasPreriscaldo"},
      {"PulsanteOssigenoTaglio", "RichiestaOssigenoTaglio"},
      {"PulsantePreriscaldoAlto", "RichiestaPreriscaldoAlto"},
  };
  for (const Case& c : cases) {
    // Pressed for two scans and released, twice: on with the first press,
    // off with the second.
    for (int k = 0; k < 6; ++k) {
      set(c.button, k % 3 != 2);
      h.scan();
      EXPECT_EQ(on(c.request), k < 3) << c.button << " scan " << k;
    }
    for (const char* other : {"RichiestaGasPreriscaldo", "RichiestaOssigenoTaglio", "RichiestaPreriscaldoAlto"}) {
      if (std::string(other) != c.request) {
        EXPECT_FALSE(on(other)) << c.button << " changed " << other;
      }
    }
    set("TecnologiaAttiva", 1);
    set(c.button, 1);
    h.scan();
    EXPECT_FALSE(on(c.request)) << c.button << " with technology 1";
    set(c.button, 0);
    h.scan();
    set("TecnologiaAttiva", 3);
  }
}

// What clears the requests: machine off or function 2 in cycle clear all
// three and the confirmation; a reset outside retrace, or the end of the cut
// on the scan after it, close the high preheat and the cutting oxygen.
TEST_F(Oxy, WhatClearsTheRequests) {
  enum class Event { MachineOff, Function2InCycle, Function2OutOfCycle, Reset, ResetInRetrace, CutEnd };
  struct Case {
    const char* what;
    Event event;
    int scans;  // after the event
    bool gas, high, oxygen, confirmed;
  };
  const Case cases[] = {
      {"machine off", Event::MachineOff, 2, false, false, false, false},
      {"function 2 in cycle", Event::Function2InCycle, 1, false, false, false, false},
      {"function 2 out of cycle", Event::Function2OutOfCycle, 1, true, true, true, true},
      {"reset outside retrace", Event::Reset, 1, true, false, false, true},
      {"reset during a retrace", Event::ResetInRetrace, 1, true, true, true, true},
      {"the scan the cut ends", Event::CutEnd, 1, true, true, true, true},
      {"the scan after", Event::CutEnd, 2, true, false, false, true},
  };
  for (const Case& c : cases) {
    set("RichiestaOssigenoTaglio", 1);  // by hand: the cut skips the sequence
    if (c.event == Event::CutEnd) {
      start_cut();
      h.scan();
      ASSERT_EQ(step(), 0) << c.what;
    }
    set("RichiestaGasPreriscaldo", 1);
    set("RichiestaPreriscaldoAlto", 1);
    set("AccensioneConfermata", 1);
    switch (c.event) {
      case Event::MachineOff: machine_off(); break;
      case Event::Function2InCycle: h.set(CicloAttivo, int16_t{1}); h.function_a(2); break;
      case Event::Function2OutOfCycle: h.set(CicloAttivo, int16_t{0}); h.function_a(2); break;
      case Event::Reset: cnc_reset(); break;
      case Event::ResetInRetrace: h.retrace.phase = 0x10; cnc_reset(); break;
      case Event::CutEnd: end_cut(); break;
    }
    h.scans(c.scans);
    EXPECT_EQ(on("RichiestaGasPreriscaldo"), c.gas) << c.what;
    EXPECT_EQ(on("RichiestaPreriscaldoAlto"), c.high) << c.what;
    EXPECT_EQ(on("RichiestaOssigenoTaglio"), c.oxygen) << c.what;
    EXPECT_EQ(on("AccensioneConfermata"), c.confirmed) << c.what;
    h.retrace.phase = 0;
    if (c.event == Event::MachineOff) machine_on();
    end_cut();
    h.scans(2);
  }
}

// The high preheat closes once the cutting oxygen has been open for the time
// of timer 25 (run from the valve of the scan before); the timed cutting
// oxygen lasts for the time of timer 28.
TEST_F(Oxy, TimedValves) {
  h.timers.set_preset(TimerPreriscaldoAltoOssi.number, 0.05);
  h.timers.set_preset(TimerOssigenoTaglio.number, 0.05);
  set("RichiestaPreriscaldoAlto", 1);
  set("RichiestaOssigenoTaglio", 1);
  int high = 0, timed = 0;
  for (int k = 0; k < 20; ++k) {
    h.scan();
    EXPECT_TRUE(on("OssigenoTaglio"));
    high += on("PreriscaldoAlto");
    timed += on("OssigenoTaglioTemporizzato");
  }
  EXPECT_EQ(high, 6) << "one scan more than the preset: the timer runs from the scan after";
  EXPECT_EQ(timed, 5);
  EXPECT_FALSE(on("OssigenoSfondamento")) << "no pierce";
  EXPECT_TRUE(on("OssigenoDopoSfondamento"));
  set("RichiestaOssigenoTaglio", 0);
  h.scans(3);
  EXPECT_TRUE(on("PreriscaldoAlto")) << "the oxygen closed: the high preheat again";
}

// The post-cut phase follows the end of a cut for the time of timer 27.
TEST_F(Oxy, ThePostCutPhaseLastsItsTime) {
  h.timers.set_preset(TimerPostTaglioOssi.number, 0.05);
  set("RichiestaOssigenoTaglio", 1);
  start_cut();
  h.scans(3);
  EXPECT_FALSE(on("PostTaglioOssiInCorso"));
  end_cut();
  int scans = 0;
  for (int k = 0; k < 20; ++k) {
    h.scan();
    scans += on("PostTaglioOssiInCorso");
    EXPECT_EQ(h.get(TimerRun(TimerPostTaglioOssi.number)), on("PostTaglioOssiInCorso"));
  }
  EXPECT_EQ(scans, 5);
  EXPECT_FALSE(on("OssigenoTaglio")) << "closed at the end of the cut";

  for (const bool machine_goes_off : {false, true}) {
    h.timers.set_preset(TimerPostTaglioOssi.number, 10.0);
    start_cut();
    h.scan();
    end_cut();
    h.scans(3);
    EXPECT_TRUE(on("PostTaglioOssiInCorso"));
    if (machine_goes_off) machine_off();
    else start_cut();
    h.scans(2);
    EXPECT_FALSE(on("PostTaglioOssiInCorso")) << (machine_goes_off ? "machine off" : "a new cut");
    if (machine_goes_off) machine_on();
    end_cut();
    h.scans(2);
  }
}

TEST_F(Oxy, ThePostCutAndAuxiliaryOutputs) {
  struct Case {
    bool post, confirm, hold, alarm_a, alarm_b, command;
    bool out;
  };
  const Case cases[] = {
      {true, true, false, false, false, false, true},   {true, true, true, false, false, false, false},
      {true, false, false, false, false, false, false}, {false, true, false, false, false, false, false},
      {true, false, true, true, false, false, true},    {true, false, true, false, true, false, true},
      {false, false, false, true, true, false, false},  {false, false, false, false, false, true, true},
      {true, false, true, false, false, true, true},
  };
  h.timers.set_preset(TimerPostTaglioOssi.number, 10.0);
  for (const Case& c : cases) {
    start_cut();  // no post-cut phase while the cut runs
    h.scan();
    if (c.post) {
      end_cut();
      h.scan();
    }
    set("ConfermaAccensioneOssi", c.confirm);
    h.set(CncInHold, c.hold);
    set("AllarmeStazioniOssiA", c.alarm_a);
    set("AllarmeStazioniOssiB", c.alarm_b);
    set("ComandoPostTaglioOssi", c.command);
    h.scan();
    ASSERT_EQ(on("PostTaglioOssiInCorso"), c.post);
    EXPECT_EQ(on("UscitaPostTaglioOssi"), c.out)
        << c.post << c.confirm << c.hold << c.alarm_a << c.alarm_b << c.command;
    end_cut();
  }
  for (const bool in : {true, false}) {
    set("IngressoAusiliarioOssi", in);
    h.scan();
    EXPECT_EQ(on("UscitaAusiliariaOssi"), in);
  }
}

// The flame watchdog: every one of its terms must hold for the time of
// timer 48; the alarm closes the heating gas and is latched until the reset
// key, a reset or the machine going off.
TEST_F(Oxy, TheFlameWatchdog) {
  h.timers.set_preset(TimerFiammaFermaOssi.number, 0.05);
  h.timers.set_preset(TimerAccensioneOssi.number, 0.0);
  struct Case {
    const char* what;
    double time;  // TempoFiammaFermaOssi
    int16_t axes_stand;
    bool gas, igniter;
    int in_step;  // the sequence held in this step; 0: no cut
    bool alarm;
  };
  const Case cases[] = {
      {"every term", 0.05, 1, true, false, 0, true},
      {"axes standing as any non-zero word", 0.05, -1, true, false, 0, true},
      {"no watchdog time", 0.0, 1, true, false, 0, false},
      {"a NaN watchdog time", kNaN, 1, true, false, 0, false},
      {"the axes move", 0.05, 0, true, false, 0, false},
      {"no gas", 0.05, 1, false, false, 0, false},
      {"an igniter fires", 0.05, 1, true, true, 0, false},
      {"the sequence waits for a confirmation", 0.05, 1, true, false, 10, false},
      {"the preheat runs", 0.05, 1, true, false, 30, false},
  };
  for (const Case& c : cases) {
    h.set(TempoFiammaFermaOssi, c.time);
    h.set(AssiFermi, c.axes_stand);
    if (c.igniter) light_igniter(10.0);
    h.set(TempoPreriscaldoOssi, 100.0);
    if (c.in_step == 10) station(1, true);  // waits for the confirmation
    if (c.in_step) run_to(c.in_step);
    set("RichiestaGasPreriscaldo", c.gas);
    int scans = 0;
    for (; scans < 30 && !on("AllarmeFiammaFerma"); ++scans) h.scan();
    EXPECT_EQ(on("AllarmeFiammaFerma"), c.alarm) << c.what;
    if (c.alarm) {
      EXPECT_EQ(scans, 6) << c.what;
      EXPECT_TRUE(h.get(AlarmWord(2)) & 0x100) << c.what;
      EXPECT_TRUE(on("GasPreriscaldo")) << c.what << ": closed from the next scan";
      h.scan();
      EXPECT_FALSE(on("GasPreriscaldo")) << c.what;
      EXPECT_TRUE(on("RichiestaGasPreriscaldo")) << c.what << ": the request stays";
    } else {
      EXPECT_FALSE(h.get(TimerRun(TimerFiammaFermaOssi.number))) << c.what;
    }
    if (c.in_step) {
      EXPECT_EQ(step(), c.in_step) << c.what;
    }
    if (c.igniter) h.timers.set_preset(TimerAccensioneOssi.number, 0.0);
    put_out_igniter();
    end_cut();
    press(Key::Reset);
    set("RichiestaGasPreriscaldo", 0);
    h.scans(3);
    ASSERT_FALSE(on("AllarmeFiammaFerma")) << c.what;
  }

  enum class Clear { ResetKey, CncReset, MachineOff };
  for (const Clear how : {Clear::ResetKey, Clear::CncReset, Clear::MachineOff}) {
    h.set(TempoFiammaFermaOssi, 0.05);
    h.set(AssiFermi, int16_t{1});
    set("RichiestaGasPreriscaldo", 1);
    h.scans(8);
    ASSERT_TRUE(on("AllarmeFiammaFerma"));
    h.scans(20);
    EXPECT_TRUE(on("AllarmeFiammaFerma")) << "latched";
    EXPECT_FALSE(h.get(TimerRun(TimerFiammaFermaOssi.number))) << "the gas is closed";
    switch (how) {
      case Clear::ResetKey: press(Key::Reset); break;
      case Clear::CncReset: cnc_reset(); break;
      case Clear::MachineOff: machine_off(); break;
    }
    h.scans(2);
    EXPECT_FALSE(on("AllarmeFiammaFerma")) << static_cast<int>(how);
    if (how == Clear::MachineOff) {
      EXPECT_FALSE(on("RichiestaGasPreriscaldo"));
      machine_on();
    } else {
      EXPECT_TRUE(on("GasPreriscaldo")) << static_cast<int>(how) << ": the gas opens again";
    }
    set("RichiestaGasPreriscaldo", 0);
    h.scans(2);
  }
}

TEST_F(Oxy, TheReIgnitionRequest) {
  struct Case {
    double enabled;  // AbilitaRiaccensioneOssi
    bool button, igniter;
    bool request;
  };
  const Case cases[] = {
      {1.0, true, false, true},  {0.0, true, false, false}, {-1.0, true, false, false},
      {kNaN, true, false, false}, {1.0, false, false, false}, {1.0, true, true, false},
  };
  for (const Case& c : cases) {
    if (c.igniter) light_igniter(10.0);
    h.set_var(984, c.enabled);
    set("PulsanteRiaccensione", c.button);
    set("RichiestaAccensioneOssi", 1);  // left by the screen: the rung writes it whole
    h.scan();
    EXPECT_EQ(on("RichiestaAccensioneOssi"), c.request) << c.enabled << c.button << c.igniter;
    set("PulsanteRiaccensione", 0);
    set("RichiestaAccensioneOssi", 0);
    h.timers.set_preset(TimerAccensioneOssi.number, 0.0);
    put_out_igniter();
  }
}

TEST_F(Oxy, TheFeedToleranceOfAnOxyFuelCut) {
  h.set(PercSogliaVelocitaOssi, 42.0);
  h.set(TolleranzaVelocita, 7.0);
  set("TecnologiaAttiva", 1);
  h.scan();
  EXPECT_EQ(h.get(TolleranzaVelocita), 7.0);
  set("TecnologiaAttiva", 3);
  h.scan();
  EXPECT_EQ(h.get(TolleranzaVelocita), 42.0);
}

}  // namespace
