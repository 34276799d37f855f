// The plasma dispatcher: the torch-stop event, the choice of the process
// task, the torch selection by push-button and by functions 72 and 73, the
// alarm of a torch on while the axes move, and the stop suppression latch.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fixture.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_VERRE.h"

namespace {

using namespace plc;

// A machine with plasma torches of the types given, past its init scans,
// switched on and in cycle.
std::unique_ptr<host::Host> machine(double tipo1, double tipo2) {
  auto h = std::make_unique<host::Host>();
  EXPECT_EQ(h->bind(), 1);
  h->set(TipoPlasma1, tipo1);
  h->set(TipoPlasma2, tipo2);
  h->scans(2);
  machine_on(*h, true);
  h->set(CicloAttivo, int16_t{1});
  h->clear_calls();
  return h;
}

// A field of a task's own list, by name.
bool bit(host::Host& h, const char* name) { return host::find_field(name)->read(h.shm()) != 0; }

// Torches burning in a running cut, as the process task of type 2 keeps them
// (both in the job and permitted, the cut-on latch set, the start command
// given before, the CNC moving in automatic, far from the end of the path).
void torce_accese(host::Host& h, bool torcia1, bool torcia2) {
  cnc_moving(h, true);
  h.set(ConsensoTorcia1, true);
  h.set(ConsensoTorcia2, true);
  host::find_field("PercorsoResiduo")->write(h.shm(), 1000.0);
  h.set(TecnologiaAttiva, int16_t{6});
  h.set(Processo1Selezionato, true);
  h.set(Processo2Selezionato, true);
  h.set(TaglioOn, torcia1 || torcia2);
  h.set(MemComandoTorcia1, true);
  h.set(MemComandoTorcia2, true);
  h.set(TorciaOn1, torcia1);
  h.set(TorciaOn2, torcia2);
}

// The torch-stop event: raised by the host on the scans given (0 is the next
// scan), and held until the library clears it.
void event_on_scans(host::Host& h, std::vector<uint64_t> scans) {
  const uint64_t first = h.scan_count();
  auto raised = std::make_shared<bool>(false);
  h.on("tst_out", [&h, first, scans, raised](const host::Call& c) {
    if (c.i(0) != 0 || c.i(1) != 4) return host::reply(0);
    for (uint64_t s : scans)
      if (h.scan_count() == first + s) *raised = true;
    return host::reply(*raised ? 1 : 0);
  });
  h.on("zero_out", [raised](const host::Call& c) {
    if (c.i(0) == 0 && c.i(1) == 4) *raised = false;
    return host::reply(0);
  });
}

// Step 1 runs before the dispatch, so also on a machine without plasma.
TEST(Plasma, TheTorchStopEventIsAPulseOfTheScanOnWhichItIsTakenOnEveryMachine) {
  for (double tipo : {1.0, 0.0}) {
    SCOPED_TRACE(tipo);
    auto h = machine(tipo, 0.0);
    event_on_scans(*h, {1, 2});
    const bool expected[] = {false, true, true, false, false};
    for (bool e : expected) {
      h->scan();
      EXPECT_EQ(h->get(RichiestaSpegnimentoTorce), e);
    }
    EXPECT_EQ(h->count("zero_out"), 2u) << "cleared once each time it is taken";
    for (const host::Call& c : h->calls_named("zero_out")) EXPECT_EQ(c.str(), "zero_out(0, 4)");
  }
}

TEST(Plasma, DispatchComparesTheTypesExactlyAndType1Wins) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double tipo1, tipo2;
    bool tipo_1, selection;
  } cases[] = {
      {1.0, 0.0, true, true},  {0.0, 1.0, true, true},   {2.0, 1.0, true, true},   {2.0, 0.0, false, true},
      {0.0, 2.0, false, true}, {1.5, 2.5, false, false}, {0.0, 0.0, false, false}, {nan, nan, false, false},
      {-1.0, 3.0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tipo1 << ", " << c.tipo2);
    auto h = machine(c.tipo1, c.tipo2);
    h->set(PulsanteSelezioneTorcia1, true);
    h->scan();
    EXPECT_EQ(h->get(TorciaSelezionata1), c.selection);
    EXPECT_EQ(bit(*h, "MancaGeneratorePronto1"), c.tipo_1);
    EXPECT_EQ(h->count("lotime_kelvo") > 0, c.tipo_1) << "the auxiliary presets of type 1";
  }
}

