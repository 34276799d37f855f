// Plasma process type 1: the ignition sequence of each torch with its
// retries, failures and aborts, the pierce, the height control, the stop
// near the end of the path, the manual torch and the auxiliary function.
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"
#include "internal.h"
#include "link/tasks.h"
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"
#include "shared/timers.h"

namespace {

using namespace plc;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A machine with two torches of process type 1, past its init scans,
// switched on, both torches selected (the technology task selects them by
// the technology: torch 1 with technology 1, torch 2 with 2, both with 6),
// their power sources ready and their consents given, in cycle, far from the
// end of the path. The presets are short, a scan is 10 ms: the machine
// variables that the init scans load (the machine's settings are in place,
// so the factory defaults are not written over them), and function 50 again
// for the pierce and the height control.
struct Tipo1 : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.set(TipoPlasma1, 1.0);
    h.set(TipoPlasma2, 1.0);
    h.set(DefaultsWritten, true);
    h.set(TempoSfondamentoPlasma1, 0.05);
    h.set(TempoSfondamentoPlasma2, 0.05);
    h.set(RitardoHcsPlasma1, 0.03);
    h.set(RitardoHcsPlasma2, 0.03);
    h.set(TempoRitentativoAccensione, 0.02);
    h.set(TempoMaxAccensione, 0.1);
    h.set(TempoPerditaArco, 0.04);
    h.scans(2);
    machine_on(true);
    for (Bit b : {GeneratorePronto1, GeneratorePronto2, ConsensoTorcia1, ConsensoTorcia2, ConsensoAusiliarioA1,
                  ConsensoAusiliarioA2})
      h.set(b, true);
    cnc_moving(true);  // the cut runs in automatic, in cycle
    set("PercorsoResiduo", 1000.0);
    h.clear_calls();
  }
  void preset(Timer t, double s) { h.timers.set_preset(t.number, s); }
  void tecnologia(int16_t t) { h.set(TecnologiaAttiva, t); }
  int passo1() { return h.get(PassoPlasma1); }
  int passo2() { return h.get(PassoPlasma2); }
  bool bit(const char* name) { return field(name) != 0; }
  // Function 50 in cycle: the cut control sets the cut-on latch.
  void avvia() { h.function_a(50); }
  // Scans until torch 1 (or 2) is at step p, at most n scans.
  bool fino_a(int p, int n = 200, int torch = 1) {
    for (int i = 0; i < n && (torch == 1 ? passo1() : passo2()) != p; ++i) h.scan();
    return (torch == 1 ? passo1() : passo2()) == p;
  }
  // Places a torch in a step of a running cut: its start command was given
  // on an earlier scan, so that no start edge comes.
  void in_passo(int torch, int p, bool torcia_on) {
    h.set(TaglioOn, true);
    h.set(torch == 1 ? MemComandoTorcia1 : MemComandoTorcia2, true);
    h.set(torch == 1 ? PassoPlasma1 : PassoPlasma2, static_cast<uint8_t>(p));
    h.set(torch == 1 ? TorciaOn1 : TorciaOn2, torcia_on);
  }
};

// The steps of a good cut. The start rung writes 10 before the table, which
// then acts on it in the same scan; the table's own moves take effect on the
// next scan.
TEST_F(Tipo1, AGoodCutGoesTenTwentyThirtyAndBackToIdleWithTheTorchOn) {
  h.set(OpzioneM50Pendente, 1.0);
  avvia();
  h.scan();
  EXPECT_TRUE(h.get(AvvioTorcia1));
  EXPECT_TRUE(h.get(AttesaTorciaOn1));
  EXPECT_TRUE(h.get(M50Pendente1));
  EXPECT_TRUE(h.get(AttesaArco1));
  EXPECT_EQ(passo1(), 20) << "10 was written and acted on in this scan";
  EXPECT_TRUE(bit("StartGeneratore1"));
  h.scan();
  EXPECT_FALSE(h.get(AvvioTorcia1));
  EXPECT_EQ(passo1(), 20) << "waits for the transfer";
  h.set(ArcoTrasferito1, true);
  h.scan();
  EXPECT_EQ(passo1(), 30);
  EXPECT_TRUE(h.get(TorciaOn1));
  EXPECT_FALSE(h.get(AttesaTorciaOn1));
  EXPECT_TRUE(h.get(AttesaArco1)) << "its rung came before the torch went on";
  EXPECT_TRUE(h.get(AttesaSfondamento1)) << "no arc yet: no pierce";
  h.set(ArcoOk1, true);
  h.scan();
  EXPECT_FALSE(h.get(AttesaArco1));
  h.scans(5);  // the pierce time, 50 ms from the arc
  EXPECT_FALSE(h.get(AttesaSfondamento1));
  EXPECT_EQ(passo1(), 30) << "the step sees the pierce message of the last scan";
  h.scan();
  EXPECT_EQ(passo1(), 0);
  EXPECT_TRUE(h.get(TorciaOn1)) << "cutting";
  EXPECT_FALSE(h.get(M50Pendente1));
  h.scan();
  EXPECT_TRUE(h.get(TaglioInCorso1));
  EXPECT_FALSE(h.get(AbilitaHcs1)) << "the height control is not enabled on this machine";
  EXPECT_TRUE(h.get(UscitaInibizioneHcs1));
  h.set(AbilitaHcsPlasma1, 1.0);
  h.scans(2);
  EXPECT_TRUE(h.get(AbilitaHcs1)) << "after the height-control delay";
  EXPECT_FALSE(h.get(UscitaInibizioneHcs1));
  h.set(OverrideAvanzamento, uint8_t{100});
  h.retrace.feed = 1000.0;  // the programmed feed; the actual one stays 0
  h.scan();
  ASSERT_TRUE(h.get(UscitaVelocitaSottoSoglia));
  EXPECT_TRUE(h.get(UscitaInibizioneHcs1)) << "held while the feed is below its threshold";
  EXPECT_EQ(passo2(), 0) << "torch 2 is not in the job with technology 1";
  EXPECT_FALSE(h.get(TorchEnabled2));

  // Function 51: the cut control clears the cut-on latch before this task runs.
  h.function_a(51);
  h.scan();
  EXPECT_FALSE(h.get(TaglioOn));
  EXPECT_FALSE(h.get(TorciaOn1));
  EXPECT_FALSE(bit("StartGeneratore1"));
  EXPECT_FALSE(h.get(TaglioInCorso1));
  EXPECT_EQ(passo1(), 0);
  h.scan();
  EXPECT_FALSE(h.get(AbilitaHcs1)) << "the delay's done bit went with the torch";
}

