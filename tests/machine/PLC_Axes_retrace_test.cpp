// The axes task's retrace control and its automatic-motion flag, feed
// monitor and feed limits, through the exports against the substitute
// host's retrace and feed services.
#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture.h"
#include "host.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace {

using namespace plc;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Retrace : Plc {
  // Past the init scans with the machine on.
  void start() {
    // The order matters: the two init scans go by with the machine still off, then it is switched
    // on, and one more scan lets the tasks take that in before a test sets its own inputs.
    h.scans(2);
    machine_on(true);
    h.scan();
  }
  // The first arguments of the plcrtrc calls since the log was last cleared, oldest first. In
  // these tests 1 keeps retrace on, 0 switches it off and 4 stops a running motion.
  std::vector<int64_t> commands() {
    std::vector<int64_t> v;
    for (const host::Call& c : h.calls_named("plcrtrc")) v.push_back(c.i(0));
    return v;
  }
};

// --- Retrace ----------------------------------------------------------------

TEST_F(Retrace, TheInitScansSendTheAxisListAndSwitchRetraceOnWithItsFeed) {
  h.set(VelocitaRetrace, 1234.5);
  h.scan();
  ASSERT_EQ(h.count("assirtrc"), 1u);
  EXPECT_EQ(h.retrace.axes, (std::vector<uint8_t>{0, 1, 2}));
  ASSERT_EQ(h.count("SetAllAxs"), 1u);
  EXPECT_EQ(h.calls_named("SetAllAxs")[0].i(0), 1);
  EXPECT_EQ(commands(), (std::vector<int64_t>{1}));
  EXPECT_EQ(h.retrace.retrace_feed, 1234.5);
  EXPECT_TRUE(h.get(RetraceAbilitato));
  // Over the three scans the axis list goes out twice but the command and its feed go out three
  // times, so the latter two are cyclic while the list belongs to the init scans.
  h.scans(2);  // the second init scan sends it again; then retrace stays on
  EXPECT_EQ(h.count("assirtrc"), 2u);
  EXPECT_EQ(commands(), (std::vector<int64_t>{1, 1, 1}));
  EXPECT_EQ(h.count("plcrtrcf"), 3u);
}

TEST_F(Retrace, TheAxisListTakesTheFittedAxes) {
  struct Case {
    const char* what;
    double waterjet, asse4, assi78, asse10, asse11;
    // The rows show how each value is judged. Axis 4 needs a waterjet of 1 or 2 as well as its own
    // enable. Axis 10 joins on a value of -1 too, so the sign does not matter there. Axis 11 joins
    // for 3 and 1.5 but not for 1, 2, -3 or NaN. The last row has the three fixed axes and five
    // optional ones, which fills the list of eight exactly.
    std::vector<uint8_t> axes;
  } cases[] = {
      {"plain", 0, 1, 0, 0, 0, {0, 1, 2}},
      {"waterjet, axis 4 not enabled", 1, 0, 0, 0, 0, {0, 1, 2}},
      {"waterjet 1, axis 4 enabled", 1, 1, 0, 0, 0, {0, 1, 2, 4}},
      {"waterjet 2, axis 4 enabled", 2, 1, 0, 0, 0, {0, 1, 2, 4}},
      {"waterjet 3", 3, 1, 0, 0, 0, {0, 1, 2}},
      {"bevel axes", 0, 0, 1, 0, 0, {0, 1, 2, 7, 8}},
      {"axis 10", 0, 0, 0, -1, 0, {0, 1, 2, 10}},
      {"axis 11 of technology 3", 0, 0, 0, 0, 3, {0, 1, 2, 11}},
      {"axis 11 with a plasma torch", 0, 0, 0, 0, 1, {0, 1, 2}},
      {"axis 11 of technology 2", 0, 0, 0, 0, 2, {0, 1, 2}},
      {"axis 11 negative", 0, 0, 0, 0, -3, {0, 1, 2}},
      {"axis 11 NaN", 0, 0, 0, 0, kNaN, {0, 1, 2}},
      {"everything: at most 8", 1, 1, 1, 1, 1.5, {0, 1, 2, 4, 7, 8, 10, 11}},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(TipoWaterJet, c.waterjet);
    h.set(AbilitaRetraceAsse4, c.asse4);
    h.set(PresenzaAssi7e8, c.assi78);
    h.set(TecnologiaAsse10, c.asse10);
    h.set(TecnologiaAsse11, c.asse11);
    // Clearing the log for each row lets the count of 1 below belong to this row's function 91,
    // not to the init scans or the row before.
    h.clear_calls();
    h.function_a(91);  // out of cycle as well
    h.scan();
    ASSERT_EQ(h.count("assirtrc"), 1u);
    EXPECT_EQ(h.retrace.axes, c.axes);
    // The length is passed beside the list, so it is checked on its own: a right list with a wrong
    // count would otherwise go unnoticed.
    EXPECT_EQ(h.calls_named("assirtrc")[0].i(1), static_cast<int64_t>(c.axes.size()));
    h.scan();
    EXPECT_EQ(h.count("assirtrc"), 1u) << "one scan only";
  }
}

