// Command mailbox of the XPR300 power source: the CoE object 0x3000 of its
// node, where a command code goes into subindex 1, its argument into
// subindex 3, 1 into subindex 11 executes it, and the results come back in
// subindices 13 to 18. One exchange at a time, as a fixed sequence of
// transfers chosen by a request bit of EcatRwRequestA or EcatRwRequestB; the
// request bit stays set until its sequence has ended.
//
// One call: the init scan, the step of the engine, then the end of the call
// (a reset abandons a failed or stuck exchange, the messages of a failed
// transfer).
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_PLCINI.h"

namespace plc {

namespace {

// The transfer: the command id the host keeps (-1: none), the object and the
// data buffer, and the results of this scan.
int16_t IdComando = -1;
uint16_t IdPlc = 0;
constexpr uint16_t Parameter = 0x3000;
uint16_t SubIndex = 0;
constexpr uint8_t FlagSoE = 0;
constexpr uint16_t Size = 4;
int32_t Dato = 0;
int ret_write = 0;
int ret_read = 0;
// The channel of a failed transfer is still to be released.
bool rilascio = false;
// The seconds (pulses of SecondPulse) the engine has stood in one step of a
// sequence; a transfer still unfinished after more than kSecondiBloccato of
// them counts as one that will not end.
uint16_t passo_contato = 0;
uint8_t secondi_nel_passo = 0;
constexpr uint8_t kSecondiBloccato = 9;

constexpr int kFatto = 3;
constexpr uint16_t kAzzera = 10000;  // the step that clears the engine and every request

// One transfer of a sequence: write a value, write the argument of 609, or
// read a result word (or add 256 times the value read to it).
enum class Op : uint8_t { Scrivi, Argomento, Leggi, LeggiAlto };
struct Trasferimento {
  uint16_t passo;
  Op op;
  uint8_t sub;
  int16_t valore;
  Word risultato;
};

// A request: its bit, and its transfers in order; a request with no
// transfers has a step of its own and ends at once.
struct Richiesta {
  UWord parola;
  uint8_t bit;
  uint16_t passo;  // first step
  const Trasferimento* inizio;
  uint8_t n;
};

constexpr Word kNessuno{};
constexpr Trasferimento W(uint16_t passo, uint8_t sub, int16_t v) { return {passo, Op::Scrivi, sub, v, kNessuno}; }
constexpr Trasferimento R(uint16_t passo, uint8_t sub, Word w) { return {passo, Op::Leggi, sub, 0, w}; }

// The sequences, each named by its command; a request finds its first step
// and its length in its own sequence.
// A0: 609 with the record's argument, then 608.
inline constexpr Trasferimento kComando609[] = {
    W(100, 1, 609), {105, Op::Argomento, 3, 0, kNessuno}, W(110, 11, 1), W(150, 1, 608), W(155, 11, 1),
    R(160, 13, EcatRwResult609),
};
// B2, B4, B6, B8, B10: the information reads.
inline constexpr Trasferimento kLettura668[] = {W(300, 1, 668), W(310, 11, 1), R(320, 13, EcatRwResult668)};
inline constexpr Trasferimento kLettura625[] = {W(400, 1, 625), W(410, 11, 1), R(420, 13, EcatRwResult625)};
inline constexpr Trasferimento kLettura669[] = {
    W(500, 1, 669), W(510, 11, 1), R(520, 13, EcatRwResult669A), {521, Op::LeggiAlto, 14, 0, EcatRwResult669A},
    R(522, 15, EcatRwResult669B), {523, Op::LeggiAlto, 16, 0, EcatRwResult669B},
};
inline constexpr Trasferimento kLettura760[] = {W(800, 1, 760), W(810, 11, 1), R(820, 18, EcatRwResult760)};
inline constexpr Trasferimento kLettura603[] = {W(0x384, 1, 603), W(0x38e, 11, 1), R(0x398, 13, EcatRwResult603)};
// A2, A4, A6, A8, A10, A12, A14: the console's commands.
inline constexpr Trasferimento kComando672[] = {W(600, 1, 672), W(601, 3, 1), W(602, 11, 1)};
inline constexpr Trasferimento kComando673[] = {W(620, 1, 673), W(622, 11, 1)};
inline constexpr Trasferimento kComando674[] = {W(640, 1, 674), W(641, 3, 1), W(642, 11, 1)};
inline constexpr Trasferimento kComando675[] = {W(660, 1, 675), W(662, 11, 1)};
inline constexpr Trasferimento kComando768[] = {W(680, 1, 768), W(681, 3, 1), W(682, 11, 1)};
inline constexpr Trasferimento kComando769[] = {W(700, 1, 769), W(702, 11, 1)};
inline constexpr Trasferimento kComando676[] = {W(720, 1, 676), W(721, 3, 1), W(722, 11, 1)};

// A request served by its sequence, from the sequence's first step; one
// with no sequence, at its own step.
template <unsigned N>
constexpr Richiesta con(UWord parola, uint8_t bit, const Trasferimento (&s)[N]) {
  return {parola, bit, s[0].passo, s, static_cast<uint8_t>(N)};
}
constexpr Richiesta senza(UWord parola, uint8_t bit, uint16_t passo) { return {parola, bit, passo, nullptr, 0}; }

// In the order of priority.
inline constexpr Richiesta kRichieste[] = {
    con(EcatRwRequestA, 0, kComando609),   senza(EcatRwRequestA, 1, 200),
    con(EcatRwRequestB, 2, kLettura668),   senza(EcatRwRequestB, 3, 350),
    con(EcatRwRequestB, 4, kLettura625),   senza(EcatRwRequestB, 5, 450),
    con(EcatRwRequestB, 6, kLettura669),   senza(EcatRwRequestB, 7, 550),
    con(EcatRwRequestB, 8, kLettura760),   senza(EcatRwRequestB, 9, 850),
    con(EcatRwRequestA, 2, kComando672),   senza(EcatRwRequestA, 3, 610),
    con(EcatRwRequestA, 4, kComando673),   senza(EcatRwRequestA, 5, 630),
    con(EcatRwRequestA, 6, kComando674),   senza(EcatRwRequestA, 7, 650),
    con(EcatRwRequestA, 8, kComando675),   senza(EcatRwRequestA, 9, 670),
    con(EcatRwRequestA, 10, kComando768),  senza(EcatRwRequestA, 11, 690),
    con(EcatRwRequestA, 12, kComando769),  senza(EcatRwRequestA, 13, 710),
    con(EcatRwRequestA, 14, kComando676),  senza(EcatRwRequestA, 15, 730),
    con(EcatRwRequestB, 10, kLettura603),  senza(EcatRwRequestB, 11, 950),
};
// A1: the record load's request for torch 2, which has no XPR300 link.
inline constexpr uint16_t kTorcia2 = 200;

bool richiesta(const Richiesta& r) { return bit_of(r.parola, r.bit); }
void fine(const Richiesta& r) {
  set(bit_of(r.parola, r.bit), false);
  set(EcatRwStep, uint16_t{0});
}

// 0. The first request set, in the order of priority.
void scegli() {
  for (const Richiesta& r : kRichieste)
    if (richiesta(r)) {
      set(EcatRwStep, r.passo);
      return;
    }
}

// One transfer: the same call on every scan until it is done. A failed
// transfer gives its channel back first (retried until the host releases
// it), so that the call made again starts afresh.
bool trasferisci(const Trasferimento& t) {
  if (rilascio) {
    if (!ECAT_ResetChannel(static_cast<uint16_t>(IdComando))) return false;
    IdComando = -1;
    rilascio = false;
  }
  IdPlc = PowerSource1Node;
  SubIndex = t.sub;
  int r = 0;
  if (t.op == Op::Scrivi || t.op == Op::Argomento) {
    // The argument of 609 is a signed word: sign-extended.
    Dato = t.op == Op::Argomento ? static_cast<int32_t>(static_cast<int16_t>(CutDbXprArgument)) : t.valore;
    r = ret_write = ECAT_Write(IdComando, IdPlc, Parameter, SubIndex, FlagSoE, &Dato, Size);
  } else {
    r = ret_read = ECAT_Read(IdComando, IdPlc, Parameter, SubIndex, FlagSoE, Size, &Dato);
  }
  if (r < 0) rilascio = true;
  if (r != kFatto) return false;
  // A result word takes the low 16 bits; a high byte adds 256 times them,
  // in 16 bits.
  const uint16_t v = static_cast<uint16_t>(static_cast<uint32_t>(Dato));
  if (t.op == Op::Leggi) set(t.risultato, static_cast<int16_t>(v));
  if (t.op == Op::LeggiAlto)
    set(t.risultato, static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(t.risultato) + 256u * v)));
  return true;
}