TEST_F(Tipo1, StepTenWaitsForTheCutDatabaseAndAbortsWithoutItsPowerSource) {
  h.set(CutDbRequestPendingLamp, true);
  avvia();
  h.scans(3);
  EXPECT_EQ(passo1(), 10);
  EXPECT_FALSE(bit("StartGeneratore1"));
  h.set(GeneratorePronto1, false);
  h.set(CutDbRequestPendingLamp, false);
  h.scan();
  EXPECT_EQ(passo1(), 250);
  EXPECT_FALSE(bit("StartGeneratore1"));
  EXPECT_TRUE(bit("MancaGeneratorePronto1"));
  h.scan();
  EXPECT_EQ(passo1(), 0);
  EXPECT_FALSE(h.get(AttesaTorciaOn1)) << "cleared by step 250";
}

// Step 20 loses its power source: the torch aborts, and so does the other
// torch unless it is idle or cutting at step 0; the loss wins over a transfer
// on the same scan. Torch 2 runs after torch 1, so its table acts on a 250
// that torch 1 wrote in the same scan and returns it to 0 at once.
TEST_F(Tipo1, APowerSourceLostInStepTwentyAbortsTheOtherTorchUnlessItIsAtZero) {
  const struct {
    int losing;       // the torch whose power source goes
    int other_step;   // the other torch's step
    bool transfer;    // both transfer inputs on the same scan
    bool aborted;     // the other torch aborts
    int other_after;  // its step after the scan
  } cases[] = {
      {1, 0, false, false, 0}, {1, 30, false, true, 0},  {1, 40, true, true, 0},
      {2, 0, true, false, 0},  {2, 30, false, true, 250}, {2, 50, false, true, 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "torch " << c.losing << " loses, the other at " << c.other_step);
    tecnologia(6);
    const int other = 3 - c.losing;
    in_passo(c.losing, 20, false);
    in_passo(other, c.other_step, true);
    h.set(ArcoTrasferito1, c.transfer);
    h.set(ArcoTrasferito2, c.transfer);
    set("StartGeneratore1", 1);
    set("StartGeneratore2", 1);
    h.set(c.losing == 1 ? GeneratorePronto1 : GeneratorePronto2, false);
    h.scan();
    EXPECT_EQ(c.losing == 1 ? passo1() : passo2(), 250);
    EXPECT_FALSE(h.get(c.losing == 1 ? TorciaOn1 : TorciaOn2));
    EXPECT_FALSE(bit(c.losing == 1 ? "StartGeneratore1" : "StartGeneratore2"));
    EXPECT_EQ(other == 1 ? passo1() : passo2(), c.other_after);
    EXPECT_EQ(h.get(other == 1 ? TorciaOn1 : TorciaOn2), !c.aborted);
    EXPECT_EQ(bit(other == 1 ? "StartGeneratore1" : "StartGeneratore2"), !c.aborted);
    h.set(GeneratorePronto1, true);
    h.set(GeneratorePronto2, true);
  }
}

TEST_F(Tipo1, WithBothTorchesStepTwentyWaitsForBothTransfers) {
  tecnologia(6);
  avvia();
  h.scan();
  ASSERT_EQ(passo1(), 20);
  ASSERT_EQ(passo2(), 20);
  h.set(ArcoTrasferito1, true);
  h.scans(5);
  EXPECT_EQ(passo1(), 20);
  EXPECT_EQ(passo2(), 20);
  h.set(ArcoTrasferito2, true);
  h.scan();
  EXPECT_EQ(passo1(), 30);
  EXPECT_EQ(passo2(), 30);
  EXPECT_TRUE(h.get(TorciaOn1));
  EXPECT_TRUE(h.get(TorciaOn2));
}