// Functions 90 and 91 switch retrace and hold the part program until the
// CNC's phase answers, or a reset or the end of the cycle.
TEST_F(Retrace, Functions90And91WaitForThePhase) {
  start();
  // The host takes three scans to follow a switch, which leaves time to see the wait. The command
  // 0 and the cleared enable come on the very scan of function 90; after two more the wait still
  // holds back the CNC consent, and two scans later the phase has answered and the wait is over.
  h.retrace.arm_scans = 3;
  h.set(CicloAttivo, int16_t{1});
  h.function_a(90);
  h.scan();
  EXPECT_FALSE(h.get(RetraceAbilitato));
  EXPECT_EQ(commands().back(), 0);
  EXPECT_TRUE(h.get(AttesaDisattivazioneRetrace));
  h.scans(2);
  EXPECT_TRUE(h.get(AttesaDisattivazioneRetrace));
  EXPECT_FALSE(h.get(ConsensoCnc)) << "the part program waits";
  h.scans(2);
  EXPECT_FALSE(h.retrace.on());
  EXPECT_FALSE(h.get(AttesaDisattivazioneRetrace));
  h.function_a(91);
  h.scan();
  EXPECT_TRUE(h.get(RetraceAbilitato));
  EXPECT_TRUE(h.get(AttesaAttivazioneRetrace));
  h.scans(4);
  EXPECT_FALSE(h.get(AttesaAttivazioneRetrace));

  struct Case {
    const char* what;
    bool reset, cycle;
  } cases[] = {{"a reset", true, true}, {"the cycle ends", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With 100 scans the phase cannot answer within this case, so the wait can end through nothing
    // but the reset or the end of the cycle.
    h.retrace.arm_scans = 100;
    h.function_a(90);
    h.scan();
    ASSERT_TRUE(h.get(AttesaDisattivazioneRetrace));
    if (c.reset) h.force(*host::find_field("ResetCnc"), 1, 1);
    // The reset row keeps the cycle active, so the two causes are tested apart.
    h.set(CicloAttivo, int16_t{c.cycle});
    h.scan();
    EXPECT_FALSE(h.get(AttesaDisattivazioneRetrace));
    // Brings retrace back on with a quick answer, so that the next row again starts from an
    // enabled retrace and its function 90 has something to switch off.
    h.set(CicloAttivo, int16_t{1});
    h.retrace.arm_scans = 1;
    h.function_a(91);
    h.scans(3);
  }
}

// A running retrace motion: stopped on an alarm, a reset outside the retrace
// phase or the reset key; the reset key once the axes stand; a refused stop
// asked again.
TEST_F(Retrace, AnAbortStopsTheMotionAndPostsTheResetKeyOnceTheAxesStand) {
  struct Case {
    const char* what;
    const char* field;  // held for one scan
    uint16_t phase;
    // The plain reset depends on the phase: with 0x10 the motion goes on, with 0 it is stopped.
    // The reset key stops it in phase 0x10 as well.
    bool aborts;
  } cases[] = {
      {"a CNC alarm", "AllarmeCnc", 0, true},
      {"a reset", "ResetCnc", 0, true},
      {"a reset while the retrace runs", "ResetCnc", 0x10, false},
      {"the reset key", "TastoReset", 0x10, true},
  };
  h.set(ModoCnc56, int16_t{1});  // the cut control posts no idle key
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(RichiestaRetrace2, true);
    h.set(AssiFermi, int16_t{0});
    h.retrace.phase = c.phase;
    // Two refusals are queued, so the stop has to be sent three times before it is taken, which
    // the command list below counts.
    h.retrace.stop_results = {-1, -1};  // refused twice
    h.clear_calls();
    if (std::string(c.field) == "TastoReset")
      h.cnc_key(0x9d);  // the keyboard task reads the key
    else
      h.force(*host::find_field(c.field), 1, 1);
    h.scan();
    EXPECT_EQ(h.get(RichiestaRetrace2), !c.aborts);
    EXPECT_EQ(h.get(RetraceInterrotto), c.aborts);
    // Without an abort the scan sends just the cyclic 1. The request is then dropped by hand,
    // since nothing else ends the motion before the next row.
    if (!c.aborts) {
      EXPECT_EQ(commands(), (std::vector<int64_t>{1}));
      h.set(RichiestaRetrace2, false);
      continue;
    }
    EXPECT_NE(h.get(AllarmePlc), 0);
    // The axes stand from here on, so the reset key is now held back by the refused stop alone and
    // not by a movement.
    h.set(AssiFermi, int16_t{1});
    h.set(RichiestaTasto, true);  // another task's key, not taken yet
    h.set(CodiceTasto, uint8_t{0x94});
    h.scans(2);
    // The scan of the abort sends 4 and 1 and is refused, the next is refused again, and the third
    // is taken: three scans with two commands each. The stop goes out before the cyclic command.
    EXPECT_EQ(commands(), (std::vector<int64_t>{4, 1, 4, 1, 4, 1})) << "asked again while refused";
    EXPECT_EQ(h.get(CodiceTasto), 0x94) << "the key waits for the stop";
    h.scan();
    EXPECT_FALSE(h.get(RetraceInterrotto));
    EXPECT_EQ(h.get(CodiceTasto), 0x9d) << "posted at once, over the pending key";
    EXPECT_TRUE(h.get(RichiestaTasto));
    // Acts as the reader that takes the key, so that the next row does not begin with a key still
    // pending.
    h.set(RichiestaTasto, false);
    h.scans(2);
  }
}

