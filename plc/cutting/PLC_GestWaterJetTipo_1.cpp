// Waterjet head process type 1, driven by the auxiliary functions of the part
// program. It keeps the heads selected, holds the pressure level of the pump
// and its release pulse, starts and stops the cutting water and the second
// medium with each cut, drives the head, pressure and set-point outputs,
// supervises the heads and the second medium, counts the external events for
// the part program, calls the pump dispatcher, and raises the end-of-path
// slow-down.
#include "cutting/percorso.h"
#include "cutting/waterjet_head.h"
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_GestWaterJetTipo_1.fields"

namespace {

using namespace wj;

// The steps of the water start (PassoWaterJet).
constexpr uint8_t kPassoRiposo = 0;
constexpr uint8_t kPassoSecondoMezzo = 10;
constexpr uint8_t kPassoAttesaAcqua = 20;

// The second-medium fields of one head that only this process has.
struct Testa {
  Bit secondo_mezzo, secondo_mezzo_aus;
  Bit conferma, allarme_conferma;
  Double portata_bassa, portata_alta;
  Value<int16_t> uscita_secondo_mezzo;
};

inline constexpr Testa kTesta1{
    SecondoMezzoTesta1, SecondoMezzoAusTesta1,
    ConfermaSecondoMezzo1, AllarmeConfermaSecondoMezzo1,
    PortataBassaPressione1, PortataAltaPressione1,
    UscitaSecondoMezzo1,
};

inline constexpr Testa kTesta2{
    SecondoMezzoTesta2, SecondoMezzoAusTesta2,
    ConfermaSecondoMezzo2, AllarmeConfermaSecondoMezzo2,
    PortataBassaPressione2, PortataAltaPressione2,
    UscitaSecondoMezzo2,
};

inline constexpr const Testa* kTeste[] = {&kTesta1, &kTesta2};

// 30. The second-medium set-point of one head, 0 while its medium is off.
void uscita_secondo_mezzo(const Testa& t) {
  if (!t.secondo_mezzo_aus) {
    set(t.uscita_secondo_mezzo, int16_t{0});
    return;
  }
  const double portata = AltaPressione ? t.portata_alta : t.portata_bassa;
  const double massimo = PortataMassimaSecondoMezzo;
  if (!divisore_valido(massimo)) return;
  uscita_analogica(t.uscita_secondo_mezzo, FondoScalaUscitaSecondoMezzo * portata / massimo,
                   FondoScalaUscitaSecondoMezzo);
}

}  // namespace

