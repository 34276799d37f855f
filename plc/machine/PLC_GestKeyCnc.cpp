// CNC routine requests and the MDI command sequence.
//
// A task that needs the CNC to run one of its routines sets the routine's bit
// in RichiesteCncA, RichiesteCncB or RichiesteCncC; this task holds the bit
// until the CNC reports with an extended function that the routine has run,
// shows it to the CNC in the mirror words meanwhile, and drops every request
// on a CNC reset. It also runs the MDI command sequence: the CNC into MDI by
// a key, the command line handed over with qalcmd, the start key, the wait
// for the CNC to work and to finish, and out of MDI by a key.
//
// It runs near the end of the scan, after every task that sets requests and
// before the synchronisation summary, which counts the pending ones.
#include "link/conventions.h"
#include "link/tasks.h"

namespace plc {

namespace {

// One request bit of the mechanism: the extended function that answers it,
// the CNC signal that lets the CNC see it, and the bit that shows it.
struct Richiesta {
  Bit bit;
  uint16_t risposta;
  Word abilitazione;
  Bit specchio;
};

// Every request bit, in the order they are held and shown: RichiesteCncA bits
// 0 to 11 and 13 to 15, RichiesteCncB bits 0 to 13, RichiesteCncC bits 0 to
// 9. Bit 12 of RichiesteCncA is not part of the mechanism, nor are the mirror
// bits that no request maps; neither is ever written here.
struct Richieste {
  static constexpr int kCount = 15 + 14 + 10;
  Richiesta r[kCount];
};

consteval Richieste richieste() {
  Richieste t{};
  int k = 0;
  for (unsigned n = 0; n <= 15; ++n) {
    if (n == 12) continue;
    // Bit 10 is answered by a function of its own, bit 11 is shown under a
    // signal of its own.
    t.r[k++] = {make_bit_of(RichiesteCncA, n), uint16_t(n == 10 ? 1121 : 1001), n == 11 ? SegnaleCnc58 : SegnaleCnc5A,
                make_bit_of(RichiesteVersoCncA, n)};
  }
  for (unsigned n = 0; n <= 13; ++n)
    t.r[k++] = {make_bit_of(RichiesteCncB, n), 1001, SegnaleCnc5A, make_bit_of(RichiesteVersoCncB, n)};
  // RichiesteCncC bits 0 and 1 are shown in the top bits of the B mirror,
  // bits 2 to 9 from the bottom of the C mirror.
  for (unsigned n = 0; n <= 9; ++n)
    t.r[k++] = {make_bit_of(RichiesteCncC, n), 1001, SegnaleCnc5A,
                n < 2 ? make_bit_of(RichiesteVersoCncB, 14 + n) : make_bit_of(RichiesteVersoCncC, n - 2)};
  return t;
}
inline constexpr Richieste kRichieste = richieste();

}  // namespace

void PLC_GestKeyCnc() {
  // 1. A CNC reset drops every request.
  if (cnc_reset())
    for (const Richiesta& r : kRichieste.r) set(r.bit, false);

  // 2. Each request is held until its answer and shown while the CNC lets
  // it. One answer 1001 clears every request pending now, one set earlier
  // in this scan too, but bit 10 of RichiesteCncA; 1121 clears that one.
  for (const Richiesta& r : kRichieste.r) {
    set(r.bit, r.bit && !funzione_estesa(r.risposta));
    set(r.specchio, r.bit && r.abilitazione != 0);
  }

  // 3. The MDI command sequence. Its keys are posted at once: each replaces
  // a key that another task has posted and the host has not taken yet (and
  // waits the one scan in which a key the host has just taken is withdrawn,
  // which would take it along unread). It
  // has no time-out: it waits in steps 11, 12, 30 and 40 as long as it
  // takes, until a reset or the machine off ends it.
  using P = PassiComandoMdi;
  if (!MacchinaAccesa || cnc_reset()) set(PassoComandoMdi, P::Riposo);
  switch (PassoComandoMdi) {
    case P::Riposo: break;
    case P::RichiestaMdi:
      if (post_key_now(0x92)) set(PassoComandoMdi, P::AttesaMdi);
      break;
    case P::AttesaMdi:
      if (ModoMdi != 0) set(PassoComandoMdi, P::InvioComando);
      break;
    case P::InvioComando:
      PercorsoFile[sizeof PercorsoFile - 1] = 0;
      esito = static_cast<uint16_t>(qalcmd(PercorsoFile));
      if (esito == 1) set(PassoComandoMdi, P::Avvio);
      break;
    case P::Avvio:
      if (post_key_now(0xb2)) set(PassoComandoMdi, P::AttesaLavoro);
      break;
    case P::AttesaLavoro:
      if (CncInLavoro) set(PassoComandoMdi, P::AttesaFineLavoro);
      break;
    case P::AttesaFineLavoro:
      if (!CncInLavoro && post_key_now(0x91)) set(PassoComandoMdi, P::Riposo);
      break;
  }
}

}  // namespace plc
