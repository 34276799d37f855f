// Oxy-fuel process. Up to twelve torch stations share one set of process
// valves (heating gas, high preheat, cutting oxygen), and every cut starts
// with a timed preheat and a timed pierce while the CNC waits. This task
// keeps the three process requests and their push-buttons, runs the preheat
// and pierce sequence (the start key teaches the time of a phase), drives the
// common valves, holds the post-cut phase, asks for a re-ignition and watches
// for a flame left burning at standstill.
//
// The stations (selection, station outputs and igniters, pressures, height
// control, fault chains) have their places in the scan below; they are not
// written yet.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_GestOxy.fields"

namespace {

// The steps of PassoOxy.
namespace passo {
inline constexpr uint8_t Riposo = 0;              // no sequence; a cut start goes on to 10
inline constexpr uint8_t Accensione = 10;         // gas alone; the ignition confirmation
inline constexpr uint8_t AttesaAccensore = 20;    // the igniter pulse ends
inline constexpr uint8_t Preriscaldo = 30;        // timed preheat
inline constexpr uint8_t AttesaSfondamento = 31;  // the CNC's signal back to 0
inline constexpr uint8_t Sfondamento = 40;        // timed pierce
}  // namespace passo

// The reset key, posted after a phase time has been taught.
inline constexpr uint8_t kTastoReset = 0x9d;

// One push-button of a process request: its edge toggles the request.
struct Pulsante {
  Bit ingresso, memoria, fronte, richiesta;
};
inline constexpr Pulsante kPulsanti[] = {
    {PulsanteGasPreriscaldo, MemPulsanteGas, FrontePulsanteGas, RichiestaGasPreriscaldo},
    {PulsantePreriscaldoAlto, MemPulsantePreriscaldoAlto, FrontePulsantePreriscaldoAlto, RichiestaPreriscaldoAlto},
    {PulsanteOssigenoTaglio, MemPulsanteOssigenoTaglio, FrontePulsanteOssigenoTaglio, RichiestaOssigenoTaglio},
};

void richieste(bool gas, bool preriscaldo_alto, bool ossigeno) {
  set(RichiestaGasPreriscaldo, gas);
  set(RichiestaPreriscaldoAlto, preriscaldo_alto);
  set(RichiestaOssigenoTaglio, ossigeno);
}

// A time in seconds that can be counted and stored: positive and finite.
bool tempo_valido(double t) { return t > 0.0 && __builtin_isfinite(t); }

// A phase lasts its time, counted in scans and turned into seconds with the
// scan period the host reports. A period that is not a positive finite
// number measures no time, and a phase time that is not finite sets no end
// (a NaN never compares, an infinity never elapses): then the phase counts
// as elapsed, as with a phase time of 0.0, so that no phase holds the CNC
// for ever. The cut control's override ramp keeps the same rule: a ramp that
// cannot be timed ends at once.
bool tempo_trascorso(double tempo_fase, double trascorso) {
  return !(tempo_valido(TempoScansione) && __builtin_isfinite(tempo_fase) && tempo_fase > trascorso);
}

// The end of a phase: its time has elapsed and the CNC's signal is back to
// 0, or the reset key or the start key ends it early.
bool fine_fase(double tempo_fase, double trascorso) {
  return (SegnaleCnc02 == 0 && tempo_trascorso(tempo_fase, trascorso)) || TastoReset || TastoStart;
}

// The reset key owed to the CNC after a phase time was taught. It goes at
// once, whatever the mailbox holds, except over a key that the host has just
// taken: then it goes on the next scan.
bool tasto_reset_dovuto;

void invia_tasto_reset() {
  if (tasto_reset_dovuto && post_key_now(kTastoReset)) tasto_reset_dovuto = false;
}

// The start key teaches the elapsed time as the phase's new time, and the
// reset key goes to the CNC. A time that could not be counted (see above)
// is not taught: the phase keeps its time.
void insegna(Double parametro, Double tempo_fase, double trascorso) {
  if (tempo_valido(trascorso)) {
    set(parametro, trascorso);
    set(tempo_fase, parametro);
  }
  tasto_reset_dovuto = true;
}

// Step 10 waits for the height control of the stations to be free. Only a
// machine with height control (TipoOssi above 1.0) drives it; on the others
// the stations' height control is never engaged, and a station whose
// selector asks for it would keep the sequence in step 10, and the CNC held
// with no message, until a reset. There it does not hold the sequence.
bool controllo_altezza_libero() {
  return !StazioniConControlloAltezza || !(TipoOssi > 1.0) || ControlloAltezzaStazioniLibero;
}

// The preheat and pierce sequence, one step a scan. A step that the table
// does not name does nothing: it waits until the cut ends (rung 5).
void sequenza() {
  switch (get(PassoOxy)) {
    case passo::Riposo:
      set(ScansioniPreriscaldo, 0.0);
      set(ScansioniSfondamento, 0.0);
      set(TempoSfondamentoTrascorso, 0.0);
      set(PreriscaldoOssiInCorso, false);
      set(SfondamentoOssiInCorso, false);
      set(MsgConfermaAccensione, false);
      set(AccensioneConfermata, AccensioneConfermata && !ConfermaAccensioneOssi);
      set(TempoResiduoOssi, TempoPreriscaldoOssi);
      // A cut started with the cutting oxygen already on by hand has no
      // preheat and no pierce.
      if (AvvioTaglioOssi && !RichiestaOssigenoTaglio) {
        set(TempoPreriscaldoTrascorso, 0.0);
        set(PassoOxy, passo::Accensione);
      }
      break;

    case passo::Accensione:
      richieste(true, false, false);
      if (StazioniConAccensione || TipoOssi < 2.0) set(MsgConfermaAccensione, true);
      if (AccensioneConfermata || (MsgConfermaAccensione && TastoReset)) {
        set(MsgConfermaAccensione, false);
        set(AccensioneConfermata, true);
      }
      if (controllo_altezza_libero() && (!StazioniConAccensione || AccensioneConfermata)) {
        // The message asks for the confirmation this step waits for; once
        // the step is left nothing waits, and an answer with the reset key
        // would end the preheat early.
        set(MsgConfermaAccensione, false);
        set(PassoOxy, passo::AttesaAccensore);
      }
      break;

    case passo::AttesaAccensore:
      if (!UscitaAccensioneOssi) set(PassoOxy, passo::Preriscaldo);
      break;

    case passo::Preriscaldo:
      richieste(true, true, false);
      set(PreriscaldoOssiInCorso, true);
      set(ScansioniPreriscaldo, ScansioniPreriscaldo + 1.0);
      set(TempoPreriscaldoTrascorso, ScansioniPreriscaldo * TempoScansione);
      set(TempoResiduoOssi, TempoPreriscaldoOssi - TempoPreriscaldoTrascorso);
      if (fine_fase(TempoPreriscaldoOssi, TempoPreriscaldoTrascorso)) {
        if (TastoStart) insegna(TempoPreriscaldoOssiPar, TempoPreriscaldoOssi, TempoPreriscaldoTrascorso);
        set(ScansioniPreriscaldo, 0.0);
        set(TempoSfondamentoTrascorso, 0.0);
        set(PreriscaldoOssiInCorso, false);
        set(SfondamentoOssiInCorso, true);
        set(PassoOxy, passo::AttesaSfondamento);
      }
      break;

    case passo::AttesaSfondamento:
      if (SegnaleCnc02 == 0) set(PassoOxy, passo::Sfondamento);
      break;

    case passo::Sfondamento:
      richieste(true, true, true);
      set(ScansioniSfondamento, ScansioniSfondamento + 1.0);
      set(TempoSfondamentoTrascorso, ScansioniSfondamento * TempoScansione);
      if (fine_fase(TempoSfondamentoOssi, TempoSfondamentoTrascorso)) {
        if (TastoStart) insegna(TempoSfondamentoOssiPar, TempoSfondamentoOssi, TempoSfondamentoTrascorso);
        set(ScansioniSfondamento, 0.0);
        set(TempoSfondamentoTrascorso, 0.0);
        set(PreriscaldoOssiInCorso, false);
        set(SfondamentoOssiInCorso, false);
        set(PassoOxy, passo::Riposo);
      }
      set(TempoResiduoOssi, TempoSfondamentoOssi - TempoSfondamentoTrascorso);
      break;

    default:
      break;
  }
}

}  // namespace