TEST_F(Retrace, TheMachineOffDropsTheMotionSilently) {
  start();
  h.set(RichiestaRetrace3, true);
  h.scan();
  // An ordinary scan leaves the request standing. Its fall further down can then be put down to
  // the machine going off.
  EXPECT_TRUE(h.get(RichiestaRetrace3));
  h.clear_calls();
  machine_on(false);
  h.scans(3);
  EXPECT_FALSE(h.get(RichiestaRetrace3));
  EXPECT_FALSE(h.get(RetraceInterrotto));
  // No stop command may go out: with the machine off and no abort the request is just dropped, and
  // no interruption is flagged that would later post the reset key.
  for (int64_t c : commands()) EXPECT_NE(c, 4);
}

// An abort on the scan the machine goes off still stops the motion once;
// only the repeats of a stop the host refuses are dropped with the machine
// off, and the reset key then goes once the axes stand.
TEST_F(Retrace, AnAbortAsTheMachineGoesOffStopsTheMotionOnce) {
  struct Case {
    const char* what;
    std::deque<int16_t> results;
  } cases[] = {{"taken", {0}}, {"refused", {-1, -1, -1}}};
  h.set(ModoCnc56, int16_t{1});  // the cut control posts no idle key
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Runs inside the loop because the row before ended with the machine off, and a motion needs
    // it on again.
    start();
    h.set(RichiestaRetrace2, true);
    h.set(AssiFermi, int16_t{0});
    h.retrace.stop_results = c.results;
    h.scan();
    h.clear_calls();
    machine_on(false);
    // The reset and the loss of the machine must meet in the same scan. If the machine went off a
    // scan earlier, the motion would already have been dropped silently and no stop would be sent.
    h.force(*host::find_field("ResetCnc"), 1, 1);
    h.scan();
    EXPECT_FALSE(h.get(MacchinaAccesa));
    EXPECT_FALSE(h.get(RichiestaRetrace2));
    EXPECT_TRUE(h.get(RetraceInterrotto));
    h.scans(3);
    // Four scans have passed, one with the abort and three after it. They give one stop and four
    // cyclic commands, the same for a stop that was taken and for one that was refused.
    EXPECT_EQ(commands(), (std::vector<int64_t>{4, 1, 1, 1, 1})) << "one stop, no repeat";
    h.set(AssiFermi, int16_t{1});
    h.scan();
    EXPECT_FALSE(h.get(RetraceInterrotto));
    EXPECT_EQ(h.get(CodiceTasto), 0x9d);
    h.set(RichiestaTasto, false);
    h.scans(2);
  }
}

