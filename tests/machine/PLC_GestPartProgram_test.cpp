// The part-program sequencer, through the exports: the key sequence started
// by the operator screen, the program-status save and restore, the handwheel
// flag and the values published to the part program.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"
#include "link/conventions.h"
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"
#include "shared/N_VISPLC.h"

namespace {

using plc::PassiProgramma;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The machine switched on (its input held for 2 s), in automatic, in a CNC
// mode in which the cut control posts no idle key (ModoCnc56 set), the
// screen's request enabled and retrace on. CncInLavoro comes from the axes
// task; the tests set it.
struct Sequencer : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
    machine_on();
    h.set(plc::ModoCnc56, int16_t{1});
    h.set(plc::ModoAutomatico, int16_t{1});
    h.set(plc::RetraceAbilitato, true);
    set("AbilitaRichiestaHmiProgramma", 1.0);
    h.keys.taken.clear();
  }
  void machine_on() {
    h.force(named("IngressoMacchinaAccesa"), 1);
    h.run_for(2.1);
    ASSERT_TRUE(h.get(plc::MacchinaAccesa));
  }
  void machine_off() {
    h.release(named("IngressoMacchinaAccesa"));
    set("IngressoMacchinaAccesa", 0);
  }
  PassiProgramma step() { return h.get(plc::PassoProgramma); }
  void request(int16_t code) { h.set(plc::HmiRequest, code); }
  // Scans until the sequence is at the step; false if it is not within ten.
  bool until(PassiProgramma s) {
    for (int i = 0; i < 10 && step() != s; ++i) h.scan();
    return step() == s;
  }
};

TEST_F(Sequencer, HmiRequest13RunsTheWholeSequence) {
  request(13);
  h.scan();
  EXPECT_EQ(h.get(plc::HmiRequest), 0) << "from the first scan";
  EXPECT_FALSE(h.get(plc::RetraceAbilitato));
  EXPECT_EQ(step(), PassiProgramma::SelezioneProgramma) << "step 10 acts in the scan of the start";

  h.scan();
  EXPECT_EQ(step(), PassiProgramma::Start);
  EXPECT_EQ(h.get(plc::CodiceTasto), 0x98);
  EXPECT_EQ(field("ParolaCncB6"), 1);

  h.set(plc::CicloAttivo, int16_t{1});
  h.scans(5);
  EXPECT_EQ(step(), PassiProgramma::Start) << "waits for the cycle to be idle";
  h.set(plc::CicloAttivo, int16_t{0});
  h.scan();
  EXPECT_EQ(step(), PassiProgramma::AttesaLavoro);
  EXPECT_EQ(h.get(plc::CodiceTasto), 0xb2);

  h.scans(5);
  EXPECT_EQ(step(), PassiProgramma::AttesaLavoro);
  h.answer("is_cnc_work", true);
  h.scans(2);  // the mailbox comes free again after the start key
  EXPECT_EQ(step(), PassiProgramma::AttesaFineLavoro);
  h.scans(5);
  EXPECT_FALSE(h.get(plc::RetraceAbilitato));
  h.answer("is_cnc_work", false);
  h.scan();
  EXPECT_EQ(step(), PassiProgramma::Riposo);
  EXPECT_EQ(h.get(plc::CodiceTasto), 0x9a);
  EXPECT_TRUE(h.get(plc::RetraceAbilitato)) << "put back";
  h.scans(2);
  EXPECT_EQ(h.keys.taken, (std::vector<uint8_t>{0x98, 0xb2, 0x9a}));
}

