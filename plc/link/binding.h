// The binding of the library to the host's shared area: one pointer per entry
// of the offset table, the image pointers derived from them, the system flags
// of the host environment and the two CAN image buffers.
#pragma once
#include "shm.h"

// The two exports are the library's only visible symbols.
#if defined(_WIN32)
#define PLC_EXPORT
#else
#define PLC_EXPORT __attribute__((visibility("default")))
#endif

namespace plc {

// Host structures. Their fields are reached through the field constants, so
// every structure is an opaque byte area here.
#define PLC_ENTRY(k, name, type) struct type;
#define PLC_ENTRY_CHAR(k, name)
#include "entries.def"
#undef PLC_ENTRY
#undef PLC_ENTRY_CHAR
struct DATI_PLC;
struct WORD_Q;
struct DF_TIPLC;
struct DF_TIPLCD;
struct N_OFFNAV;

// One pointer per entry of the offset table, in one block in entry order.
struct EntryPointers {
#define PLC_ENTRY(k, name, type) type* name;
#define PLC_ENTRY_CHAR(k, name) char* name;
#include "entries.def"
#undef PLC_ENTRY
#undef PLC_ENTRY_CHAR
};

extern char* PNV;
extern EntryPointers g_entries;

extern DATI_PLC* p_dplc;
extern WORD_Q* p_xi;
extern WORD_Q* p_xo;
extern DF_TIPLC* p_m;
extern DF_TIPLCD* p_md;
extern DF_TIPLC* p_rs;
extern DF_TIPLC* p_tsc;
extern DF_TIPLC* p_rvol;
extern WORD_Q* pEthID;
extern WORD_Q* pEthOD;
extern WORD_Q* pEthIA;
extern DF_TIPLC* pEthIASts;
extern WORD_Q* pEthOA;
extern DF_TIPLC* pEthOASts;
extern DF_TIPLC* pEthTrCnt;
extern DF_TIPLC* pEthTrSts;

extern uint32_t APPLICATION_FLAG;
extern uint16_t SYSTEM_MILL;
extern uint16_t SYSTEM_TURN;
extern uint16_t MODELLO_ZERO;
extern uint16_t MODELLO_UNO;
extern uint16_t MODELLO_UNO_LEGACY_HMI;

// CAN image buffers registered with the host.
struct DF_CAN {
  uint8_t bytes[4];
};
extern DF_CAN CAN_Input[16][4][8];
extern DF_CAN CAN_Output[16][4][8];

short inipoint(char* base);
void inipun(N_OFFNAV* table);

// The scan (one call per PLC cycle).
void qal();

}  // namespace plc
