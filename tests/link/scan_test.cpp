// The scan: its steps in their order under their gates, the start of the
// cut-database console program and the closing logic.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "internal.h"
#include "link/scan.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_PLCINI.h"
#include "shared/N_VERRE.h"

namespace {

using plc::Gate;

// The cast lets functions of differing signatures share one key type. The pointers made here serve
// only as lookup keys and are never called through the map. #f turns the same token into the name,
// so address and text cannot drift apart.
#define NAMED(f) {reinterpret_cast<plc::StepCall>(&plc::f), #f}
// Turns a function address back into a readable name, so that failures print names and not
// pointers. It holds 44 entries for 41 steps, because step 25 makes two calls and step 32 makes
// three. A call added to the scan needs an entry here as well as a row in kOrder.
const std::map<plc::StepCall, std::string> kNames = {
    NAMED(start_cut_database_console), NAMED(PLC_Init), NAMED(PLC_Input_Mirtel), NAMED(PLC_Input),
    NAMED(PLC_Machine), NAMED(PLC_Keyboard), NAMED(PLC_GestExternalButton), NAMED(GestCncKey),
    NAMED(PLC_GestKeyboard_Vexa_Mirtel), NAMED(PLC_GestTechnology), NAMED(PLC_Jog_Handwheel),
    NAMED(PLC_Axes), NAMED(PLC_GestCut), NAMED(PLC_Torlan_Comune), NAMED(PLC_Torlan_Taglio),
    NAMED(PLC_GestPartProgram), NAMED(PLC_GestPlcCnc), NAMED(PLC_GestPlasma), NAMED(PLC_GestOxy),
    NAMED(run_waterjet), NAMED(PLC_GestMill), NAMED(PLC_GestMarcatura), NAMED(PLC_GestBanco),
    NAMED(PLC_LubrificazioneAssi), NAMED(PLC_ComLanRemoteCnc), NAMED(PLC_GestZone), NAMED(PLC_SelfTeach),
    NAMED(PLC_Gantry), NAMED(PLC_GestCarrelli), NAMED(PLC_CutDataBase), NAMED(PLC_ScritturaFileMappatura),
    NAMED(PLC_Mappatura), NAMED(PLC_SaveCor), NAMED(PLC_CompilaErroriAssi),
    NAMED(PLC_AttivaCorrezioneAssi), NAMED(PLC_ECatRW), NAMED(PLC_SalvaVariabili),
    NAMED(PLC_RipristinoVariabili), NAMED(PLC_Option_F40), NAMED(PLC_customer), NAMED(PLC_GestKeyCnc),
    NAMED(PLC_SyncroCnc), NAMED(closing_logic), NAMED(PLC_Output),
};
#undef NAMED

// An address without an entry becomes "?", which matches no name in kOrder, so an unlisted call
// shows up as a failed comparison and is not skipped.
std::string name_of(plc::StepCall c) {
  auto it = kNames.find(c);
  return it == kNames.end() ? "?" : it->second;
}

struct ExpectedStep {
  // Serves only the failure messages. The position in kOrder is what gets compared, so a row that
  // is moved must be renumbered by hand.
  int number;
  // The step's calls in the order they run. They share the one gate, so either all of them run or
  // none does.
  std::vector<std::string> calls;
  Gate gate;
};

// The order of one scan and the gate of each step.
const ExpectedStep kOrder[] = {
    {1, {"start_cut_database_console"}, Gate::ConsoleStart},
    {2, {"PLC_Init"}, Gate::Always},
    {3, {"PLC_Input_Mirtel"}, Gate::InitScan},
    {4, {"PLC_Input"}, Gate::Always},
    {5, {"PLC_Machine"}, Gate::Always},
    {6, {"PLC_Keyboard"}, Gate::Always},
    {7, {"PLC_GestExternalButton"}, Gate::Always},
    {8, {"GestCncKey"}, Gate::CncKeyService},
    {9, {"PLC_GestKeyboard_Vexa_Mirtel"}, Gate::PanelKeyboard},
    {10, {"PLC_GestTechnology"}, Gate::Always},
    {11, {"PLC_Jog_Handwheel"}, Gate::Always},
    {12, {"PLC_Axes"}, Gate::Always},
    {13, {"PLC_GestCut"}, Gate::Always},
    {14, {"PLC_Torlan_Comune"}, Gate::Always},
    {15, {"PLC_Torlan_Taglio"}, Gate::Always},
    {16, {"PLC_GestPartProgram"}, Gate::Always},
    {17, {"PLC_GestPlcCnc"}, Gate::Always},
    {18, {"PLC_GestPlasma"}, Gate::Always},
    {19, {"PLC_GestOxy"}, Gate::OxyFuel},
    {20, {"run_waterjet"}, Gate::Always},
    {21, {"PLC_GestMill"}, Gate::Milling},
    {22, {"PLC_GestMarcatura"}, Gate::Marking},
    {23, {"PLC_GestBanco"}, Gate::CuttingTable},
    {24, {"PLC_LubrificazioneAssi"}, Gate::Always},
    {25, {"PLC_ComLanRemoteCnc", "PLC_GestZone"}, Gate::SecondMachine},
    {26, {"PLC_SelfTeach"}, Gate::SelfTeach},
    {27, {"PLC_Gantry"}, Gate::Gantry},
    {28, {"PLC_GestCarrelli"}, Gate::Carriages},
    {29, {"PLC_CutDataBase"}, Gate::CutDatabase},
    {30, {"PLC_ScritturaFileMappatura"}, Gate::HeightMapWriter},
    {31, {"PLC_Mappatura"}, Gate::HeightMap},
    {32, {"PLC_SaveCor", "PLC_CompilaErroriAssi", "PLC_AttivaCorrezioneAssi"}, Gate::Compensation},
    {33, {"PLC_ECatRW"}, Gate::Always},
    {34, {"PLC_SalvaVariabili"}, Gate::Always},
    {35, {"PLC_RipristinoVariabili"}, Gate::Always},
    {36, {"PLC_Option_F40"}, Gate::Always},
    {37, {"PLC_customer"}, Gate::Always},
    {38, {"PLC_GestKeyCnc"}, Gate::Always},
    {39, {"PLC_SyncroCnc"}, Gate::Always},
    {40, {"closing_logic"}, Gate::Always},
    {41, {"PLC_Output"}, Gate::Always},
};

// Checks the table itself, without running a scan. Order, gate and calls are compared row by row,
// so a step moved, dropped or given another gate fails here even if no gate case would notice it.
TEST(ScanTable, HoldsTheFortyOneStepsInOrderWithTheirGates) {
  // Has to be an ASSERT: the loop indexes both arrays with one counter, and a shorter kScanSteps
  // would be read past its end.
  ASSERT_EQ(std::size(plc::kScanSteps), std::size(kOrder));
  for (size_t i = 0; i < std::size(kOrder); ++i) {
    const plc::ScanStep& s = plc::kScanSteps[i];
    const ExpectedStep& e = kOrder[i];
    EXPECT_EQ(s.gate, e.gate) << "step " << e.number;
    std::vector<std::string> calls;
    // A step has a fixed set of call slots, and the unused ones are null. They are skipped so that
    // a step with a single call compares equal to a list of one name.
    for (plc::StepCall c : s.call)
      if (c) calls.push_back(name_of(c));
    EXPECT_EQ(calls, e.calls) << "step " << e.number;
  }
}

// The calls one scan makes, walked as qal walks them, on the shared memory
// the case prepares.
std::vector<std::string> walk() {
  std::vector<std::string> trace;
  // The callback only notes the name and invokes nothing itself. The steps run inside walk_scan,
  // which is why a test can look at the host's recorded calls after walk() returns.
  plc::walk_scan([&](const plc::ScanStep&, plc::StepCall c) { trace.push_back(name_of(c)); });
  return trace;
}

// The calls of the gated steps only.
std::vector<std::string> gated(const std::vector<std::string>& trace) {
  // Filtering goes by name, so a function must not stand both in an ungated step and in a gated
  // one: its gated call would vanish from the result. An unknown "?" passes the filter and makes
  // the comparison fail.
  std::vector<std::string> always;
  for (const ExpectedStep& e : kOrder)
    if (e.gate == Gate::Always) always.insert(always.end(), e.calls.begin(), e.calls.end());
  std::vector<std::string> out;
  for (const std::string& n : trace)
    if (std::find(always.begin(), always.end(), n) == always.end()) out.push_back(n);
  return out;
}

// One machine configuration and the gated calls it must let through. The setup starts from a new
// host, on which no gate is open, as the first case proves.
struct GateCase {
  const char* what;
  std::function<void(host::Host&)> setup;
  std::vector<std::string> runs;  // the gated calls that run, in order
};

// Compares equal to 0.0 although its sign bit is set. A gate that looked at the raw bytes instead
// of the value would open on it.
const double kMinusZero = -0.0;

// The values sit on the edges of each gate's comparison. Oxy-fuel, milling, marking and the table
// open on anything unequal to zero, so -1.0, 1e-300 and NaN count as fitted while -0.0 does not.
// Two machines and self-teach need exactly 1.0, and the gantry exactly 2.0. Carriages need more
// than 1.0, so 1.0000001 is enough.
const GateCase kGateCases[] = {
    {"nothing fitted", [](host::Host&) {}, {}},
    {"oxy-fuel -0.0", [](host::Host& h) { h.set(plc::TipoOssi, kMinusZero); }, {}},
    {"oxy-fuel 0.5", [](host::Host& h) { h.set(plc::TipoOssi, 0.5); }, {"PLC_GestOxy"}},
    {"oxy-fuel NaN", [](host::Host& h) { h.set(plc::TipoOssi, std::nan("")); }, {"PLC_GestOxy"}},
    {"milling -1.0", [](host::Host& h) { h.set(plc::PresenzaFresa, -1.0); }, {"PLC_GestMill"}},
    {"milling -0.0", [](host::Host& h) { h.set(plc::PresenzaFresa, kMinusZero); }, {}},
    {"marking 1e-300", [](host::Host& h) { h.set(plc::TipoMarcatura, 1e-300); }, {"PLC_GestMarcatura"}},
    {"cutting table -0.0", [](host::Host& h) { h.set(plc::BancoPresente, kMinusZero); }, {}},
    {"cutting table 1.0", [](host::Host& h) { h.set(plc::BancoPresente, 1.0); }, {"PLC_GestBanco"}},
    {"two machines 1.0000001", [](host::Host& h) { h.set(plc::DueMacchine, 1.0000001); }, {}},
    {"two machines 2.0", [](host::Host& h) { h.set(plc::DueMacchine, 2.0); }, {}},
    {"two machines 1.0", [](host::Host& h) { h.set(plc::DueMacchine, 1.0); },
     {"PLC_ComLanRemoteCnc", "PLC_GestZone"}},
    {"self-teach 0.9999999", [](host::Host& h) { h.set(plc::AbilitaSelfTeach, 0.9999999); }, {}},
    {"self-teach 1.0", [](host::Host& h) { h.set(plc::AbilitaSelfTeach, 1.0); }, {"PLC_SelfTeach"}},
    {"gantry 1.0", [](host::Host& h) { h.set(plc::TipoGantry, 1.0); }, {}},
    {"gantry 2.0000001", [](host::Host& h) { h.set(plc::TipoGantry, 2.0000001); }, {}},
    {"gantry 2.0", [](host::Host& h) { h.set(plc::TipoGantry, 2.0); }, {"PLC_Gantry"}},
    {"carriages 1.0", [](host::Host& h) { h.set(plc::NumeroCarrelli, 1.0); }, {}},
    {"carriages 1.0000001", [](host::Host& h) { h.set(plc::NumeroCarrelli, 1.0000001); }, {"PLC_GestCarrelli"}},
    {"carriages 2.0", [](host::Host& h) { h.set(plc::NumeroCarrelli, 2.0); }, {"PLC_GestCarrelli"}},
    {"cut database alone", [](host::Host& h) { h.set(plc::CutDbEnable, true); }, {"PLC_CutDataBase"}},
    {"cut database with console, not an init scan", [](host::Host& h) { h.set(plc::CutDbWithConsole, true); },
     {"PLC_CutDataBase"}},
    {"cut database with console on an init scan",
     [](host::Host& h) {
       // This one bit feeds two gates: the cut database on every scan, and the console start only
       // together with a nonzero PrimoCiclo. The previous case, without PrimoCiclo, therefore
       // lacks the start.
       h.set(plc::CutDbWithConsole, true);
       h.set(plc::PrimoCiclo, uint8_t{1});
     },
     {"start_cut_database_console", "PLC_Input_Mirtel", "PLC_CutDataBase"}},
    {"cut database alone on an init scan",
     [](host::Host& h) {
       // CutDbEnable opens the database step but not the console start, so on an init scan only
       // PLC_Input_Mirtel joins it.
       h.set(plc::CutDbEnable, true);
       h.set(plc::PrimoCiclo, uint8_t{1});
     },
     {"PLC_Input_Mirtel", "PLC_CutDataBase"}},
    {"init scan 255", [](host::Host& h) { h.set(plc::PrimoCiclo, uint8_t{255}); }, {"PLC_Input_Mirtel"}},
    {"CNC-key service", [](host::Host& h) { h.set(plc::AbilitaGestCncKey, true); }, {"GestCncKey"}},
    {"panel keyboard", [](host::Host& h) { h.set(plc::PanelKeyboardEnable, true); },
     {"PLC_GestKeyboard_Vexa_Mirtel"}},
    {"height maps, both modes 1.0",
     [](host::Host& h) {
       // The enable alone opens the map step. The file writer also needs one of the two modes at
       // 2.0, so with both at 1.0 it stays out.
       h.set(plc::AbilitaMappatura, 1.0);
       h.set(plc::ModoMappatura, 1.0);
       h.set(plc::ModoMappatura2, 1.0);
     },
     {"PLC_Mappatura"}},
    {"height maps, second mode 2.0",
     [](host::Host& h) {
       // A 2.0 in the second mode is enough even while the first is at 1.0. The writer is step 30
       // and the map step 31, hence the order of the expected names.
       h.set(plc::AbilitaMappatura, 1.0);
       h.set(plc::ModoMappatura, 1.0);
       h.set(plc::ModoMappatura2, 2.0);
     },
     {"PLC_ScritturaFileMappatura", "PLC_Mappatura"}},
    {"height maps, first mode 2.0",
     [](host::Host& h) {
       // Any nonzero enable counts, here 0.5, unlike the self-teach option, which must be exactly
       // 1.0.
       h.set(plc::AbilitaMappatura, 0.5);
       h.set(plc::ModoMappatura, 2.0);
     },
     {"PLC_ScritturaFileMappatura", "PLC_Mappatura"}},
    {"height maps off, mode 2.0",
     [](host::Host& h) {
       // The enable takes precedence over the mode: -0.0 counts as off, and a mode of 2.0 then
       // opens neither map step.
       h.set(plc::AbilitaMappatura, kMinusZero);
       h.set(plc::ModoMappatura, 2.0);
     },
     {}},
    {"compensation without its option bit", [](host::Host& h) { h.set(plc::AbilitaCorrezioneAssi, 1.0); }, {}},
    {"compensation option bit alone", [](host::Host& h) { h.set(plc::AxisCorrectionRun, true); }, {}},
    {"compensation",
     [](host::Host& h) {
       // Both the nonzero option and the run bit are needed; the two cases before this one each
       // leave one out. Once open, the gate lets through all three calls of step 32.
       h.set(plc::AbilitaCorrezioneAssi, 1.0);
       h.set(plc::AxisCorrectionRun, true);
     },
     {"PLC_SaveCor", "PLC_CompilaErroriAssi", "PLC_AttivaCorrezioneAssi"}},
};

TEST(ScanGates, OpenExactlyAsTheirMachineIsFitted) {
  for (const GateCase& c : kGateCases) {
    // A new host for each case keeps the settings of one from opening a gate in the next. It is
    // bound before the setup runs, and walk() then works on that memory.
    host::Host h;
    bind_internal(h);
    c.setup(h);
    EXPECT_EQ(gated(walk()), c.runs) << c.what;
  }
}

TEST(ScanGates, EveryGateOpenRunsEveryCallInOrder) {
  host::Host h;
  bind_internal(h);
  h.set(plc::PrimoCiclo, uint8_t{1});
  // CutDbWithConsole covers the console start and the database step at once, so CutDbEnable is not
  // needed here.
  for (plc::Bit b : {plc::CutDbWithConsole, plc::AbilitaGestCncKey, plc::PanelKeyboardEnable,
                     plc::AxisCorrectionRun})
    h.set(b, true);
  // The value 1.0 suits both kinds of gate in this list, those that want nonzero and those that
  // want exactly 1.0. The gantry, the carriages and the map writer would stay shut on it and get
  // 2.0 below.
  for (plc::Double v : {plc::TipoOssi, plc::PresenzaFresa, plc::TipoMarcatura, plc::BancoPresente,
                        plc::DueMacchine, plc::AbilitaSelfTeach, plc::AbilitaMappatura, plc::AbilitaCorrezioneAssi})
    h.set(v, 1.0);
  h.set(plc::TipoGantry, 2.0);
  h.set(plc::NumeroCarrelli, 2.0);
  h.set(plc::ModoMappatura, 2.0);
  // Drops whatever was recorded so far, so the service list below holds only what the walk causes.
  h.clear_calls();
  std::vector<std::string> all;
  for (const ExpectedStep& e : kOrder) all.insert(all.end(), e.calls.begin(), e.calls.end());
  EXPECT_EQ(walk(), all);
  // The host services of the scan come in the order of their steps.
  std::vector<std::string> services;
  // Runs of the same service are folded into one entry, so the list does not depend on how many
  // times in a row a step asks. For example read_var, read_var, ValueFeed, read_var becomes
  // read_var, ValueFeed, read_var: a name returns once another has come between.
  for (const host::Call& c : h.calls())
    if (services.empty() || services.back() != c.name) services.push_back(c.name);
  // The match is exact. A new host call in any step changes this list unless it directly follows
  // or precedes a call of the same name, and swapping two steps that use the host usually shows
  // here too.
  EXPECT_EQ(services, (std::vector<std::string>{"get_path_root_cnc", "IOPLCRunFileExeEx", "lotime",
                                                "lotime_kelvo", "read_var", "tasfukelvo", "tastcnc",
                                                "GestOvrCncMirt", "GestCncKey", "Joystick", "modijog",
                                                "hldfre", "idddrive", "GetAxisInfo", "aggax", "IsMtxOn",
                                                // the axes' positions and limits (the anti-collision limit of
                                                // axis 1 on the init scan), then the published positions
                                                "read_var", "ValueAxTarTravelLimit", "read_var",
                                                "ValueAxTarTravelLimit", "SetAxTravelLimitOn", "read_var",
                                                "ValueAxTravelLimit", "read_var", "ValueAxTravelLimit", "read_var",
                                                "ValueAxTravelLimit", "read_var", "ValueAxTravelLimit", "read_var",
                                                "ValueAxTravelLimit", "read_var",
                                                "is_cnc_work", "fasertrc", "assirtrc", "SetAllAxs", "plcrtrc",
                                                "plcrtrcf", "FeedAllAxs", "read_var", "ValueFeed", "qvax",
                                                "tst_out", "IOPLCReadCNCLanguage", "read_var", "tst_out",
                                                "aggmnd", "ValueTarSpeed", "ValueSpeed", "read_var",
                                                // the second machine's link, the self-teach
                                                // recorder's block number
                                                "EL6692_WriteDouble", "EL6692_ReadDouble", "itoa",
                                                "u_rdw", "u_rdf", "u_wrw", "u_wrf",
                                                // the map recorder's CNC state
                                                "read_var",
                                                // the command mailbox, on the init scan
                                                "ECAT_Init"}));
}

// The result is a short taken from a double. Truncation differs from rounding at 2.9, which gives
// 2 and not 3, and from flooring at -1.7, which gives -1 and not -2. Beyond 16 bits the low word
// remains: 70000 is 65536 + 4464, so 4464. NaN must give 0, a result that a plain C++ cast does
// not promise.
TEST(ScanGates, TheWaterjetTaskGetsTheTypeTruncatedTowardZero) {
  host::Host h;
  bind_internal(h);
  const struct {
    double v;
    short type;
  } cases[] = {{2.7, 2}, {2.9, 2}, {1.0, 1}, {0.0, 0}, {-0.5, 0}, {-1.7, -1}, {70000.0, 4464}, {std::nan(""), 0}};
  for (const auto& c : cases) {
    h.set(plc::TipoWaterJet, c.v);
    EXPECT_EQ(plc::waterjet_type(), c.type) << c.v;
  }
}

// Through the exports.

const std::string kConsole = "\\CUTDATABASE\\VARNEX.EXE";

TEST_F(Plc, TheConsoleProgramStartsOnEachInitScanOnly) {
  h.set(plc::CutDbWithConsole, true);
  h.scans(5);
  const auto starts = h.calls_named("IOPLCRunFileExeEx");
  // Five scans give two starts because the first two scans are init scans. The ASSERT also guards
  // the indexing in the loop below.
  ASSERT_EQ(starts.size(), 2u);
  for (uint64_t scan = 0; scan < 2; ++scan) {
    EXPECT_EQ(starts[scan].scan, scan);
    EXPECT_EQ(starts[scan].text(0), "C:\\CNC" + kConsole);
    EXPECT_EQ(starts[scan].i(1), 1);
  }
  // Before the start-up initialisation of the same scan.
  const auto& calls = h.calls();
  // Yields the position of the first call with that name. Positions in the recorded list follow
  // the order of the calls, so comparing two iterators tells which came first.
  const auto first = [&](const char* name) {
    return std::find_if(calls.begin(), calls.end(), [&](const host::Call& c) { return c.name == std::string(name); });
  };
  EXPECT_LT(first("IOPLCRunFileExeEx"), first("lotime"));
}

TEST_F(Plc, TheCutDatabaseAloneNeverStartsTheConsole) {
  h.set(plc::CutDbEnable, true);
  h.scans(4);
  EXPECT_EQ(h.count("IOPLCRunFileExeEx"), 0u);
  // Not even the root path is asked for, so the gate stops the whole step and not just the launch
  // at its end.
  EXPECT_EQ(h.count("get_path_root_cnc"), 0u);
}

TEST(ConsolePath, ALongRootIsCutShortAndThePathAlwaysFits) {
  // The lengths surround the limit. The path has room for 264 characters with the terminator, and
  // the program part takes 23, so 264 - 1 - 23 = 240 characters of root fit. A root of 240 is kept
  // whole, 241 loses one character, 263 and 1000 are cut to 240, and 0 leaves the program part
  // alone.
  for (size_t root : {0u, 12u, 240u, 241u, 263u, 1000u}) {
    host::Host h;
    h.files.root_path = std::string(root, 'R');
    h.set(plc::CutDbWithConsole, true);
    ASSERT_EQ(h.bind(), 1);
    h.scan();
    // One scan is made, and it is an init scan, so exactly one start is due even for an overlong
    // root. The ASSERT guards the [0] below.
    ASSERT_EQ(h.count("IOPLCRunFileExeEx"), 1u) << root;
    const std::string path = h.calls_named("IOPLCRunFileExeEx")[0].text(0);
    // Only the root gives way. The program part is kept complete, since a path cut at its end
    // would name another file.
    const size_t kept = std::min<size_t>(root, 264 - 1 - kConsole.size());
    EXPECT_EQ(path, std::string(kept, 'R') + kConsole) << root;
  }
}

TEST_F(Plc, TheCncKeyServiceRunsWhileItsOptionIsSetAfterTheStartUp) {
  h.set(plc::AbilitaGestCncKey, true);
  h.scan();
  ASSERT_EQ(h.count("GestCncKey"), 1u);
  // The loop overwrites last_preset at each match and so ends on the last lotime_kelvo call. The
  // service must follow all of them, not just the first.
  size_t last_preset = 0, service = 0;
  for (size_t k = 0; k < h.calls().size(); ++k) {
    if (h.calls()[k].name == std::string("lotime_kelvo")) last_preset = k;
    if (h.calls()[k].name == std::string("GestCncKey")) service = k;
  }
  EXPECT_GT(service, last_preset) << "after the presets of the same scan";
  h.scans(2);
  // Calls have not been cleared since the first scan, so this is the total of three: one per scan,
  // on the two init scans and on the ordinary one after them.
  EXPECT_EQ(h.count("GestCncKey"), 3u);
  // The option is read afresh on each scan, so clearing it stops the service without a restart.
  h.set(plc::AbilitaGestCncKey, false);
  h.clear_calls();
  h.scans(2);
  EXPECT_EQ(h.count("GestCncKey"), 0u);
}

// The closing logic of the scan.
struct Closing : Plc {
  // The override replaces the base version, so Plc::SetUp has to be called explicitly, and before
  // the mode is set and the scans run.
  void SetUp() override {
    Plc::SetUp();
    // The CNC in a mode in which the cut control posts no idle key, so that
    // the mailbox holds only the keys of the test.
    h.set(plc::ModoCnc56, int16_t{1});
    h.scans(2);  // past the init scans
  }
};

// Whatever the summary of a scan holds, the closing logic hands it to the
// CNC with the customer bits of the standard build (no hold, no alarm, no
// warning, enabled): whole words for the hold and the alarm, single bits
// for the two DATI_PLC signals.
TEST_F(Closing, HandsTheSummaryOfTheScanToTheCnc) {
  // The starting values have bits set outside bit 0. If the closing logic changed only one bit,
  // 0x1234 or -1 would leave a remainder and the comparison with 0 or 1 would fail.
  h.set(plc::HoldPlc, int16_t{0x1234});
  h.set(plc::AllarmePlc, int16_t{-1});
  // In each of these two words every bit is set except the signal's own: 0x4 here, 0x1 in the
  // next. ORing that bit back in must give 0xffff afterwards, which fails if any neighbouring bit
  // was cleared.
  h.shm().set(plc::UWord{plc::Area::DATI_PLC, 0x1c74}, uint16_t{0xfffb});
  h.shm().set(plc::UWord{plc::Area::DATI_PLC, 0x1c46}, uint16_t{0xfffe});
  for (plc::Bit b : {plc::RichiestaCncPendente, plc::HoldRequest, plc::AlarmWordsActive, plc::AllClear}) {
    h.set(b, true);
    h.scan();
    // The expectation is read from the summary bit after the scan, not from the bit just set,
    // because earlier steps of the same scan may have rewritten it.
    EXPECT_EQ(h.get(plc::HoldPlc), h.get(plc::HoldRequest) ? 1 : 0) << "the whole word";
    EXPECT_EQ(h.get(plc::AllarmePlc), h.get(plc::AlarmWordsActive) ? 1 : 0);
    EXPECT_EQ(h.get(plc::SegnaleRichiestaCnc), h.get(plc::RichiestaCncPendente));
    EXPECT_EQ(h.get(plc::ConsensoCnc), h.get(plc::AllClear)) << "the standard build enables";
    EXPECT_EQ(h.get(plc::UWord{plc::Area::DATI_PLC, 0x1c74}) | 0x4, 0xffff) << "other bits left alone";
    EXPECT_EQ(h.get(plc::UWord{plc::Area::DATI_PLC, 0x1c46}) | 0x1, 0xffff);
  }
}

TEST_F(Closing, WithdrawsAKeyOnceTheHostHasTakenIt) {
  h.set(plc::CodiceTasto, uint8_t{0x9d});
  h.set(plc::RichiestaTasto, true);
  h.scan();
  EXPECT_TRUE(h.get(plc::RichiestaTasto)) << "not taken yet during this scan";
  // The host takes the key only after the closing logic of this scan has run, so the request and
  // the taken flag are both up between the two scans. The next closing logic sees the flag and
  // drops the request.
  ASSERT_TRUE(h.get(plc::TastoOccupato));
  h.scan();
  EXPECT_FALSE(h.get(plc::RichiestaTasto));
  // A single entry shows that the key was delivered once and not taken again on the second scan.
  EXPECT_EQ(h.keys.taken, std::vector<uint8_t>{0x9d});
}

// The closing logic with the customer bits, which the standard customer hook
// fixes; here they are set directly.
TEST(ClosingLogic, FoldsTheCustomerBitsIn) {
  struct Case {
    const char* what;
    std::vector<plc::Bit> set;
    // Expected words after one call, 0 or 1 whatever they held before.
    int16_t hold, alarm;
    bool segnale, consenso, richiesta, occupato;
  };
  // Hold, alarm and signal each come from either of two sources, the customer bit or the scan's
  // own. The consent needs AllClear and CustomerEnable together. A key request survives only while
  // TastoOccupato is clear, so "key pending" keeps it and "key taken" loses it.
  const Case cases[] = {
      {"nothing", {}, 0, 0, false, false, false, false},
      {"customer hold", {plc::CustomerHold}, 1, 0, false, false, false, false},
      {"hold request", {plc::HoldRequest}, 1, 0, false, false, false, false},
      {"customer alarm", {plc::CustomerAlarm}, 0, 1, false, false, false, false},
      {"alarm words", {plc::AlarmWordsActive}, 0, 1, false, false, false, false},
      {"customer warning", {plc::CustomerWarning}, 0, 0, true, false, false, false},
      {"pending request", {plc::RichiestaCncPendente}, 0, 0, true, false, false, false},
      {"all clear without the customer's enable", {plc::AllClear}, 0, 0, false, false, false, false},
      {"customer enable without all clear", {plc::CustomerEnable}, 0, 0, false, false, false, false},
      {"all clear and enable", {plc::AllClear, plc::CustomerEnable}, 0, 0, false, true, false, false},
      {"key pending", {plc::RichiestaTasto}, 0, 0, false, false, true, false},
      {"key taken", {plc::RichiestaTasto, plc::TastoOccupato}, 0, 0, false, false, false, true},
      {"taken flag alone", {plc::TastoOccupato}, 0, 0, false, false, false, true},
  };
  for (const Case& c : cases) {
    host::Host h;
    bind_internal(h);
    // All four outputs start with stale values, 7 and true, so the "nothing" case proves that they
    // are written on each call and not only when a source bit is set.
    h.set(plc::HoldPlc, int16_t{7});
    h.set(plc::AllarmePlc, int16_t{7});
    h.set(plc::SegnaleRichiestaCnc, true);
    h.set(plc::ConsensoCnc, true);
    for (plc::Bit b : c.set) h.set(b, true);
    // Called directly and not through a scan, because PLC_customer runs before it in a scan and
    // would replace the customer bits set here.
    plc::closing_logic();
    EXPECT_EQ(h.get(plc::HoldPlc), c.hold) << c.what;
    EXPECT_EQ(h.get(plc::AllarmePlc), c.alarm) << c.what;
    EXPECT_EQ(h.get(plc::SegnaleRichiestaCnc), c.segnale) << c.what;
    EXPECT_EQ(h.get(plc::ConsensoCnc), c.consenso) << c.what;
    EXPECT_EQ(h.get(plc::RichiestaTasto), c.richiesta) << c.what;
    EXPECT_EQ(h.get(plc::TastoOccupato), c.occupato) << c.what << ": the host's flag is left as it is";
  }
}

}  // namespace