// Each term of the start alone keeps it from starting.
TEST_F(Sequencer, StartsOnlyWithEveryTermOfItsRung) {
  const struct {
    const char* what;
    double enable;
    int16_t automatic;
    bool working;
    int16_t request;
    bool starts;
  } cases[] = {
      {"request 1", 1.0, 1, false, 1, true},
      {"request 13", 1.0, 1, false, 13, true},
      {"request 99", 1.0, 1, false, 99, true},
      {"any automatic word", 1.0, -0x100, false, 13, true},
      {"request 2", 1.0, 1, false, 2, false},
      {"request 0", 1.0, 1, false, 0, false},
      {"request 12", 1.0, 1, false, 12, false},
      {"request 100", 1.0, 1, false, 100, false},
      {"request -13", 1.0, 1, false, -13, false},
      {"not enabled", 0.0, 1, false, 13, false},
      {"enable 2.0", 2.0, 1, false, 13, false},
      {"enable near 1.0", 1.0000000000000002, 1, false, 13, false},
      {"enable NaN", kNaN, 1, false, 13, false},
      {"not automatic", 1.0, 0, false, 13, false},
      {"CNC working", 1.0, 1, true, 13, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set("AbilitaRichiestaHmiProgramma", c.enable);
    h.set(plc::ModoAutomatico, c.automatic);
    h.answer("is_cnc_work", c.working);
    h.set(plc::PassoProgramma, PassiProgramma::Riposo);
    request(c.request);
    h.scan();
    EXPECT_EQ(step(), c.starts ? PassiProgramma::SelezioneProgramma : PassiProgramma::Riposo);
    EXPECT_EQ(h.get(plc::HmiRequest), c.starts ? 0 : c.request);
    EXPECT_EQ(h.get(plc::RetraceAbilitato), !c.starts);
    h.set(plc::RetraceAbilitato, true);
  }
}

// Every step but 10 waits for a free mailbox (no request pending, the
// keyboard ready) and for its own condition.
TEST_F(Sequencer, EachStepWaitsForAFreeMailboxAndItsCondition) {
  const struct {
    PassiProgramma step;
    bool cycle, working;  // its own condition holds without them, or with them
    uint8_t key;          // 0: none
    PassiProgramma next;
  } cases[] = {
      {PassiProgramma::Tasto94, false, false, 0x94, PassiProgramma::SelezioneProgramma},
      {PassiProgramma::SelezioneProgramma, false, false, 0x98, PassiProgramma::Start},
      {PassiProgramma::Start, false, false, 0xb2, PassiProgramma::AttesaLavoro},
      {PassiProgramma::AttesaLavoro, false, true, 0, PassiProgramma::AttesaFineLavoro},
      {PassiProgramma::AttesaFineLavoro, false, false, 0x9a, PassiProgramma::Riposo},
  };
  const host::FieldRef request = named("RichiestaTasto");
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    h.set(plc::CicloAttivo, int16_t{c.cycle});
    h.answer("is_cnc_work", c.working);
    for (bool pending : {false, true}) {
      h.set(plc::PassoProgramma, c.step);
      h.set(plc::CodiceTasto, uint8_t{0x55});
      h.keys.keyboard_ready = pending;  // not ready, or a request that stays pending
      if (pending) h.force(request, 1);
      h.scans(3);
      EXPECT_EQ(step(), c.step) << (pending ? "request pending" : "keyboard not ready");
      EXPECT_EQ(h.get(plc::CodiceTasto), 0x55);
      h.release(request);
      h.set(plc::RichiestaTasto, false);
      h.set(plc::TastoOccupato, false);
    }
    h.scan();
    EXPECT_EQ(step(), c.next);
    if (c.key) {
      EXPECT_EQ(h.get(plc::CodiceTasto), c.key);
      EXPECT_TRUE(h.get(plc::RichiestaTasto));
    }
    h.set(plc::RichiestaTasto, false);
  }
  // Their own conditions.
  h.set(plc::CicloAttivo, int16_t{1});
  h.set(plc::PassoProgramma, PassiProgramma::Start);
  h.scans(3);
  EXPECT_EQ(step(), PassiProgramma::Start) << "a cycle is active";
  h.set(plc::CicloAttivo, int16_t{0});
  h.answer("is_cnc_work", false);
  h.set(plc::PassoProgramma, PassiProgramma::AttesaLavoro);
  h.scans(3);
  EXPECT_EQ(step(), PassiProgramma::AttesaLavoro) << "the CNC does not work";
  h.answer("is_cnc_work", true);
  h.set(plc::PassoProgramma, PassiProgramma::AttesaFineLavoro);
  h.scans(3);
  EXPECT_EQ(step(), PassiProgramma::AttesaFineLavoro) << "the CNC still works";
}

// A reset ends a running sequence and puts retrace back; the machine off
// does the same (it would otherwise select and start a program). Idle, the
// reset leaves retrace alone.
TEST_F(Sequencer, AResetOrTheMachineOffEndsItAndPutsRetraceBack) {
  for (bool reset : {true, false}) {
    SCOPED_TRACE(reset ? "reset" : "machine off");
    request(13);
    ASSERT_TRUE(until(PassiProgramma::AttesaLavoro));
    h.answer("is_cnc_work", true);
    ASSERT_TRUE(until(PassiProgramma::AttesaFineLavoro));
    ASSERT_FALSE(h.get(plc::RetraceAbilitato));
    if (reset) h.set(plc::ResetCnc, int16_t{1});
    else machine_off();
    h.scans(2);  // the machine is off from the second scan
    EXPECT_EQ(step(), PassiProgramma::Riposo);
    EXPECT_TRUE(h.get(plc::RetraceAbilitato));
    h.scans(3);
    EXPECT_EQ(h.keys.taken, (std::vector<uint8_t>{0x98, 0xb2})) << "no key after the end";
    h.set(plc::ResetCnc, int16_t{0});
    h.answer("is_cnc_work", false);
    if (!reset) machine_on();
    h.keys.taken.clear();
  }
  h.set(plc::RetraceAbilitato, true);
  set("RetraceAbilitatoSalvato", 0);
  h.set(plc::ResetCnc, int16_t{1});
  h.scan();
  EXPECT_TRUE(h.get(plc::RetraceAbilitato)) << "idle: nothing to put back";
}

