// Plasma process type 2: the torch sequences with their height sensing,
// retries, aborts, probe test and retract to park; the height control, the
// arc voltage, the plate contact and the contact and collision supervision.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"
#include "link/numeric.h"
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_VERRE.h"
#include "shared/N_XOUT.h"
#include "shared/syn_dat.h"
#include "shared/timers.h"

namespace {

using namespace plc;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A machine with two torches of process type 2, past its init scans,
// switched on, in cycle and in automatic with the CNC executing, far from
// the end of the path. The host plays both torch axes: parked at 50, the
// probing end at -200, a sheet at -100 under each torch. Heights 5
// (ignition), 4 (pierce), 2 (cut), 10 (retry); fast feeds; short presets.
struct Tipo2 : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.set(TipoPlasma1, 2.0);
    h.set(TipoPlasma2, 2.0);
    h.set(DefaultsWritten, true);
    h.scans(2);
    machine_on(true);
    for (Bit b : {ConsensoTorcia1, ConsensoTorcia2}) h.set(b, true);
    cnc_moving(true);
    h.answer("is_cnc_work", 1);
    h.set(PercorsoResiduo, 1000.0);
    h.set(AltezzaAccensionePlasma1, 5.0);
    h.set(AltezzaAccensionePlasma2, 5.0);
    set("AltezzaSfondamentoPlasma1", 4.0);
    set("AltezzaSfondamentoPlasma2", 4.0);
    h.set(AltezzaTaglioPlasma1, 2.0);
    h.set(AltezzaTaglioPlasma2, 2.0);
    h.set(AltezzaRitentativoPlasma1, 10.0);
    h.set(AltezzaRitentativoPlasma2, 10.0);
    set("AvanzamentoTastatura", 30000.0);  // 5 a scan
    set("AvanzamentoRisalita", 600.0);
    set("AvanzamentoAvvicinamento", 60000.0);
    h.set(NumeroTentativiAccensione, 1.0);
    h.set(AbilitaHcsPlasma1, 1.0);
    h.set(AbilitaHcsPlasma2, 1.0);
    for (auto [t, s] : {std::pair{TimerSfondamento1, 0.03}, {TimerSfondamento2, 0.03}, {TimerSostaSfondamento1, 0.03},
                        {TimerSostaSfondamento2, 0.03}, {TimerRitardoHcs1, 0.03}, {TimerRitardoHcs2, 0.03},
                        {TimerMaxAccensione, 0.1}, {TimerRitentativoAccensione, 0.02}})
      h.timers.set_preset(t.number, s);
    for (auto* a : {&h.torch_axes.axis5, &h.torch_axes.axis6}) {
      a->fitted = true;
      a->park = 50.0;
      a->probe_end = -200.0;
      a->position = 50.0;
      a->sheet = true;
      a->sheet_at = -100.0;
    }
    h.scan();
    h.clear_calls();
  }
  void tecnologia(int16_t t) { h.set(TecnologiaAttiva, t); }
  int passo(int torch = 1) { return torch == 1 ? h.get(PassoPlasma1) : h.get(PassoPlasma2); }
  bool bit(const char* name) { return field(name) != 0; }
  // Scans until the torch is at step p, at most n scans; the steps it went
  // through are kept, each once.
  std::vector<int> steps;
  bool fino_a(int p, int n = 400, int torch = 1) {
    for (int i = 0; i < n && passo(torch) != p; ++i) {
      h.scan();
      if (steps.empty() || steps.back() != passo(torch)) steps.push_back(passo(torch));
    }
    return passo(torch) == p;
  }
  // Places a torch in a step of a running cut, its start command given on
  // an earlier scan and its axis handed over.
  void in_passo(int torch, int p) {
    (torch == 1 ? h.torch_axes.axis5 : h.torch_axes.axis6).requested = 10;
    h.set(torch == 1 ? RichiestaAssePlc5 : RichiestaAssePlc6, int16_t{1});
    h.set(TaglioOn, true);
    h.set(torch == 1 ? MemComandoTorcia1 : MemComandoTorcia2, true);
    h.set(torch == 1 ? PassoPlasma1 : PassoPlasma2, static_cast<uint8_t>(p));
  }
};