TEST(Plasma, APushButtonTogglesItsTorchOncePerPressAndTheMachineGoingOffDeselects) {
  auto h = machine(2.0, 2.0);
  const struct {
    bool pulsante, accesa, selezionata;
  } steps[] = {
      {true, true, true},   {true, true, true}, {false, true, true},   {true, true, false},
      {false, true, false}, {true, true, true}, {false, false, false}, {true, false, false},
  };
  for (const auto& s : steps) {
    h->set(PulsanteSelezioneTorcia2, s.pulsante);
    machine_on(*h, s.accesa);
    h->scan();
    EXPECT_EQ(h->get(TorciaSelezionata2), s.selezionata);
    EXPECT_FALSE(h->get(TorciaSelezionata1)) << "the other torch stays as it is";
  }
}

TEST(Plasma, Function72SelectsAndWaitsForTheConfirmationOfEachTorch) {
  const struct {
    int16_t parametro;
    bool sel1, sel2;
  } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, false}, {-1, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parametro);
    auto h = machine(2.0, 0.0);
    h->function_a(72, c.parametro);
    h->scan();
    EXPECT_EQ(h->get(TorciaSelezionata1), c.sel1);
    EXPECT_EQ(h->get(TorciaSelezionata2), c.sel2);
    EXPECT_EQ(h->get(TorciaDaProgramma1), c.sel1);
    EXPECT_EQ(h->get(TorciaDaProgramma2), c.sel2);
    h->set(ConfermaSelezioneTorcia1, true);
    h->scan();
    EXPECT_FALSE(h->get(TorciaDaProgramma1)) << "confirmed";
    EXPECT_EQ(h->get(TorciaDaProgramma2), c.sel2) << "still waiting";
    EXPECT_EQ(h->get(TorciaSelezionata1), c.sel1);
  }
}

TEST(Plasma, Function72IsIgnoredWhileATorchWaitsAndOutOfCycle) {
  auto h = machine(2.0, 0.0);
  h->function_a(72, 2);
  h->scan();
  ASSERT_TRUE(h->get(TorciaDaProgramma2));
  h->function_a(72, 1);
  h->scan();
  EXPECT_FALSE(h->get(TorciaSelezionata1)) << "torch 2 is still waiting";
  EXPECT_FALSE(h->get(TorciaDaProgramma1));

  // A reset ends the wait and keeps the selection.
  h->set(ResetCnc, int16_t{1});
  h->scan();
  h->set(ResetCnc, int16_t{0});
  EXPECT_FALSE(h->get(TorciaDaProgramma2));
  EXPECT_TRUE(h->get(TorciaSelezionata2));

  h->set(CicloAttivo, int16_t{0});
  h->function_a(72, 1);
  h->scan();
  EXPECT_FALSE(h->get(TorciaSelezionata1)) << "out of cycle";
}

TEST(Plasma, Function73DeselectsAndEndsTheWaitOfThatTorchOnTheNextScan) {
  auto h = machine(2.0, 0.0);
  h->function_a(72, 0);
  h->scan();
  h->function_a(73, 1);
  h->scan();
  EXPECT_FALSE(h->get(TorciaSelezionata1));
  EXPECT_TRUE(h->get(TorciaSelezionata2));
  EXPECT_TRUE(h->get(TorciaDaProgramma1)) << "until the next scan";
  h->scan();
  EXPECT_FALSE(h->get(TorciaDaProgramma1));
  EXPECT_TRUE(h->get(TorciaDaProgramma2));
  h->function_a(73, 0);
  h->scan();
  EXPECT_FALSE(h->get(TorciaSelezionata2));
  h->scan();
  EXPECT_FALSE(h->get(TorciaDaProgramma2));
}

