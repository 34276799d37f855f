// Marking: cutting and marking parameter sets of the plasma torches.
//
// A plasma torch marks the sheet with a low-power line as well as cutting it.
// The part program switches a torch to its marking parameters with function
// 171 and back to its cutting parameters with function 172. The task keeps
// a marking set and a cutting set of nine process values per torch, copies
// the chosen set into the torch's process variables, reloads the timers that
// depend on them and sends the arc voltage to the host's height control.
// While a switch runs, PassaAMarcatura or PassaATaglio holds the part
// program (the all-clear flag of the synchronisation). The switch lasts the
// time of timer 51 (variant 1, and variant 2 with a power-source interface
// other than 8) or until the networked power sources confirm the mode
// (variant 2, interface 8).
//
// The scan calls it while TipoMarcatura is not 0.0; it acts for 1.0
// (variant 1) and 2.0 (variant 2) alone.
#include "cut_database.h"
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_GestMarcatura.fields"

namespace {

inline constexpr unsigned kSfondamento = 7;  // index of the pierce height in a set

// The marking values of a record: user doubles 100 to 108 as mirrored.
inline constexpr Double kValoriMarcatura[9] = {
    CutDbRecordMirror(100), CutDbRecordMirror(101), CutDbRecordMirror(102),
    CutDbRecordMirror(103), CutDbRecordMirror(104), CutDbRecordMirror(105),
    CutDbRecordMirror(106), CutDbRecordMirror(107), CutDbRecordMirror(108),
};

// A set: nine machine variables from the first.
struct Set {
  uint32_t primo;
  Double operator[](unsigned i) const { return Double{Area::N_VERRE, 8u * (primo + (i < 9 ? i : 8))}; }
};
inline constexpr Set SetTaglioTorcia1{5040}, SetTaglioTorcia2{5050};
inline constexpr Set SetMarcaturaTorcia1{5060}, SetMarcaturaTorcia2{5070};

// A torch: its process variables in the order of a set, its two sets, the
// timers and the height-control channel that follow them.
struct Torcia {
  Double variabile[9];
  Set marcatura, taglio;
  Double tempo_sfondamento;
  Timer sfondamento, ritardo_hcs, ritardo_altezza;
  Double fattore, tensione_hcs;
  uint16_t canale;
};
inline constexpr Torcia kTorcia1{
    .variabile = {V908, V909, TempoSfondamentoPlasma1, RitardoAltezzaTaglioPlasma1, RitardoHcsPlasma1,
                  AltezzaTaglioPlasma1, AltezzaAccensionePlasma1, AltezzaSfondamentoPlasma1, TensioneArcoPlasma1},
    .marcatura = SetMarcaturaTorcia1,
    .taglio = SetTaglioTorcia1,
    .tempo_sfondamento = TempoSfondamento1,
    .sfondamento = TimerSfondamento1,
    .ritardo_hcs = TimerRitardoHcs1,
    .ritardo_altezza = TimerSostaSfondamento1,
    .fattore = FattoreTensioneArco1,
    .tensione_hcs = TensioneArcoHcsPlasma1,
    .canale = 5,
};
inline constexpr Torcia kTorcia2{
    .variabile = {V938, V939, TempoSfondamentoPlasma2, RitardoAltezzaTaglioPlasma2, RitardoHcsPlasma2,
                  AltezzaTaglioPlasma2, AltezzaAccensionePlasma2, AltezzaSfondamentoPlasma2, TensioneArcoPlasma2},
    .marcatura = SetMarcaturaTorcia2,
    .taglio = SetTaglioTorcia2,
    .tempo_sfondamento = TempoSfondamento2,
    .sfondamento = TimerSfondamento2,
    .ritardo_hcs = TimerRitardoHcs2,
    .ritardo_altezza = TimerSostaSfondamento2,
    .fattore = FattoreTensioneArco2,
    .tensione_hcs = TensioneArcoHcsPlasma2,
    .canale = 6,
};

// A value that is not a number is not written: the field keeps the value it
// has. A preset that is not a number is not loaded.
void set_finite(Double d, double v) {
  if (is_finite(v)) set(d, v);
}
void load_finite(Timer t, double seconds) {
  if (is_finite(seconds)) load(t, seconds);
}

// The marking values of the record being loaded into a torch's marking set;
// the pierce height with the height above it in variant 1.
void cattura(const Torcia& c, bool variante1) {
  for (unsigned i = 0; i < 9; ++i) {
    if (i == kSfondamento) continue;
    set_finite(c.marcatura[i], kValoriMarcatura[i]);
  }
  const double sfondamento = variante1 ? kValoriMarcatura[7] + kValoriMarcatura[6] : kValoriMarcatura[7];
  set_finite(c.marcatura[kSfondamento], sfondamento);
}

// A set into the torch's variables, then the timers and the height control.
// A factor that gives no set-point leaves the height control as it is.
void applica_torcia(const Torcia& c, Set s) {
  for (unsigned i = 0; i < 9; ++i) set_finite(c.variabile[i], s[i]);
  set(c.tempo_sfondamento, get(c.variabile[2]));
  load_finite(c.sfondamento, c.tempo_sfondamento);
  tensione_hcs_del_set(c.tensione_hcs, c.variabile[8], c.fattore, c.canale);
  load_finite(c.ritardo_hcs, c.variabile[4]);
  load_finite(c.ritardo_altezza, c.variabile[3]);
}

// The marking sets or the cutting sets, by technology. Both torches (6)
// switch the torch-1 values, and torch 2 takes the torch-1 arc voltage.
void applica(bool marcatura) {
  const int16_t tecnologia = TecnologiaAttiva;
  if (tecnologia == 1 || tecnologia == kDueTorce) {
    applica_torcia(kTorcia1, marcatura ? kTorcia1.marcatura : kTorcia1.taglio);
    if (tecnologia == kDueTorce) set(TensioneArcoPlasma2, get(TensioneArcoPlasma1));
  } else if (tecnologia == 2) {
    applica_torcia(kTorcia2, marcatura ? kTorcia2.marcatura : kTorcia2.taglio);
  }
}

// The end of a timed switch: timer 51 runs while a pass bit is set, and its
// end or a CNC reset clears both. A restart drops the run bit for this scan
// so that the timer starts again from zero on the next one, and its done bit
// of the switch before does not end the new one.
void fine_a_tempo(bool riparte) {
  run(TimerCambioMarcatura, (PassaAMarcatura || PassaATaglio) && !riparte);
  const bool fine = cnc_reset() || (done(TimerCambioMarcatura) && !riparte);
  set(PassaAMarcatura, PassaAMarcatura && !fine);
  set(PassaATaglio, PassaATaglio && !fine);
}

// The record load was at its end (step 100) on the scan before.
bool fine_caricamento_prima;

void variante1() {
  // A switch the other way while one runs, or on the scan after it ended
  // with the timer's run bit still set, is a new switch: its set is applied,
  // the other pass bit drops and the timer starts again. A repeat of the
  // same switch is not applied again.
  const bool verso_marcatura = MarcaturaAttiva;
  bool riparte = false;
  // 3. A record loaded while marking has just written its cutting values
  // into the variables: the marking set goes back over them, whether the
  // timer runs or not, once, on the first scan of the load's end. The load
  // waits in that step for the console, and a switch made again on each of
  // its scans would restart the timer and hold the program for as long.
  const bool fine_caricamento = PassoCaricamentoCutDb == 100;
  const bool ricarica = fine_caricamento && !fine_caricamento_prima && MarcaturaAttiva;
  fine_caricamento_prima = fine_caricamento;
  if (funzione_in_ciclo(171) || ricarica) {
    const bool nuovo = !verso_marcatura || ricarica;
    if (!verso_marcatura) set(PassaATaglio, false);
    set(PassaAMarcatura, true);
    set(MarcaturaAttiva, true);
    if (!running(TimerCambioMarcatura) || nuovo) set(ApplicaSetMarcatura, true);
    riparte = riparte || (running(TimerCambioMarcatura) && nuovo);
  }
  // 4.
  if (funzione_in_ciclo(172)) {
    if (verso_marcatura) set(PassaAMarcatura, false);
    set(PassaATaglio, true);
    set(MarcaturaAttiva, false);
    if (!running(TimerCambioMarcatura) || verso_marcatura) set(ApplicaSetMarcatura, true);
    riparte = riparte || (running(TimerCambioMarcatura) && verso_marcatura);
  }
  // 5.
  fine_a_tempo(riparte);
  // 6.
  if (PassaAMarcatura && ApplicaSetMarcatura) {
    applica(true);
    set(ApplicaSetMarcatura, false);
  }
  // 7.
  if (PassaATaglio && ApplicaSetMarcatura) {
    applica(false);
    set(ApplicaSetMarcatura, false);
  }
  // 8.
  set(UscitaMarcatura1, get(MarcaturaAttiva));
}

// A source has taken its parameters over (diagnosis bit 5, status bit 5), in
// marking mode or not (diagnosis bit 10).
bool applicati(UWord stato, UWord diagnosi) { return bit_of(diagnosi, 5) && bit_of(stato, 5); }

void variante2() {
  const int16_t tecnologia = TecnologiaAttiva;
  const uint8_t interfaccia = static_cast<uint8_t>(static_cast<uint16_t>(CutDbProcessType) & 0xffu);
  const bool torcia1 = tecnologia == 1 || tecnologia == kDueTorce;
  const bool torcia2 = tecnologia == 2 || tecnologia == kDueTorce;
  bool riparte = false;
  // 3. A switch the other way while one runs drops the other pass bit, so
  // that the switch waits for the mode now asked (and the timer restarts).
  if (funzione_in_ciclo(171)) {
    riparte = riparte || PassaATaglio;
    set(PassaATaglio, false);
    set(PassaAMarcatura, true);
    set(ApplicaSetMarcatura, true);
    if (torcia1) set(MarcaturaTorcia1, true);
    if (torcia2) set(MarcaturaTorcia2, true);
  }
  // 4.
  if (funzione_in_ciclo(172)) {
    riparte = riparte || PassaAMarcatura;
    set(PassaAMarcatura, false);
    set(PassaATaglio, true);
    set(ApplicaSetMarcatura, true);
    if (torcia1) set(MarcaturaTorcia1, false);
    if (torcia2) set(MarcaturaTorcia2, false);
  }
  // 5. The end of the switch, by interface type. With no confirmation from
  // the interface, the switch is timed as with interface 7: nothing else
  // would end it, and the part program would wait for ever.
  if (interfaccia == 8) {
    const bool marcatura1 = bit_of(PowerSource1Diag, 10), marcatura2 = bit_of(PowerSource2Diag, 10);
    const bool applicati1 = applicati(PowerSource1Status, PowerSource1Diag);
    const bool applicati2 = applicati(PowerSource2Status, PowerSource2Diag);
    set(ConfermaMarcatura1, marcatura1 && applicati1);
    set(ConfermaMarcatura2, marcatura2 && applicati2);
    set(ConfermaMarcaturaEntrambe, ConfermaMarcatura1 && ConfermaMarcatura2);
    set(ConfermaTaglio1, !marcatura1 && applicati1);
    set(ConfermaTaglio2, !marcatura2 && applicati2);
    set(ConfermaTaglioEntrambe, ConfermaTaglio1 && ConfermaTaglio2);
    // With a technology of no torch no source confirms: a reset still ends
    // the switch, or the part program would wait until a restart.
    bool fine_marcatura = false, fine_taglio = false;
    switch (tecnologia) {
      case 1: fine_marcatura = ConfermaMarcatura1, fine_taglio = ConfermaTaglio1; break;
      case 2: fine_marcatura = ConfermaMarcatura2, fine_taglio = ConfermaTaglio2; break;
      case kDueTorce: fine_marcatura = ConfermaMarcaturaEntrambe, fine_taglio = ConfermaTaglioEntrambe; break;
      default: break;
    }
    set(PassaAMarcatura, PassaAMarcatura && !cnc_reset() && !fine_marcatura);
    set(PassaATaglio, PassaATaglio && !cnc_reset() && !fine_taglio);
  } else {
    fine_a_tempo(riparte);
  }
  // 6. Re-applied on every scan while ApplicaSetMarcatura stays set.
  if (PassaAMarcatura && ApplicaSetMarcatura) applica(true);
  if (PassaATaglio && ApplicaSetMarcatura) applica(false);
  // 7.
  if (interfaccia == 8) {
    set(ApplicaSetMarcatura, ApplicaSetMarcatura && !cnc_reset() && !ConfermaMarcatura1 && !ConfermaMarcatura2 &&
                                 !ConfermaTaglio1 && !ConfermaTaglio2);
  } else {
    set(ApplicaSetMarcatura, ApplicaSetMarcatura && !cnc_reset() && !(done(TimerCambioMarcatura) && !riparte));
  }
  // 8.
  set(UscitaMarcatura1, get(MarcaturaTorcia1));
  set(UscitaMarcatura2, get(MarcaturaTorcia2));
}

}  // namespace

void PLC_GestMarcatura() {
  const double variante = TipoMarcatura;
  if (variante != 1.0 && variante != 2.0) return;
  const bool prima = variante == 1.0;
  // 1. and 2. The marking values of a record being loaded.
  const uint8_t passo = PassoCaricamentoCutDb;
  if (passo == 20) cattura(kTorcia1, prima);
  if (passo == 30 || (passo == 20 && TecnologiaAttiva == kDueTorce)) cattura(kTorcia2, prima);
  if (prima) variante1();
  else variante2();
}

}  // namespace plc
