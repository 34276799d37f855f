// Axes and drives, in the order of the scan: the hold mask handed to the
// host, the drive kinds, the status of the drives the PLC serves itself,
// drive power and the ready delay, the enable requests, fault resets and
// fault bits of each axis, the enable and brake outputs; the axis alarms,
// the limit switches and the homed state; the positions of the axes, the
// distances travelled, the travel limits and the anti-collision limit of
// axis 1 with a second machine on the track, the head coherence and the
// handwheel set-up; the key-0x9b sequence, the head-selection outputs; the
// retrace control; the automatic-motion flag, the feed monitor and the feed
// limits; the positions published to the part program; the bevel head's
// calibration, by its head kind; routine B11 and the first power-on
// sequence.
//
// It runs on every scan, with the machine on or off. Axis 9 is the milling
// spindle: its drive is timed by the milling task, and this task builds only
// its status byte. The axis set is axes 0 to 8 and 10 to 13.
//
// AssiGuasto carries a fault from one scan to the hold mask of the next: a
// fault that rises on a scan holds its axis from the scan after.
#include "link/conventions.h"
#include "link/masks.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "shared/N_CANCEL.h"
#include "shared/N_IOSIGNAL.h"
#include "shared/N_VERRE.h"
#include "shared/N_XIN.h"
#include "shared/N_XOUT.h"
#include "shared/syn_dat.h"