TEST_F(Retrace, ThePhaseWordAndTheWorkingStateComeFromTheHost) {
  start();
  h.retrace.phase = 0x14;
  h.answer("is_cnc_work", 3);
  h.scan();
  // The host's phase 0x14 comes back as 0x15, so the word is passed on with the armed bit added.
  // The message flag follows bit 0x04: it is set for 0x14 and falls for 0x10.
  EXPECT_EQ(h.get(FaseRetrace), 0x15) << "bit 0: retrace armed";
  EXPECT_TRUE(h.get(MessaggioFaseRetrace));
  EXPECT_TRUE(h.get(CncInLavoro));
  h.retrace.phase = 0x10;
  h.answer("is_cnc_work", 2);
  h.scan();
  EXPECT_FALSE(h.get(MessaggioFaseRetrace));
  // The answer 2 is not zero but has bit 0 clear. A test for non-zero would wrongly report the CNC
  // as working, while 3 before it would pass either way.
  EXPECT_FALSE(h.get(CncInLavoro)) << "bit 0 only";
  h.set(AbilitaRetraceAsse4, kNaN);
  h.scan();
  EXPECT_TRUE(h.get(RetraceAsse4Abilitato)) << "NaN is not 0";
  h.set(CicloAttivo, int16_t{1});
  h.function_a(92);
  h.scan();
  ASSERT_EQ(h.count("cutrtrc"), 1u);
  EXPECT_EQ(h.calls_named("cutrtrc")[0].i(0), 1);
  h.set(CicloAttivo, int16_t{0});
  h.function_a(92);
  h.scan();
  EXPECT_EQ(h.count("cutrtrc"), 1u) << "in cycle only";
}

// --- Automatic motion and the feed monitor -----------------------------------