// Step 30 after the longest ignition time: the counter against the retries
// allowed, in double precision; the expiry wins over an arc on the same scan.
// With both torches the shared time is not this torch's once its own pierce
// runs (a late arc, the time run out on the other torch).
TEST_F(Tipo1, TheLongestIgnitionLeadsToARetryOrToTheFailureByTheCounter) {
  const struct {
    uint8_t contatore;
    double ammessi;
    bool arco;
    int passo;
    int16_t tecnologia = 1;
    bool sfondamento = false;  // the pierce timer runs since the last scan
  } cases[] = {
      {0, 0.0, false, 50},
      {0, 1.0, false, 40},
      {1, 1.0, false, 50},
      {0, 0.5, false, 40},
      {1, 1.5, false, 40},
      {2, 1.5, false, 50},
      {0, -1.0, false, 50},
      {0, kNaN, false, 50},
      {0, 3.0, true, 40},
      {0, 0.0, true, 50},
      {255, 1e300, false, 40},
      {0, 3.0, true, 40, 6},
      {0, 0.0, false, 50, 6},
      {0, 3.0, true, 40, 1, true},
      {0, 3.0, true, 30, 6, true},
      {0, 0.0, true, 30, 6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.contatore} << " of " << c.ammessi << (c.arco ? ", arc" : "")
                                    << ", technology " << c.tecnologia << (c.sfondamento ? ", piercing" : ""));
    tecnologia(c.tecnologia);
    in_passo(1, 30, true);
    h.set(ContatoreTentativiAccensione, c.contatore);
    h.set(NumeroTentativiAccensione, c.ammessi);
    h.set(ArcoOk1, c.arco);
    h.set(AttesaSfondamento1, c.sfondamento);  // piercing: not yet pierced
    h.set(TimerRun(TimerSfondamento1.number), c.sfondamento);
    h.set(TimerDone(TimerMaxAccensione.number), true);
    h.scan();
    EXPECT_EQ(passo1(), c.passo);
    EXPECT_EQ(h.get(TorciaOn1), c.passo == 30);
  }
}

// The failure end to end: no arc, a retry for each allowed one, counted by
// the host's event of timer 41, then step 50 with the failure message until
// an abort.
TEST_F(Tipo1, AnIgnitionThatNeverGetsItsArcRetriesThenFailsUntilAReset) {
  h.set(NumeroTentativiAccensione, 2.0);
  h.set(ArcoTrasferito1, true);
  avvia();
  std::vector<int> steps;
  for (int i = 0; i < 200 && passo1() != 50; ++i) {
    h.scan();
    if (steps.empty() || steps.back() != passo1()) steps.push_back(passo1());
  }
  EXPECT_EQ(steps, (std::vector<int>{20, 30, 40, 10, 20, 30, 40, 10, 20, 30, 50}));
  EXPECT_EQ(h.get(ContatoreTentativiAccensione), 2);
  EXPECT_FALSE(h.get(TorciaOn1));
  h.scan();
  EXPECT_TRUE(h.get(AccensioneFallita));
  EXPECT_FALSE(h.get(AttesaArco1)) << "the failure, not the wait, is shown";
  h.scans(50);
  EXPECT_EQ(passo1(), 50) << "only an abort leaves it";
  EXPECT_TRUE(h.get(AccensioneFallita));
  h.set(ResetCnc, int16_t{1});
  h.scan();
  h.set(ResetCnc, int16_t{0});
  EXPECT_EQ(passo1(), 0) << "to 250 by the abort rung, and on to 0 by the table";
  h.scan();
  EXPECT_FALSE(h.get(AccensioneFallita));
}

// The CNC standing clears the counter, but not under a manual torch (the
// CNC always stands in manual mode): a manual torch counts its retries.
TEST_F(Tipo1, TheRetryCounterCountsTheHostEventWrapsAndClearsWithoutACut) {
  const struct {
    uint8_t before;
    bool evento, taglio, fermo;
    uint8_t after;
    Bit manuale = TorciaManuale1;
    bool torcia_manuale = false;
  } cases[] = {
      {0, true, true, false, 1},
      {255, true, true, false, 0},
      {7, false, true, false, 7},
      {7, true, false, false, 0},
      {7, true, true, true, 0},
      {7, true, true, true, 8, TorciaManuale1, true},
      {7, true, true, true, 8, TorciaManuale2, true},
      {7, true, false, true, 0, TorciaManuale1, true},
  };
  for (const auto& c : cases) {
    h.set(ContatoreTentativiAccensione, c.before);
    h.set(EventoTimer41, c.evento);
    h.set(TaglioOn, c.taglio);
    h.set(MemComandoTorcia1, true);
    h.set(c.manuale, c.torcia_manuale);
    cnc_moving(!c.fermo);
    h.scan();
    EXPECT_EQ(h.get(ContatoreTentativiAccensione), c.after)
        << int{c.before} << c.evento << c.taglio << c.fermo << c.torcia_manuale;
  }
}