namespace plc {
#include "PLC_Axes.fields"

namespace {

using mask::has;

// Bits of StatoAzionamento and ComandoAzionamento.
constexpr unsigned kPotenza = 5, kOk = 6, kAbilitato = 7, kResetGuasto = 6;
// Bits of the CNC command word of an axis.
constexpr unsigned kAbilitaAzionamento = 10, kServizio = 11;

// The axis set: bits 0 to 8 and 10 to 13.
constexpr uint16_t kAssi = 0x3dff;

// A minus jog of axis k: the CNC's (whatever its jog axis) or the PLC's.
bool jog_meno(unsigned k) { return JogMenoCnc != 0 || has(JogMenoAssi, k); }

// The drive of an axis as this task serves it: its status byte, drive-OK
// input and CNC command word (axes 0 to 13).
struct Azionamento {
  Byte stato;
  Bit ok;
  UWord comando;
};
inline constexpr Azionamento kAzionamenti[14] = {
    {StatoAzionamento0, AzionamentoOk0, ComandoAsse0},    {StatoAzionamento1, AzionamentoOk1, ComandoAsse1},
    {StatoAzionamento2, AzionamentoOk2, ComandoAsse2},    {StatoAzionamento3, AzionamentoOk3, ComandoAsse3},
    {StatoAzionamento4, AzionamentoOk4, ComandoAsse4},    {StatoAzionamento5, AzionamentoOk5, ComandoAsse5},
    {StatoAzionamento6, AzionamentoOk6, ComandoAsse6},    {StatoAzionamento7, AzionamentoOk7, ComandoAsse7},
    {StatoAzionamento8, AzionamentoOk8, ComandoAsse8},    {StatoAzionamento9, AzionamentoOk9, ComandoAsse9},
    {StatoAzionamento10, AzionamentoOk10, ComandoAsse10}, {StatoAzionamento11, AzionamentoOk11, ComandoAsse11},
    {StatoAzionamento12, AzionamentoOk12, ComandoAsse12}, {StatoAzionamento13, AzionamentoOk13, ComandoAsse13},
};

// An axis of the axis set: its number, fault-reset byte, on-delay timer,
// enable output, brake-release output (braked axes only), its own fault
// conditions, and its drive-fault alarm.
struct Asse {
  uint8_t n;
  Byte comando;
  Timer timer;
  Bit abilita;
  bool frenato;
  Bit freno;
  bool (*guasto)();
  Bit allarme;
};
inline constexpr Asse kAssiInOrdine[] = {
    {0, ComandoAzionamento0, TimerAsse0, AbilitaAsse0, false, {}, []() -> bool {
       return AllarmeFinecorsaMeno0 || AllarmeFinecorsaPiu0;
     }, AllarmeAzionamento0},
    {1, ComandoAzionamento1, TimerAsse1, AbilitaAsse1, false, {}, []() -> bool {
       return AllarmeFinecorsaMeno1 || AllarmeFinecorsaPiu1;
     }, AllarmeAzionamento1},
    {2, ComandoAzionamento2, TimerAsse2, AbilitaAsse2, true, SbloccaFreno2, []() -> bool {
       return AllarmeFinecorsaMeno2 || AllarmeFinecorsaPiu2;
     }, AllarmeAzionamento2},
    {3, ComandoAzionamento3, TimerAsse3, AbilitaAsse3, false, {}, []() -> bool { return false; },
     AllarmeAzionamento3},
    {4, ComandoAzionamento4, TimerAsse4, AbilitaAsse4, true, SbloccaFreno4, []() -> bool {
       return AllarmeFinecorsaMeno4 || AllarmeFinecorsaPiu4 || (MancaSensoreTesta1 && jog_meno(4));
     }, AllarmeAzionamento4},
    {5, ComandoAzionamento5, TimerAsse5, AbilitaAsse5, true, SbloccaFreno5, []() -> bool {
       return AllarmeFinecorsaMeno5 || AllarmeFinecorsaPiu5 || SostaSfondamento1 || MsgCollisioneTorcia1;
     }, AllarmeAzionamento5},
    {6, ComandoAzionamento6, TimerAsse6, AbilitaAsse6, true, SbloccaFreno6, []() -> bool {
       return AllarmeFinecorsaMeno6 || AllarmeFinecorsaPiu6 || SostaSfondamento2 || MsgCollisioneTorcia2;
     }, AllarmeAzionamento6},
    {7, ComandoAzionamento7, TimerAsse7, AbilitaAsse7, false, {}, []() -> bool {
       return AllarmeFinecorsaMeno7 || AllarmeFinecorsaPiu7;
     }, AllarmeAzionamento7},
    {8, ComandoAzionamento8, TimerAsse8, AbilitaAsse8, false, {}, []() -> bool {
       return AllarmeFinecorsaMeno8 || AllarmeFinecorsaPiu8;
     }, AllarmeAzionamento8},
    {10, ComandoAzionamento10, TimerAsse10, AbilitaAsse10, false, {}, []() -> bool {
       return AllarmeFinecorsaMeno10 || AllarmeFinecorsaPiu10;
     }, AllarmeAzionamento10},
    {11, ComandoAzionamento11, TimerAsse11, AbilitaAsse11, true, SbloccaFreno11, []() -> bool {
       return AllarmeFinecorsaMeno11 || AllarmeFinecorsaPiu11 || (MancaSensoreTesta2 && jog_meno(11));
     }, AllarmeAzionamento11},
    {12, ComandoAzionamento12, TimerAsse12, AbilitaAsse12, true, SbloccaFreno12, []() -> bool {
       return AllarmeFinecorsaMeno12 || AllarmeFinecorsaPiu12 || BloccoAsse12;
     }, AllarmeAzionamento12},
    {13, ComandoAzionamento13, TimerAsse13, AbilitaAsse13, true, SbloccaFreno13, []() -> bool { return false; },
     AllarmeAzionamento13},
};

// The drive-fault alarms in the order of their bits, as places in the list
// above: axes 0, 1, 2, 3, 5, 6, 4, 7, 8, 10, 11, 12, 13.
inline constexpr uint8_t kOrdineAllarmi[] = {0, 1, 2, 3, 5, 6, 4, 7, 8, 9, 10, 11, 12};

// The PLC side drives axes 5, 6, 11 and 12 while their request word is set;
// the task never holds them then.
bool guidato_dal_plc(unsigned n) {
  switch (n) {
    case 5: return RichiestaAssePlc5 != 0;
    case 6: return RichiestaAssePlc6 != 0;
    case 11: return RichiestaAssePlc11 != 0;
    case 12: return RichiestaAssePlc12 != 0;
    default: return false;
  }
}

// A limit-switch message: the input (normally closed) open, unless the axis
// is jogged away the suppressing way, by the CNC or by the PLC.
struct Finecorsa {
  uint8_t asse;
  bool meno;
  Bit ingresso;
  Bit messaggio;
};
bool soppresso(const Finecorsa& f) {
  const int16_t jog_cnc = f.meno ? JogMenoCnc : JogPiuCnc;
  const uint16_t jog_plc = f.meno ? JogMenoAssi : JogPiuAssi;
  return (AsseJog == f.asse && jog_cnc != 0) || has(jog_plc, f.asse);
}
bool finecorsa(const Finecorsa& f) { return !f.ingresso && !soppresso(f); }

inline constexpr Finecorsa kFinecorsa[] = {
    {0, true, FinecorsaMeno0, AllarmeFinecorsaMeno0},     {0, false, FinecorsaPiu0, AllarmeFinecorsaPiu0},
    {1, true, FinecorsaMeno1, AllarmeFinecorsaMeno1},     {1, false, FinecorsaPiu1, AllarmeFinecorsaPiu1},
    {2, true, FinecorsaMeno2, AllarmeFinecorsaMeno2},     {2, false, FinecorsaPiu2, AllarmeFinecorsaPiu2},
    {5, true, FinecorsaMeno5, AllarmeFinecorsaMeno5},     {5, false, FinecorsaPiu5, AllarmeFinecorsaPiu5},
    {6, true, FinecorsaMeno6, AllarmeFinecorsaMeno6},     {6, false, FinecorsaPiu6, AllarmeFinecorsaPiu6},
    {4, true, FinecorsaMeno4, AllarmeFinecorsaMeno4},     {4, false, FinecorsaPiu4, AllarmeFinecorsaPiu4},
    {10, true, FinecorsaMeno10, AllarmeFinecorsaMeno10},  {10, false, FinecorsaPiu10, AllarmeFinecorsaPiu10},
    {11, true, FinecorsaMeno11, AllarmeFinecorsaMeno11},  {11, false, FinecorsaPiu11, AllarmeFinecorsaPiu11},
    {12, true, FinecorsaMeno12, AllarmeFinecorsaMeno12},  {12, false, FinecorsaPiu12, AllarmeFinecorsaPiu12},
};
// Axes 7 and 8, under ModoFinecorsaAssi7e8; each with the remembered side it
// needs in mode 1.0.
struct FinecorsaLato {
  Finecorsa f;
  Bit lato;
};
inline constexpr FinecorsaLato kFinecorsa7e8[] = {
    {{7, true, FinecorsaMeno7, AllarmeFinecorsaMeno7}, DirezioneFinecorsaAsse7Meno},
    {{7, false, FinecorsaPiu7, AllarmeFinecorsaPiu7}, DirezioneFinecorsaAsse7Piu},
    {{8, true, FinecorsaMeno8, AllarmeFinecorsaMeno8}, DirezioneFinecorsaAsse8Meno},
    {{8, false, FinecorsaPiu8, AllarmeFinecorsaPiu8}, DirezioneFinecorsaAsse8Piu},
};

// The side of axis 7 or 8 is remembered from the CNC's jog: a plus jog with
// bit 13 of the axis status clear arms the minus message, a minus jog with
// it set the plus message; only while the watched limit input is present.
void aggiorna_lato(Bit stato13, Bit ingresso, Bit meno, Bit piu) {
  if (!stato13 && JogPiuCnc != 0 && ingresso) {
    set(meno, true);
    set(piu, false);
  }
  if (stato13 && JogMenoCnc != 0 && ingresso) {
    set(piu, true);
    set(meno, false);
  }
}

// The key-0x9b sequence (PassoRichiestaMdi), started at 10 by the screens.
enum class PassiRichiestaMdi : uint8_t {
  Riposo = 0,
  Avvio = 10,
  Tasto9B = 15,           // key 0x9b on a free mailbox
  RichiestaRoutine = 20,  // routine A7 once the CNC is idle
  AttesaRoutine = 30,     // until the CNC has run it
};
// The first power-on sequence (PassoPrimaAccensione).
enum class PassiPrimaAccensione : uint8_t {
  Attesa = 0,             // until the axes are first homed
  Tasto94 = 10,
  Tasto9A = 20,
  RichiestaRoutine = 30,  // routine B13
  AttesaRoutine = 40,     // until both request copies are clear
};

// The first power-on sequence has ended since the library was loaded.
uint16_t primaaccensione;

void passo(Byte b, PassiRichiestaMdi p) { set(b, static_cast<uint8_t>(p)); }
void passo(Byte b, PassiPrimaAccensione p) { set(b, static_cast<uint8_t>(p)); }

// Positions, travel limits, head coherence and kinematics set-up.

// The previous position, the position of this scan, and the distance
// travelled, added up by the absolute change. On the init scans the previous
// position is the one read and nothing is added, so a restart does not add
// the whole position; a position that is not a number adds nothing.
void quota_e_percorso(uint16_t asse, Double quota, Double precedente, Double percorso) {
  set(precedente, quota);
  read_var(4, 6003, -1, static_cast<int16_t>(asse), address_of(quota));
  if (PrimoCiclo != 0) {
    set(precedente, quota);
    return;
  }
  const double passo = magnitude(precedente - quota);
  if (is_finite(passo)) set(percorso, percorso + passo);
}
void quota(uint16_t asse, Double f) { read_var(4, 6003, -1, static_cast<int16_t>(asse), address_of(f)); }
void riferimento(uint16_t asse, Double f) { read_var(4, 5004, -1, static_cast<int16_t>(asse), address_of(f)); }
// The two ends of an axis' travel, as the host holds them now or calibrated;
// the host fills the pair, and a pair it leaves alone keeps its values.
void limiti(uint16_t asse, Double primo, Double secondo) {
  double a = primo, b = secondo;
  ValueAxTravelLimit(asse, &a, &b);
  set(primo, a);
  set(secondo, b);
}
void limiti_tarati(uint16_t asse, Double primo, Double secondo) {
  double a = primo, b = secondo;
  ValueAxTarTravelLimit(asse, &a, &b);
  set(primo, a);
  set(secondo, b);
}

// The anti-collision limit of axis 1 that the host refused: asked again on
// every scan until the host takes it.
bool anticollisione_in_sospeso;

// The anti-collision limit, kept inside the calibrated travel of axis 1; not
// a number, or no calibrated travel to keep it in, and it is not applied.
bool limite_anticollisione(double& limite) {
  const double l = LimiteAntiCollisione, a = LimiteTar1Asse1, b = LimiteTar2Asse1;
  if (!is_finite(l) || !is_finite(a) || !is_finite(b)) return false;
  const double basso = a < b ? a : b, alto = a < b ? b : a;
  limite = l < basso ? basso : l > alto ? alto : l;
  return true;
}

// The technology of the tool on axis 10 and the active head that agree.
struct Coerenza {
  double tecnologia, testa;
  int8_t testa_wj2;  // -1 any, else PresenzaTestaWj2 exactly 0 or 1.0
};
inline constexpr Coerenza kCoerenze[] = {
    {1.0, 0.0, -1}, {2.0, 1.0, -1}, {3.0, 3.0, -1}, {4.0, 4.0, 0}, {4.0, 5.0, 1}, {5.0, 7.0, -1}, {7.0, 8.0, -1},
};
bool testa_coerente() {
  for (const Coerenza& c : kCoerenze)
    if (TecnologiaAsse10 == c.tecnologia && CodiceTestaAttiva == c.testa &&
        (c.testa_wj2 < 0 || PresenzaTestaWj2 == static_cast<double>(c.testa_wj2)))
      return true;
  return false;
}

// One handwheel set-up of the host: the axes and modes, then its start, then
// the divider back to 1.
void volantino(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t e) {
  avl1_drf(a, b, c, d, e);
  iniz_drf(1, 1, 1, 1, 1, 1, 1, 1);
  set(DivisoreVolantino, uint8_t{1});
}

// The position of an axis as qvax gives it.
void qvax_in(uint16_t asse, Double f) {
  double q = f;
  qvax(asse, &q, 0);
  set(f, q);
}

// Retrace: the axis list handed to the host, and a stop of a retrace motion
// that the host refused, pending: repeated on every scan until it takes it.
uint8_t ord_assi_retrace[16];
uint16_t num_assi_retrace;
bool arresto_retrace_in_sospeso;

// Bits of the retrace phase word.
constexpr unsigned kFaseArmata = 0, kFaseMessaggio = 2, kFaseInCorso = 4;

void aggiungi_asse_retrace(uint8_t asse) {
  if (num_assi_retrace < 8) ord_assi_retrace[num_assi_retrace++] = asse;
}

// The feed limit the host holds: the branch whose limit it last accepted.
enum class LimiteVelocita : uint8_t { Nessuno, NonAzzerato, Percento, Sensore };
LimiteVelocita limite_in_vigore;

// A limit branch: the limit asked again when its flag is clear or when
// another branch's limit is the one in force (coming back from another
// branch, the host would keep that one); the flag set only when the host
// accepts it, so that a refused call is repeated.
void limite(Bit flag, LimiteVelocita ramo, double valore) {
  if (flag && limite_in_vigore == ramo) return;
  esito = static_cast<uint16_t>(SetLimFeedOn(valore));
  if (esito == 0) {
    set(flag, true);
    limite_in_vigore = ramo;
  }
}

void retrace();
void movimento_e_avanzamento();

}  // namespace

void PLC_Axes() {
  // Drive interface.
  // 1. Hold mask: every axis on a hold of the CNC or the PLC, or on its own
  // fault of the previous scan; but never an axis the PLC side drives.
  const bool hold = HoldPlc != 0 || HoldAssiCnc != 0 || CncInHold;
  for (const Asse& a : kAssiInOrdine)
    set(bit_of(AssiStop, a.n), (hold || has(AssiGuasto, a.n)) && !guidato_dal_plc(a.n));
  hldfre();
  idddrive();

  // 2. Drive kinds, on the init scans. The record is cleared before each
  // call: a host that answers without filling it gives kind 0, never the
  // last axis' kinds.
  if (PrimoCiclo != 0) {
    set(AssiTipo1, uint16_t{0});
    set(AssiDrive300, uint16_t{0});
    for (uint16_t n = 0; n <= 14; ++n) {
      StCncAxisInfo info;
      for (uint8_t& b : info.bytes) b = 0;
      if (GetAxisInfo(n, info) < 0) continue;
      const int16_t tipo_asse = static_cast<int16_t>(bytes::load16(info.bytes + 6));
      const int16_t tipo_azionamento = static_cast<int16_t>(bytes::load16(info.bytes + 2));
      if (tipo_asse == 1) set(AssiTipo1, static_cast<uint16_t>(AssiTipo1 | 1u << n));
      if (tipo_azionamento == 300) set(AssiDrive300, static_cast<uint16_t>(AssiDrive300 | 1u << n));
    }
  }

  // 3. The status of drives of kind 300, from their inputs; then the forced
  // drives report OK whatever their input (power and enabled as for kind
  // 300).
  for (unsigned n = 0; n < 14; ++n) {
    if (!has(AssiDrive300, n)) continue;
    const Azionamento& d = kAzionamenti[n];
    set(bit_of(d.stato, kOk), d.ok);
    set(bit_of(d.stato, kPotenza), n == 9 ? AbilitaMandrino : PotenzaAzionamenti);
    set(bit_of(d.stato, kAbilitato), bit_of(d.comando, kAbilitaAzionamento));
  }
  for (unsigned n = 0; n < 14; ++n) {
    if (!has(ForzaAzionamentoOk, n)) continue;
    const Azionamento& d = kAzionamenti[n];
    set(bit_of(d.stato, kOk), true);
    set(bit_of(d.stato, kPotenza), n == 9 ? AbilitaMandrino : PotenzaAzionamenti);
    set(bit_of(d.stato, kAbilitato), bit_of(d.comando, kAbilitaAzionamento));
  }

  // 4. Drive power, with the machine on and no axis alarm.
  set(PotenzaAzionamenti, off_delay(TimerMacchinaAccesa) && !AllarmeAssi);

  // 5. Drives ready 1 s after every drive of the axis set reports power.
  bool alimentati = true;
  for (const Asse& a : kAssiInOrdine) alimentati = alimentati && bit_of(kAzionamenti[a.n].stato, kPotenza);
  run(TimerAzionamentiPronti, PotenzaAzionamenti && !AllarmeAssi && alimentati);
  set(AzionamentiPronti, done(TimerAzionamentiPronti) && MacchinaAccesa);

  // 6. Per axis: the enable request, the fault reset while the CNC reset is
  // pressed, the on-delay after the host enables it, the fault bit, and the
  // service switch.
  for (const Asse& a : kAssiInOrdine) {
    const Azionamento& d = kAzionamenti[a.n];
    set(bit_of(AssiRichiestaAbilitazione, a.n), MacchinaAccesa && AzionamentiPronti);
    set(bit_of(a.comando, kResetGuasto), cnc_reset() && !bit_of(d.stato, kOk));
    run(a.timer, has(AssiAbilitati, a.n));
    set(bit_of(AssiGuasto, a.n),
        !done(a.timer) || !bit_of(d.stato, kAbilitato) || has(AssiBloccati, a.n) || a.guasto());
    set(bit_of(d.comando, kServizio), SelettoreServizioAssi);
  }

  // 7.
  aggax();

  // 8. Enable and brake outputs. A braked axis is enabled at once and its
  // brake released 0.2 s later; when the host drops the enable, the brake
  // closes at once and the drive stays enabled 0.2 s more.
  for (const Asse& a : kAssiInOrdine) {
    const bool abilita = a.frenato ? off_delay(a.timer) : has(AssiAbilitati, a.n);
    set(a.abilita, abilita);
    if (a.frenato) set(a.freno, done(a.timer));
    set(bit_of(kAzionamenti[a.n].comando, kAbilitaAzionamento), abilita);
  }

  // 9.
  set(AbilitazioneAssiCompleta,
      (AssiAbilitati & kAssi) == kAssi || (MacchinaAccesa && SelettoreServizioAssi));
  set(UscitaServizioAssi, SelettoreServizioAssi);

  // Axis alarms, limit switches and homed state.
  // 1. Drive faults, latched until a reset with the drive OK again.
  for (uint8_t k : kOrdineAllarmi) {
    const Asse& a = kAssiInOrdine[k];
    latch_alarm(a.allarme, !bit_of(kAzionamenti[a.n].stato, kOk));
  }

  // 2-4. The external push-button and the axes input. While the drive-OK
  // input of axis 7 is present the axes input alarm is off and cannot latch:
  // a missing axes input then shows only its message.
  latch_alarm(AllarmeIngressoEsterno, !IngressoPulsanteEsterno);
  set(MancaIngressoAssi, !IngressoAssi && !AllarmeIngressoAssi);
  set(AllarmeIngressoAssi, MacchinaAccesa && !reset_key_or_cnc() && !IngressoAssiPresente &&
                               (!IngressoAssi || AllarmeIngressoAssi));

  // 5. The summary, the spindle drive alarm of the milling task included.
  bool allarme = AllarmeAzionamento9 || AllarmeIngressoEsterno || AllarmeIngressoAssi;
  for (const Asse& a : kAssiInOrdine) allarme = allarme || a.allarme;
  set(AllarmeAssi, allarme);

  // 6. The homed state of the previous scan; the customer hook clears this
  // message again later in the scan.
  set(AssiNonAzzerati, MacchinaAccesa && !AssiAzzerati && ModoAzzeramento == 0);
  set(AzionamentiNonPronti, MacchinaAccesa && !AzionamentiPronti);

  // 7. Limit switches.
  for (const Finecorsa& f : kFinecorsa) set(f.messaggio, finecorsa(f));
  // Axes 7 and 8: at 0 as the others; at 1.0 only on the side last jogged
  // towards; at any other value (NaN included) no limit message at all, so
  // that none set before is left holding those axes.
  if (ModoFinecorsaAssi7e8 == 0.0) {
    for (const FinecorsaLato& l : kFinecorsa7e8) set(l.f.messaggio, finecorsa(l.f));
  } else if (ModoFinecorsaAssi7e8 == 1.0) {
    aggiorna_lato(StatoAsse7Bit13, FinecorsaMeno7, DirezioneFinecorsaAsse7Meno, DirezioneFinecorsaAsse7Piu);
    aggiorna_lato(StatoAsse8Bit13, FinecorsaMeno8, DirezioneFinecorsaAsse8Meno, DirezioneFinecorsaAsse8Piu);
    for (const FinecorsaLato& l : kFinecorsa7e8) set(l.f.messaggio, l.lato && finecorsa(l.f));
  } else {
    for (const FinecorsaLato& l : kFinecorsa7e8) set(l.f.messaggio, false);
  }

  // 8.
  set(MsgServizioAssi, MacchinaAccesa && SelettoreServizioAssi);

  // 9. Homed: axes 0, 1, 2, and each optional axis that is fitted.
  set(AssiAzzerati, AsseAzzerato0 && AsseAzzerato1 && AsseAzzerato2 && (TipoWaterJet == 0.0 || AsseAzzerato4) &&
                        (TipoPlasma1 != 2.0 || AsseAzzerato5) && (TipoPlasma2 != 2.0 || AsseAzzerato6) &&
                        (PresenzaAssi7e8 == 0.0 || (AsseAzzerato7 && AsseAzzerato8)) &&
                        (TecnologiaAsse10 == 0.0 || AsseAzzerato10) && (TecnologiaAsse11 == 0.0 || AsseAzzerato11) &&
                        (PresenzaAsse12 == 0.0 || AsseAzzerato12));

  // 10.
  set(MtxAttivo, (IsMtxOn() & 1) != 0);

  // Positions, travel limits, head coherence and kinematics set-up.
  // 1-2. Axes 0 and 1, and their calibrated limits on the init scans.
  quota_e_percorso(0, QuotaAsse0, QuotaPrecedenteAsse0, PercorsoAsse0);
  if (PrimoCiclo != 0) limiti_tarati(0, LimiteTar1Asse0, LimiteTar2Asse0);
  quota_e_percorso(1, QuotaAsse1, QuotaPrecedenteAsse1, PercorsoAsse1);
  if (PrimoCiclo != 0) limiti_tarati(1, LimiteTar1Asse1, LimiteTar2Asse1);

  // 3. The anti-collision limit of axis 1, with a second machine on the
  // track (any value but 0.0, as the two-machine window has it), when either
  // machine asks to exchange zone data, on the init scans, and again while
  // the host refuses it.
  if (!AntiCollisioneEsclusa && DueMacchine != 0.0 &&
      (PrimoCiclo != 0 || RichiestaDatiDaRemoto || InviaDatiZona ||
       anticollisione_in_sospeso)) {
    double limite = 0.0;
    if (ZonaCondivisa1 || ZonaCondivisa2) anticollisione_in_sospeso = SetAxTravelLimitOff(1) != 0;
    else if (limite_anticollisione(limite))
      anticollisione_in_sospeso = SetAxTravelLimitOn(1, limite, LimiteTar2Asse1) != 0;
    else anticollisione_in_sospeso = false;
  }

  // 4. Axes 3 to 8.
  quota(3, QuotaAsse3);
  limiti(4, Limite1Asse4, Limite2Asse4);
  quota(4, QuotaAsse4);
  limiti(5, Limite1Asse5, Limite2Asse5);
  riferimento(5, RiferimentoAsse5);
  quota(5, QuotaAsse5);
  limiti(6, Limite1Asse6, Limite2Asse6);
  riferimento(6, RiferimentoAsse6);
  quota(6, QuotaAsse6);
  quota(7, QuotaAsse7);
  quota(8, QuotaAsse8);

  // 5. Axis 10.
  quota_e_percorso(10, QuotaAsse10, QuotaPrecedenteAsse10, PercorsoAsse10);

  // 6. Axes 11 and 12.
  limiti(11, Limite1Asse11, Limite2Asse11);
  riferimento(11, RiferimentoAsse11);
  quota(11, QuotaAsse11);
  limiti(12, Limite1Asse12, Limite2Asse12);
  riferimento(12, RiferimentoAsse12);
  quota(12, QuotaAsse12);

  // 7. The tool on axis 10 agrees with the active head (technology 6, both
  // torches, never does).
  set(TestaCoerente, testa_coerente());

  // 8.
  set(ModoCnc56Azzerato, edge(ModoCnc56 == 0, ModoCnc56Nullo));

  // 9. The handwheel: in automatic on axes 0 and 1, or on axis 10 when its
  // tool agrees with the head, each set up twice a scan; with mode 56 off on
  // a waterjet, on the Z axis of the head in use.
  set(ImpostaVolantinoAssi0, false);
  set(ImpostaVolantinoAsse10, false);
  if (VolantinoInAutomatico && !TestaCoerente) {
    volantino(3, 0, 1, 2, 0);
    set(ImpostaVolantinoAssi0, true);
  }
  if (VolantinoInAutomatico && TestaCoerente) {
    volantino(3, 10, 1, 2, 0);
    set(ImpostaVolantinoAsse10, true);
  }
  if (ImpostaVolantinoAsse10) volantino(3, 10, 1, 2, 0);
  if (ImpostaVolantinoAssi0) volantino(3, 0, 1, 2, 0);
  if (ModoCnc56 == 0 || cnc_reset() || !MacchinaAccesa) {
    set(ImpostaVolantinoAssi0, false);
    set(ImpostaVolantinoAsse10, false);
  }
  if (ModoCnc56 == 0 && TecnologiaAttiva == 4) {
    if (PresenzaTestaWj2 == 0.0) volantino(4, 0, 1, 4, 11);
    else if (PresenzaTestaWj2 == 1.0) volantino(12, 0, 1, 4, 11);
  }

  // 10. The handwheel counts to the host.
  set(ConteggioVolantino0, VolantinoVirtuale1);
  set(ConteggioVolantino1, VolantinoVirtuale2);
  set(ConteggioVolantino2, CorrezioneZ1);
  set(ConteggioVolantino3, CorrezioneZ2);

  // The key-0x9b sequence, then routine A7. The machine off or a CNC reset
  // ends it, as it ends the first power-on sequence: a step left pending
  // never posts its key after a restart.
  using R = PassiRichiestaMdi;
  if (!MacchinaAccesa || cnc_reset()) passo(PassoRichiestaMdi, R::Riposo);
  switch (static_cast<R>(static_cast<uint8_t>(PassoRichiestaMdi))) {
    case R::Riposo: break;
    case R::Avvio: passo(PassoRichiestaMdi, R::Tasto9B); break;
    case R::Tasto9B:
      if (post_key_when_free(0x9b)) passo(PassoRichiestaMdi, R::RichiestaRoutine);
      break;
    case R::RichiestaRoutine:
      if (!CncInLavoro && TastieraCncPronta && !CncInHold && !cnc_reset()) {
        set(RichiestaRoutineA7, true);
        passo(PassoRichiestaMdi, R::AttesaRoutine);
      }
      break;
    case R::AttesaRoutine:
      if (!RichiestaRoutineA7) passo(PassoRichiestaMdi, R::Riposo);
      break;
  }

  // Kinematics set-up of the current head: the head-selection outputs, by
  // the manual choices or by the part program's head code.
  set(SelezioneTesta1, MacchinaAccesa && ((ModoManuale != 0 && V963 != 0.0) ||
                                          (VolantinoInAutomatico && CodiceSelezioneTesta == 1.0)));
  set(SelezioneTesta2, MacchinaAccesa && ((ModoManuale != 0 && V5098 != 0.0) ||
                                          (VolantinoInAutomatico && CodiceSelezioneTesta == 2.0)));

  // Retrace control.
  retrace();
  // Automatic-motion flag, feed monitor and feed limits.
  movimento_e_avanzamento();

  // The positions published to the part program.
  qvax_in(0, QuotaX);
  qvax_in(1, QuotaY);
  qvax_in(10, QuotaQvaxAsse10);
  set(QuotaXPubblicata, QuotaX);
  set(QuotaYPubblicata, QuotaY);
  set(QuotaAsse10Pubblicata, QuotaQvaxAsse10);

  // The bevel head's calibration: the common part, the procedure of the
  // head's kind, the system variables; then the start of the screens has
  // been seen.
  if (TipoCalibrazioneBevel != 0.0) {
    PLC_BevelCalibration();
    if (TipoCalibrazioneBevel == 1.0) PLC_BevelCalibrationLeve();
    else if (TipoCalibrazioneBevel == 2.0) PLC_BevelCalibrationNovanta();
    else if (TipoCalibrazioneBevel == 3.0) PLC_BevelCalibrationQuarantacinque();
    PLC_AggiornaVDiSistema();
    set(AvvioCalibrazioneBevel, false);
  }

  // Routine B11 asked by the screens, taken only on the scan they ask it.
  if (RichiestaRoutineB11Hmi && MacchinaPronta) set(RichiestaRoutineB11, true);
  set(RichiestaRoutineB11Hmi, false);

  // The first power-on sequence: once the axes are homed for the first time
  // since the library was loaded, keys 0x94 and 0x9a and routine B13. The
  // machine off or a CNC reset aborts it, and it runs again after the next
  // homing; once ended it does not run again until the next load.
  using P = PassiPrimaAccensione;
  if ((!MacchinaAccesa || cnc_reset()) && PassoPrimaAccensione != 0) {
    passo(PassoPrimaAccensione, P::Attesa);
    primaaccensione = 0;
  }
  switch (static_cast<P>(static_cast<uint8_t>(PassoPrimaAccensione))) {
    case P::Attesa:
      if (AssiAzzerati && MacchinaAccesa && MacchinaPronta && !CncInLavoro && AllarmePlc == 0 &&
          primaaccensione == 0)
        passo(PassoPrimaAccensione, P::Tasto94);
      break;
    case P::Tasto94:
      if (post_key_when_free(0x94)) passo(PassoPrimaAccensione, P::Tasto9A);
      break;
    case P::Tasto9A:
      if (post_key_when_free(0x9a)) passo(PassoPrimaAccensione, P::RichiestaRoutine);
      break;
    case P::RichiestaRoutine:
      set(RichiestaRoutineB13, true);
      passo(PassoPrimaAccensione, P::AttesaRoutine);
      break;
    case P::AttesaRoutine:
      if (!RoutineB13VersoCnc && !RichiestaRoutineB13) {
        passo(PassoPrimaAccensione, P::Attesa);
        primaaccensione = 1;
      }
      break;
  }
}

namespace {

void retrace() {
  // 1. The CNC's working state and its retrace phase.
  esito = static_cast<uint16_t>(is_cnc_work());
  set(CncInLavoro, (esito & 1u) != 0);
  set(FaseRetrace, fasertrc());
  set(MessaggioFaseRetrace, has(FaseRetrace, kFaseMessaggio));

  // 2. Once the axes of an aborted retrace stand, the reset key, posted at
  // once; the stop must have been taken first. A key the host has just
  // taken is not replaced: the key goes on the next scan.
  if (RetraceInterrotto && AssiFermi != 0 && !arresto_retrace_in_sospeso && post_key_now(0x9d))
    set(RetraceInterrotto, false);

  // 3. A CNC alarm, a reset outside a running retrace or the reset key stop
  // a running retrace motion, the machine on or going off. A stop the host
  // refuses is asked again on every scan until it takes it; with the
  // machine off nothing moves, and no repeat is left to ask.
  const bool in_corso = has(FaseRetrace, kFaseInCorso);
  if ((AllarmeCnc != 0 || (ResetCnc != 0 && !in_corso) || TastoReset) && (RichiestaRetrace2 || RichiestaRetrace3)) {
    arresto_retrace_in_sospeso = plcrtrc(4) != 0;
    set(RichiestaRetrace2, false);
    set(RichiestaRetrace3, false);
    set(RetraceInterrotto, true);
  } else if (arresto_retrace_in_sospeso && MacchinaAccesa) {
    arresto_retrace_in_sospeso = plcrtrc(4) != 0;
  }
  if (!MacchinaAccesa) arresto_retrace_in_sospeso = false;

  // 4. The running motions hold through a reset while the retrace runs;
  // the machine off drops them.
  set(RichiestaRetrace2, RichiestaRetrace2 && (ResetCnc == 0 || in_corso) && MacchinaAccesa);
  set(RichiestaRetrace3, RichiestaRetrace3 && (ResetCnc == 0 || in_corso) && MacchinaAccesa);

  // 5.
  set(RetraceAsse4Abilitato, AbilitaRetraceAsse4 != 0.0);

  // 6-7. Function 91 (in or out of cycle) and every start switch retrace
  // on; the part program waits until the CNC reports it armed.
  set(ImpostaAssiRetrace, false);
  if (funzione(91) || PrimoCiclo != 0) {
    set(RetraceAbilitato, true);
    set(ImpostaAssiRetrace, true);
    set(AttesaAttivazioneRetrace, true);
  }
  set(AttesaAttivazioneRetrace,
      AttesaAttivazioneRetrace && !has(FaseRetrace, kFaseArmata) && ResetCnc == 0 && CicloAttivo != 0);

  // 8. Function 90 switches it off; the program waits until it is disarmed.
  if (funzione(90)) {
    set(RetraceAbilitato, false);
    set(AttesaDisattivazioneRetrace, true);
  }
  set(AttesaDisattivazioneRetrace,
      AttesaDisattivazioneRetrace && has(FaseRetrace, kFaseArmata) && ResetCnc == 0 && CicloAttivo != 0);

  // 9. The axes that take part: 0, 1, 2 and the fitted ones, at most 8.
  if (ImpostaAssiRetrace) {
    num_assi_retrace = 0;
    aggiungi_asse_retrace(0);
    aggiungi_asse_retrace(1);
    aggiungi_asse_retrace(2);
    if ((TipoWaterJet == 1.0 || TipoWaterJet == 2.0) && RetraceAsse4Abilitato) aggiungi_asse_retrace(4);
    if (PresenzaAssi7e8 > 0.0) aggiungi_asse_retrace(7);
    if (PresenzaAssi7e8 > 0.0) aggiungi_asse_retrace(8);
    if (TecnologiaAsse10 != 0.0) aggiungi_asse_retrace(10);
    if (TecnologiaAsse11 > 0.0 && TecnologiaAsse11 != 1.0 && TecnologiaAsse11 != 2.0) aggiungi_asse_retrace(11);
    assirtrc(reinterpret_cast<char*>(ord_assi_retrace), num_assi_retrace);
    SetAllAxs(1);
  }

  // 10. Retrace on, with its feed, or off: told on every scan.
  if (RetraceAbilitato) {
    plcrtrc(1);
    plcrtrcf(VelocitaRetrace);
  } else {
    plcrtrc(0);
  }

  // 11. Function 92 in cycle: cut retrace.
  if (funzione_in_ciclo(92)) esito = static_cast<uint16_t>(cutrtrc(1));
}

void movimento_e_avanzamento() {
  // 1. Automatic motion; CncFermo rises at once when it stops and falls
  // 0.8 s after it starts.
  run(TimerCncFermo, !(!TorciaSenzaConsenso && ModoCnc56 == 0 && !CncInHold && CicloAttivo != 0 &&
                       (ModoRiposizionamento != 0 || ModoAutomatico != 0 || (ModoMdi != 0 && ProgrammaSospeso == 0) ||
                        ModoAzzeramento != 0 || has(RichiesteCncA, 11))));
  set(CncFermo, running(TimerCncFermo) || off_delay(TimerCncFermo));

  // 2.
  FeedAllAxs(AvanzamentoTuttiAssi);

  // 3. The machine jogged or retraced since the last resume.
  const bool cancella = ResetCnc != 0 || SceltaModoA || SceltaModoB || (!CncInLavoro && TastoStart) ||
                        (AssiFermi == 0 && SegnaleCnc0E == 0 && ModoManuale == 0) || funzione_in_ciclo(51);
  set(SpostamentoManuale,
      JogPiuCnc != 0 || JogMenoCnc != 0 || has(FaseRetrace, kFaseMessaggio) || (SpostamentoManuale && !cancella));

  // 4. Feed monitor. The actual feed is read into a local: a failed read,
  // or a scale of 0, negative or not finite, keeps the last valid feed.
  double reale = 0.0;
  const double fattore = FattoreVelocita;
  if (read_var(4, 6010, -1, -1, &reale) >= 0 && is_finite(fattore) && fattore > 0.0) {
    const double v = reale / fattore * 60.0;
    if (is_finite(v)) set(VelocitaReale, v);
  }
  ValueFeed(static_cast<double*>(address_of(AvanzamentoAttuale)));
  set(VelocitaAttesa, OverrideAvanzamento * AvanzamentoAttuale / 100.0);
  set(SogliaVelocita, VelocitaAttesa - TolleranzaVelocita * VelocitaAttesa / 100.0);
  set(VelocitaSottoSoglia, VelocitaReale < SogliaVelocita);
  set(UscitaVelocitaSottoSoglia, VelocitaSottoSoglia);

  // 5. Feed limits, neither set nor released during a hold or a reset;
  // one branch, the first that applies.
  if (CncInHold || ResetCnc != 0) return;
  if ((ModoManuale != 0 && !AssiAzzerati) || (ZonaCondivisa2 && !FinePercorsoWaterJet)) {
    limite(LimVelNonAzzerato, LimiteVelocita::NonAzzerato, VelocitaLimiteNonAzzerato);
  } else if (ModoAutomatico != 0 && FinePercorsoWaterJet) {
    // A percentage outside 0 to 100 (or not a number) would give a negative
    // or meaningless limit: it is bounded.
    const double perc = PercRallentamentoWj > 100.0 ? 100.0 : PercRallentamentoWj >= 0.0 ? PercRallentamentoWj : 0.0;
    limite(LimVelPercento, LimiteVelocita::Percento, (100.0 - perc) * AvanzamentoAttuale / 100.0);
  } else if (ModoManuale != 0 && (MancaSensoreTesta1 || MancaSensoreTesta2)) {
    limite(LimVelSensore, LimiteVelocita::Sensore, VelocitaLimiteSensore);
  } else if (LimVelNonAzzerato || LimVelPercento || LimVelSensore) {
    esito = static_cast<uint16_t>(SetLimFeedOff());
    if (esito == 0) {
      set(LimVelNonAzzerato, false);
      set(LimVelPercento, false);
      set(LimVelSensore, false);
      limite_in_vigore = LimiteVelocita::Nessuno;
    }
  }
}

}  // namespace

}  // namespace plc