// A cut on torch 1: every step in order, the moves and the origin with their
// arguments, and the cut running at step 0 with the height control after its
// delay.
TEST_F(Tipo2, ACutGoesThroughEveryStepAndEndsUnderTheHeightControl) {
  h.set(OffsetContattoAsse5, 0.5);
  h.torch_axes.axis5.sample = 120.0;
  h.function_a(50);
  ASSERT_TRUE(fino_a(71));
  h.set(ArcoOk1, true);
  ASSERT_TRUE(fino_a(0));
  EXPECT_EQ(steps, (std::vector<int>{10, 20, 30, 31, 32, 40, 50, 60, 70, 71, 72, 80, 90, 0}));
  std::vector<std::string> moves;
  for (const auto& c : h.calls()) {
    if (c.name == std::string("AxMovAbsWork") || c.name == std::string("AxPlcOrig")) moves.push_back(c.str());
  }
  EXPECT_EQ(moves, (std::vector<std::string>{"AxMovAbsWork(5, -200, 30000)", "AxMovAbsWork(5, 50, 600)",
                                             "AxPlcOrig(5, 0, 0.5)", "AxMovAbsWork(5, 5, 60000)",
                                             "AxMovAbsWork(5, 4, 30000)", "AxMovAbsWork(5, 2, 30000)"}));
  EXPECT_TRUE(h.get(TorciaOn1));
  EXPECT_EQ(field("OrigineContatto1"), 0.5);
  EXPECT_TRUE(bit("TastaturaRegistrata1"));
  EXPECT_EQ(passo(2), 0) << "torch 2 is not in the job with technology 1";
  for (int i = 0; i < 10 && !h.get(AbilitaHcs1); ++i) h.scan();
  EXPECT_TRUE(h.get(AbilitaHcs1));
  h.scans(5);
  EXPECT_EQ(h.get(HcsAttivoAsse5), 1);
  EXPECT_EQ(h.count("OnHcsControl"), 3u) << "called until the host reports the height control on";
  EXPECT_EQ(field("TensioneArcoHcsPlasma1"), 120.0) << "the first sample of the cut";
}