// Each abort condition sends a running sequence to 250, which the table acts
// on in the same scan (back to 0); a start edge on the same scan starts it
// again at 10 instead. In automatic a feed hold also stops the CNC
// (CncFermo), so the row in manual (a manual torch's ignition) is the one
// that shows the hold's own term.
TEST_F(Tipo1, TheAbortRungSendsARunningStepTo250AndAStartOnTheSameScanWins) {
  const struct {
    const char* what;
    int16_t reset;
    bool accesa, evento15, hold, fermo;
    int16_t manuale;
    bool aborts;
  } cases[] = {
      {"reset", 1, true, false, false, false, 0, true},
      {"machine off", 0, false, false, false, false, 0, true},
      {"end of the cut-off dwell", 0, true, true, false, false, 0, true},
      {"feed hold", 0, true, false, true, false, 0, true},
      {"CNC not executing", 0, true, false, false, true, 0, true},
      {"not executing, in manual", 0, true, false, false, true, 1, false},
      {"feed hold, in manual", 0, true, false, true, true, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int from : {30, 77, 0}) {
      in_passo(1, from, from == 30);
      h.set(ResetCnc, c.reset);
      machine_on(c.accesa);
      h.set(EventoTimer15, c.evento15);
      h.set(CncInHold, c.hold);
      cnc_moving(!c.fermo);
      h.set(ModoManuale, c.manuale);
      h.scan();
      EXPECT_EQ(passo1(), c.aborts ? 0 : from) << "from " << from;
    }
    h.set(ResetCnc, int16_t{0});
    machine_on(true);
    h.set(CncInHold, false);
    cnc_moving(true);
    h.set(ModoManuale, int16_t{0});
  }
  in_passo(1, 40, false);
  h.set(MemComandoTorcia1, false);  // the start command rises on this scan
  h.set(EventoTimer15, true);
  h.scan();
  EXPECT_EQ(passo1(), 20) << "restarted at 10 and acted on";
  EXPECT_EQ(field("PassoAbortoPlasma1"), 0.0);
}

// A step above 100 is shown in V[1] until a reset.
TEST_F(Tipo1, AStepNoRowNamesWaitsForTheAbortRung) {
  in_passo(1, 177, true);
  h.scans(20);
  EXPECT_EQ(passo1(), 177);
  EXPECT_EQ(field("PassoAbortoPlasma1"), 177.0);
  h.set(CncInHold, true);
  h.scan();
  EXPECT_EQ(passo1(), 0) << "250, and 0 by the table";
  EXPECT_EQ(field("PassoAbortoPlasma1"), 177.0);
  h.set(ResetCnc, int16_t{1});
  h.scan();
  EXPECT_EQ(field("PassoAbortoPlasma1"), 0.0);
}

// Function 53: the sequence starts from idle only, with the CNC executing,
// and ends at the transfer without lighting the torch.
TEST_F(Tipo1, TheIgnitionTestEndsAtTheTransferWithoutLightingTheTorch) {
  h.set(TaglioOn, true);  // the cut-on latch keeps the power source started
  h.set(MemComandoTorcia1, true);
  h.set(RichiestaSpegnimento1, true);  // no start command from the latch
  set("PercorsoResiduo", 1.0);
  cnc_moving(false);
  h.set(ModoManuale, int16_t{1});  // not executing, without an abort
  h.function_a(53);
  h.scan();
  EXPECT_TRUE(h.get(TestAccensione1));
  EXPECT_EQ(passo1(), 0) << "not while the CNC does not execute";
  EXPECT_FALSE(h.get(AttesaArco1));
  cnc_moving(true);
  h.scan();
  EXPECT_TRUE(h.get(AttesaArco1));
  EXPECT_EQ(passo1(), 20);
  h.set(ArcoTrasferito1, true);
  h.scan();
  EXPECT_EQ(passo1(), 0);
  EXPECT_FALSE(h.get(TestAccensione1));
  EXPECT_FALSE(h.get(TorciaOn1));
  h.scans(5);
  EXPECT_EQ(passo1(), 0) << "once";
}

TEST_F(Tipo1, Function50WaitsForTheTorchAndArmsThePendingFlagOnlyWithTheOptionExactlyOne) {
  const struct {
    double opzione;
    bool pendente;
  } cases[] = {{1.0, true}, {0.0, false}, {0.9999999, false}, {kNaN, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opzione);
    h.set(OpzioneM50Pendente, c.opzione);
    cnc_moving(false);  // no start command: only the function's own rung
    h.set(ModoManuale, int16_t{1});
    h.function_a(50);
    h.scan();
    EXPECT_FALSE(h.get(AttesaTorciaOn1)) << "dropped at once: the CNC does not execute";
    EXPECT_EQ(h.get(M50Pendente1), c.pendente);
    cnc_moving(true);
    h.function_a(50);
    h.scan();
    EXPECT_TRUE(h.get(AttesaTorciaOn1));
    h.set(ResetCnc, int16_t{1});
    h.scan();
    h.set(ResetCnc, int16_t{0});
    EXPECT_FALSE(h.get(AttesaTorciaOn1));
    EXPECT_FALSE(h.get(M50Pendente1));
  }
}