// On a machine of process type 2 (its task is empty here) the torch bits stay
// as the test sets them.
TEST(Plasma, ATorchOnWhileTheAxesMoveRaisesAnAlarmWhereTheMachineForbidsIt) {
  const struct {
    const char* what;
    bool torcia1, torcia2;
    double opzione;
    int16_t segnale, fermi;
    bool alarm;
  } cases[] = {
      {"torch 1", true, false, 1.0, 1, 0, true},
      {"torch 2", false, true, 1.0, -1, 0, true},
      {"no torch", false, false, 1.0, 1, 0, false},
      {"option not exactly 1.0", true, false, 1.0000001, 1, 0, false},
      {"option off", true, false, 0.0, 1, 0, false},
      {"CNC signal 0", true, false, 1.0, 0, 0, false},
      {"axes at rest", true, true, 1.0, 1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto h = machine(2.0, 0.0);
    torce_accese(*h, c.torcia1, c.torcia2);
    h->set(OpzioneM50Pendente, c.opzione);
    h->set(SegnaleCnc0E, c.segnale);
    h->set(AssiFermi, c.fermi);
    h->scan();
    EXPECT_EQ(bit(*h, "AllarmeTorciaAccesaAssiInMoto"), c.alarm);
  }
}

TEST(Plasma, TheTorchOnInMotionAlarmHoldsUntilMachineOffResetOrTheResetKey) {
  const struct {
    const char* what;
    bool accesa, tasto_reset;
    int16_t reset;
  } ends[] = {{"machine off", false, false, 0}, {"reset key", true, true, 0}, {"CNC reset", true, false, 1}};
  for (const auto& e : ends) {
    SCOPED_TRACE(e.what);
    auto h = machine(2.0, 0.0);
    torce_accese(*h, true, false);
    h->set(OpzioneM50Pendente, 1.0);
    h->set(SegnaleCnc0E, int16_t{1});
    h->scan();
    torce_accese(*h, false, false);
    h->scans(3);
    EXPECT_TRUE(bit(*h, "AllarmeTorciaAccesaAssiInMoto")) << "latched";
    machine_on(*h, e.accesa);
    if (e.tasto_reset) h->cnc_key(0x9d);
    h->set(ResetCnc, e.reset);
    h->scan();
    EXPECT_FALSE(bit(*h, "AllarmeTorciaAccesaAssiInMoto"));
  }
}

TEST(Plasma, ExtendedCode1207SuppressesTheDistanceStopUntil1208OrAResetOutsideTheRetrace) {
  auto h = machine(1.0, 0.0);
  auto code = [&h](uint16_t n, bool in_ciclo) {
    h->set(CicloAttivo, int16_t{in_ciclo});
    h->function_b(n);
    h->scan();
    return h->get(DisabilitaSpegnimentoDistanza);
  };
  EXPECT_FALSE(code(1207, false)) << "out of cycle";
  EXPECT_TRUE(code(1207, true));
  EXPECT_TRUE(code(1208, false)) << "out of cycle";
  EXPECT_FALSE(code(1208, true));

  EXPECT_TRUE(code(1207, true));
  h->retrace.phase = 0x10;
  h->set(ResetCnc, int16_t{1});
  h->scan();
  EXPECT_TRUE(h->get(DisabilitaSpegnimentoDistanza)) << "a reset during the retrace phase keeps it";
  h->retrace.phase = 0xffef;
  h->scan();
  EXPECT_FALSE(h->get(DisabilitaSpegnimentoDistanza));
}

TEST(Plasma, WithoutAPlasmaTypeOnlyTheTorchStopPulseIsWritten) {
  auto h = machine(0.0, 0.0);
  h->set(PulsanteSelezioneTorcia1, true);
  h->set(TorciaDaProgramma1, true);
  h->set(TorciaOn1, true);
  h->set(OpzioneM50Pendente, 1.0);
  h->set(SegnaleCnc0E, int16_t{1});
  h->set(ResetCnc, int16_t{1});
  h->function_a(72, 0);
  h->function_b(1207);
  h->scan();
  EXPECT_FALSE(h->get(TorciaSelezionata1));
  EXPECT_TRUE(h->get(TorciaDaProgramma1));
  EXPECT_FALSE(bit(*h, "MemSelezioneTorcia1"));
  EXPECT_FALSE(bit(*h, "AllarmeTorciaAccesaAssiInMoto"));
  EXPECT_FALSE(h->get(DisabilitaSpegnimentoDistanza));
  // The cut control tests channels of its own; this task only its (0, 4).
  int torch_stop_tests = 0;
  for (const host::Call& c : h->calls_named("tst_out")) torch_stop_tests += c.i(0) == 0 && c.i(1) == 4;
  EXPECT_EQ(torch_stop_tests, 1);
}

}  // namespace
