// PLC-to-CNC status words: status bits of the processes in N_AREC words
// 0x102 and 0x108, the active waterjet heads in word 0x106, and CNC variable
// 1002 copied for the operator screens. It runs in the middle of the scan:
// a flag raised by a later task reaches these words on the next scan.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_IOSIGNAL.h"

namespace plc {
#include "PLC_GestPlcCnc.fields"

namespace {

// One bit of a status word and what it shows. Each bit is written by a
// read-modify-write of its word; the bits not listed are left as they are.
struct StatusBit {
  uint8_t bit;
  bool (*value)();
};

constexpr bool has_bit(unsigned word, unsigned bit) { return (word >> bit & 1u) != 0; }

// PlcStatus1, word 0x102; bit 11 is not the PLC's.
inline constexpr StatusBit kPlcStatus1[] = {
    {0, []() -> bool { return SpostamentoManuale; }},
    {1, []() -> bool { return TorciaOn1 && !AttesaSfondamento1; }},  // torch 1 cutting and pierced
    {2, []() -> bool { return has_bit(FaseRetrace, 2); }},
    {3, []() -> bool { return TorciaOn2 && !AttesaSfondamento2; }},  // torch 2 cutting and pierced
    {4, []() -> bool { return has_bit(FaseRetrace, 4); }},
    {5, []() -> bool { return RichiestaAssePlc5 != 0 || ConfermaAssePlc5 != 0; }},  // axis 5 driven by the PLC
    {6, []() -> bool { return RichiestaAssePlc6 != 0 || ConfermaAssePlc6 != 0; }},  // axis 6 driven by the PLC
    {7, []() -> bool { return has_bit(FaseRetrace, 0); }},
    {8, []() -> bool { return CncFermo; }},
    {9, []() -> bool { return has_bit(AssiTipo1, 1); }},
    {10, []() -> bool { return TaglioOn; }},
    {12, []() -> bool { return FunzioneM75; }},
    {13, []() -> bool { return FunzioneM76; }},
    {14, []() -> bool { return FunzioneM85; }},
    {15, []() -> bool { return FunzioneM86; }},
};

// PlcStatus2, word 0x108; bits 6 to 15 are not the PLC's.
inline constexpr StatusBit kPlcStatus2[] = {
    {0, []() -> bool { return AltaPressione; }},
    {1, []() -> bool { return TestaCoerente; }},
    {2, []() -> bool { return FunzioneM1400; }},
    {3, []() -> bool { return FunzioneM1401; }},
    {4, []() -> bool { return MovimentoSmvAvviato && SmvAttivo != 0; }},
    {5, []() -> bool { return FunzioneM1400 || FunzioneM1401; }},
};

template <size_t N>
void write_bits(Word word, const StatusBit (&list)[N]) {
  for (const StatusBit& b : list) set(bit_of(word, b.bit), b.value());
}

}  // namespace

void PLC_GestPlcCnc() {
  read_var(4, 1002, -1, -1, address_of(VariabileCnc1002));
  write_bits(PlcStatus1, kPlcStatus1);
  set(TesteWjAttive, static_cast<int16_t>((TestaWj1Attiva ? 1 : 0) | (TestaWj2Attiva ? 2 : 0)));
  write_bits(PlcStatus2, kPlcStatus2);
}

}  // namespace plc