// A request with the machine off is taken and dropped: the sequence does not
// start, retrace stays as it is on every scan and nothing is saved over it,
// and no program starts by itself once the machine comes on.
TEST_F(Sequencer, ARequestWithTheMachineOffIsDropped) {
  machine_off();
  for (int i = 0; i < 5 && h.get(plc::MacchinaAccesa); ++i) h.scan();
  ASSERT_FALSE(h.get(plc::MacchinaAccesa));
  set("RetraceAbilitatoSalvato", 0);
  request(13);
  h.scan();
  EXPECT_EQ(h.get(plc::HmiRequest), 0) << "taken";
  EXPECT_EQ(step(), PassiProgramma::Riposo);
  EXPECT_TRUE(h.get(plc::RetraceAbilitato)) << "not switched off for a scan";
  EXPECT_FALSE(field("RetraceAbilitatoSalvato")) << "not saved";
  h.scan();
  EXPECT_TRUE(h.get(plc::RetraceAbilitato));
  machine_on();
  h.scans(5);
  EXPECT_EQ(step(), PassiProgramma::Riposo);
  EXPECT_TRUE(h.keys.taken.empty()) << "no program starts by itself";
  request(13);
  h.scan();
  EXPECT_EQ(step(), PassiProgramma::SelezioneProgramma) << "a request with the machine on starts it";
  EXPECT_TRUE(field("RetraceAbilitatoSalvato"));
}

// A second request during the sequence starts it again, but the retrace it
// puts back at its end is the one from before the first.
TEST_F(Sequencer, ASecondRequestKeepsTheRetraceOfTheFirst) {
  for (PassiProgramma at : {PassiProgramma::Start, PassiProgramma::AttesaLavoro}) {
    SCOPED_TRACE(static_cast<int>(at));
    request(1);
    ASSERT_TRUE(until(at));
    request(99);
    h.scan();
    EXPECT_EQ(step(), PassiProgramma::SelezioneProgramma) << "started again";
    ASSERT_TRUE(until(PassiProgramma::AttesaLavoro));
    h.answer("is_cnc_work", true);
    ASSERT_TRUE(until(PassiProgramma::AttesaFineLavoro));
    h.answer("is_cnc_work", false);
    ASSERT_TRUE(until(PassiProgramma::Riposo));
    EXPECT_TRUE(h.get(plc::RetraceAbilitato));
  }
}

TEST_F(Sequencer, AStepOfNoOtherValueWaitsForAReset) {
  h.answer("is_cnc_work", true);
  for (uint8_t s : {2, 11, 21, 49, 51, 60, 255}) {
    SCOPED_TRACE(static_cast<int>(s));
    h.set(plc::PassoProgramma, static_cast<PassiProgramma>(s));
    h.scans(10);
    EXPECT_EQ(static_cast<int>(step()), s);
    EXPECT_FALSE(h.get(plc::RichiestaTasto));
    h.set(plc::ResetCnc, int16_t{1});
    h.scan();
    EXPECT_EQ(step(), PassiProgramma::Riposo);
    h.set(plc::ResetCnc, int16_t{0});
  }
}

