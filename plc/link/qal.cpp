// One PLC scan: the steps of the scan table under their gates, the start of
// the cut-database console program on the init scans and the closing logic
// that hands the summary flags of the scan to the CNC.
#include "binding.h"
#include "conventions.h"
#include "scan.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace plc {

// Doubles used as switches are compared exactly: "not 0.0" is the
// floating-point inequality (-0.0 counts as 0.0), "equals 1.0" exact equality.
bool gate_open(Gate g) {
  switch (g) {
    case Gate::Always: return true;
    case Gate::InitScan: return PrimoCiclo != 0;
    case Gate::ConsoleStart: return PrimoCiclo != 0 && CutDbWithConsole;
    case Gate::CncKeyService: return AbilitaGestCncKey;
    case Gate::PanelKeyboard: return PanelKeyboardEnable;
    case Gate::OxyFuel: return TipoOssi != 0.0;
    case Gate::Milling: return PresenzaFresa != 0.0;
    case Gate::Marking: return TipoMarcatura != 0.0;
    case Gate::CuttingTable: return BancoPresente != 0.0;
    case Gate::SecondMachine: return DueMacchine == 1.0;
    case Gate::SelfTeach: return AbilitaSelfTeach == 1.0;
    case Gate::Gantry: return TipoGantry == 2.0;
    case Gate::Carriages: return NumeroCarrelli > 1.0;
    case Gate::CutDatabase: return CutDbWithConsole || CutDbEnable;
    case Gate::HeightMapWriter:
      return AbilitaMappatura > 0.0 && (ModoMappatura == 2.0 || ModoMappatura2 == 2.0);
    case Gate::HeightMap: return AbilitaMappatura > 0.0;
    case Gate::Compensation: return AbilitaCorrezioneAssi > 0.0 && AxisCorrectionRun;
  }
  return false;
}

// The console program of the cut database: the CNC root followed by the
// program's place under it. The root is cut short where it would not leave
// room for the program's name, so the path always fits the buffer. The
// result is not looked at; the request is made again on the next init scan.
void start_cut_database_console() {
  static constexpr char kProgram[] = "\\CUTDATABASE\\VARNEX.EXE";
  char path[264];
  constexpr size_t kRootRoom = sizeof path - sizeof kProgram;
  size_t n = 0;
  if (const char* root = get_path_root_cnc())
    for (; n < kRootRoom && root[n] != 0; ++n) path[n] = root[n];
  for (size_t i = 0; i < sizeof kProgram; ++i) path[n + i] = kProgram[i];
  IOPLCRunFileExeEx(path, 1);
}

short waterjet_type() { return to_i16(TipoWaterJet); }

void run_waterjet() { PLC_GestWaterJet(waterjet_type()); }

// The summary flags of the scan, with the customer bits, into the signals the
// CNC reads; then a key that the host has taken is withdrawn.
void closing_logic() {
  set(SegnaleRichiestaCnc, RichiestaCncPendente || CustomerWarning);
  set(HoldPlc, int16_t{HoldRequest || CustomerHold});
  set(AllarmePlc, int16_t{AlarmWordsActive || CustomerAlarm});
  set(ConsensoCnc, AllClear && CustomerEnable);
  set(RichiestaTasto, RichiestaTasto && !TastoOccupato);
}

void qal() {
  mailbox_new_scan();
  walk_scan([](const ScanStep&, StepCall) {});
}

}  // namespace plc
