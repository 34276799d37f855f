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
  Gate gate;
  StepCall call[3];  // in this order; unused entries are null
};

// Step n of the scan is entry n - 1.
inline constexpr ScanStep kScanSteps[] = {
    {Gate::ConsoleStart, {start_cut_database_console}},
    {Gate::Always, {PLC_Init}},
    {Gate::InitScan, {PLC_Input_Mirtel}},
    {Gate::Always, {PLC_Input}},
    {Gate::Always, {PLC_Machine}},
    {Gate::Always, {PLC_Keyboard}},
    {Gate::Always, {PLC_GestExternalButton}},
    {Gate::CncKeyService, {GestCncKey}},
    {Gate::PanelKeyboard, {PLC_GestKeyboard_Vexa_Mirtel}},
    {Gate::Always, {PLC_GestTechnology}},
    {Gate::Always, {PLC_Jog_Handwheel}},
    {Gate::Always, {PLC_Axes}},
    {Gate::Always, {PLC_GestCut}},
    {Gate::Always, {PLC_Torlan_Comune}},
    {Gate::Always, {PLC_Torlan_Taglio}},
    {Gate::Always, {PLC_GestPartProgram}},
    {Gate::Always, {PLC_GestPlcCnc}},
    {Gate::Always, {PLC_GestPlasma}},
    {Gate::OxyFuel, {PLC_GestOxy}},
    {Gate::Always, {run_waterjet}},
    {Gate::Milling, {PLC_GestMill}},
    {Gate::Marking, {PLC_GestMarcatura}},
    {Gate::CuttingTable, {PLC_GestBanco}},
    {Gate::Always, {PLC_LubrificazioneAssi}},
    {Gate::SecondMachine, {PLC_ComLanRemoteCnc, PLC_GestZone}},
    {Gate::SelfTeach, {PLC_SelfTeach}},
    {Gate::Gantry, {PLC_Gantry}},
    {Gate::Carriages, {PLC_GestCarrelli}},
    {Gate::CutDatabase, {PLC_CutDataBase}},
    {Gate::HeightMapWriter, {PLC_ScritturaFileMappatura}},
    {Gate::HeightMap, {PLC_Mappatura}},
    {Gate::Compensation, {PLC_SaveCor, PLC_CompilaErroriAssi, PLC_AttivaCorrezioneAssi}},
    {Gate::Always, {PLC_ECatRW}},
    {Gate::Always, {PLC_SalvaVariabili}},
    {Gate::Always, {PLC_RipristinoVariabili}},
    {Gate::Always, {PLC_Option_F40}},
    {Gate::Always, {PLC_customer}},
    {Gate::Always, {PLC_GestKeyCnc}},
    {Gate::Always, {PLC_SyncroCnc}},
    {Gate::Always, {closing_logic}},
    {Gate::Always, {PLC_Output}},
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