void PLC_GestOxy() {
  const bool tecnologia_ossi = TecnologiaAttiva == 3;

  // Stations: selection by functions 24 and 25, the selection cleared,
  // the active stations. (Not written yet.)

  // 1. Push-buttons: with technology 3 each press toggles its request.
  for (const Pulsante& p : kPulsanti) {
    set(p.fronte, edge(p.ingresso, p.memoria));
    if (tecnologia_ossi && p.fronte) set(p.richiesta, !p.richiesta);
  }

  // 2. Machine off, or function 2 in cycle: no request and no confirmation.
  if (!MacchinaAccesa || funzione_in_ciclo(2)) {
    richieste(false, false, false);
    set(AccensioneConfermata, false);
  }

  // 3. A reset outside retrace, or the end of the cut on the scan before,
  // closes the high preheat and the cutting oxygen; the heating gas stays
  // for the next pierce.
  if (reset_outside_retrace() || FineTaglioOssi) {
    set(RichiestaPreriscaldoAlto, false);
    set(RichiestaOssigenoTaglio, false);
  }

  // 4. The oxy-fuel cut and its two edges.
  set(TaglioOssiAttivo, tecnologia_ossi && TaglioOn && !CncFermo);
  set(AvvioTaglioOssi, edge(TaglioOssiAttivo, MemTaglioOssiAttivo));
  set(FineTaglioOssi, edge(!TaglioOssiAttivo, MemTaglioOssiNonAttivo));

  // 5. The sequence goes back to rest on a reset, with the machine off or
  // when the cut ends; then its step for this scan.
  if (cnc_reset() || !MacchinaAccesa || !TaglioOssiAttivo) set(PassoOxy, passo::Riposo);
  sequenza();
  invia_tasto_reset();

  // 6. The post-cut phase holds the CNC for the time of timer 27.
  set(PostTaglioOssiInCorso, MacchinaAccesa && !TaglioOssiAttivo &&
                                 (FineTaglioOssi || (PostTaglioOssiInCorso && !done(TimerPostTaglioOssi))));
  run(TimerPostTaglioOssi, PostTaglioOssiInCorso);

  // 7. Common valves. The high preheat closes once the cutting oxygen has
  // been open for the time of timer 25 (run from the valve of the scan
  // before).
  set(GasPreriscaldo, RichiestaGasPreriscaldo && !AllarmeFiammaFerma);
  run(TimerPreriscaldoAltoOssi, OssigenoTaglio);
  set(PreriscaldoAlto, RichiestaPreriscaldoAlto && !done(TimerPreriscaldoAltoOssi));
  set(OssigenoTaglio, RichiestaOssigenoTaglio);
  set(OssigenoSfondamento, RichiestaOssigenoTaglio && SfondamentoOssiInCorso);
  set(OssigenoDopoSfondamento, RichiestaOssigenoTaglio && !PreriscaldoOssiInCorso && !SfondamentoOssiInCorso);

  // Station outputs and igniters, the igniter output and timer 26. (Not
  // written yet.)

  // 8. The igniters fire.
  set(MsgAccensioneOssi, UscitaAccensioneOssi);

  // 9. Re-ignition by the push-button, when enabled and no igniter fires.
  set(RichiestaAccensioneOssi, AbilitaRiaccensioneOssi > 0.0 && PulsanteRiaccensione && !UscitaAccensioneOssi);

  // 10. Flame watchdog: a flame left burning with the axes at a standstill,
  // outside the sequence, for the time of timer 48 closes the heating gas
  // until the reset key, a reset or the machine going off.
  run(TimerFiammaFermaOssi, TempoFiammaFermaOssi > 0.0 && AssiFermi != 0 && GasPreriscaldo &&
                                !UscitaAccensioneOssi && !PreriscaldoOssiInCorso && !SfondamentoOssiInCorso &&
                                PassoOxy == passo::Riposo);
  set(AllarmeFiammaFerma,
      MacchinaAccesa && (done(TimerFiammaFermaOssi) || (AllarmeFiammaFerma && !reset_key_or_cnc())));

  // Pressure outputs, height control and the stations' height-control
  // outputs. (Not written yet.)

  // 11. Cutting oxygen for the time of timer 28 after it opens.
  set(OssigenoTaglioTemporizzato, OssigenoTaglio && !done(TimerOssigenoTaglio));
  run(TimerOssigenoTaglio, OssigenoTaglio);

  // 12. The post-cut output and the auxiliary output.
  set(UscitaPostTaglioOssi, (ConfermaAccensioneOssi && PostTaglioOssiInCorso && !CncInHold) ||
                                (PostTaglioOssiInCorso && (AllarmeStazioniOssiA || AllarmeStazioniOssiB)) ||
                                ComandoPostTaglioOssi);
  set(UscitaAusiliariaOssi, IngressoAusiliarioOssi);

  // 13. The feed monitor's tolerance of an oxy-fuel cut.
  if (tecnologia_ossi) set(TolleranzaVelocita, PercSogliaVelocitaOssi);

  // Fault chains of the stations. (Not written yet.)
}

}  // namespace plc
