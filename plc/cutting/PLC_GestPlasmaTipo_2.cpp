// Plasma process type 2: torches whose height the PLC drives. The Z axis of
// torch 1 is axis 5, that of torch 2 axis 6. Per torch: the start command,
// the sensing of the sheet by plate contact, the origin set there, the moves
// to the ignition, pierce and cut heights with the ignition retries, the
// manual probe test and the retract to park; then the host's height control
// after a delay, the arc-voltage set point sampled at the start of the cut,
// the measured arc voltage, the plate contact reported to the CNC and the
// contact and collision supervision.
//
// One scan: the shared rungs, torch 1, torch 2, then the height-control
// block of torch 1 and of torch 2. The plate contact is made at the end of
// the scan, so the steps see the contact of the scan before.
#include "link/conventions.h"
#include "link/masks.h"
#include "link/tasks.h"
#include "cutting/plasma_torch.h"
#include "shared/N_CANCEL.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_VERRE.h"
#include "shared/N_XOUT.h"
#include "shared/syn_dat.h"

namespace plc {
#include "PLC_GestPlasmaTipo_2.fields"

namespace {

// The steps of a torch's sequence.
enum class PassoTipo2 : uint8_t {
  Riposo = 0,                // idle, or cutting under the height control
  RichiestaAsse = 10,        // takes the axis from the CNC
  Avvicinamento = 11,        // fast approach to the last sensing
  FineAvvicinamento = 12,    // waits for the approach height or the contact
  Tastatura = 20,            // probing move toward the sheet
  Contatto = 30,             // waits for the plate contact
  Distacco = 31,             // slow move off the sheet
  FineDistacco = 32,         // waits for the contact to open
  Origine = 40,              // sets the axis origin at the contact
  AttesaOrigine = 50,        // waits for the host to carry it out
  VersoAccensione = 60,      // move to the ignition height
  AttesaAccensione = 70,     // at the ignition height: torch on
  VersoSfondamento = 71,     // with the arc, move to the pierce height
  AttesaSfondamento = 72,    // waits for the pierce height
  Sosta = 80,                // pierce dwell, then the move to cut height
  Ritentativo = 85,          // torch off, retract to the retry height, wait
  Fallita = 86,              // ignition failed: waits for an abort
  VersoTaglio = 90,          // waits for the cut height, then hands the axis back
  ProvaTastatura = 150,      // manual probe test: the PLC jogs the axis
  Parcheggio = 200,          // retract to park: takes the axis
  VersoParcheggio = 210,     // rapid move to the park end
  Aborto = 250,              // aborted: cancels the PLC move
};
using enum PassoTipo2;

// The step bytes of the two torches, read as the steps of this process type
// (process type 1 keeps steps of its own in the same bytes).
inline constexpr Value<PassoTipo2> Passo1 = make_step_of<PassoTipo2>(PassoPlasma1);
inline constexpr Value<PassoTipo2> Passo2 = make_step_of<PassoTipo2>(PassoPlasma2);
static_assert(static_cast<uint8_t>(Riposo) == plasma::kRiposo &&
              static_cast<uint8_t>(RichiestaAsse) == plasma::kAvvio);

inline constexpr uint8_t kInterfacciaHqc = 8;
inline constexpr double kNessunCampione = 10000.0;

// One torch: its axis, fields, timers and machine variables, and the other
// torch's fields that its rungs touch.
struct Torcia {
  plasma::Torcia t;  // the fields that process type 1 drives with the same rungs
  uint16_t asse;
  Value<PassoTipo2> passo, passo_altra;
  // The axis: its record in N_IOSIGNAL, its status, positions and limits.
  Word richiesta_asse, conferma_asse, jog_piu_plc, jog_meno_plc, occupato;
  Bit stato_bit12, stato_bit14, stato_bit15, azzerato;
  Double riferimento, quota, limite1, limite2, offset_contatto, offset_alternativo, origine_contatto;
  // Contact, collision and jog inputs.
  Bit contatto, contatto_alternativo, ingresso_contatto, sensore_collisione, tasto_jog_piu, tasto_jog_meno;
  Double usa_alternativo;
  // Heights and options.
  Double avvicinamento, accensione, altezza_sfondamento, taglio, ritentativo, avvio_anticipato, raggio;
  Bit avvicinamento_tastatura;
  // The sequence.
  Bit salta_tastatura, tastatura_registrata, tastatura_in_corso, sosta_sfondamento, uscita_avvio_anticipato;
  Timer ritardo_hcs, sosta;
  // Supervision.
  Bit msg_contatto, allarme_contatto, msg_collisione, allarme_collisione;
  // Height control and arc voltage.
  Double abilita_hcs_plasma, canale, misurata, fondo_scala, fattore, campionata, tensione_hcs, tensione_arco;
  Word valore_hqc, hcs_attivo;
  Bit campione_assente, mem_campione, fronte_campione, abilita_hcs;
  // Torch 1 raises the ignition failure of both torches.
  bool primo;
};

inline constexpr Torcia kTorcia1{
    .t = plasma::kTorcia1,
    .asse = 5,
    .passo = Passo1,
    .passo_altra = Passo2,
    .richiesta_asse = RichiestaAssePlc5,
    .conferma_asse = ConfermaAssePlc5,
    .jog_piu_plc = JogPiuAssePlc5,
    .jog_meno_plc = JogMenoAssePlc5,
    .occupato = AssePlcOccupato5,
    .stato_bit12 = StatoAsse5Bit12,
    .stato_bit14 = StatoAsse5Bit14,
    .stato_bit15 = StatoAsse5Bit15,
    .azzerato = AsseAzzerato5,
    .riferimento = RiferimentoAsse5,
    .quota = QuotaAsse5,
    .limite1 = Limite1Asse5,
    .limite2 = Limite2Asse5,
    .offset_contatto = OffsetContattoAsse5,
    .offset_alternativo = OffsetContattoAlternativoAsse5,
    .origine_contatto = OrigineContatto1,
    .contatto = ContattoTorcia1,
    .contatto_alternativo = ContattoAlternativo1,
    .ingresso_contatto = IngressoContattoTorcia1,
    .sensore_collisione = SensoreCollisione1,
    .tasto_jog_piu = TastoJogPiu5,
    .tasto_jog_meno = TastoJogMeno5,
    .usa_alternativo = UsaContattoAlternativo1,
    .avvicinamento = AltezzaAvvicinamento1,
    .accensione = AltezzaAccensionePlasma1,
    .altezza_sfondamento = AltezzaSfondamentoPlasma1,
    .taglio = AltezzaTaglioPlasma1,
    .ritentativo = AltezzaRitentativoPlasma1,
    .avvio_anticipato = AvvioAnticipatoPlasma1,
    .raggio = RaggioSaltoTastatura1,
    .avvicinamento_tastatura = AvvicinamentoTastatura1,
    .salta_tastatura = SaltaTastatura1,
    .tastatura_registrata = TastaturaRegistrata1,
    .tastatura_in_corso = TastaturaInCorso1,
    .sosta_sfondamento = SostaSfondamento1,
    .uscita_avvio_anticipato = UscitaAvvioAnticipato1,
    .ritardo_hcs = TimerRitardoHcs1,
    .sosta = TimerSostaSfondamento1,
    .msg_contatto = MsgContattoTorcia1,
    .allarme_contatto = AllarmeContattoTorcia1,
    .msg_collisione = MsgCollisioneTorcia1,
    .allarme_collisione = AllarmeCollisioneTorcia1,
    .abilita_hcs_plasma = AbilitaHcsPlasma1,
    .canale = CanaleAnalogicoArco1,
    .misurata = TensioneArcoMisurata1,
    .fondo_scala = FondoScalaAnalogico1,
    .fattore = FattoreTensioneArco1,
    .campionata = TensioneArcoCampionata1,
    .tensione_hcs = TensioneArcoHcsPlasma1,
    .tensione_arco = TensioneArcoPlasma1,
    .valore_hqc = PowerSource1Value0,
    .hcs_attivo = HcsAttivoAsse5,
    .campione_assente = CampioneAssente1,
    .mem_campione = MemCampionePresente1,
    .fronte_campione = FronteCampione1,
    .abilita_hcs = AbilitaHcs1,
    .primo = true,
};

inline constexpr Torcia kTorcia2{
    .t = plasma::kTorcia2,
    .asse = 6,
    .passo = Passo2,
    .passo_altra = Passo1,
    .richiesta_asse = RichiestaAssePlc6,
    .conferma_asse = ConfermaAssePlc6,
    .jog_piu_plc = JogPiuAssePlc6,
    .jog_meno_plc = JogMenoAssePlc6,
    .occupato = AssePlcOccupato6,
    .stato_bit12 = StatoAsse6Bit12,
    .stato_bit14 = StatoAsse6Bit14,
    .stato_bit15 = StatoAsse6Bit15,
    .azzerato = AsseAzzerato6,
    .riferimento = RiferimentoAsse6,
    .quota = QuotaAsse6,
    .limite1 = Limite1Asse6,
    .limite2 = Limite2Asse6,
    .offset_contatto = OffsetContattoAsse6,
    .offset_alternativo = OffsetContattoAlternativoAsse6,
    .origine_contatto = OrigineContatto2,
    .contatto = ContattoTorcia2,
    .contatto_alternativo = ContattoAlternativo2,
    .ingresso_contatto = IngressoContattoTorcia2,
    .sensore_collisione = SensoreCollisione2,
    .tasto_jog_piu = TastoJogPiu6,
    .tasto_jog_meno = TastoJogMeno6,
    .usa_alternativo = UsaContattoAlternativo2,
    .avvicinamento = AltezzaAvvicinamento2,
    .accensione = AltezzaAccensionePlasma2,
    .altezza_sfondamento = AltezzaSfondamentoPlasma2,
    .taglio = AltezzaTaglioPlasma2,
    .ritentativo = AltezzaRitentativoPlasma2,
    .avvio_anticipato = AvvioAnticipatoPlasma2,
    .raggio = RaggioSaltoTastatura2,
    .avvicinamento_tastatura = AvvicinamentoTastatura2,
    .salta_tastatura = SaltaTastatura2,
    .tastatura_registrata = TastaturaRegistrata2,
    .tastatura_in_corso = TastaturaInCorso2,
    .sosta_sfondamento = SostaSfondamento2,
    .uscita_avvio_anticipato = UscitaAvvioAnticipato2,
    .ritardo_hcs = TimerRitardoHcs2,
    .sosta = TimerSostaSfondamento2,
    .msg_contatto = MsgContattoTorcia2,
    .allarme_contatto = AllarmeContattoTorcia2,
    .msg_collisione = MsgCollisioneTorcia2,
    .allarme_collisione = AllarmeCollisioneTorcia2,
    .abilita_hcs_plasma = AbilitaHcsPlasma2,
    .canale = CanaleAnalogicoArco2,
    .misurata = TensioneArcoMisurata2,
    .fondo_scala = FondoScalaAnalogico2,
    .fattore = FattoreTensioneArco2,
    .campionata = TensioneArcoCampionata2,
    .tensione_hcs = TensioneArcoHcsPlasma2,
    .tensione_arco = TensioneArcoPlasma2,
    .valore_hqc = PowerSource2Value0,
    .hcs_attivo = HcsAttivoAsse6,
    .campione_assente = CampioneAssente2,
    .mem_campione = MemCampionePresente2,
    .fronte_campione = FronteCampione2,
    .abilita_hcs = AbilitaHcs2,
    .primo = false,
};

// The analogue channels 0 to 3.
inline constexpr Word kIngressoAnalogico[4] = {IngressoAnalogico0, IngressoAnalogico1, IngressoAnalogico2,
                                               IngressoAnalogico3};
inline constexpr Word kFondoScalaIngresso[4] = {FondoScalaIngresso0, FondoScalaIngresso1, FondoScalaIngresso2,
                                                FondoScalaIngresso3};
inline constexpr Word kFondoScalaUscita[4] = {FondoScalaUscita0, FondoScalaUscita1, FondoScalaUscita2,
                                              FondoScalaUscita3};

// The axis of a torch stands at the absolute position p: not moving, and
// within 0.1 of it. A position or target that is not a number is never
// reached.
bool in_posizione(const Torcia& c, double p) { return !c.stato_bit12 && magnitude(c.quota - p) < 0.1; }
// At height h above the reference of the axis.
bool in_quota(const Torcia& c, double h) { return in_posizione(c, h + c.riferimento); }

// A step as its number.
uint8_t numero(Value<PassoTipo2> passo) { return static_cast<uint8_t>(static_cast<PassoTipo2>(passo)); }

// The steps with the torch on the plate contact.
bool in_contatto(PassoTipo2 p) { return p == Contatto || p == Distacco || p == FineDistacco; }

using mask::has;

// Moves, only while the host has handed the axis over, and never to a
// target or at a feed that is not a finite number. True: accepted.
bool muovi(const Torcia& c, double destinazione, double avanzamento) {
  if (c.conferma_asse == 0 || !is_finite(destinazione) || !is_finite(avanzamento)) return false;
  return AxMovAbsWork(c.asse, destinazione, avanzamento) == 0;
}
void rapido(const Torcia& c, double destinazione) {
  if (c.conferma_asse == 0 || !is_finite(destinazione)) return;
  AxMovAbsRap(c.asse, destinazione);
}
bool annulla(const Torcia& c) { return AxPlcAn(c.asse) == 0; }

// Whether this torch's rungs serve the technology.
bool della_tecnologia(const Torcia& c, int16_t tecnologia) { return plasma::della_tecnologia(c.t, tecnologia); }

// Torch 2 is driven by this process only with TipoPlasma2 2.0 exactly; torch 1
// always (the dispatcher runs this process for it).
bool tipo_2(const Torcia& c) { return c.primo || TipoPlasma2 == 2.0; }

// The retry and failure transitions after the torch went on: the longest
// ignition time over, a retry while the shared counter allows one, else the
// failure.
void ritenta_o_fallisce(const Torcia& c, int16_t tecnologia) {
  if (!c.primo && !della_tecnologia(c, tecnologia)) return;
  if (!done(TimerMaxAccensione)) return;
  set(c.t.torcia_on, false);
  if (plasma::tentativo_ammesso()) {
    set(c.sosta_sfondamento, false);
    set(c.passo, Ritentativo);
  } else {
    set(c.passo, Fallita);
  }
}

// The step machine of a torch: one transition per scan, on the step that
// the rungs before it left.
void sequenza(const Torcia& c, int16_t tecnologia) {
  switch (c.passo) {
    case Riposo: {
      set(c.richiesta_asse, 0);
      if (!tipo_2(c) || !c.azzerato) break;
      if (magnitude(c.quota - c.limite1) > 1.0 &&
          (cnc_reset() || CncInHold || (CncFermo && ModoManuale == 0))) {
        set(c.passo, Parcheggio);
      } else if (ModoCnc56 != 0 && della_tecnologia(c, tecnologia) &&
                 (c.tasto_jog_piu || c.tasto_jog_meno || has(JogPiuAssi, c.asse) ||
                  has(JogMenoAssi, c.asse))) {
        set(c.passo, ProvaTastatura);
      }
      break;
    }
    case RichiestaAsse:
      set(c.richiesta_asse, 1);
      if (c.conferma_asse != 0 && !c.contatto && !c.stato_bit14 && !CutDbRequestPendingLamp) {
        if (c.salta_tastatura || TastaturaNelRaggio) {
          set(c.salta_tastatura, false);
          set(c.passo, VersoAccensione);
        } else {
          set(c.passo, c.avvicinamento_tastatura && c.tastatura_registrata ? Avvicinamento : Tastatura);
        }
      }
      break;
    case Avvicinamento:
      if (muovi(c, c.avvicinamento + c.riferimento, AvanzamentoAvvicinamento)) set(c.passo, FineAvvicinamento);
      break;
    case FineAvvicinamento:
      if ((c.contatto && annulla(c)) || QuotaAvvicinamento) set(c.passo, Tastatura);
      break;
    case Tastatura:
      if (!c.contatto && muovi(c, c.limite2, AvanzamentoTastatura)) set(c.passo, Contatto);
      break;
    case Contatto:
      if (c.contatto) {
        const bool annullato = annulla(c);
        set(c.origine_contatto, c.contatto_alternativo && c.usa_alternativo == 1.0 ? c.offset_alternativo
                                                                                   : c.offset_contatto);
        if (annullato) set(c.passo, Distacco);
      }
      break;
    case Distacco:
      if (muovi(c, c.limite1, AvanzamentoRisalita)) set(c.passo, FineDistacco);
      break;
    case FineDistacco:
      if (!c.contatto && annulla(c)) set(c.passo, Origine);
      break;
    case Origine:
      if (!c.stato_bit15) {
        const double origine = c.origine_contatto;
        const bool fatto = is_finite(origine) && AxPlcOrig(c.asse, 0, origine) == 0;
        if ((c.primo ? tecnologia == 1 || tecnologia == kDueTorce : tecnologia == 2) && c.raggio != 0.0) {
          set(PosizioneTastaturaX, QuotaAsse0);
          set(PosizioneTastaturaY, QuotaAsse1);
          set(PosizioneTastaturaAsse10, QuotaAsse10);
          set(TastaturaNelRaggio, true);
        }
        if (fatto) set(c.passo, AttesaOrigine);
      }
      break;
    case AttesaOrigine:
      if (c.occupato == 0) {
        set(c.tastatura_registrata, true);
        set(c.passo, VersoAccensione);
      }
      break;
    case VersoAccensione:
      if (muovi(c, c.accensione + c.riferimento, AvanzamentoAvvicinamento)) set(c.passo, AttesaAccensione);
      break;
    case AttesaAccensione:
      if (QuotaAccensione) {
        set(c.t.attesa_torcia_on, false);
        if (!c.t.test_accensione) {
          set(c.t.torcia_on, true);
          if (c.altezza_sfondamento == 0.0) {
            set(c.sosta_sfondamento, true);
            set(c.passo, Sosta);
          } else {
            set(c.sosta_sfondamento, false);
            set(c.passo, VersoSfondamento);
          }
        } else {
          set(c.t.test_accensione, false);
          set(c.passo, Riposo);
        }
        if (c.t.torcia_manuale) {
          set(TaglioOn, true);
          set(c.sosta_sfondamento, true);
        }
      }
      break;
    case VersoSfondamento:
      if (c.t.arco_ok && muovi(c, c.altezza_sfondamento + c.riferimento, AvanzamentoTastatura))
        set(c.passo, AttesaSfondamento);
      ritenta_o_fallisce(c, tecnologia);
      break;
    case AttesaSfondamento:
      if (QuotaSfondamento) {
        set(c.sosta_sfondamento, true);
        set(c.passo, Sosta);
      }
      // The other torch's retry or failure takes this one with it.
      if (c.passo_altra == Ritentativo) {
        set(c.passo, Ritentativo);
        set(c.t.torcia_on, false);
        set(c.sosta_sfondamento, false);
      } else if (c.passo_altra == Fallita) {
        set(c.passo, Fallita);
        set(c.t.torcia_on, false);
      }
      break;
    case Sosta: {
      // With both torches, a torch also waits while the other is still on
      // its way to its pierce, so that both move to cut height together.
      const PassoTipo2 altra = c.passo_altra;
      const bool altra_in_arrivo = tecnologia == kDueTorce && (altra == AttesaAccensione ||
                                                               altra == VersoSfondamento ||
                                                               altra == AttesaSfondamento);
      if (!done(TimerMaxAccensione) && TaglioOn && !SostaSfondamento1 && !SostaSfondamento2 && !altra_in_arrivo) {
        if (!c.t.m50_pendente) {
          if (muovi(c, c.taglio + c.riferimento, AvanzamentoTastatura)) set(c.passo, VersoTaglio);
        } else {
          // The torch cuts at the pierce height: the sequence ends here,
          // as step 90 would wait for a cut height never commanded.
          set(c.t.m50_pendente, false);
          set(c.richiesta_asse, 0);
          set(c.passo, Riposo);
        }
      }
      ritenta_o_fallisce(c, tecnologia);
      break;
    }
    case Ritentativo:
      rapido(c, c.ritentativo + c.riferimento);
      if (done(TimerRitentativoAccensione)) set(c.passo, RichiestaAsse);
      break;
    case Fallita:
      break;  // until the abort rung
    case VersoTaglio:
      if (in_quota(c, c.taglio)) {
        set(c.richiesta_asse, 0);
        set(c.passo, Riposo);
      }
      break;
    case ProvaTastatura:
      set(c.richiesta_asse, 1);
      set(c.jog_piu_plc, static_cast<int16_t>(c.tasto_jog_piu || has(JogPiuAssi, c.asse)));
      set(c.jog_meno_plc, static_cast<int16_t>(c.tasto_jog_meno || has(JogMenoAssi, c.asse)));
      if (cnc_reset() || ModoCnc56 == 0 || !della_tecnologia(c, tecnologia)) {
        set(c.richiesta_asse, 0);
        set(c.jog_piu_plc, 0);
        set(c.jog_meno_plc, 0);
        set(c.passo, Riposo);
      }
      break;
    case Parcheggio:
      set(c.richiesta_asse, 1);
      set(c.sosta_sfondamento, false);
      if (c.conferma_asse != 0) set(c.passo, VersoParcheggio);
      break;
    case VersoParcheggio:
      rapido(c, c.limite1);
      if (in_posizione(c, c.limite1)) set(c.passo, c.primo ? Riposo : Aborto);
      break;
    case Aborto:
      set(c.t.attesa_torcia_on, false);
      AxPlcAn(c.asse);
      set(c.sosta_sfondamento, false);
      set(c.passo, Riposo);
      break;
    default:
      break;  // a step no row names waits for the abort rung
  }
}

// Contact supervision: a message in manual, a latched alarm in automatic;
// neither while the torch is meant to touch the sheet, and no message while
// the axis is jogged up.
void supervisione_contatto(const Torcia& c) {
  const bool su = (AsseJog != c.asse || JogPiuCnc == 0) && !has(JogPiuAssi, c.asse);
  const bool contatto = c.contatto && !in_contatto(c.passo);
  set(c.msg_contatto, MacchinaAccesa && ModoManuale != 0 && contatto && su);
  latch(c.allarme_contatto, MacchinaAccesa && ModoManuale == 0 && contatto, reset_key_or_cnc());
  if (!MacchinaAccesa) set(c.allarme_contatto, false);
}

// Collision supervision (the sensor is normally closed).
void supervisione_collisione(const Torcia& c) {
  const bool su = (AsseJog != c.asse || JogPiuCnc == 0) && !has(JogPiuAssi, c.asse);
  set(c.msg_collisione, MacchinaAccesa && ModoManuale != 0 && !c.sensore_collisione && su);
  latch(c.allarme_collisione, MacchinaAccesa && ModoManuale == 0 && !c.sensore_collisione, reset_key_or_cnc());
  if (!MacchinaAccesa) set(c.allarme_collisione, false);
}

// Rungs 6 to 20 of one torch.
void torcia(const Torcia& c, int16_t tecnologia) {
  const plasma::Torcia& t = c.t;

  // 6. The torch in the job, its start command, established cut, start edge
  // and the wait for it.
  plasma::comando(t, tecnologia);

  // 7. Plate contact.
  supervisione_contatto(c);

  // 8. The last sensing is kept while the CNC executes in automatic.
  set(c.tastatura_registrata, c.tastatura_registrata && ModoAutomatico != 0 && !cnc_reset() && CncInLavoro);

  // 9. Function 50 waits for the torch; function 52 reuses the last sensing.
  plasma::attesa_torcia_on(t);
  if (funzione_in_ciclo(52) && t.torch_enabled) {
    set(c.salta_tastatura, true);
    if (OpzioneM50Pendente == 1.0) set(t.m50_pendente, true);
  }
  set(c.salta_tastatura, c.salta_tastatura && MacchinaAccesa && !cnc_reset());
  if (cnc_reset()) set(t.m50_pendente, false);

  // 10. Ignition test of function 53.
  plasma::test_accensione(t);

  // 11. Abort: the sequence up to step 149 on a reset, machine off, the
  // cut-off dwell's end, a hold or the CNC stopped in automatic; the probe
  // test and the retract to park only on machine off.
  if (tipo_2(c)) {
    const uint8_t p = numero(c.passo);
    if (p >= 1 && p <= 149 && plasma::aborto())
      set(c.passo, Aborto);
    else if (p >= 150 && !MacchinaAccesa)
      set(c.passo, Aborto);
  }

  // 12. Start, after the abort.
  plasma::avvio(t);

  // 13. Early torch on, from the start command until the ignition height.
  if (t.avvio && c.avvio_anticipato == 1.0) {
    set(c.uscita_avvio_anticipato, true);
    set(t.torcia_on, true);
  }
  {
    const uint8_t p = numero(c.passo);
    set(c.uscita_avvio_anticipato, c.uscita_avvio_anticipato && p >= 1 && p <= 69 && t.torch_enabled && TaglioOn &&
                                       (!CncFermo || t.torcia_manuale));
  }

  // 14. The step machine.
  sequenza(c, tecnologia);

  // 15. Probing.
  set(c.tastatura_in_corso, MacchinaAccesa && in_contatto(c.passo));

  // 16. Stop request near the end of the path, or on the host's event.
  plasma::richiesta_spegnimento(t);

  // 17. Manual torch, in manual mode; turned off, the torch retracts to park.
  if (plasma::pulsante_manuale(t)) set(c.passo, Parcheggio);
  plasma::tieni_torcia_manuale(t);

  // 18. The torch hold, the arc-OK bypass window and the pierce.
  plasma::tieni_torcia(t);
  plasma::sfondamento(t);

  // 19. Collision sensor.
  supervisione_collisione(c);

  // 20. Ignition failed, on either torch.
  if (c.primo) set(AccensioneFallita, MacchinaAccesa && (Passo1 == Fallita || Passo2 == Fallita));
}

// The measured arc voltage of a torch in volts, on the channel its machine
// variable selects (0 to 3; any other value, or one that is not a number,
// selects none). A full scale or factor that gives no finite voltage
// publishes 0.0.
void tensione_misurata(const Torcia& c) {
  const int32_t canale = to_i32(c.canale);
  if (canale < 0 || canale > 3) return;
  const bool hqc = static_cast<uint8_t>(CutDbProcessType) == kInterfacciaHqc;
  const double fondo = c.fondo_scala;
  if (!c.t.torcia_on) {
    set(c.misurata, 0.0);
  } else if (hqc) {
    set(c.misurata, static_cast<int16_t>(static_cast<int16_t>(c.valore_hqc) / 10));
  } else {
    const double v = static_cast<double>(static_cast<int16_t>(kIngressoAnalogico[canale])) * (10.0 / fondo) * c.fattore;
    set(c.misurata, is_finite(v) ? v : 0.0);
  }
  set(kFondoScalaIngresso[canale], to_i16(fondo));
  if (hqc) set(kFondoScalaUscita[canale], to_i16(fondo));
}

// Rungs 5 to 12 of the height-control block of one torch.
void controllo_altezza(const Torcia& c, int16_t tecnologia) {
  // 5. Held near the end of the path.
  plasma::blocco_hcs(c.t);

  // 6. Measured arc voltage.
  tensione_misurata(c);

  // 7. The host's sample: its edge.
  set(c.campione_assente, c.campionata == kNessunCampione);
  set(c.fronte_campione, !c.mem_campione && !c.campione_assente);
  set(c.mem_campione, !c.campione_assente);

  // 8-9. The height control after its delay, once pierced at cut height.
  run(c.ritardo_hcs, c.t.torcia_on && !c.t.attesa_sfondamento && !c.sosta_sfondamento && c.passo == Riposo);
  set(c.abilita_hcs, done(c.ritardo_hcs) && !c.t.blocco_hcs && !InibisciControlloAltezza &&
                         c.abilita_hcs_plasma > 0.0 && (c.primo || TipoPlasma2 > 1.0));

  // 10. The host follows the enable; the first sample of the cut becomes the
  // set point (a sample that is not a finite number is not taken).
  if (!c.abilita_hcs) {
    if (c.hcs_attivo != 0) OffHcsControl(c.asse);
  } else {
    if (c.hcs_attivo == 0) OnHcsControl(c.asse);
    const double campione = c.campionata;
    if (c.fronte_campione && is_finite(campione)) {
      set(c.tensione_hcs, campione);
      const double v = campione * c.fattore;
      if (is_finite(v)) set(c.tensione_arco, v);
    }
  }

  // 11. The plate contact to the CNC; the start key acts as the contact
  // while the torch probes.
  set(c.contatto, c.ingresso_contatto || (c.contatto_alternativo && c.usa_alternativo == 1.0) ||
                      (TastoStart && c.passo == Contatto));

  // 12. Tolerance of the feed monitor.
  plasma::tolleranza_velocita(c.t, tecnologia);
}

}  // namespace

void PLC_GestPlasmaTipo_2() {
  const int16_t tecnologia = TecnologiaAttiva;

  // 1. At-height flags and the ignition timers, by technology. A torch on
  // from its start command (early start) is not timed while it still senses
  // the sheet: the longest ignition time counts from the ignition height.
  auto accensione_in_corso = [](const Torcia& c) {
    const uint8_t p = numero(c.passo);
    return c.t.torcia_on && !running(c.t.timer_sfondamento) && !(p >= 1 && p <= 69);
  };
  if (tecnologia == 1 || tecnologia == 2) {
    const Torcia& c = tecnologia == 1 ? kTorcia1 : kTorcia2;
    set(QuotaAvvicinamento, in_quota(c, c.avvicinamento));
    set(QuotaAccensione, in_quota(c, c.accensione));
    set(QuotaSfondamento, in_quota(c, c.altezza_sfondamento));
    set(QuotaRitentativo, in_quota(c, c.ritentativo));
    run(TimerRitentativoAccensione, c.passo == Ritentativo && QuotaRitentativo);
    run(TimerMaxAccensione, accensione_in_corso(c));
  } else if (tecnologia == kDueTorce) {
    const Torcia& a = kTorcia1;
    const Torcia& b = kTorcia2;
    set(QuotaAvvicinamento, in_quota(a, a.avvicinamento) && in_quota(b, b.avvicinamento));
    set(QuotaAccensione, in_quota(a, a.accensione) && in_quota(b, b.accensione));
    set(QuotaSfondamento, in_quota(a, a.altezza_sfondamento) && in_quota(b, b.altezza_sfondamento));
    set(QuotaRitentativo, in_quota(a, a.ritentativo) && in_quota(b, b.ritentativo));
    // The retry wait runs once every torch that retries is at its retry
    // height: a torch that retries alone is not left waiting for the other.
    const bool ritenta1 = Passo1 == Ritentativo, ritenta2 = Passo2 == Ritentativo;
    run(TimerRitentativoAccensione, (ritenta1 || ritenta2) && (!ritenta1 || in_quota(a, a.ritentativo)) &&
                                        (!ritenta2 || in_quota(b, b.ritentativo)));
    run(TimerMaxAccensione, accensione_in_corso(a) || accensione_in_corso(b));
  }

  // 2. Retry counter, shared by the torches.
  plasma::contatore_tentativi();

  // 3. Pierce dwells at the pierce height.
  run(TimerSostaSfondamento1, SostaSfondamento1 && TorciaOn1 && !AttesaSfondamento1);
  set(SostaSfondamento1,
      SostaSfondamento1 && !cnc_reset() && MacchinaAccesa && !done(TimerSostaSfondamento1) && TaglioOn);
  run(TimerSostaSfondamento2, SostaSfondamento2 && TorciaOn2 && !AttesaSfondamento2);
  set(SostaSfondamento2,
      SostaSfondamento2 && !cnc_reset() && MacchinaAccesa && !done(TimerSostaSfondamento2) && TaglioOn);

  // 4. A torch in the job without its permission, and the arc lost during
  // an established cut (values of the last scan).
  plasma::torcia_senza_consenso();
  plasma::perdita_arco();

  // 5. The skip radius: the last sensing serves the next pierces until the
  // machine moves out of the radius (a distance that is not a number is out).
  auto fuori = [](double raggio) {
    return !(magnitude(PosizioneTastaturaX - QuotaAsse0) <= raggio) ||
           !(magnitude(PosizioneTastaturaY - QuotaAsse1) <= raggio) ||
           !(magnitude(PosizioneTastaturaAsse10 - QuotaAsse10) <= raggio);
  };
  const bool tecnologia_1 = tecnologia == 1 || tecnologia == kDueTorce;
  if (cnc_reset() || !CncInLavoro || TecnologiaCambiata || (tecnologia_1 && RaggioSaltoTastatura1 == 0.0) ||
      (tecnologia == 2 && RaggioSaltoTastatura2 == 0.0) ||
      (Passo1 != Riposo && tecnologia_1 && fuori(RaggioSaltoTastatura1)) ||
      (Passo2 != Riposo && tecnologia == 2 && fuori(RaggioSaltoTastatura2)))
    set(TastaturaNelRaggio, false);

  // 6-20. Torch 1, then torch 2, which sees what torch 1 wrote.
  torcia(kTorcia1, tecnologia);
  torcia(kTorcia2, tecnologia);

  // The height control of torch 1, then of torch 2.
  controllo_altezza(kTorcia1, tecnologia);
  controllo_altezza(kTorcia2, tecnologia);
}

}  // namespace plc
