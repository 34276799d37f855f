// Oxy-fuel process. Up to twelve torch stations share one set of process
// valves (heating gas, high preheat, cutting oxygen), and every cut starts
// with a timed preheat and a timed pierce while the CNC waits. This task
// keeps the three process requests and their push-buttons, runs the preheat
// and pierce sequence (the start key teaches the time of a phase), drives the
// common valves, holds the post-cut phase, asks for a re-ignition and watches
// for a flame left burning at standstill.
//
// Up to twelve stations cut as the part program selects them (functions 24
// and 25) and as their selector inputs allow. Each active station repeats
// the common valves on its own outputs, gets an igniter pulse when its
// heating gas opens and drives its height control; two chains of fault
// inputs raise the station alarms. The task also writes the analog outputs
// of the heating-gas pressures and of the cutting-oxygen pressure, which
// ramps from an initial to a final value after the oxygen opens.
#include "cutting/oxy_stations.h"
#include "link/conventions.h"
#include "link/numeric.h"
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
// taken: then it goes once the host lets go of that one. A CNC reset, the
// machine off or the init scans drop a key still owed: it would reset the
// CNC long after its phase, in whatever the CNC does then.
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

// The stations, each as a constant record of its places (oxy_stations.h),
// evaluated one after the other in the order 1 to 12.
struct Stazione {
  uint16_t bit;                                   // its bit in the selection and the active stations
  Bit a, b, c;                                    // selector inputs
  Bit gas, ossigeno, controllo_altezza, accensione;  // outputs
  Bit guasto_a, guasto_b;                         // fault inputs of the two chains
};

constexpr Stazione stazione(unsigned k) {
  using namespace stazioni_ossi;
  return {static_cast<uint16_t>(1u << (k - 1)),
          ingresso(k, SelettoreA),
          ingresso(k, SelettoreB),
          ingresso(k, SelettoreC),
          uscita(k, UscitaGas),
          uscita(k, UscitaOssigeno),
          uscita(k, UscitaControlloAltezza),
          uscita(k, UscitaAccensione),
          guasto(k, CatenaA),
          guasto(k, CatenaB)};
}

inline constexpr Stazione kStazioni[stazioni_ossi::kStazioni] = {
    stazione(1), stazione(2), stazione(3), stazione(4),  stazione(5),  stazione(6),
    stazione(7), stazione(8), stazione(9), stazione(10), stazione(11), stazione(12),
};

bool attiva(const Stazione& s) { return (StazioniAttive & s.bit) != 0; }

// Functions 24 and 25, in or out of cycle: parameter 0 selects all (the whole
// word) or none, 1 to 12 one station; any other parameter does nothing.
void seleziona(bool on) {
  const int16_t n = ParametroFunzione;
  if (n == 0) {
    set(StazioniSelezionate, on ? uint16_t{0xffff} : uint16_t{0});
  } else if (n >= 1 && n <= static_cast<int16_t>(stazioni_ossi::kStazioni)) {
    const uint16_t bit = static_cast<uint16_t>(1u << (n - 1));
    const uint16_t sel = StazioniSelezionate;
    set(StazioniSelezionate, static_cast<uint16_t>(on ? sel | bit : sel & ~bit));
  }
}

// The outputs of one station: the igniter first, while its heating gas
// still shows the value of the scan before, then the gas and the cutting
// oxygen.
void uscite_stazione(const Stazione& s) {
  const bool on = attiva(s);
  const bool accendi = ((CicloAttivo != 0 && GasPreriscaldo && !s.gas) || RichiestaAccensioneOssi) && on;
  set(s.accensione, (!AllarmeFiammaFerma && accendi) || (s.accensione && !done(TimerAccensioneOssi)));
  set(s.gas, !AllarmeFiammaFerma && GasPreriscaldo && on);
  set(s.ossigeno, OssigenoTaglio && on);
}

// A double stored as a single-precision value of the ramp: held at the
// largest float beyond its range, 0 for a value that is no number, so that
// the ramp holds only finite values.
float singola(double v) {
  constexpr double kMax = 3.4028234663852886e38;
  if (!(v == v)) return 0.0f;
  if (v > kMax) return static_cast<float>(kMax);
  if (v < -kMax) return static_cast<float>(-kMax);
  return static_cast<float>(v);
}

// A pressure as it reaches its output: held at its full scale. The pressure
// stored by the operator or the cut database stays as it is: a full scale
// lowered by mistake, or 0.0 for a scan, holds the output back, and the
// stored pressure comes back with the full scale.
double limitata(Double pressione, Double fondo_scala) {
  const double p = pressione, f = fondo_scala;
  return p > f ? f : p;
}

