// Waterjet head process type 2. It shares with type 1 the head selection,
// the event counters, the supervision of the heads and of the second medium,
// the pressure set-point, the pump dispatcher and the height sensing; it
// switches the three process actions (second medium, water, high pressure)
// by a timed order at the start and at the end of every cut, one of six
// orders each way, each action after its own delay.
#include "cutting/waterjet_head.h"
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {

namespace {

using namespace wj;

// The steps of an order (PassoAvvioWj, PassoStopWj).
constexpr int16_t kPassoRiposo = 0;
constexpr int16_t kPassoPrimaAzione = 10;
constexpr int16_t kPassoSecondaAzione = 20;
constexpr int16_t kPassoFine = 30;

// The three process actions.
enum class Azione : uint8_t { SecondoMezzo, Acqua, AltaPressione };

// The six orders, 1 to 6: the first, second and third action.
inline constexpr Azione kOrdini[6][3] = {
    {Azione::SecondoMezzo, Azione::Acqua, Azione::AltaPressione},
    {Azione::SecondoMezzo, Azione::AltaPressione, Azione::Acqua},
    {Azione::Acqua, Azione::SecondoMezzo, Azione::AltaPressione},
    {Azione::Acqua, Azione::AltaPressione, Azione::SecondoMezzo},
    {Azione::AltaPressione, Azione::SecondoMezzo, Azione::Acqua},
    {Azione::AltaPressione, Azione::Acqua, Azione::SecondoMezzo},
};

// An order's step machine: its step word, the edge of the cut that starts
// it, its three delays, the variable that selects it, and whether its
// actions switch on or off.
struct Ordine {
  Word passo;
  Bit avvio;
  Timer ritardo1, ritardo2, ritardo3;
  Double sequenza;
  bool accende;
};

inline constexpr Ordine kAvvio{PassoAvvioWj, InizioTaglioWj,
                               TimerRitardoAvvio1, TimerRitardoAvvio2, TimerRitardoAvvio3,
                               SequenzaAvvioWj, true};
inline constexpr Ordine kArresto{PassoStopWj, FineTaglioWj,
                                 TimerRitardoArresto1, TimerRitardoArresto2, TimerRitardoArresto3,
                                 SequenzaArrestoWj, false};

void esegui(Azione a, bool on) {
  switch (a) {
    case Azione::SecondoMezzo:
      set(SecondoMezzoOn, on);
      break;
    case Azione::Acqua:
      set(AcquaTaglio, on);
      break;
    case Azione::AltaPressione:
      set(AltaPressione, on);
      break;
  }
}

// 8, 9. The order selected by its variable, truncated; a value outside 1 to
// 6 (not a number included) runs none. The whole truncated value selects:
// 65537 is no order, not order 1.
void ordine(const Ordine& o) {
  const int32_t numero = to_i32(o.sequenza);
  if (numero < 1 || numero > 6) return;
  const Azione* azioni = kOrdini[numero - 1];
  const auto passo = [&](int16_t p) { set(o.passo, p); };
  switch (o.passo) {
    case kPassoRiposo:
      run(o.ritardo1, false);
      run(o.ritardo2, false);
      run(o.ritardo3, false);
      if (o.avvio) {
        esegui(azioni[0], o.accende);
        set(SequenzaWjInCorso, true);
        run(o.ritardo1, true);
        passo(kPassoPrimaAzione);
      }
      break;
    case kPassoPrimaAzione:
      if (done(o.ritardo1)) {
        esegui(azioni[1], o.accende);
        run(o.ritardo2, true);
        passo(kPassoSecondaAzione);
      }
      break;
    case kPassoSecondaAzione:
      if (done(o.ritardo2)) {
        esegui(azioni[2], o.accende);
        run(o.ritardo3, true);
        passo(kPassoFine);
      }
      break;
    case kPassoFine:
      if (done(o.ritardo3)) {
        run(o.ritardo3, false);
        run(o.ritardo2, false);
        run(o.ritardo1, false);
        set(SequenzaWjInCorso, false);
        passo(kPassoRiposo);
      }
      break;
    default:
      // Waits for a reset or the machine off (rung 7).
      break;
  }
}

}  // namespace

void PLC_GestWaterJetTipo_2() {
  // 1. Heads.
  selezione_teste();
  // 2. M36.
  attesa_m36();
  // 3. Event counters and CNC input 5.
  contatori_eventi();
  // 4. Feed.
  avanzamento();

  // 5. Medium, water and sequence off; the end of a cut leaves them to the
  // stop order.
  const bool fine_programma = funzione_in_ciclo(2);
  const auto spegni = [] {
    set(SecondoMezzoOn, false);
    set(AcquaTaglio, false);
    set(SequenzaWjInCorso, false);
  };
  if (!MacchinaAccesa || fine_programma || !PompaOn) spegni();
  if (reset_outside_retrace()) spegni();

  // 6. Cutting; the start and the end of the cut.
  taglio();

  // 7. A reset or the machine off abandons both orders.
  if (cnc_reset() || !MacchinaAccesa) {
    run(TimerRitardoAvvio1, false);
    run(TimerRitardoAvvio2, false);
    run(TimerRitardoAvvio3, false);
    run(TimerRitardoArresto1, false);
    run(TimerRitardoArresto2, false);
    run(TimerRitardoArresto3, false);
    set(PassoAvvioWj, kPassoRiposo);
    set(PassoStopWj, kPassoRiposo);
    set(SequenzaWjInCorso, false);
  }

  // 8. Start order.
  ordine(kAvvio);
  // 9. Stop order.
  ordine(kArresto);

  // 10. Second medium of the heads.
  secondo_mezzo_teste();

  // 11. Water of the heads, while their pump is confirmed running.
  set(AcquaTesta1, !inibizione() && !AcquaSenzaPompa1 && TestaWj1Attiva && AcquaTaglio && PompaOn);
  set(AcquaTesta2, !inibizione() && !AcquaSenzaPompa2 && TestaWj2Attiva && AcquaTaglio && PompaOn);

  // 12. High pressure off at the program end or a reset.
  if (AltaPressione && (fine_programma || reset_outside_retrace())) set(AltaPressione, false);

  // 13. High pressure on the pumps, whether the pump runs or not: the level
  // outlasts a pump stop. One pump serves both heads; with two, pump 1
  // serves head 1, as with type 1.
  const bool alta = !inibizione() && AltaPressione;
  set(AltaPressionePompa1, alta && (DuePompe == 0.0 ? (TestaWj1Attiva || TestaWj2Attiva) : bool{TestaWj1Attiva}));
  set(AltaPressionePompa2, alta && DuePompe == 1.0 && TestaWj2Attiva);

  // 14. Pressure set-point.
  uscita_pressione();
  // 15. The cut-off dwell as a message.
  attesa_fine_taglio();
  // 16. Service, supply and supervision of the second medium.
  supervisione_secondo_mezzo();
  // 17. Head alarm delays and the latched alarms.
  ritardi_allarmi_teste();
  allarmi_teste();
  // 18. The head sensors.
  supervisione_sensori(TipoTesta::Tipo2);

  // 19.
  PLC_PompaWaterJet();

  // 20. Height sensing and correction of both heads.
  tastatura(TipoTesta::Tipo2);

  // 21. The end of the path: the axes lower the feed.
  fine_percorso();
}

}  // namespace plc
