// The two exports: binding to the host, and one scan per call.
#include "binding.h"
#include "stfunplc.h"

namespace plc {

// Binds the library to the host's memory and then runs the PLC on it. _expInitRef turns the host's
// offset table into pointers, copies the host's function slots into F and fills g_area, through
// which the field constants are read and written. _expLnkQal then runs one scan on those globals,
// so binding has to come first: until then the pointers are null.
char* PNV;
EntryPointers g_entries;
uint8_t* g_area[kAreaCount];

DATI_PLC* p_dplc;
WORD_Q* p_xi;
WORD_Q* p_xo;
DF_TIPLC* p_m;
DF_TIPLCD* p_md;
DF_TIPLC* p_rs;
DF_TIPLC* p_tsc;
DF_TIPLC* p_rvol;
WORD_Q* pEthID;
WORD_Q* pEthOD;
WORD_Q* pEthIA;
DF_TIPLC* pEthIASts;
WORD_Q* pEthOA;
DF_TIPLC* pEthOASts;
DF_TIPLC* pEthTrCnt;
DF_TIPLC* pEthTrSts;

uint32_t APPLICATION_FLAG;
uint16_t SYSTEM_MILL;
uint16_t SYSTEM_TURN;
uint16_t MODELLO_ZERO;
uint16_t MODELLO_UNO;
uint16_t MODELLO_UNO_LEGACY_HMI;

DF_CAN CAN_Input[16][4][8];
DF_CAN CAN_Output[16][4][8];

StFunPlc F;

namespace {

template <class T, class B>
T* offset_from(B* base, uint32_t bytes) {
  // The cast to char* makes the offset count bytes; added to a T* it would be scaled by the size
  // of T.
  return reinterpret_cast<T*>(reinterpret_cast<char*>(base) + bytes);
}

uint8_t* entry_pointer(int k) {
  switch (k) {
#define PLC_ENTRY(n, name, type) \
  case n: return reinterpret_cast<uint8_t*>(g_entries.name);
#define PLC_ENTRY_CHAR(n, name) \
  case n: return reinterpret_cast<uint8_t*>(g_entries.name);
#include "entries.def"
#undef PLC_ENTRY
#undef PLC_ENTRY_CHAR
  }
  // A number without an entry gives null, which would leave its area without a base.
  return nullptr;
}

}  // namespace

void inipun(N_OFFNAV* table) {
  const uint8_t* t = reinterpret_cast<const uint8_t*>(table);
// Entry n is a 32-bit offset at byte 4 * n of the table, counted from PNV: entry 3 is read at byte
// 12. A zero offset gives PNV itself, not null.
#define PLC_ENTRY(n, name, type) g_entries.name = reinterpret_cast<type*>(PNV + bytes::load32(t + 4 * n));
#define PLC_ENTRY_CHAR(n, name) g_entries.name = PNV + bytes::load32(t + 4 * n);
#include "entries.def"
#undef PLC_ENTRY
#undef PLC_ENTRY_CHAR
}

short inipoint(char* base) {
  PNV = base;
  inipun(reinterpret_cast<N_OFFNAV*>(base));
  // pn_cnenv is valid only once inipun has run. The values below are copies, so a later change by
  // the host shows only after another binding.
  const uint8_t* env = reinterpret_cast<const uint8_t*>(g_entries.pn_cnenv);
  APPLICATION_FLAG = bytes::load32(env);
  SYSTEM_MILL = bytes::load16(env + 0x8);
  SYSTEM_TURN = bytes::load16(env + 0xa);
  MODELLO_ZERO = bytes::load16(env + 0xc);
  MODELLO_UNO = bytes::load16(env + 0xe);
  MODELLO_UNO_LEGACY_HMI = bytes::load16(env + 0x10);
  return 0;
}

}  // namespace plc

using namespace plc;

extern "C" PLC_EXPORT int _expInitRef(char* base, StFunPlc* functions) {
  inipoint(base);
  // The slots are copied, so the host's table is not needed after this call.
  for (int i = 0; i < kSlotCount; ++i) F.slot[i] = functions->slot[i];
  p_dplc = reinterpret_cast<DATI_PLC*>(g_entries.pd_plcvis);
  p_xi = offset_from<WORD_Q>(g_entries.pn_xin, 0x40);
  p_xo = offset_from<WORD_Q>(g_entries.pn_xout, 0x100);
  p_m = offset_from<DF_TIPLC>(g_entries.paretplc, 0x24);
  p_md = offset_from<DF_TIPLCD>(g_entries.paretplc, 0x828);
  p_rs = offset_from<DF_TIPLC>(g_entries.pnst_ikr, 0);
  p_tsc = offset_from<DF_TIPLC>(g_entries.pnst_ikr, 0x20);
  p_rvol = reinterpret_cast<DF_TIPLC*>(g_entries.pio);
  // The EtherCAT views share one block and differ only in their byte offset: pEthIA starts at 8000
  // and pEthIASts at 10000, 2000 bytes further on.
  pEthID = offset_from<WORD_Q>(g_entries.pnst_EthercatVettoriIO, 0);
  pEthOD = offset_from<WORD_Q>(g_entries.pnst_EthercatVettoriIO, 4000);
  pEthIA = offset_from<WORD_Q>(g_entries.pnst_EthercatVettoriIO, 8000);
  pEthIASts = offset_from<DF_TIPLC>(g_entries.pnst_EthercatVettoriIO, 10000);
  pEthOA = offset_from<WORD_Q>(g_entries.pnst_EthercatVettoriIO, 14000);
  pEthOASts = offset_from<DF_TIPLC>(g_entries.pnst_EthercatVettoriIO, 16000);
  pEthTrCnt = offset_from<DF_TIPLC>(g_entries.pnst_EthercatVettoriIO, 20000);
  pEthTrSts = offset_from<DF_TIPLC>(g_entries.pnst_EthercatVettoriIO, 20400);
  // The field constants reach each area through the pointer of its entry.
  for (int a = 0; a < kAreaCount; ++a) g_area[a] = entry_pointer(kAreaEntry[a]);
  // Set after the loop, so that this area's fields and p_dplc address the same memory whatever
  // kAreaEntry gives.
  g_area[static_cast<int>(Area::DATI_PLC)] = reinterpret_cast<uint8_t*>(p_dplc);
  set_canaddr(CAN_Input, CAN_Output);
  return 1;
}

extern "C" PLC_EXPORT int _expLnkQal() {
  qal();
  return 0;
}
