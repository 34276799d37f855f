// The steps of one scan, in their order, each with the gate that lets it run
// on this scan. qal walks the table from the first step to the last; a step
// whose gate is shut is skipped, a step of several calls runs them in order
// under one evaluation of its gate.
#pragma once
#include "stfunplc.h"
#include "tasks.h"
#include "types.h"

namespace plc {

enum class Gate : uint8_t {
  Always,
  InitScan,        // PrimoCiclo non-zero
  ConsoleStart,    // PrimoCiclo non-zero and CutDbWithConsole
  CncKeyService,   // AbilitaGestCncKey
  PanelKeyboard,   // PanelKeyboardEnable
  OxyFuel,         // TipoOssi != 0.0
  Milling,         // PresenzaFresa != 0.0
  Marking,         // TipoMarcatura != 0.0
  CuttingTable,    // BancoPresente != 0.0
  SecondMachine,   // DueMacchine == 1.0
  SelfTeach,       // AbilitaSelfTeach == 1.0
  Gantry,          // TipoGantry == 2.0
  Carriages,       // NumeroCarrelli > 1.0
  CutDatabase,     // CutDbWithConsole or CutDbEnable
  HeightMapWriter, // AbilitaMappatura > 0.0 and (ModoMappatura == 2.0 or ModoMappatura2 == 2.0)
  HeightMap,       // AbilitaMappatura > 0.0
  Compensation,    // AbilitaCorrezioneAssi > 0.0 and AxisCorrectionRun
};

// Whether the gate lets its step run now.
bool gate_open(Gate g);

// The steps that are not tasks of their own.
void start_cut_database_console();  // the console program of the cut database
void run_waterjet();                // PLC_GestWaterJet with the waterjet type
void closing_logic();               // the summary flags into the CNC signals
// The waterjet type as the waterjet task receives it: truncated toward zero.
short waterjet_type();

using StepCall = void (*)();

struct ScanStep {
  uint8_t number;
  Gate gate;
  StepCall call[3];  // in this order; unused entries are null
};

inline constexpr ScanStep kScanSteps[] = {
    {1, Gate::ConsoleStart, {start_cut_database_console}},
    {2, Gate::Always, {PLC_Init}},
    {3, Gate::InitScan, {PLC_Input_Mirtel}},
    {4, Gate::Always, {PLC_Input}},
    {5, Gate::Always, {PLC_Machine}},
    {6, Gate::Always, {PLC_Keyboard}},
    {7, Gate::Always, {PLC_GestExternalButton}},
    {8, Gate::CncKeyService, {GestCncKey}},
    {9, Gate::PanelKeyboard, {PLC_GestKeyboard_Vexa_Mirtel}},
    {10, Gate::Always, {PLC_GestTechnology}},
    {11, Gate::Always, {PLC_Jog_Handwheel}},
    {12, Gate::Always, {PLC_Axes}},
    {13, Gate::Always, {PLC_GestCut}},
    {14, Gate::Always, {PLC_Torlan_Comune}},
    {15, Gate::Always, {PLC_Torlan_Taglio}},
    {16, Gate::Always, {PLC_GestPartProgram}},
    {17, Gate::Always, {PLC_GestPlcCnc}},
    {18, Gate::Always, {PLC_GestPlasma}},
    {19, Gate::OxyFuel, {PLC_GestOxy}},
    {20, Gate::Always, {run_waterjet}},
    {21, Gate::Milling, {PLC_GestMill}},
    {22, Gate::Marking, {PLC_GestMarcatura}},
    {23, Gate::CuttingTable, {PLC_GestBanco}},
    {24, Gate::Always, {PLC_LubrificazioneAssi}},
    {25, Gate::SecondMachine, {PLC_ComLanRemoteCnc, PLC_GestZone}},
    {26, Gate::SelfTeach, {PLC_SelfTeach}},
    {27, Gate::Gantry, {PLC_Gantry}},
    {28, Gate::Carriages, {PLC_GestCarrelli}},
    {29, Gate::CutDatabase, {PLC_CutDataBase}},
    {30, Gate::HeightMapWriter, {PLC_ScritturaFileMappatura}},
    {31, Gate::HeightMap, {PLC_Mappatura}},
    {32, Gate::Compensation, {PLC_SaveCor, PLC_CompilaErroriAssi, PLC_AttivaCorrezioneAssi}},
    {33, Gate::Always, {PLC_ECatRW}},
    {34, Gate::Always, {PLC_SalvaVariabili}},
    {35, Gate::Always, {PLC_RipristinoVariabili}},
    {36, Gate::Always, {PLC_Option_F40}},
    {37, Gate::Always, {PLC_customer}},
    {38, Gate::Always, {PLC_GestKeyCnc}},
    {39, Gate::Always, {PLC_SyncroCnc}},
    {40, Gate::Always, {closing_logic}},
    {41, Gate::Always, {PLC_Output}},
};

// One scan. before_call(step, call) is called before each call that runs;
// qal passes one that does nothing.
template <class BeforeCall>
inline void walk_scan(BeforeCall&& before_call) {
  for (const ScanStep& s : kScanSteps) {
    if (!gate_open(s.gate)) continue;
    for (StepCall c : s.call) {
      if (c == nullptr) break;
      before_call(s, c);
      c();
    }
  }
}

}  // namespace plc