// One heating gas: its pressures, full scale, maximum output and output.
struct Gas {
  Double pressione, pressione_alto, fondo_scala, uscita_max;
  Word uscita;
};
inline constexpr Gas kGas[] = {
    {PressioneGas1Ossi, PressioneGas1AltoOssi, FondoScalaGas1Ossi, UscitaMaxGas1Ossi, UscitaPressioneGas1},
    {PressioneGas2Ossi, PressioneGas2AltoOssi, FondoScalaGas2Ossi, UscitaMaxGas2Ossi, UscitaPressioneGas2},
};

// The output of a heating gas at a pressure, in raw counts held at the ends
// of the 16-bit word: a maximum output that is not sound gives a defined
// output, never one wrapped round into the other sign. The full scale is
// never 0.0 here (it has become 10.0).
int16_t uscita_gas(const Gas& g, double pressione) { return sat_i16(g.uscita_max / g.fondo_scala * pressione); }

// The cutting-oxygen ramp, in output counts, kept between scans.
float press_ini, press_fin, inc_ev, volt_ev;

// The output of the cutting oxygen at a pressure. A full scale of 0.0 has
// held the pressure at 0.0 or below: the output is 0, where the division
// would give no number or an infinity.
double uscita_ossigeno(double pressione) {
  if (FondoScalaOssigenoOssi == 0.0) return 0.0;
  return UscitaMaxOssigenoOssi / FondoScalaOssigenoOssi * pressione;
}

// The step of the ramp on each scan. The ramp lasts its time in scans of the
// period the host reports; a ramp that does not last a positive finite
// number of scans (no ramp time, or a period that is not a positive finite
// number) reaches the final pressure at once, as a ramp time of 0.0 does,
// rather than resting at the initial pressure for ever.
float incremento() {
  const double differenza = static_cast<double>(press_fin) - static_cast<double>(press_ini);
  const double periodo = TempoScansione;
  if (periodo > 0.0 && is_finite(periodo)) {
    const double scansioni = TempoRampaOssigenoOssi / periodo;
    if (scansioni > 0.0 && is_finite(scansioni)) return singola(differenza / scansioni);
  }
  return singola(differenza);
}

// The cutting-oxygen pressure now, back from output counts, in single
// precision; 0.0 with no maximum output (the output is 0 then).
float pressione_attuale() {
  const float massimo = singola(UscitaMaxOssigenoOssi);
  if (massimo == 0.0f) return 0.0f;
  const float p = volt_ev / massimo * singola(FondoScalaOssigenoOssi);
  return singola(p);
}

// The station number as the text of the station alarm ("1" to "12").
char testo_stazione[3];

void aggiungi_numero_stazione(unsigned k) {
  testo_stazione[0] = static_cast<char>(k < 10 ? '0' + k : '1');
  testo_stazione[1] = k < 10 ? '\0' : static_cast<char>('0' + k - 10);
  testo_stazione[2] = '\0';
  as_addstr(0, testo_stazione);
}

// One fault chain: the first station whose fault input is missing gives its
// number to the alarm text and raises the alarm; the latch drops on the
// reset key or a reset and with the machine off, so a missing input raises
// it again on the next scan. The number goes to the text once, on the scan
// on which the alarm rises: a parameter added while the alarm already shows
// would go to the next message of the PLC, whichever that is.
void catena_guasti(Bit Stazione::*guasto, Bit allarme) {
  if (MacchinaAccesa) {
    for (unsigned k = 1; k <= stazioni_ossi::kStazioni; ++k) {
      if (kStazioni[k - 1].*guasto) continue;
      if (!allarme) aggiungi_numero_stazione(k);
      set(allarme, true);
      break;
    }
  }
  set(allarme, MacchinaAccesa && allarme && !reset_key_or_cnc());
}

}  // namespace