// Step 10 chooses the way to the ignition height.
TEST_F(Tipo2, StepTenSkipsTheSensingOrApproachesTheLastOne) {
  const struct {
    const char* what;
    bool salta, nel_raggio, avvicinamento, registrata;
    int next;
  } cases[] = {
      {"function 52", true, false, false, false, 60},
      {"within the skip radius", false, true, true, true, 60},
      {"approach to the last sensing", false, false, true, true, 11},
      {"approach without a sensing kept", false, false, true, false, 20},
      {"probing", false, false, false, true, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    in_passo(1, 10);
    set("SaltaTastatura1", c.salta);
    set("RaggioSaltoTastatura1", c.nel_raggio ? 20.0 : 0.0);
    set("PosizioneTastaturaX", 0.0);
    set("TastaturaNelRaggio", c.nel_raggio);
    // The approach option comes from its box on the screens (SceltaUtensili
    // bit 12), copied on every scan.
    set("SceltaUtensili", c.avvicinamento ? 4096.0 : 0.0);
    set("TastaturaRegistrata1", c.registrata);
    h.scan();
    EXPECT_EQ(passo(), c.next);
    EXPECT_FALSE(bit("SaltaTastatura1"));
    h.set(PassoPlasma1, uint8_t{0});
    h.set(TaglioOn, false);
    h.scans(2);
  }
}

// The skip radius: each term that ends it.
TEST_F(Tipo2, TheSkipRadiusEndsOnEachOfItsTerms) {
  const struct {
    const char* what;
    int16_t tecnologia;
    double x, raggio1, raggio2;
    int passo1, passo2;
    bool reset, cambiata;  // cambiata: the technology differs from the case before
    bool kept;
  } cases[] = {
      {"within, torch 1 running", 1, 19.0, 20.0, 0.0, 30, 0, false, false, true},
      {"out in X, torch 1 running", 1, 21.0, 20.0, 0.0, 30, 0, false, false, false},
      {"out in X, torch 1 idle", 1, 21.0, 20.0, 0.0, 0, 0, false, false, true},
      {"position not a number", 1, kNaN, 20.0, 0.0, 30, 0, false, false, false},
      {"radius 0.0", 1, 0.0, 0.0, 5.0, 0, 0, false, false, false},
      {"technology 2, its radius 0.0", 2, 0.0, 5.0, 0.0, 0, 0, false, false, false},
      {"technology 2, out, torch 2 running", 2, 21.0, 0.0, 20.0, 0, 30, false, false, false},
      {"reset", 1, 0.0, 20.0, 0.0, 0, 0, true, false, false},
      {"technology changed", 2, 0.0, 20.0, 20.0, 0, 0, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tecnologia(c.tecnologia);
    set("RaggioSaltoTastatura1", c.raggio1);
    set("RaggioSaltoTastatura2", c.raggio2);
    set("PosizioneTastaturaX", c.x);
    h.axes.position(0, 0.0);
    set("TastaturaNelRaggio", 1);
    h.set(PassoPlasma1, static_cast<uint8_t>(c.passo1));
    h.set(PassoPlasma2, static_cast<uint8_t>(c.passo2));
    h.set(ResetCnc, int16_t{c.reset});
    h.lnk_qal();  // the library alone: the host's work changes nothing here
    EXPECT_EQ(bit("TastaturaNelRaggio"), c.kept);
    h.set(ResetCnc, int16_t{0});
    h.set(PassoPlasma1, uint8_t{0});
    h.set(PassoPlasma2, uint8_t{0});
  }
}

// Step 70 at the ignition height: the torch lights, with or without a move to
// the pierce height; the ignition test of function 53 ends there unlit.
TEST_F(Tipo2, StepSeventyLightsTheTorchOrEndsTheIgnitionTest) {
  const struct {
    const char* what;
    double sfondamento;
    bool test;
    int next;
    bool torcia, sosta;
  } cases[] = {
      {"pierce height", 4.0, false, 71, true, false},
      {"pierce at the ignition height", 0.0, false, 80, true, true},
      {"ignition test", 4.0, true, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set("AltezzaSfondamentoPlasma1", c.sfondamento);
    h.torch_axes.axis5.position = 5.0;
    in_passo(1, 70);
    h.set(TestAccensione1, c.test);
    h.set(AttesaTorciaOn1, true);
    h.scan();
    EXPECT_EQ(passo(), c.next);
    EXPECT_EQ(h.get(TorciaOn1), c.torcia);
    EXPECT_EQ(h.get(SostaSfondamento1), c.sosta);
    EXPECT_FALSE(h.get(AttesaTorciaOn1));
    EXPECT_FALSE(h.get(TestAccensione1));
    h.set(TaglioOn, false);
    h.set(PassoPlasma1, uint8_t{0});
    h.scans(3);
  }
}

// Function 50 with the pending option: the torch stays at the pierce height
// and the sequence ends at step 80 without the move to cut height (step 90
// would wait for a cut height never commanded).
TEST_F(Tipo2, APendingFunctionFiftyEndsThePierceWithoutTheMoveToCutHeight) {
  h.set(OpzioneM50Pendente, 1.0);
  h.set(ArcoOk1, true);
  h.function_a(50);
  ASSERT_TRUE(fino_a(80));
  EXPECT_TRUE(h.get(M50Pendente1));
  ASSERT_TRUE(fino_a(0, 20));
  EXPECT_EQ(steps.end()[-2], 80);
  EXPECT_FALSE(h.get(M50Pendente1));
  EXPECT_EQ(h.count("AxMovAbsWork"), 4u) << "probe, off the contact, ignition, pierce: no cut height";
  EXPECT_EQ(h.get(QuotaAsse5), 4.0);
  EXPECT_TRUE(h.get(TorciaOn1));
  h.scan();
  EXPECT_EQ(h.get(RichiestaAssePlc5), 0);
}

// The retry and the failure after the longest ignition time, in steps 71
// and 80; a retry waits at the retry height before it senses again.
TEST_F(Tipo2, TheLongestIgnitionTimeRetriesOrFails) {
  const struct {
    const char* what;
    int step;
    int counter;
    int next;
  } cases[] = {
      {"71, a retry left", 71, 0, 85},
      {"71, none left", 71, 1, 86},
      {"80, a retry left", 80, 0, 85},
      {"80, none left", 80, 1, 86},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    h.torch_axes.axis5.position = 4.0;
    in_passo(1, c.step);
    h.set(TorciaOn1, true);
    h.set(ContatoreTentativiAccensione, static_cast<uint8_t>(c.counter));
    h.set(SostaSfondamento1, c.step == 80);
    fino_a(c.next, 30);
    EXPECT_EQ(passo(), c.next);
    EXPECT_FALSE(h.get(TorciaOn1));
    EXPECT_EQ(h.get(AccensioneFallita), c.next == 86);
    h.set(TaglioOn, false);
    h.set(PassoPlasma1, uint8_t{0});
    h.scans(3);
  }
  // The retry: a rapid move to the retry height on every scan, the wait there.
  h.torch_axes.axis5.position = 4.0;
  in_passo(1, 85);
  h.clear_calls();
  ASSERT_TRUE(fino_a(10, 50));
  EXPECT_EQ(h.get(QuotaAsse5), 10.0);
  EXPECT_GT(h.count("AxMovAbsRap"), 2u);
  for (const auto& c : h.calls_named("AxMovAbsRap")) EXPECT_EQ(c.d(1), 10.0);
  EXPECT_EQ(h.torch_axes.axis5.rapid_moves, 1) << "the repeated call did not restart the move";
}

// The abort rung: steps 1 to 149 on any of its terms; steps 150 and above
// only on machine off. Torch 2 only with TipoPlasma2 2.0.
TEST_F(Tipo2, TheAbortRungActsByStepAndTerm) {
  const struct {
    const char* what;
    int torch, step;
    bool reset, off, hold;
    double tipo2;
    bool aborted;
  } cases[] = {
      {"30, reset", 1, 30, true, false, false, 2.0, true},
      {"30, hold", 1, 30, false, false, true, 2.0, true},
      {"86, machine off", 1, 86, false, true, false, 2.0, true},
      {"150, reset", 1, 150, true, false, false, 2.0, false},
      {"200, hold", 1, 200, false, false, true, 2.0, false},
      {"210, machine off", 1, 210, false, true, false, 2.0, true},
      {"torch 2, 30, reset", 2, 30, true, false, false, 2.0, true},
      {"torch 2, 30, reset, type 1.5", 2, 30, true, false, false, 1.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tecnologia(6);
    h.set(TipoPlasma2, c.tipo2);
    h.set(c.torch == 1 ? PassoPlasma1 : PassoPlasma2, static_cast<uint8_t>(c.step));
    h.set(ResetCnc, int16_t{c.reset});
    h.set(CncInHold, c.hold);
    machine_on(!c.off);
    h.clear_calls();
    h.scan();
    EXPECT_EQ(h.count("AxPlcAn") > 0, c.aborted) << "step 250 cancels the move in the same scan";
    if (c.aborted) EXPECT_TRUE(passo(c.torch) == 0 || passo(c.torch) == 200);
    else EXPECT_NE(passo(c.torch), 250);
    h.set(ResetCnc, int16_t{0});
    h.set(CncInHold, false);
    h.set(PassoPlasma1, uint8_t{0});
    h.set(PassoPlasma2, uint8_t{0});
    machine_on(true);
    h.scans(2);
  }
}

// Step 0: a reset or hold retracts a homed torch that is away from the park
// end; the jog keys in technology start the manual probe test.
TEST_F(Tipo2, StepZeroRetractsToParkOrStartsTheProbeTest) {
  const struct {
    const char* what;
    int torch;
    double posizione;
    bool azzerato, hold;
    double tipo2;
    int16_t tecnologia;
    bool jog;
    int next;
  } cases[] = {
      {"hold, away from park", 1, 10.0, true, true, 2.0, 1, false, 200},
      {"hold, within 1.0 of park", 1, 49.5, true, true, 2.0, 1, false, 0},
      {"hold, not homed", 1, 10.0, false, true, 2.0, 1, false, 0},
      {"torch 2, hold, type 2", 2, 10.0, true, true, 2.0, 2, false, 200},
      {"torch 2, hold, type 0", 2, 10.0, true, true, 0.0, 2, false, 0},
      {"jog key, technology 1", 1, 49.5, true, false, 2.0, 1, true, 150},
      {"jog key, technology 2", 1, 49.5, true, false, 2.0, 2, true, 0},
      {"torch 2, jog key, technology 6", 2, 49.5, true, false, 2.0, 6, true, 150},
      {"torch 2, jog key, type 0", 2, 49.5, true, false, 0.0, 6, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& a = c.torch == 1 ? h.torch_axes.axis5 : h.torch_axes.axis6;
    a.position = c.posizione;
    a.homed = c.azzerato;
    h.set(TipoPlasma2, c.tipo2);
    tecnologia(c.tecnologia);
    h.set(ModoCnc56, int16_t{1});
    h.set(c.torch == 1 ? TastoJogMeno5 : TastoJogMeno6, c.jog);
    h.set(CncInHold, c.hold);
    h.scan();
    EXPECT_EQ(passo(c.torch), c.next);
    h.set(CncInHold, false);
    h.set(c.torch == 1 ? TastoJogMeno5 : TastoJogMeno6, false);
    h.set(ModoCnc56, int16_t{0});
    h.set(PassoPlasma1, uint8_t{0});
    h.set(PassoPlasma2, uint8_t{0});
    a.homed = true;
    h.scans(2);
  }
}

// The retract: the axis taken, the rapid move to the park end, the axis
// given back; torch 2 ends through step 250.
TEST_F(Tipo2, TheRetractMovesToTheParkEndAndGivesTheAxisBack) {
  for (int torch : {1, 2}) {
    SCOPED_TRACE(torch);
    auto& a = torch == 1 ? h.torch_axes.axis5 : h.torch_axes.axis6;
    a.position = 10.0;
    h.set(torch == 1 ? PassoPlasma1 : PassoPlasma2, uint8_t{200});
    steps.clear();
    ASSERT_TRUE(fino_a(0, 100, torch));
    EXPECT_EQ(steps, torch == 1 ? (std::vector<int>{200, 210, 0}) : (std::vector<int>{200, 210, 250, 0}));
    EXPECT_EQ(a.position, 50.0);
    h.scan();
    EXPECT_EQ(h.get(torch == 1 ? RichiestaAssePlc5 : RichiestaAssePlc6), 0);
  }
}

// The manual probe test: the PLC jogs the axis while the keys are held, and
// ends when the mode goes.
TEST_F(Tipo2, TheProbeTestJogsTheAxisUntilTheModeGoes) {
  h.set(ModoCnc56, int16_t{1});
  h.set(PassoPlasma1, uint8_t{150});
  h.set(TastoJogPiu5, true);
  h.scans(5);
  EXPECT_EQ(h.get(RichiestaAssePlc5), 1);
  EXPECT_EQ(h.get(JogPiuAssePlc5), 1);
  EXPECT_EQ(h.get(JogMenoAssePlc5), 0);
  EXPECT_GT(h.torch_axes.axis5.position, 50.0);
  h.set(TastoJogPiu5, false);
  h.set(JogMenoAssi, uint16_t{1u << 5});
  h.scan();
  EXPECT_EQ(h.get(JogPiuAssePlc5), 0);
  EXPECT_EQ(h.get(JogMenoAssePlc5), 1);
  h.set(ModoCnc56, int16_t{0});
  h.scan();
  EXPECT_EQ(passo(), 0);
  EXPECT_EQ(h.get(RichiestaAssePlc5), 0);
  EXPECT_EQ(h.get(JogMenoAssePlc5), 0);
}

// The manual torch turned off in manual mode clears the cut-on latch and
// retracts the torch to the park end.
TEST_F(Tipo2, TurningTheManualTorchOffRetractsToPark) {
  h.set(ModoManuale, int16_t{1});
  h.set(ModoAutomatico, int16_t{0});
  h.set(TorciaManuale1, true);
  h.set(TaglioOn, true);
  h.set(MemComandoTorcia1, true);  // its start command given before
  h.set(PulsanteTorciaManuale1, true);
  h.scan();
  EXPECT_FALSE(h.get(TorciaManuale1));
  EXPECT_FALSE(h.get(TaglioOn));
  EXPECT_EQ(passo(), 200) << "written after the step machine";
  h.scans(30);
  EXPECT_EQ(passo(), 0) << "already parked";
}

// A manual torch that gets no arc retries as an automatic one does (the CNC
// always stands in manual mode, and the counter still counts), then waits in
// 86 until an abort: here a hold.
TEST_F(Tipo2, AManualTorchWithoutArcRetriesThenFailsUntilAHold) {
  h.set(ModoManuale, int16_t{1});
  cnc_moving(false);
  h.set(PulsanteTorciaManuale1, true);
  h.scan();
  ASSERT_TRUE(h.get(TorciaManuale1));
  ASSERT_TRUE(h.get(CncFermo));
  h.set(PulsanteTorciaManuale1, false);
  ASSERT_TRUE(fino_a(86, 2000)) << "no endless retries";
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 85), 1) << "the one retry allowed";
  EXPECT_EQ(h.get(ContatoreTentativiAccensione), 1);
  h.scans(30);
  EXPECT_EQ(passo(), 86);
  EXPECT_FALSE(h.get(TorciaOn1));
  EXPECT_TRUE(h.get(AccensioneFallita));
  EXPECT_TRUE(h.get(TorciaManuale1));
  h.set(CncInHold, true);
  h.scan();
  EXPECT_NE(passo(), 86);
  EXPECT_FALSE(h.get(TorciaManuale1));
  h.scan();
  EXPECT_FALSE(h.get(AccensioneFallita));
}

// No move without the axis handed over, and no target or feed that is not a
// finite number is ever sent.
TEST_F(Tipo2, NoMoveWithoutTheAxisNorToATargetThatIsNotANumber) {
  h.torch_axes.axis5.confirm_delay = -1;
  h.function_a(50);
  h.scans(20);
  EXPECT_EQ(passo(), 10) << "waits for the hand-over";
  EXPECT_EQ(h.count("AxMovAbsWork"), 0u);
  for (double bad : {kNaN, kInf, 1e308 * 10}) {
    SCOPED_TRACE(bad);
    h.torch_axes.axis5.confirm_delay = 0;
    h.set(AltezzaAccensionePlasma1, bad);
    in_passo(1, 60);
    h.clear_calls();
    h.scans(5);
    EXPECT_EQ(passo(), 60);
    EXPECT_EQ(h.count("AxMovAbsWork"), 0u);
    h.set(AltezzaAccensionePlasma1, 5.0);
    set("AvanzamentoAvvicinamento", bad);
    h.scans(5);
    EXPECT_EQ(passo(), 60);
    EXPECT_EQ(h.count("AxMovAbsWork"), 0u);
    set("AvanzamentoAvvicinamento", 60000.0);
    h.torch_axes.axis5.reference = bad;
    h.scans(5);
    EXPECT_EQ(h.count("AxMovAbsWork"), 0u);
    h.torch_axes.axis5.reference = 0.0;
    h.set(PassoPlasma1, uint8_t{0});
    h.set(TaglioOn, false);
    h.scans(2);
  }
}

// A refused move is asked again on every scan until it is accepted.
TEST_F(Tipo2, ARefusedMoveIsRepeated) {
  h.torch_axes.axis5.refuse = 3;
  in_passo(1, 20);
  h.scans(3);
  EXPECT_EQ(passo(), 20);
  h.scan();
  EXPECT_EQ(passo(), 30);
  EXPECT_EQ(h.count("AxMovAbsWork"), 4u);
}

// The plate contact to the CNC, from its inputs and from the start key while
// the torch probes; the offset of the alternative contact.
TEST_F(Tipo2, ThePlateContactComesFromItsInputsAndFromTheStartKeyInStepThirty) {
  h.torch_axes.axis5.fitted = false;  // its inputs set by hand
  h.set(OffsetContattoAsse5, 1.0);
  h.set(OffsetContattoAlternativoAsse5, 2.0);
  const struct {
    const char* what;
    bool ingresso, alternativo;
    double usa;
    bool start;
    int step;
    bool contatto;
  } cases[] = {
      {"input", true, false, 0.0, false, 0, true},
      {"alternative, used", false, true, 1.0, false, 0, true},
      {"alternative, not used", false, true, 0.5, false, 0, false},
      {"start key in 30", false, false, 0.0, true, 30, true},
      {"start key in 31", false, false, 0.0, true, 31, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(IngressoContattoTorcia1, c.ingresso);
    set("ContattoAlternativo1", c.alternativo);
    set("UsaContattoAlternativo1", c.usa);
    if (c.start) h.cnc_key(0xb2);
    h.set(PassoPlasma1, static_cast<uint8_t>(c.step));
    h.set(ModoManuale, int16_t{1});  // no abort of the step
    h.scan();
    EXPECT_EQ(h.get(ContattoTorcia1), c.contatto);
    h.set(PassoPlasma1, uint8_t{0});
  }
  // Step 30 on the contact: the offset by the alternative input.
  for (bool alternativo : {false, true}) {
    h.set(IngressoContattoTorcia1, true);
    set("ContattoAlternativo1", alternativo);
    set("UsaContattoAlternativo1", 1.0);
    h.scan();
    h.set(PassoPlasma1, uint8_t{30});
    h.set(TaglioOn, true);
    h.set(MemComandoTorcia1, true);
    h.scan();
    EXPECT_EQ(passo(), 31);
    EXPECT_EQ(field("OrigineContatto1"), alternativo ? 2.0 : 1.0);
  }
}

// Contact and collision: messages in manual, latched alarms in automatic,
// with the exemptions of the probing steps and of the jog up. A latched
// alarm ends on a reset, or with the machine off.
TEST_F(Tipo2, ContactAndCollisionRaiseMessagesInManualAndAlarmsInAutomatic) {
  h.torch_axes.axis5.fitted = false;
  const struct {
    const char* what;
    bool manuale, contatto, collisione;
    int step;
    bool jog_su;
    bool msg_contatto, all_contatto, msg_collisione, all_collisione;
    bool spenta = false;  // the latch ended by the machine off, not by a reset
  } cases[] = {
      {"manual, contact", true, true, false, 0, false, true, false, false, false},
      {"manual, contact in 31", true, true, false, 31, false, false, false, false, false},
      {"manual, contact, jog up", true, true, false, 0, true, false, false, false, false},
      {"automatic, contact", false, true, false, 0, false, false, true, false, false},
      {"automatic, contact in 30", false, true, false, 30, false, false, false, false, false},
      {"automatic, contact, jog up", false, true, false, 0, true, false, true, false, false},
      {"manual, collision", true, false, true, 0, false, false, false, true, false},
      {"manual, collision, jog up", true, false, true, 0, true, false, false, false, false},
      {"automatic, collision", false, false, true, 0, false, false, false, false, true},
      {"automatic, collision, jog up", false, false, true, 0, true, false, false, false, true},
      {"automatic, collision, machine off", false, false, true, 0, false, false, false, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    h.set(ModoManuale, int16_t{c.manuale});
    h.set(IngressoContattoTorcia1, c.contatto);
    h.set(SensoreCollisione1, !c.collisione);
    h.set(PassoPlasma1, static_cast<uint8_t>(c.step));
    h.set(JogPiuAssi, static_cast<uint16_t>(c.jog_su ? 1u << 5 : 0u));
    h.scans(2);  // the contact to the CNC, then seen by the supervision
    EXPECT_EQ(h.get(MsgContattoTorcia1), c.msg_contatto);
    EXPECT_EQ(bit("AllarmeContattoTorcia1"), c.all_contatto);
    EXPECT_EQ(h.get(MsgCollisioneTorcia1), c.msg_collisione);
    EXPECT_EQ(bit("AllarmeCollisioneTorcia1"), c.all_collisione);
    // The alarms latch until the reset key or a reset.
    h.set(IngressoContattoTorcia1, false);
    h.set(SensoreCollisione1, true);
    h.scans(2);
    EXPECT_EQ(bit("AllarmeContattoTorcia1"), c.all_contatto);
    EXPECT_EQ(bit("AllarmeCollisioneTorcia1"), c.all_collisione);
    if (c.spenta) {
      machine_on(false);
      h.scan();
      machine_on(true);
    } else {
      h.set(ResetCnc, int16_t{1});
      h.scan();
      h.set(ResetCnc, int16_t{0});
    }
    EXPECT_FALSE(bit("AllarmeContattoTorcia1"));
    EXPECT_FALSE(bit("AllarmeCollisioneTorcia1"));
    h.set(PassoPlasma1, uint8_t{0});
  }
}

// The measured arc voltage: the channel from its machine variable, the
// interface of the HQC power sources, bad full scales and factors.
TEST_F(Tipo2, TheMeasuredArcVoltageByChannelAndInterface) {
  const struct {
    const char* what;
    double canale;
    bool torcia;
    int16_t tipo;
    double fondo, fattore;
    double misurata;  // NaN: left as it was (-1.0)
    int fondo_canale;  // channel whose full-scale words are written, -1 none
  } cases[] = {
      {"channel 2.7 is 2", 2.7, true, 0, 10.0, 2.0, 300.0 * 1.0 * 2.0, 2},
      {"channel 0", 0.0, true, 0, 20.0, 1.0, 100.0 * 0.5, 0},
      {"torch off", 1.0, false, 0, 10.0, 1.0, 0.0, 1},
      {"HQC interface: receive value / 10", 3.0, true, 8, 10.0, 1.0, 123.0, 3},
      {"channel 4", 4.0, true, 0, 10.0, 1.0, kNaN, -1},
      {"channel -0.5 is 0", -0.5, true, 0, 20.0, 1.0, 100.0 * 0.5, 0},
      {"channel -1", -1.0, true, 0, 10.0, 1.0, kNaN, -1},
      {"channel NaN", kNaN, true, 0, 10.0, 1.0, kNaN, -1},
      {"channel huge", 1e300, true, 0, 10.0, 1.0, kNaN, -1},
      {"full scale 0.0", 0.0, true, 0, 0.0, 1.0, 0.0, 0},
      {"full scale NaN", 0.0, true, 0, kNaN, 1.0, 0.0, 0},
      {"factor infinite", 0.0, true, 0, 10.0, kInf, 0.0, 0},
  };
  const int16_t ingressi[4] = {100, 200, 300, 400};
  set("CanaleAnalogicoArco2", -1.0);  // torch 2 on no channel
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k = 0; k < 4; ++k) {
      h.set(Word{Area::N_IOSIGNAL, 0x70u + 2u * k}, ingressi[k]);
      h.set(Word{Area::N_IOSIGNAL, 0x60u + 2u * k}, int16_t{-7});
      h.set(Word{Area::N_IOSIGNAL, 0x58u + 2u * k}, int16_t{-7});
    }
    h.set(PowerSource1Value0, int16_t{1234});
    set("CanaleAnalogicoArco1", c.canale);
    h.set(CutDbProcessType, static_cast<int16_t>(0x4000 | c.tipo));
    h.set(FondoScalaAnalogico1, c.fondo);
    h.set(FattoreTensioneArco1, c.fattore);
    tecnologia(1);
    in_passo(1, 0);
    h.set(TorciaOn1, c.torcia);
    h.set(ArcoOk1, true);
    set("TensioneArcoMisurata1", -1.0);
    h.scan();
    const double m = field("TensioneArcoMisurata1");
    if (c.misurata != c.misurata) EXPECT_EQ(m, -1.0);
    else EXPECT_EQ(m, c.misurata);
    for (int k = 0; k < 4; ++k) {
      const int16_t ingresso = h.get(Word{Area::N_IOSIGNAL, 0x60u + 2u * k});
      const int16_t uscita = h.get(Word{Area::N_IOSIGNAL, 0x58u + 2u * k});
      const int16_t atteso = to_i16(c.fondo);
      EXPECT_EQ(ingresso, k == c.fondo_canale ? atteso : -7) << "input full scale of channel " << k;
      EXPECT_EQ(uscita, k == c.fondo_canale && c.tipo == 8 ? atteso : -7) << "output full scale of channel " << k;
    }
  }
}

// The set point comes from the host's sample on its edge while the height
// control is enabled; a sample arriving while it is not is lost for the cut.
TEST_F(Tipo2, TheSetPointIsTheSampleOnItsEdgeWhileTheHeightControlIsEnabled) {
  h.torch_axes.axis5.fitted = false;
  h.set(FattoreTensioneArco1, 2.0);
  set("TensioneArcoHcsPlasma1", 1.0);
  in_passo(1, 0);
  h.set(TorciaOn1, true);
  h.set(ArcoOk1, true);
  h.set(TensioneArcoCampionata1, 10000.0);
  h.set(AbilitaHcsPlasma1, 0.0);  // the height control not enabled
  h.scans(6);
  ASSERT_FALSE(h.get(AbilitaHcs1));
  h.set(TensioneArcoCampionata1, 110.0);
  h.scan();
  EXPECT_TRUE(bit("MemCampionePresente1"));
  h.set(AbilitaHcsPlasma1, 1.0);
  h.scans(3);
  EXPECT_TRUE(h.get(AbilitaHcs1));
  EXPECT_EQ(field("TensioneArcoHcsPlasma1"), 1.0) << "the edge came while it was not enabled";
  EXPECT_GE(h.count("OnHcsControl"), 1u);
  h.set(TensioneArcoCampionata1, 10000.0);
  h.scan();
  EXPECT_TRUE(bit("CampioneAssente1"));
  h.set(TensioneArcoCampionata1, 125.0);
  h.scan();
  EXPECT_EQ(field("TensioneArcoHcsPlasma1"), 125.0);
  EXPECT_EQ(h.get(TensioneArcoPlasma1), 250.0);
  // A sample that is not a number is not taken.
  h.set(TensioneArcoCampionata1, 10000.0);
  h.scan();
  h.set(TensioneArcoCampionata1, kNaN);
  h.scan();
  EXPECT_EQ(field("TensioneArcoHcsPlasma1"), 125.0);
}

// The height control of torch 2 needs TipoPlasma2 above 1.0; with it off,
// the host is told once its state differs.
TEST_F(Tipo2, TheHeightControlOfTorchTwoNeedsItsTypeAndFollowsTheHost) {
  h.torch_axes.axis6.fitted = false;
  tecnologia(2);
  for (double tipo2 : {2.0, 0.5}) {
    SCOPED_TRACE(tipo2);
    h.set(TipoPlasma2, tipo2);
    in_passo(2, 0);
    h.set(TorciaOn2, true);
    h.set(ArcoOk2, true);
    h.scans(8);
    EXPECT_EQ(h.get(AbilitaHcs2), tipo2 > 1.0);
  }
  h.clear_calls();
  h.set(HcsAttivoAsse6, int16_t{1});
  h.scan();
  EXPECT_EQ(h.count("OffHcsControl"), 1u) << "off while the host still reports it on";
  h.set(HcsAttivoAsse6, int16_t{0});
  h.scan();
  EXPECT_EQ(h.count("OffHcsControl"), 1u);
}

// With both torches, the retry wait follows whichever torch retries: torch 2
// retrying alone is not left waiting in 85.
TEST_F(Tipo2, WithBothTorchesARetryOfTorchTwoAloneEndsItsWait) {
  tecnologia(6);
  h.torch_axes.axis5.position = 2.0;
  h.torch_axes.axis6.position = 4.0;
  in_passo(1, 0);
  h.set(TorciaOn1, true);
  in_passo(2, 85);
  ASSERT_TRUE(fino_a(10, 60, 2));
  EXPECT_EQ(h.get(QuotaAsse6), 10.0);
  EXPECT_EQ(passo(1), 0) << "torch 1 cuts on";
}

// With both torches a torch in its dwell waits while the other has not
// reached its own pierce yet, so both move to cut height together.
TEST_F(Tipo2, WithBothTorchesTheDwellWaitsForTheOtherTorchsPierce) {
  tecnologia(6);
  h.torch_axes.axis5.position = 4.0;
  h.torch_axes.axis6.position = 4.0;
  in_passo(1, 80);
  in_passo(2, 71);
  h.set(TorciaOn1, true);
  h.set(TorciaOn2, true);
  h.set(ArcoOk1, true);
  h.scans(3);
  EXPECT_EQ(passo(1), 80);
  EXPECT_EQ(passo(2), 71);
  h.set(ArcoOk2, true);
  ASSERT_TRUE(fino_a(90, 30, 2));
  EXPECT_EQ(passo(1), 90);
}

// The early torch start: the torch on from the start command, its output
// until the ignition height; the longest ignition time does not count the
// sensing.
TEST_F(Tipo2, AnEarlyStartLightsTheTorchFromTheStartWithoutTimingTheSensing) {
  set("AvvioAnticipatoPlasma1", 1.0);
  h.torch_axes.axis5.sheet_at = -190.0;  // a long probe
  h.function_a(50);
  h.scan();
  EXPECT_TRUE(h.get(TorciaOn1));
  EXPECT_TRUE(bit("UscitaAvvioAnticipato1"));
  ASSERT_TRUE(fino_a(60));
  EXPECT_FALSE(h.get(TimerRun(TimerMaxAccensione.number)));
  EXPECT_TRUE(bit("UscitaAvvioAnticipato1"));
  ASSERT_TRUE(fino_a(71, 20));
  EXPECT_FALSE(bit("UscitaAvvioAnticipato1"));
  EXPECT_TRUE(h.get(TimerRun(TimerMaxAccensione.number)));
}

}  // namespace
