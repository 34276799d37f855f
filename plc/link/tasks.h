// The tasks: the top-level tasks that the scan calls, in the order of the
// scan, the sub-tasks that their dispatchers call, and the text routine that
// several tasks share. Each task is a plain function in a source file of its
// own, named as the task, in the folder of its subsystem.
#pragma once

namespace plc {

// Host link and scan cycle (link/).
void PLC_Init();                     // gestinit.cpp
void PLC_Input();                    // Plc_Input.cpp
void PLC_customer();                 // PLC_customer.cpp
void PLC_Output();                   // Plc_Output.cpp
// Removes the leading blanks of a zero-terminated text in place (gestinit.cpp).
void PLC_Left_Cut(char* text);

// Machine control core (machine/).
void PLC_Input_Mirtel();
void PLC_Machine();
void PLC_Keyboard();
void PLC_GestExternalButton();
void PLC_GestKeyboard_Vexa_Mirtel();
void PLC_GestTechnology();
void PLC_Jog_Handwheel();
void PLC_Axes();
void PLC_GestPartProgram();
void PLC_GestPlcCnc();
void PLC_GestBanco();
void PLC_LubrificazioneAssi();
void PLC_ComLanRemoteCnc();
void PLC_GestZone();
void PLC_SelfTeach();
void PLC_Gantry();
void PLC_GestCarrelli();
void PLC_GestKeyCnc();
void PLC_SyncroCnc();

// Cutting processes (cutting/).
void PLC_GestCut();
void PLC_GestPlasma();
void PLC_GestOxy();
void PLC_GestWaterJet(short tipo);  // the waterjet type
void PLC_GestMill();
void PLC_GestMarcatura();
void PLC_CutDataBase();
void PLC_ECatRW();
// Sub-tasks.
void PLC_GestPlasmaTipo_1();         // from PLC_GestPlasma
void PLC_GestPlasmaTipo_2();
void PLC_GestWaterJetTipo_1();       // from PLC_GestWaterJet
void PLC_GestWaterJetTipo_2();
void PLC_PompaWaterJet();            // from the waterjet head tasks
void PLC_PompaWaterjetTipo_0();      // pump types 0 and 2, from PLC_PompaWaterJet
void PLC_PompaWaterJetTipo_1();
void PLC_PompaWaterJetTipo_3();
void PLC_Cebora();                   // from PLC_CutDataBase
void PLC_Xpr_Eth();

// Machine-line operator screens (screens/).
void PLC_Torlan_Comune();
void PLC_Torlan_Taglio();

// Calibration, compensation and records (records/).
void PLC_ScritturaFileMappatura();
void PLC_Mappatura();
void PLC_SaveCor();
void PLC_CompilaErroriAssi();
void PLC_AttivaCorrezioneAssi();
void PLC_SalvaVariabili();
void PLC_RipristinoVariabili();
void PLC_Option_F40();
// Sub-tasks.
void PLC_BevelCalibration();                 // from PLC_Axes
void PLC_BevelCalibrationLeve();             // from PLC_BevelCalibration
void PLC_BevelCalibrationNovanta();
void PLC_BevelCalibrationQuarantacinque();
void PLC_AggiornaVDiSistema();               // from PLC_Axes
bool PLC_SaveCorTar(short tabella);          // table 1 to 4, from PLC_SaveCor
bool PLC_TestFile();                         // in PLC_ScritturaFileMappatura.cpp

}  // namespace plc