// The program status: the host is called on every scan in automatic while
// the request lasts, until it answers 0.
TEST_F(Sequencer, TheProgramStatusIsSavedAndRestoredUntilTheHostHasDone) {
  h.set(plc::ModoAutomatico, int16_t{0});
  h.set(plc::RichiestaSalvaStatoProgramma, true);
  h.scans(3);
  EXPECT_EQ(h.count("SaveProgramStatus"), 0u) << "only in automatic";
  h.set(plc::ModoAutomatico, int16_t{1});
  h.cnc.save_results = {1, -1};
  h.scans(2);
  EXPECT_EQ(h.count("SaveProgramStatus"), 2u);
  EXPECT_TRUE(h.get(plc::RichiestaSalvaStatoProgramma));
  EXPECT_FALSE(h.get(plc::StatoProgrammaSalvato));
  h.scan();
  EXPECT_FALSE(h.get(plc::RichiestaSalvaStatoProgramma));
  EXPECT_TRUE(h.get(plc::StatoProgrammaSalvato));
  h.scans(2);
  EXPECT_EQ(h.count("SaveProgramStatus"), 3u);

  h.cnc.restore_results = {5};
  h.set(plc::RichiestaRipristinoStatoProgramma, true);
  h.scan();
  EXPECT_TRUE(h.get(plc::StatoProgrammaSalvato));
  h.scan();
  EXPECT_FALSE(h.get(plc::RichiestaRipristinoStatoProgramma));
  EXPECT_FALSE(h.get(plc::StatoProgrammaSalvato));

  // Both in one scan: the save, then the restore.
  h.clear_calls();
  h.set(plc::RichiestaSalvaStatoProgramma, true);
  h.set(plc::RichiestaRipristinoStatoProgramma, true);
  h.scan();
  std::vector<std::string> order;
  for (const host::Call& c : h.calls())
    if (c.name == std::string("SaveProgramStatus") || c.name == std::string("RestoreProgramStatus"))
      order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"SaveProgramStatus", "RestoreProgramStatus"}));
  EXPECT_FALSE(h.get(plc::StatoProgrammaSalvato));
}

// Set while the CNC idles in automatic with its word 0x56, held by the word
// alone.
TEST_F(Sequencer, TheHandwheelFlagIsSetIdleInAutomaticAndHeldByWord56) {
  const struct {
    int16_t automatic, word56;
    bool working, flag;
  } scans[] = {
      {1, 0, false, false}, {1, 1, true, false},   {0, 1, false, false}, {1, 4, false, true},
      {0, 4, true, true},   {1, 0, false, false},  {1, -1, false, true}, {1, 0, true, false},
  };
  for (size_t i = 0; i < std::size(scans); ++i) {
    h.set(plc::ModoAutomatico, scans[i].automatic);
    h.set(plc::ModoCnc56, scans[i].word56);
    h.answer("is_cnc_work", scans[i].working);
    h.scan();
    EXPECT_EQ(h.get(plc::VolantinoInAutomatico), scans[i].flag) << "scan " << i;
  }
}

// The values published to the part program, each with a fresh scan.
struct Published : Sequencer {
  double after_scan(const char* name) {
    h.scan();
    return field(name);
  }
};

TEST_F(Published, TheHeadCodeTakesTheFirstCaseThatApplies) {
  const struct {
    bool handwheel, coherent;
    double v5100, v5101, code;
  } cases[] = {
      {true, false, 1.0, 9.0, 1.0},  {true, true, 1.0, 1.0, 2.0},   {true, false, 0.0, 9.0, 3.0},
      {true, true, 9.0, -0.0, 3.0},  {true, false, 9.0, 0.0, 0.0},  {true, true, 0.0, 9.0, 0.0},
      {false, false, 1.0, 1.0, 0.0}, {false, false, 0.0, 0.0, 0.0}, {true, false, kNaN, kNaN, 0.0},
      {true, false, -0.0, 1.0, 3.0},
  };
  h.set(plc::ModoCnc56, int16_t{1});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.v5100) + " " + std::to_string(c.v5101));
    h.set(plc::ModoAutomatico, int16_t{c.handwheel});
    h.set(plc::VolantinoInAutomatico, false);
    // The axes task decides the coherence: technology 1.0 on axis 10 with head 0.
    h.set(plc::TecnologiaAsse10, c.coherent ? 1.0 : 0.0);
    h.set(plc::CodiceTestaAttiva, 0.0);
    set("V5100", c.v5100);
    set("V5101", c.v5101);
    EXPECT_EQ(after_scan("CodiceSelezioneTesta"), c.code);
  }
}

TEST_F(Published, TheSecondCodeComesFromV5100AndV5101) {
  const struct {
    double v5100, v5101, code;
  } cases[] = {{1.0, 0.0, 1.0},  {0.0, 1.0, 2.0},  {1.0, 1.0, 3.0}, {0.0, 0.0, 0.0},
               {-0.0, 1.0, 2.0}, {1.0, 2.0, 0.0},  {kNaN, 1.0, 0.0}, {0.5, 0.0, 0.0}};
  for (const auto& c : cases) {
    set("V5100", c.v5100);
    set("V5101", c.v5101);
    EXPECT_EQ(after_scan("CodiceSelezione2"), c.code) << c.v5100 << " " << c.v5101;
  }
}