void PLC_GestOxy() {
  const bool tecnologia_ossi = TecnologiaAttiva == 3;

  // Stations 1. Selection by the part program.
  if (funzione(24)) seleziona(true);
  if (funzione(25)) seleziona(false);

  // Stations 2. No selection after functions 2 and 30, a reset outside
  // retrace, or outside automatic with the CNC not at work.
  if (funzione(2) || funzione(30) || reset_outside_retrace() || (ModoAutomatico == 0 && !CncInLavoro))
    set(StazioniSelezionate, uint16_t{0});

  // Stations 3. A station works with input a or b; in automatic with the
  // selection enabled only when selected.
  {
    const bool tutte = ModoAutomatico == 0 || AbilitaSelezioneStazioniOssi == 0.0;
    uint16_t attive = 0;
    for (const Stazione& s : kStazioni)
      if ((s.a || s.b) && (tutte || (StazioniSelezionate & s.bit) != 0)) attive |= s.bit;
    set(StazioniAttive, attive);
  }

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
  if (cnc_reset() || !MacchinaAccesa || PrimoCiclo != 0) tasto_reset_dovuto = false;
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

  // Stations 4. The station outputs, frozen while the CNC's signal 0x0a is
  // set outside a cycle.
  if (SegnaleCnc0A == 0 || CicloAttivo != 0)
    for (const Stazione& s : kStazioni) uscite_stazione(s);

  // Stations 5. One igniter pulse for all: the igniters lit while timer 26
  // runs go out together when it is done.
  {
    bool accensione = false;
    for (const Stazione& s : kStazioni) accensione = accensione || s.accensione;
    set(UscitaAccensioneOssi, accensione);
    run(TimerAccensioneOssi, UscitaAccensioneOssi);
  }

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
  latch_alarm_past_reset(AllarmeFiammaFerma, done(TimerFiammaFermaOssi));

  // Stations 6. Heating-gas pressures: held at the full scale on their way
  // to the output, then the output of the gas or, evaluated after it, of the
  // high preheat. A full scale of 0.0 becomes 10.0 after the pressures were
  // held at it: the output is 0 on that scan, and the stored pressures give
  // their output again from the next one.
  set(UscitaPressioneGas1, int16_t{0});
  set(UscitaPressioneGas2, int16_t{0});
  for (const Gas& g : kGas) {
    const double pressione = limitata(g.pressione, g.fondo_scala);
    const double pressione_alto = limitata(g.pressione_alto, g.fondo_scala);
    if (g.fondo_scala == 0.0) set(g.fondo_scala, 10.0);
    if (GasPreriscaldo) set(g.uscita, uscita_gas(g, pressione));
    if (PreriscaldoAlto) set(g.uscita, uscita_gas(g, pressione_alto));
  }

  // Stations 7. Cutting-oxygen pressure, its two pressures held at the full
  // scale. Closed, it rests at the initial pressure with the option set,
  // else at the final one; open, it climbs from the initial to the final
  // pressure over the ramp time.
  press_fin = singola(uscita_ossigeno(limitata(PressioneFinaleOssigenoOssi, FondoScalaOssigenoOssi)));
  press_ini = singola(uscita_ossigeno(limitata(PressioneInizialeOssigenoOssi, FondoScalaOssigenoOssi)));
  inc_ev = incremento();
  if (!OssigenoTaglio) {
    volt_ev = PressioneInizialeOssi ? press_ini : press_fin;
  } else {
    if (volt_ev < press_ini) volt_ev = press_ini;
    volt_ev = volt_ev + inc_ev;
    if (volt_ev >= press_fin || volt_ev < 0.0f) volt_ev = press_fin;
  }
  set(PressioneOssigenoAttuale, pressione_attuale());
  set(UscitaPressioneOssigeno, sat_i16(volt_ev));

  // Stations 8. What the stations ask of the sequence; timer 44 runs with the
  // cutting-oxygen request.
  {
    bool controllo_altezza = false, accensione = false;
    for (const Stazione& s : kStazioni) {
      controllo_altezza = controllo_altezza || s.b;
      accensione = accensione || (s.a && attiva(s));
    }
    set(StazioniConControlloAltezza, controllo_altezza);
    set(StazioniConAccensione, accensione);
    run(TimerControlloAltezzaOssi, RichiestaOssigenoTaglio);
  }

  // Stations 9. Height control. Of type 2: once the cutting oxygen has
  // been open for timer 44 or while it is timed (timer 28), not below the
  // feed threshold nor inhibited, or while the sequence lights the stations;
  // never in the preheat. Of type 3: through the whole cut unless inhibited.
  // Any other type leaves it as it is.
  if (TipoOssi == 2.0) {
    const uint8_t passo = PassoOxy;
    set(ControlloAltezzaOssi,
        StazioniConControlloAltezza && TaglioOssiAttivo &&
            (((done(TimerControlloAltezzaOssi) || OssigenoTaglioTemporizzato) && !VelocitaSottoSoglia &&
              !InibisciControlloAltezza) ||
             (passo >= 1 && passo <= 29)) &&
            !PreriscaldoOssiInCorso);
  } else if (TipoOssi == 3.0) {
    set(ControlloAltezzaOssi, StazioniConControlloAltezza && TaglioOssiAttivo && !InibisciControlloAltezza);
  }
  {
    bool impegnato = false;
    for (const Stazione& s : kStazioni) {
      set(s.controllo_altezza, s.b && ControlloAltezzaOssi && attiva(s));
      impegnato = impegnato || (s.controllo_altezza && s.c);
    }
    set(ControlloAltezzaStazioniLibero, !impegnato);
  }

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

  // Stations 10. The two fault chains of the stations.
  catena_guasti(&Stazione::guasto_a, AllarmeStazioniOssiA);
  catena_guasti(&Stazione::guasto_b, AllarmeStazioniOssiB);
}

}  // namespace plc