TEST_F(Retrace, CncFermoFallsAfterTheStartDelayAndRisesAtOnce) {
  start();
  h.set(ModoAutomatico, int16_t{1});
  h.set(CicloAttivo, int16_t{1});
  // 0.75 s lies just before the delay of 0.8 s and the further 0.1 s leads to 0.85 s, so the two
  // checks enclose the moment of the change.
  h.run_for(0.75);
  EXPECT_TRUE(h.get(CncFermo));
  h.run_for(0.1);
  EXPECT_FALSE(h.get(CncFermo)) << "0.8 s after the start";
  struct Case {
    const char* what;
    const char* field;
    double value;
  } cases[] = {
      {"hold", "CncInHold", 1}, {"word 0x56", "ModoCnc56", 1}, {"a torch without permission", "TorciaSenzaConsenso", 1},
      {"the cycle ends", "CicloAttivo", 0}, {"out of automatic", "ModoAutomatico", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set(c.field, c.value);
    h.scan();
    EXPECT_TRUE(h.get(CncFermo)) << "at once";
    // Puts the conditions that a row may have changed back to motion, then waits 0.9 s, longer
    // than the start delay. The flag must have fallen again, or its rise in the next row would
    // prove nothing.
    h.set(ModoAutomatico, int16_t{1});
    h.set(CicloAttivo, int16_t{1});
    h.set(CncInHold, false);
    h.set(ModoCnc56, int16_t{0});
    h.set(TorciaSenzaConsenso, false);
    h.run_for(0.9);
    ASSERT_FALSE(h.get(CncFermo));
  }
  // Leaves automatic mode so that the motion seen below comes from the row's own source. The cycle
  // is still active but does not count as motion by itself.
  h.set(ModoAutomatico, int16_t{0});
  struct Other {
    const char* what;
    const char* field;
    double value;
    bool moving;
  } others[] = {
      {"repositioning", "ModoRiposizionamento", 1, true}, {"homing", "ModoAzzeramento", 1, true},
      {"MDI", "ModoMdi", 1, true}, {"routine A11", "RichiesteCncA", 0x800, true},
      {"routine A10", "RichiesteCncA", 0x400, false},
  };
  for (const Other& c : others) {
    SCOPED_TRACE(c.what);
    set(c.field, c.value);
    h.run_for(0.9);
    // The flag means standing still, so it is negated to compare with the motion. The bits 0x800
    // and 0x400 of the same word show that one counts and its neighbour does not.
    EXPECT_EQ(!h.get(CncFermo), c.moving);
    if (std::string(c.field) == "ModoMdi") {
      set("ProgrammaSospeso", 1);
      h.scan();
      EXPECT_TRUE(h.get(CncFermo)) << "MDI with the program suspended";
      set("ProgrammaSospeso", 0);
    }
    set(c.field, 0);
    // One scan without a source brings the standing flag back at once, and the next row has to go
    // through the whole delay anew.
    h.scan();
  }
}

TEST_F(Retrace, TheManualDisplacementLatchAndItsClears) {
  struct Case {
    const char* what;
    const char* field;
    double value;
  } clears[] = {
      {"a reset", "ResetCnc", 1},         {"choice A", "SceltaModoA", 1},
      {"choice B", "SceltaModoB", 1},     {"start while idle", "TastoStart", 1},
      {"the axes moving, not in manual", "AssiFermi", 0},
  };
  start();
  h.set(ModoManuale, int16_t{1});
  h.set(AssiFermi, int16_t{1});
  for (const Case& c : clears) {
    SCOPED_TRACE(c.what);
    // The jog is held for one scan. The flag must still be there on the following scan, when the
    // jog is gone, which shows that it is latched and not a copy of the input.
    h.force(*host::find_field("JogPiuCnc"), 1, 1);
    h.scan();
    ASSERT_TRUE(h.get(SpostamentoManuale));
    h.scan();
    ASSERT_TRUE(h.get(SpostamentoManuale)) << "latched";
    // Moving axes clear the latch just outside manual mode, so this row has to leave manual before
    // the axes are forced to move.
    if (std::string(c.field) == "AssiFermi") h.set(ModoManuale, int16_t{0});
    if (std::string(c.field) == "TastoStart")
      h.cnc_key(0xb2);  // the keyboard task reads the key
    else
      h.force(*host::find_field(c.field), c.value, 1);
    h.scan();
    EXPECT_FALSE(h.get(SpostamentoManuale));
    h.set(ModoManuale, int16_t{1});
    h.set(AssiFermi, int16_t{1});
  }
  h.retrace.phase = 0x4;  // a retrace motion sets it too
  h.scan();
  EXPECT_TRUE(h.get(SpostamentoManuale));
  // The phase is taken away before function 51 comes, because a retrace motion still running would
  // set the latch that the function is meant to clear.
  h.retrace.phase = 0;
  h.set(CicloAttivo, int16_t{1});
  h.function_a(51);
  h.scan();
  EXPECT_FALSE(h.get(SpostamentoManuale)) << "function 51 in cycle";
}

TEST_F(Retrace, TheFeedMonitorComparesStrictlyAndKeepsTheLastValidFeed) {
  // The real feed is raw times 60 divided by the factor: 3 with a factor of 2 gives 90. With feed
  // 100, override 100 and tolerance 10 the threshold is 90, and the comparison is strict, so 90 is
  // not below it and 89.9 is. With an override of 0 a standing axis is not reported.
  struct Case {
    const char* what;
    double raw, factor;
    bool fails;
    double override_, feed, tolerance;
    double reale;  // VelocitaReale after the scan
    bool below;
  } cases[] = {
      {"on the threshold", 90, 60, false, 100, 100, 10, 90, false},
      {"just below", 89.9, 60, false, 100, 100, 10, 89.9, true},
      {"scaled", 3, 2, false, 100, 100, 0, 90, true},
      {"override 0", 0, 60, false, 0, 100, 10, 0, false},
      {"a failed read keeps the feed", 500, 60, true, 100, 100, 10, 0, true},
      {"a scale of 0 keeps it", 500, 0, false, 100, 100, 10, 0, true},
      {"a NaN scale keeps it", 500, kNaN, false, 100, 100, 10, 0, true},
      {"a negative scale keeps it", 500, -1, false, 100, 100, 10, 0, true},
      {"an infinite scale keeps it", 500, kInf, false, 100, 100, 10, 0, true},
      {"a huge raw feed keeps it", 1e308, 1e-10, false, 100, 100, 10, 0, true},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Zero is the last valid feed for each row. A reading that must be discarded thus shows as 0
    // and not as the 500 of the raw value, and 0 lies below the threshold of 90, which is why
    // those rows expect the flag.
    h.set(VelocitaReale, 0.0);
    h.vars.set_cnc(4, 6010, c.raw);
    if (c.fails) h.vars.fail_cnc(4, 6010);
    h.retrace.factor = c.factor;
    h.set(OverrideAvanzamento, static_cast<uint8_t>(c.override_));
    h.retrace.feed = c.feed;
    h.set(TolleranzaVelocita, c.tolerance);
    h.scan();
    EXPECT_DOUBLE_EQ(h.get(VelocitaReale), c.reale);
    EXPECT_EQ(h.get(VelocitaSottoSoglia), c.below);
    EXPECT_EQ(h.get(UscitaVelocitaSottoSoglia), c.below);
    EXPECT_EQ(h.get(AvanzamentoAttuale), c.feed);
  }
  // The host's service now answers without writing a feed. The 77 must stay in the field, so no
  // zero or leftover value may take its place.
  h.retrace.write_feed = false;
  h.set(AvanzamentoAttuale, 77.0);
  h.scan();
  EXPECT_EQ(h.get(AvanzamentoAttuale), 77.0) << "left as the host left it";
  EXPECT_EQ(h.count("FeedAllAxs"), h.count("ValueFeed"));
}

// --- Feed limits --------------------------------------------------------------

struct Limits : Retrace {
  void SetUp() override {
    Retrace::SetUp();
    h.set(VelocitaLimiteNonAzzerato, 500.0);
    h.set(VelocitaLimiteSensore, 300.0);
    h.set(PercRallentamentoWj, 20.0);
    h.retrace.feed = 1000.0;
    start();
  }
  std::vector<std::string> limit_calls() {
    std::vector<std::string> v;
    for (const host::Call& c : h.calls())
      if (std::string(c.name) == "SetLimFeedOn" || std::string(c.name) == "SetLimFeedOff") v.push_back(c.str());
    return v;
  }
  // Sets the inputs of the branches together, so that none is left over from an earlier state. The
  // homed flags are forced on all three axes at once, so a state is either homed or not homed as a
  // whole.
  void state(int manuale, bool azzerati, int automatico, bool fine, bool sensore) {
    h.set(ModoManuale, int16_t(manuale));
    for (const char* f : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"}) h.force(*host::find_field(f), azzerati);
    h.set(ModoAutomatico, int16_t(automatico));
    h.set(FinePercorsoWaterJet, fine);
    h.set(MancaSensoreTesta1, sensore);
  }
};

TEST_F(Limits, OneBranchInOrderEachSetOnceAndReleasedWithoutOne) {
  // Both the first branch and the sensor branch apply here, with limits of 500 and 300. The single
  // call with 500 shows that the order of the branches decides and not the lower value.
  state(1, false, 0, false, true);  // not homed, a sensor missing as well
  h.clear_calls();
  h.scans(3);
  EXPECT_EQ(limit_calls(), (std::vector<std::string>{"SetLimFeedOn(500)"})) << "branch a wins, once";
  EXPECT_TRUE(h.get(LimVelNonAzzerato));
  EXPECT_TRUE(h.retrace.limited);
  state(1, true, 0, false, false);  // homed
  h.clear_calls();
  h.scans(2);
  EXPECT_EQ(limit_calls(), (std::vector<std::string>{"SetLimFeedOff()"}));
  EXPECT_FALSE(h.get(LimVelNonAzzerato));
  EXPECT_FALSE(h.retrace.limited);
}

TEST_F(Limits, ARefusedCallIsRepeatedAndAChangeOfBranchSetsTheNewLimit) {
  // A result other than 0 is a refusal. Of the four scans the first two are refused, the third is
  // taken and the fourth sends nothing, hence three calls.
  h.retrace.limit_on_results = {3, 3};
  state(1, false, 0, false, false);
  h.clear_calls();
  h.scans(4);
  EXPECT_EQ(limit_calls().size(), 3u) << "twice refused, then taken";
  EXPECT_TRUE(h.get(LimVelNonAzzerato));
  // a -> b -> a: each change of branch sets that branch's value.
  state(0, true, 1, true, false);
  h.scan();
  EXPECT_EQ(h.retrace.limit, 800.0) << "(100 - 20) % of the feed";
  EXPECT_TRUE(h.get(LimVelNonAzzerato)) << "the first flag stays until the release";
  EXPECT_TRUE(h.get(LimVelPercento));
  state(1, false, 0, false, false);
  h.scan();
  EXPECT_EQ(h.retrace.limit, 500.0) << "back to the reduced feed";
  // During a hold or a reset nothing is set or released.
  state(0, true, 0, false, false);
  // At this point limits are in force and no branch applies, so a release is due. It has to wait
  // as long as the hold or the reset lasts.
  for (const char* f : {"CncInHold", "ResetCnc"}) {
    h.clear_calls();
    h.force(*host::find_field(f), 1, 1);
    h.scan();
    EXPECT_TRUE(limit_calls().empty()) << f;
  }
  h.retrace.limit_off_results = {1};
  h.clear_calls();
  h.scans(2);
  // The first release is refused and repeated on the next scan. One accepted release then clears
  // the flags of all three branches together, also those left standing by the changes of branch.
  EXPECT_EQ(limit_calls(), (std::vector<std::string>{"SetLimFeedOff()", "SetLimFeedOff()"}));
  EXPECT_FALSE(h.get(LimVelNonAzzerato) || h.get(LimVelPercento) || h.get(LimVelSensore));
}

TEST_F(Limits, ThePathEndPercentageIsBounded) {
  struct Case {
    // The percentage is held between 0 and 100 before it is taken off the feed of 1000: 150 and
    // infinity act as 100 and leave 0, while -50 and NaN act as 0 and leave the full 1000.
    double perc, limit;
  } cases[] = {{20, 800}, {150, 0}, {-50, 1000}, {kNaN, 1000}, {kInf, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perc);
    h.set(PercRallentamentoWj, c.perc);
    state(0, true, 1, true, false);
    h.scan();
    EXPECT_EQ(h.retrace.limit, c.limit);
    // Releases the limit between the rows. A branch already in force is not set again, so without
    // this the new percentage would not reach the host.
    state(0, true, 0, false, false);
    h.scan();
    ASSERT_FALSE(h.get(LimVelPercento));
  }
}

TEST_F(Limits, SharedZoneAndSensorBranches) {
  h.set(ZonaCondivisa2, true);
  state(0, true, 0, false, false);
  h.scan();
  EXPECT_TRUE(h.get(LimVelNonAzzerato)) << "the shared zone, not at the path end";
  h.set(ZonaCondivisa2, false);
  // One scan without a branch releases the shared-zone limit, so that the sensor branch below
  // starts with no limit in force.
  h.scan();
  state(1, true, 0, false, true);
  h.scan();
  EXPECT_TRUE(h.get(LimVelSensore));
  EXPECT_EQ(h.retrace.limit, 300.0);
}

}  // namespace