// Four separate tests; a pair that none of them takes leaves the code.
TEST_F(Published, TheFirstCodeComesFromV963AndV5098OrStays) {
  const struct {
    double v963, v5098, code;
  } cases[] = {{1.0, 0.0, 1.0}, {2.0, 0.0, 1.0},  {0.0, 1.0, 2.0}, {kNaN, 1.0, 2.0}, {1.0, 1.0, 3.0},
               {1.0, -1.0, 3.0}, {-0.0, 0.0, 0.0}, {0.0, 7.0, 0.0}, {1.0, 0.0, 1.0}};
  for (const auto& c : cases) {
    set("V963", c.v963);
    set("V5098", c.v5098);
    EXPECT_EQ(after_scan("CodiceSelezione1"), c.code) << c.v963 << " " << c.v5098;
  }
}

TEST_F(Published, Variable5016GivesItsHighByteSigned) {
  const struct {
    int16_t word;
    double value;
  } cases[] = {{int16_t(0xff00), -1.0}, {0x7f12, 127.0}, {int16_t(0x8000), -128.0}, {0x00ff, 0.0}, {0x0180, 1.0}};
  h.clear_calls();
  for (const auto& c : cases) {
    h.vars.set_cnc(1, 5016, c.word);
    EXPECT_EQ(after_scan("ValoreDaCnc5016"), c.value) << c.word;
  }
  size_t reads = 0;
  for (const host::Call& c : h.calls_named("read_var"))
    if (c.i(1) == 5016) {
      EXPECT_EQ(c.str(), "read_var(1, 5016, -1, -1, &)");
      ++reads;
    }
  EXPECT_EQ(reads, std::size(cases)) << "once a scan";
  // A read that fails writes nothing into the buffer: the last good value
  // stays, not the buffer's own content.
  h.vars.fail_cnc(1, 5016);
  EXPECT_EQ(after_scan("ValoreDaCnc5016"), 1.0);
}

TEST_F(Published, EachToolTechnologyPublishesItsValueOrLeavesIt) {
  set("V942", 942);
  set("V943", 943);
  set("V944", 944);
  set("V945", 945);
  set("V844", 844);
  set("V[1207]", 1207);
  h.vars.set_cnc(1, 5016, 0x0500);
  const struct {
    double technology, value;
  } cases[] = {{1.0, 942}, {0.0, 5}, {2.0, 945}, {3.0, 943}, {4.0, 944}, {5.0, 844}, {7.0, 1207}, {-0.0, 5},
               {6.0, 5},   {1.0, 942}, {8.0, 942}, {kNaN, 942}, {1.5, 942}, {-1.0, 942}};
  for (const char* axis : {"0", "10"}) {
    set("ValoreTecnologiaAsse" + std::string(axis), 0);
    for (const auto& c : cases) {
      set("TecnologiaAsse" + std::string(axis), c.technology);
      EXPECT_EQ(after_scan(("ValoreTecnologiaAsse" + std::string(axis)).c_str()), c.value)
          << "axis " << axis << ", technology " << c.technology;
    }
  }
}

// The cut control posts its idle key 0x98 on every free scan while the CNC
// idles outside a cycle with SegnaleCnc52 and ModoCnc56 at 0, earlier in the
// scan than this task: the sequence's keys still get their turn, since a key
// that waits makes the idle key give way.
TEST_F(Sequencer, TheIdleKeyDoesNotKeepTheMailboxFromTheSequence) {
  h.set(plc::ModoCnc56, int16_t{0});
  h.scans(10);
  ASSERT_GE(std::count(h.keys.taken.begin(), h.keys.taken.end(), 0x98), 3) << "the idle key";
  request(13);
  ASSERT_TRUE(until(PassiProgramma::AttesaLavoro));
  h.answer("is_cnc_work", true);
  ASSERT_TRUE(until(PassiProgramma::AttesaFineLavoro));
  h.answer("is_cnc_work", false);
  ASSERT_TRUE(until(PassiProgramma::Riposo));
  const std::vector<uint8_t>& k = h.keys.taken;
  EXPECT_EQ(std::count(k.begin(), k.end(), 0xb2), 1);
  EXPECT_EQ(std::count(k.begin(), k.end(), 0x9a), 1);
  EXPECT_EQ(field("ParolaCncB6"), 1) << "the sequence's own 0x98";
  EXPECT_TRUE(h.get(plc::RetraceAbilitato));
}

}  // namespace