// The stop request near the end of the path, or on the host's event for
// both torches; it lasts while the cut-on latch does.
TEST_F(Tipo1, TheStopRequestComesWithinTheDistanceOfThePathEndOrFromTheEvent) {
  const struct {
    double distanza, residuo;
    bool disabilita, evento, stop;
  } cases[] = {
      {4.0, 3.0, false, false, true},   {4.0, 4.0, false, false, true},  {4.0, 0.0, false, false, true},
      {4.0, 4.5, false, false, false},  {4.0, -0.1, false, false, false}, {0.0, 0.0, false, false, false},
      {-1.0, -2.0, false, false, false}, {4.0, kNaN, false, false, false}, {kNaN, 1.0, false, false, false},
      {4.0, 3.0, true, false, false},   {0.0, 100.0, true, true, true},
  };
  tecnologia(6);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distanza << ", " << c.residuo << (c.disabilita ? ", suppressed" : "")
                                    << (c.evento ? ", event" : ""));
    in_passo(1, 0, true);
    in_passo(2, 0, true);
    h.set(RichiestaSpegnimento1, false);
    h.set(RichiestaSpegnimento2, false);
    h.set(DistanzaSpegnimentoPlasma1, c.distanza);
    h.set(DistanzaSpegnimentoPlasma2, 0.0);
    set("PercorsoResiduo", c.residuo);
    h.set(DisabilitaSpegnimentoDistanza, c.disabilita);
    h.on("tst_out", [&c](const host::Call&) { return host::reply(c.evento); });
    h.scan();
    EXPECT_EQ(h.get(RichiestaSpegnimento1), c.stop);
    EXPECT_EQ(h.get(TorciaOn1), !c.stop);
    EXPECT_EQ(h.get(RichiestaSpegnimento2), c.evento) << "torch 2 only on the event";
  }
  h.on("tst_out", [](const host::Call&) { return host::reply(0); });
  h.scan();
  EXPECT_FALSE(h.get(ComandoTorcia1)) << "the request holds the start command off";
  h.set(TaglioOn, false);
  h.scan();
  EXPECT_FALSE(h.get(RichiestaSpegnimento1));
}

// The manual torch: in manual mode, at step 0, each press toggles it and the
// cut-on latch with it; a torch not in the job drops it again at once and
// leaves the latch set.
TEST_F(Tipo1, TheManualTorchTogglesTheCutAndANotEnabledTorchLeavesTheLatchSet) {
  h.set(ModoManuale, int16_t{1});
  cnc_moving(false);  // jogging: no automatic motion
  h.set(PulsanteTorciaManuale1, true);
  h.scan();
  EXPECT_TRUE(h.get(TorciaManuale1));
  EXPECT_TRUE(h.get(TaglioOn));
  h.scan();
  EXPECT_TRUE(h.get(ComandoTorcia1)) << "the manual torch commands it while the CNC stands";
  EXPECT_EQ(passo1(), 20);
  h.set(PulsanteTorciaManuale1, false);
  h.set(ArcoTrasferito1, true);
  h.scan();
  EXPECT_TRUE(h.get(TorciaOn1));
  h.set(PulsanteTorciaManuale1, true);
  h.scan();
  EXPECT_TRUE(h.get(TorciaManuale1)) << "not at step 30";
  h.set(PulsanteTorciaManuale1, false);
  h.set(PassoPlasma1, uint8_t{0});
  h.scan();
  h.set(PulsanteTorciaManuale1, true);
  h.scan();
  EXPECT_FALSE(h.get(TorciaManuale1));
  EXPECT_FALSE(h.get(TaglioOn));
  EXPECT_FALSE(h.get(TorciaOn1));

  // Torch 2 is not in the job with technology 1.
  h.set(PulsanteTorciaManuale2, true);
  h.scan();
  EXPECT_FALSE(h.get(TorciaManuale2));
  EXPECT_TRUE(h.get(TaglioOn)) << "the toggle wrote the latch before the hold dropped the torch";
  EXPECT_TRUE(bit("FronteTorciaManuale2"));
  h.scan();
  EXPECT_FALSE(bit("FronteTorciaManuale2")) << "held: one edge";
}

TEST_F(Tipo1, TheManualTorchEndsOutOfManualOnResetOrFeedHold) {
  for (int end = 0; end < 3; ++end) {
    h.set(ModoManuale, int16_t{1});
    h.set(TorciaManuale1, true);
    h.set(PassoPlasma1, uint8_t{0});
    h.set(ModoManuale, static_cast<int16_t>(end == 0 ? 0 : 1));
    h.set(ResetCnc, static_cast<int16_t>(end == 1));
    h.set(CncInHold, end == 2);
    h.scan();
    EXPECT_FALSE(h.get(TorciaManuale1)) << end;
  }
}