void passo() {
  const uint16_t p = EcatRwStep;
  if (p == 0) {
    scegli();
    return;
  }
  if (p == kAzzera) {
    set(EcatRwStep, uint16_t{0});
    set(EcatRwRequestA, uint16_t{0});
    set(EcatRwRequestB, uint16_t{0});
    return;
  }
  for (const Richiesta& r : kRichieste) {
    if (r.n == 0 && p == r.passo) {
      // No sequence: the request ends without a transfer, so the others go on.
      if (p == kTorcia2) set(MsgXprTorcia2, true);
      fine(r);
      return;
    }
    for (uint8_t k = 0; k < r.n; ++k)
      if (r.inizio[k].passo == p) {
        if (!trasferisci(r.inizio[k])) return;
        if (k + 1 < r.n) set(EcatRwStep, r.inizio[k + 1].passo);
        else fine(r);
        return;
      }
  }
  // A step no sequence has: back to idle, the requests kept.
  set(EcatRwStep, uint16_t{0});
}

void conta_secondi() {
  const uint16_t p = EcatRwStep;
  if (p != passo_contato) {
    passo_contato = p;
    secondi_nel_passo = 0;
  } else if (p != 0 && SecondPulse && secondi_nel_passo < 255) {
    ++secondi_nel_passo;
  }
}

}  // namespace

