// Synchronisation summary: the flags of every task folded into four bits (a
// CNC routine request is pending, the CNC must hold, an alarm is present, all
// is clear for the part program to go on), which the closing logic of the
// scan hands to the CNC. It runs last before the closing logic, so the
// summary is always that of the current scan.
//
// The four lists below are the complete inputs of each bit; a task that
// raises one of these flags relies on them for its effect on the CNC.
#include "link/conventions.h"
#include "link/masks.h"
#include "link/tasks.h"

namespace plc {

namespace {

// A place that counts when any of its chosen bits is set: a bit, a step byte
// or a word as a whole, or some bits of a word.
struct Flag {
  Area area{};
  uint32_t offset = 0;
  uint16_t mask = 0;  // 0: no place at all
  uint8_t bytes = 1;

  constexpr Flag() = default;
  constexpr Flag(Bit b) : area(b.area), offset(b.byte()), mask(b.mask()), bytes(1) {}
  template <class T>
    requires(sizeof(T) == 1)
  constexpr Flag(Value<T> v) : area(v.area), offset(v.offset), mask(0xff), bytes(1) {}
  template <class T>
    requires(sizeof(T) == 2)
  constexpr Flag(Value<T> v, uint16_t bits = 0xffff) : area(v.area), offset(v.offset), mask(bits), bytes(2) {}
};

using mask::bits;
constexpr Bit run_bit(Timer t) { return TimerRun(t.number); }
constexpr Bit done_bit(Timer t) { return TimerDone(t.number); }

bool raised(const Flag& f) {
  if (f.mask == 0) return false;
  const unsigned v = f.bytes == 1 ? get(Byte{f.area, f.offset}) : get(UWord{f.area, f.offset});
  return (v & f.mask) != 0;
}

// One line of a list: its flag counts unless the flag it names after it is
// raised too.
struct Term {
  Flag flag;
  Flag unless{};
};

template <size_t N>
bool any(const Term (&list)[N]) {
  for (const Term& t : list)
    if (raised(t.flag) && !raised(t.unless)) return true;
  return false;
}

// RichiestaCncPendente: a CNC routine request bit is set.
inline constexpr Term kRequests[] = {
    {{RichiesteCncA, bits(0, 15)}},
    {{RichiesteCncB, bits(0, 13)}},
    {{RichiesteCncC, bits(0, 9)}},
};

// HoldRequest: the CNC must hold.
inline constexpr Term kHold[] = {
    {CncFermo, run_bit(TimerCncFermo)},
    {PassoOxy},
    {PassoWaterJet},
    {AssiNonAzzerati},
    {AzionamentiNonPronti},
    {MsgCollisioneTorcia1},
    {MsgCollisioneTorcia2},
    {MessaggioConsensoProcesso},
    {AttesaFineTaglio},
    {PreriscaldoOssiInCorso},
    {SfondamentoOssiInCorso},
    {AttesaSfondamento1},
    {AttesaSfondamento2},
    {PostTaglioOssiInCorso},
    {MsgMandrinoRoutine},
    {AttesaArco1},
    {AttesaArco2},
    {AttesaZona1, ZonaRichiestaDaRemoto},
    {AttesaZona2},
    {MancaIngresso7},
    {AccensioneFallita},
    {AllarmeSensoriCarrelli1},
    {AllarmeSensoriCarrelli2},
    {MsgContattoTorcia1},
    {MsgContattoTorcia2},
    {PassoAvvioWj},
    {PassoStopWj},
};

// AlarmWordsActive: an alarm is present.
inline constexpr Term kAlarms[] = {
    {AlarmWord(0)}, {AlarmWord(1)}, {AlarmWord(2)}, {AlarmWord(3)}, {AlarmWord(4)},
    {AlarmWord(5)}, {AlarmWord(6)}, {AlarmWord(7)}, {AlarmWord(8)}, {AlarmWord(9)},
    {RetraceInterrotto},
};

// AllClear is low while any of these is busy.
inline constexpr Term kBusy[] = {
    {run_bit(RitardoFineTaglio)},
    {SequenzaWjInCorso},
    {AttesaTorciaOn1},
    {AttesaTorciaOn2},
    {M50Pendente1},
    {M50Pendente2},
    {TestAccensione1},
    {TestAccensione2},
    {RichiestaBassaPressione},
    {RichiestaAltaPressione},
    {AttesaM61},
    {AttesaM63},
    {AvvioPompaInCorso},
    {ArrestoPompaInCorso},
    {TorciaDaProgramma1},
    {TorciaDaProgramma2},
    {AttesaDisattivazioneRetrace},
    {AttesaAttivazioneRetrace},
    {CutDbRequestPending},
    {PassaAMarcatura},
    {PassaATaglio},
    {CalibrazioneLeveInCorso},
    {FunzioneAusiliaria1},
    {FunzioneAusiliaria2},
    {ModoM198},
    {ModoM197, done_bit(TimerModoM197)},
    {AttesaMappatura},
    {SalvataggioCorrezioniInCorso},
    {AttivazioneFile0InCorso},
    {AttivazioneFile1InCorso},
    {CompilaErroriInCorso1},
    {CompilaErroriInCorso2},
    {CalibrazioneInCorso},
    {AttesaM110},
};

}  // namespace

void PLC_SyncroCnc() {
  set(RichiestaCncPendente, any(kRequests));
  set(HoldRequest, any(kHold));
  set(AlarmWordsActive, any(kAlarms));
  set(AllClear, !any(kBusy));
}

}  // namespace plc