TEST_F(Tipo1, TheArcOkBypassOpensThePierceForItsWindowOnlyWithAPositiveTime) {
  const Bit run_bypass = TimerRun(TimerBypassArcoOk1.number), run_pierce = TimerRun(TimerSfondamento1.number);
  h.set(TempoBypassArcoOkPlasma1, 0.05);
  preset(TimerBypassArcoOk1, 0.05);
  in_passo(1, 30, true);
  h.scan();
  EXPECT_TRUE(h.get(BypassArcoOk1));
  EXPECT_TRUE(h.get(run_pierce)) << "the pierce runs without arc in the window";
  h.scans(5);
  EXPECT_FALSE(h.get(BypassArcoOk1)) << "the window has closed";
  EXPECT_FALSE(h.get(run_pierce));
  EXPECT_TRUE(h.get(run_bypass));

  for (double tempo : {0.0, -1.0, -0.0}) {
    h.set(TempoBypassArcoOkPlasma1, tempo);
    h.set(BypassArcoOk1, true);
    h.scan();
    EXPECT_FALSE(h.get(BypassArcoOk1)) << tempo;
    EXPECT_FALSE(h.get(run_pierce)) << "only with arc OK";
    EXPECT_TRUE(h.get(run_bypass)) << "its run bit is left alone";
    h.set(ArcoOk1, true);
    h.scan();
    EXPECT_TRUE(h.get(run_pierce));
    h.set(ArcoOk1, false);
  }
}

TEST_F(Tipo1, ALostArcInAnEstablishedCutLatchesTheAlarmUntilTheResetKey) {
  in_passo(1, 0, true);
  h.set(ArcoOk1, true);
  h.set(TaglioInCorso1, true);
  h.scans(3);
  EXPECT_FALSE(h.get(AllarmePerditaArco));
  h.set(ArcoOk1, false);
  h.scans(3);
  EXPECT_FALSE(h.get(AllarmePerditaArco));
  h.scans(3);
  EXPECT_TRUE(h.get(AllarmePerditaArco));
  EXPECT_TRUE(h.get(TorciaOn1)) << "the task does not stop the torch for it";
  h.set(ArcoOk1, true);
  h.scans(3);
  EXPECT_TRUE(h.get(AllarmePerditaArco)) << "latched";
  h.cnc_key(0x9d);  // the reset key
  h.scan();
  EXPECT_FALSE(h.get(AllarmePerditaArco));
}

TEST_F(Tipo1, TheHeightControlIsHeldNearThePathEndInhibitedOrDisabled) {
  h.set(AbilitaHcsPlasma1, 1.0);
  h.set(DistanzaBloccoHcsPlasma1, 6.0);
  h.set(ArcoOk1, true);
  in_passo(1, 0, true);
  h.scans(10);  // pierced, then the delay
  ASSERT_TRUE(h.get(AbilitaHcs1));
  set("PercorsoResiduo", 5.0);
  h.scan();
  EXPECT_TRUE(h.get(BloccoHcsDistanza1));
  EXPECT_FALSE(h.get(AbilitaHcs1));
  set("PercorsoResiduo", 500.0);
  h.scan();
  EXPECT_TRUE(h.get(BloccoHcsDistanza1)) << "kept while the cut is on";
  h.set(TaglioOn, false);
  h.scan();
  EXPECT_FALSE(h.get(BloccoHcsDistanza1));
  in_passo(1, 0, true);
  h.scans(10);
  ASSERT_TRUE(h.get(AbilitaHcs1));
  h.set(InibisciControlloAltezza, true);
  h.scan();
  EXPECT_FALSE(h.get(AbilitaHcs1));
  h.set(InibisciControlloAltezza, false);
  h.set(AbilitaHcsPlasma1, kNaN);
  h.scan();
  EXPECT_FALSE(h.get(AbilitaHcs1));
}

TEST_F(Tipo1, TheFeedToleranceComesFromTheTorchOfTheTechnology) {
  h.set(PercSogliaVelocitaPlasma1, 11.0);
  h.set(PercSogliaVelocitaPlasma2, 22.0);
  const struct {
    int16_t tecnologia;
    double tolleranza;
  } cases[] = {{1, 11.0}, {2, 22.0}, {6, 11.0}, {3, -5.0}, {0, -5.0}};
  for (const auto& c : cases) {
    h.set(TolleranzaVelocita, -5.0);
    tecnologia(c.tecnologia);
    h.scan();
    EXPECT_EQ(h.get(TolleranzaVelocita), c.tolleranza) << c.tecnologia;
  }
}