void PLC_ECatRW() {
  if (PrimoCiclo) {
    set(EcatRwStep, uint16_t{0});
    ECAT_Init();
  }
  ret_write = 0;
  ret_read = 0;

  passo();
  conta_secondi();
  // The step a failed transfer was made in, for the message.
  const uint16_t passo_fallito = EcatRwStep;

  // 1. A CNC reset abandons the exchange and every request when the
  // exchange has failed (its message is shown, or its transfer has just
  // failed again after the reset key cleared the message), and when its
  // transfer has not ended after kSecondiBloccato seconds in one step, which
  // would else hold the engine and every request behind it for good; that
  // transfer gives its channel back. An exchange that is going on keeps on
  // through the reset, and so do the requests waiting behind it (the
  // information reads of the start among them).
  const bool fallito = AlmMailboxRead || AlmMailboxWrite || rilascio;
  const bool bloccato = secondi_nel_passo > kSecondiBloccato;
  if (PowerSourceReset && EcatRwStep != 0 && (fallito || bloccato)) {
    set(EcatRwStep, uint16_t{0});
    set(EcatRwRequestA, uint16_t{0});
    set(EcatRwRequestB, uint16_t{0});
    if (IdComando != -1) rilascio = true;
  }
  // 2.
  if (ret_read < 0) {
    as_addint(1, static_cast<int16_t>(passo_fallito));
    set(AlmMailboxRead, true);
  }
  if (ret_write < 0) {
    as_addint(1, static_cast<int16_t>(passo_fallito));
    set(AlmMailboxWrite, true);
  }
  // 3.
  if (reset_key_or_cnc() || !MacchinaAccesa) {
    set(AlmMailboxRead, false);
    set(AlmMailboxWrite, false);
    set(MsgXprTorcia2, false);
  }
}

}  // namespace plc