void PLC_GestWaterJetTipo_1() {
  // 1. Heads.
  selezione_teste();

  // 2. Feed.
  avanzamento();

  // 3. The low pressure near the end of the path, to the end of the cut.
  set(DistanzaBassaPressioneAttiva, DistanzaBassaPressioneWj);
  if (entro_fine_percorso(DistanzaBassaPressioneAttiva)) set(FinePercorsoBassaPressione, true);
  set(FinePercorsoBassaPressione, FinePercorsoBassaPressione && TaglioOn);

  // 4. M36 waits for the reset or extended code 2036.
  attesa_m36();

  // 5. Event counters.
  contatori_eventi();

  // 6. Low pressure.
  const bool m50_pressione = ModoPressioneWj == 0.0 && funzione_in_ciclo(50);
  if (((funzione(54) || FinePercorsoBassaPressione) && tecnologia_wj()) || (m50_pressione && BassaPressioneM50)) {
    set(AltaPressione, false);
    set(RichiestaBassaPressione, true);
  }
  // 7. High pressure.
  if ((funzione(55) && tecnologia_wj()) || (m50_pressione && AltaPressioneM50)) {
    set(AltaPressione, true);
    set(RichiestaAltaPressione, true);
  }

  // 8. Second medium by function.
  if (funzione(56) && tecnologia_wj()) set(SecondoMezzoOn, true);
  if (funzione(57) && tecnologia_wj()) set(SecondoMezzoOn, false);

  // 9. A pressure change holds the CNC for T30.
  run(TimerCambioPressione, RichiestaBassaPressione || RichiestaAltaPressione);
  set(RichiestaBassaPressione, RichiestaBassaPressione && !done(TimerCambioPressione));
  set(RichiestaAltaPressione, RichiestaAltaPressione && !done(TimerCambioPressione));

  // 10. High pressure on the pumps that serve an active head.
  const bool una_pompa = DuePompe == 0.0;
  const bool due_pompe = DuePompe == 1.0;
  const bool alta = !inibizione() && AltaPressione && PompaOn;
  set(AltaPressionePompa1, alta && (una_pompa || TestaWj1Attiva));
  set(AltaPressionePompa2, alta && due_pompe && TestaWj2Attiva);

  // 11. The fall of the pressure level.
  set(FronteBassaPressione, edge(!AltaPressione, MemBassaPressione) && MacchinaAccesa);

  // 12. Water off; the end of the cut as the scan before saw it.
  const bool fine_programma = funzione_in_ciclo(2);
  if (!MacchinaAccesa || fine_programma || !PompaOn) set(AcquaTaglio, false);
  if (reset_outside_retrace() || FineTaglioWj) set(AcquaTaglio, false);

  // 13, 14. Cutting; the start and the end of the cut.
  taglio();

  // 15.
  if (cnc_reset() || !MacchinaAccesa || !TaglioWaterJet) set(PassoWaterJet, kPassoRiposo);

  // 16. Water, medium and start sequence off.
  if (!MacchinaAccesa || fine_programma || reset_outside_retrace() || FineTaglioWj) {
    set(SecondoMezzoOn, false);
    set(AcquaTaglio, false);
    set(SequenzaWjInCorso, false);
  }

  // 17. The water start: with the second medium first, the water after T36.
  switch (PassoWaterJet) {
    case kPassoRiposo:
      if (InizioTaglioWj && !AcquaTaglio) {
        if (AvvioConSecondoMezzo) {
          set(SequenzaWjInCorso, true);
          set(PassoWaterJet, kPassoSecondoMezzo);
        } else {
          set(AcquaTaglio, true);
          set(SequenzaWjInCorso, false);
        }
      }
      break;
    case kPassoSecondoMezzo:
      set(SecondoMezzoOn, true);
      set(PassoWaterJet, kPassoAttesaAcqua);
      break;
    case kPassoAttesaAcqua:
      if (done(TimerRitardoAcqua)) {
        set(AcquaTaglio, true);
        set(SequenzaWjInCorso, false);
        set(PassoWaterJet, kPassoRiposo);
      }
      break;
    default:
      // A step no sequence has would hold the CNC for the whole cut.
      set(PassoWaterJet, kPassoRiposo);
      break;
  }

  // 18.
  set(TecnologiaWjAttiva, MacchinaAccesa && tecnologia_wj());

  // 19. Second medium of the heads.
  secondo_mezzo_teste();

  // 20.
  run(TimerRitardoAcqua, SecondoMezzoOn);

  // 21. Water of the heads.
  set(AcquaTesta1, !inibizione() && TestaWj1Attiva && AcquaTaglio && PompaOn);
  set(AcquaTesta2, !inibizione() && TestaWj2Attiva && AcquaTaglio && PompaOn);

  // 22. The start of the water of a head.
  set(FronteAcqua, edge(AcquaTesta1 || AcquaTesta2, MemAcquaTeste));
  run(TimerFronteAcqua, FronteAcqua || (running(TimerFronteAcqua) && !done(TimerFronteAcqua) && !cnc_reset() &&
                                        MacchinaAccesa));

  // 23. Pressure release: one pulse of T32 on each fall of the pressure,
  // cut short by high pressure.
  if ((AltaPressione && (fine_programma || reset_outside_retrace())) || FronteBassaPressione ||
      (PompaAppenaFermata && AltaPressione)) {
    set(ScaricoPressione, true);
    set(AltaPressione, false);
  }
  run(TimerScaricoPressione, ScaricoPressione);
  set(ScaricoPressione, ScaricoPressione && !done(TimerScaricoPressione) && !AltaPressione);
  set(ScaricoPressionePompa1, ScaricoPressione && (una_pompa || TestaWj1Attiva));
  set(ScaricoPressionePompa2, ScaricoPressione && due_pompe && TestaWj2Attiva);

  // 24. Pressure set-point, raised to its minimum. A maximum of 0 or not a
  // number keeps the last output.
  uscita_pressione();

  // 25. The cut-off dwell as a message.
  attesa_fine_taglio();

  // 26. Service, supply and supervision of the second medium.
  supervisione_secondo_mezzo();

  // 27. Head alarm delays: head 1 on the blinking lamp of pump 1, head 2 on
  // the status input of pump 2.
  ritardi_allarmi_teste();

  // 28. Latched alarms of the heads and of the second-medium supervision.
  allarmi_teste();

  // 29. The head sensors.
  supervisione_sensori(TipoTesta::Tipo1);

  // 30. Second-medium set-points.
  if (PortataMassimaSecondoMezzo == 0.0) set(PortataMassimaSecondoMezzo, 400.0);
  uscita_secondo_mezzo(kTesta1);
  uscita_secondo_mezzo(kTesta2);

  // 31. The second medium not confirmed.
  for (const Testa* t : kTeste) latch_alarm(t->allarme_conferma, t->secondo_mezzo && !t->conferma);

  // 32.
  PLC_PompaWaterJet();

  // 33. Height sensing and correction of both heads.
  tastatura(TipoTesta::Tipo1);

  // 34. The end of the path: the axes lower the feed.
  fine_percorso();
}

}  // namespace plc