// The technology task selects the torches by the technology (torch 1 with 1,
// torch 2 with 2, both with 6; any other keeps the selection it finds); a
// torch takes part while the technology is its own or 6 and it is selected.
TEST_F(Tipo1, TheTorchTakesPartByTechnologyAndSelection) {
  const struct {
    int16_t tecnologia;
    bool enabled1, enabled2;
  } cases[] = {{1, true, false}, {2, false, true}, {6, true, true}, {3, false, false}, {7, false, false}};
  for (const auto& c : cases) {
    tecnologia(c.tecnologia);
    h.scan();
    EXPECT_EQ(h.get(TorchEnabled1), c.enabled1) << c.tecnologia;
    EXPECT_EQ(h.get(TorchEnabled2), c.enabled2) << c.tecnologia;
  }
}

// With both torches the technology task selects both on every scan, so the
// selection alone is looked at on the task by itself.
TEST_F(LoadedInternal, WithBothTorchesATorchNotSelectedTakesNoPart) {
  h.set(TipoPlasma1, 1.0);
  h.set(TecnologiaAttiva, int16_t{6});
  const struct {
    bool sel1, sel2;
  } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const auto& c : cases) {
    h.set(Processo1Selezionato, c.sel1);
    h.set(Processo2Selezionato, c.sel2);
    PLC_GestPlasmaTipo_1();
    EXPECT_EQ(h.get(TorchEnabled1), c.sel1) << c.sel1 << c.sel2;
    EXPECT_EQ(h.get(TorchEnabled2), c.sel2) << c.sel1 << c.sel2;
  }
}

// The consent is tested against the enables of the scan before.
TEST_F(Tipo1, ATorchInTheJobWithoutItsConsentIsReportedOneScanLater) {
  tecnologia(3);
  h.set(ConsensoTorcia2, false);
  h.scan();
  EXPECT_FALSE(h.get(TorciaSenzaConsenso));
  tecnologia(2);
  h.scan();
  EXPECT_TRUE(h.get(TorchEnabled2));
  EXPECT_FALSE(h.get(TorciaSenzaConsenso));
  h.scan();
  EXPECT_TRUE(h.get(TorciaSenzaConsenso));
  h.set(ConsensoTorcia2, true);
  h.scan();
  EXPECT_FALSE(h.get(TorciaSenzaConsenso));
}

// The auxiliary function of function 68 lasts until its end input without a
// time, or for its time; the outputs A and B with their messages.
TEST_F(Tipo1, TheAuxiliaryFunctionEndsOnItsInputOrItsTime) {
  h.set(TempoFunzioneAusiliaria1, 0.0);
  h.function_a(68, 0, 3);
  h.scan();
  EXPECT_TRUE(h.get(FunzioneAusiliaria1));
  EXPECT_TRUE(h.get(UscitaAusiliariaA1));
  EXPECT_TRUE(bit("MsgUscitaAusiliariaA1"));
  EXPECT_FALSE(h.get(FunzioneAusiliaria2)) << "technology 1";
  h.scans(30);
  EXPECT_TRUE(h.get(FunzioneAusiliaria1)) << "until its end input";
  h.set(FineAusiliaria1, true);
  h.scan();
  EXPECT_FALSE(h.get(FunzioneAusiliaria1));
  EXPECT_FALSE(h.get(UscitaAusiliariaA1));
  h.set(FineAusiliaria1, false);

  h.set(TempoFunzioneAusiliaria1, 0.05);
  h.clear_calls();
  h.set(RichiestaAusiliaria1, true);  // the screen's request
  h.scan();
  EXPECT_TRUE(h.get(FunzioneAusiliaria1));
  EXPECT_FALSE(h.get(RichiestaAusiliaria1)) << "taken";
  h.scans(4);
  EXPECT_TRUE(h.get(FunzioneAusiliaria1));
  h.scans(2);
  EXPECT_FALSE(h.get(FunzioneAusiliaria1)) << "after its time";
  ASSERT_EQ(h.count("lotime_kelvo"), 14u) << "the presets of 72 and 73 on every scan";
  EXPECT_EQ(h.calls_named("lotime_kelvo")[0].i(0), 72);
  EXPECT_EQ(h.calls_named("lotime_kelvo")[0].d(1), 0.05);
  EXPECT_EQ(h.calls_named("lotime_kelvo")[1].i(0), 73);
}

TEST_F(Tipo1, WithBothTorchesFunction68AlsoStartsTheAuxiliaryFunctionOfTorch2) {
  tecnologia(6);
  h.function_a(68);
  h.scan();
  EXPECT_TRUE(h.get(FunzioneAusiliaria1));
  EXPECT_TRUE(h.get(FunzioneAusiliaria2));
  h.set(ConsensoAusiliarioA2, false);
  h.scan();
  EXPECT_FALSE(h.get(FunzioneAusiliaria2)) << "its consent went";
  EXPECT_TRUE(bit("MancaConsensoAusiliarioA2"));
  h.function_a(69);
  h.set(ConsensoAusiliarioA2, true);
  h.scan();
  EXPECT_TRUE(h.get(FunzioneAusiliaria2));
}

TEST_F(Tipo1, TheAuxiliaryOutputsFollowTheirCommandsAtStepZero) {
  const struct {
    const char* what;
    bool cmd_a, in_a, cmd_b, in_b, consenso, pronto;
    int passo;
    bool a, b;
  } cases[] = {
      {"command A", true, false, false, false, true, true, 0, true, false},
      {"input A", false, true, false, false, true, true, 0, true, false},
      {"A without its consent", true, false, false, false, false, true, 0, false, false},
      {"A while the sequence runs", true, false, false, false, true, true, 40, false, false},
      {"command B", false, false, true, false, true, true, 0, false, true},
      {"input B without the power source", false, false, false, true, true, false, 0, false, false},
      {"both: neither", true, false, false, true, true, true, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(ComandoAusiliarioA1, c.cmd_a);
    h.set(IngressoAusiliarioA1, c.in_a);
    h.set(ComandoAusiliarioB1, c.cmd_b);
    h.set(IngressoAusiliarioB1, c.in_b);
    h.set(ConsensoAusiliarioA1, c.consenso);
    h.set(GeneratorePronto1, c.pronto);
    h.set(PassoPlasma1, static_cast<uint8_t>(c.passo));
    h.scan();
    EXPECT_EQ(h.get(UscitaAusiliariaA1), c.a);
    EXPECT_EQ(bit("MsgUscitaAusiliariaA1"), c.a);
    EXPECT_EQ(h.get(UscitaAusiliariaB1), c.b);
    EXPECT_EQ(bit("MsgUscitaAusiliariaB1"), c.b);
  }
}

TEST_F(Tipo1, TheMissingInputMessagesIgnoreTheMachineState) {
  machine_on(false);
  h.set(ConsensoAusiliarioA2, false);
  h.set(GeneratorePronto2, false);
  h.scan();
  EXPECT_TRUE(bit("MancaConsensoAusiliarioA2"));
  EXPECT_TRUE(bit("MancaGeneratorePronto2"));
  EXPECT_FALSE(bit("MancaGeneratorePronto1"));
}

// With both torches each torch's ignition is timed: a torch that gets no arc
// while the other cuts retries and fails, and does not burn on without arc.
TEST_F(Tipo1, WithBothTorchesATorchWithoutArcRetriesAndFailsWhileTheOtherCuts) {
  tecnologia(6);
  h.set(NumeroTentativiAccensione, 1.0);
  h.set(ArcoTrasferito1, true);
  h.set(ArcoTrasferito2, true);
  h.set(ArcoOk1, true);
  avvia();
  h.scan();
  ASSERT_TRUE(fino_a(0, 20)) << "torch 1 pierced and cuts";
  ASSERT_EQ(passo2(), 30);
  std::vector<int> steps{30};
  for (int i = 0; i < 200 && passo2() != 50; ++i) {
    h.scan();
    if (steps.back() != passo2()) steps.push_back(passo2());
    ASSERT_EQ(passo1(), 0);
  }
  EXPECT_EQ(steps, (std::vector<int>{30, 40, 10, 20, 30, 50}));
  h.scan();
  EXPECT_TRUE(h.get(AccensioneFallita));
  EXPECT_FALSE(h.get(TorciaOn2));
  EXPECT_TRUE(h.get(TorciaOn1));
}

// With both torches the longest ignition time is shared: a torch whose arc
// came late, still within that time, goes on with its pierce when the time
// runs out on the other torch, which has no arc; that one retries alone.
TEST_F(Tipo1, WithBothTorchesALateArcPiercesWhileTheOtherTorchRetries) {
  tecnologia(6);
  h.set(NumeroTentativiAccensione, 1.0);
  h.set(ArcoTrasferito1, true);
  h.set(ArcoTrasferito2, true);
  for (int tardiva : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "torch " << tardiva << " arcs late");
    auto passo = [&](int torch) { return torch == 1 ? passo1() : passo2(); };
    avvia();
    h.scan();
    ASSERT_TRUE(fino_a(30, 5, tardiva));
    h.scans(6);  // 60 of the 100 ms
    h.set(tardiva == 1 ? ArcoOk1 : ArcoOk2, true);
    std::vector<int> steps{30}, steps_altra{30};
    for (int i = 0; i < 20; ++i) {
      h.scan();
      if (steps.back() != passo(tardiva)) steps.push_back(passo(tardiva));
      if (steps_altra.back() != passo(3 - tardiva)) steps_altra.push_back(passo(3 - tardiva));
    }
    EXPECT_EQ(steps, (std::vector<int>{30, 0})) << "pierced, not retried";
    EXPECT_TRUE(h.get(tardiva == 1 ? TorciaOn1 : TorciaOn2)) << "cutting";
    EXPECT_EQ(steps_altra, (std::vector<int>{30, 40, 10, 20, 30})) << "the other torch retries";
    cnc_reset();
    h.set(ArcoOk1, false);
    h.set(ArcoOk2, false);
    ASSERT_EQ(passo1(), 0);
    ASSERT_EQ(passo2(), 0);
  }
}

}  // namespace
