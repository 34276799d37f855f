// Machine-line screens: the logic that every page shares. It reads the CNC
// language once, publishes the CNC status word, lets the screen set the
// three override percentages with held keys, takes the jog axis and the jog
// value typed on the screen, keeps the set of common windows, arms and
// carries out the shutdown of the PC, and publishes the lamp, enabled and
// visible state of the 27 common soft keys. No timer and no step sequence:
// everything is evaluated on every scan.
#include "link/conventions.h"
#include "link/tasks.h"
#include "screens.h"
#include "shared/synvis_dat.h"

namespace plc {
#include "PLC_Torlan_Comune.fields"

int16_t repeat = 0;
int16_t RtgBig = 0;

namespace {

// The result of this task's own host calls.
int16_t esito = 0;
// A read of the CNC language was accepted and its answer is awaited.
bool lettura_lingua = false;
// The common logic was suspended on the scan before.
bool sospesa = false;

// 1. The CNC language, read once after each start: -2.0 asks for the read,
// -1.0 shows it under way, then the language index.
//
// The answer is the result word that the file and program services share,
// so it is taken only from the read this task started, and only on a later
// scan than the call: a refused call, or a host that raises its busy word
// only after the scan, would otherwise hand over the result of another
// service (on the init scans the start of the cut-database console). A
// failed read (a negative answer) is asked for again.
void lingua_cnc() {
  if (PrimoCiclo != 0) {
    set(LinguaCnc, -2.0);
    lettura_lingua = false;
  }
  if (!(LinguaCnc < 0.0)) return;
  const bool chiamata = LinguaCnc == -2.0;
  if (chiamata) {
    esito = IOPLCReadCNCLanguage();
    lettura_lingua = esito == 0;
  }
  if (esito == 0) set(LinguaCnc, -1.0);
  if (chiamata) return;
  if (!lettura_lingua) set(LinguaCnc, -2.0);
  else if (IoplcOccupato == 0) {
    lettura_lingua = false;
    set(LinguaCnc, EsitoIoplc);
  }
}

// 3. The keyboard and override bits, for the HMI keyboard or for the other.
void stato_tastiera() {
  set_bit(StatoComune, 7, TastieraHmiAttiva && SelezioneTastieraHmi);
  set_bit(StatoComune, 8, OverrideDaHmi && SelezioneTastieraHmi);
  set_bit(StatoComune, 0, TastieraHmiAttiva && !SelezioneTastieraHmi);
  set_bit(StatoComune, 1, OverrideDaHmi && !SelezioneTastieraHmi);
}

// 6. The jog axis chosen on the screen, in its low 8 bits.
void asse_jog() {
  if (SelezioneAsseJog >= 0.0) {
    set(AsseJog, to_u8(SelezioneAsseJog));
    set(SelezioneAsseJog, -1.0);
  }
}

// A held key of the common keys: it steps once when pressed, then, past 150
// scans, once every scan; the counter goes round between 247 and 251.
bool passo_tasto(double codice) {
  if (TastoPremutoComune != codice) return false;
  const bool passo = repeat == 0 || repeat > 150;
  if (passo && repeat > 250) repeat = static_cast<int16_t>(repeat - 5);
  repeat = static_cast<int16_t>(repeat + 1);
  return passo;
}

// The floor of an override value: a value at or below it, or a NaN, becomes
// the floor.
void pavimento(Double valore, double minimo) {
  if (!(valore > minimo)) set(valore, minimo);
}
void soffitto(Double valore, double massimo) {
  if (valore > massimo) set(valore, massimo);
}

// While the cut control's oxy-fuel ramp runs, the feed override that the CNC
// gets is the screen's value scaled by the ramp percentage, as the cut
// control scales it: the cut control runs earlier in the scan, so its own
// scaling of the byte would be overwritten here.
uint8_t avanzamento_per_cnc(uint8_t valore) {
  if (!(TempoRampaOverrideAttivo > 0.0 && TaglioOssiAttivo)) return valore;
  const double scalato = valore * PercentualeRampaOverride / 100.0;
  return scalato > 0.0 ? to_u8(scalato) : uint8_t{0};
}

// 7. The three overrides, set with held keys on the screen.
void override_da_hmi() {
  set(LimiteOverrideAvanzamento, OverrideAvanzamentoMax);
  if (passo_tasto(101)) set(ValoreOverrideAvanzamento, ValoreOverrideAvanzamento - 1.0);
  pavimento(ValoreOverrideAvanzamento, 0.0);
  if (passo_tasto(102)) set(ValoreOverrideAvanzamento, ValoreOverrideAvanzamento + 1.0);
  soffitto(ValoreOverrideAvanzamento, OverrideAvanzamentoMax);
  set(OverrideAvanzamento, avanzamento_per_cnc(to_u8(ValoreOverrideAvanzamento)));

  set(LimiteOverrideRapido, OverrideRapidoMax);
  if (passo_tasto(103)) set(ValoreOverrideRapido, ValoreOverrideRapido - 1.0);
  pavimento(ValoreOverrideRapido, 0.0);
  if (passo_tasto(104)) set(ValoreOverrideRapido, ValoreOverrideRapido + 1.0);
  soffitto(ValoreOverrideRapido, OverrideRapidoMax);
  set(OverrideRapido, to_u8(ValoreOverrideRapido));

  set(LimiteMaxOverrideMandrino, OverrideMandrinoMax);
  set(LimiteMinOverrideMandrino, OverrideMandrinoMin);
  if (passo_tasto(105)) set(ValoreOverrideMandrino, ValoreOverrideMandrino - 1.0);
  pavimento(ValoreOverrideMandrino, OverrideMandrinoMin);
  if (passo_tasto(106)) set(ValoreOverrideMandrino, ValoreOverrideMandrino + 1.0);
  soffitto(ValoreOverrideMandrino, OverrideMandrinoMax);
  const bool bloccato = BloccoOverrideMandrino1 || BloccoOverrideMandrino2;
  set(OverrideMandrino, bloccato ? uint8_t{100} : to_u8(ValoreOverrideMandrino));
}

// A jog value typed on the screen, in thousandths: taken into PassoJog, the
// typed fields cleared and the jog-value window closed. A value whose
// thousandths do not fit PassoJog is refused: its field is cleared, and the
// step and the window stay as they are.
void prendi_passo_jog(double millesimi, Double campo) {
  if (!(millesimi < 2147483648.0)) {
    set(campo, 0.0);
    return;
  }
  set(PassoJog, to_i32(millesimi));
  set(PassoJogDigitato1, 0.0);
  set(PassoJogDigitato2, 0.0);
  set_bit(FinestreComuni, 2, false);
}

bool selettore_jog_ba_b8() { return ModoJogBA != 0 || ModoJogB8 != 0; }

// 8. The typed jog value, and the windows that only manual mode keeps open.
void passo_jog() {
  if (ModoManuale == 0) {
    set_bit(FinestreComuni, 2, false);
    set_bit(FinestreComuni, 4, false);
    set_bit(FinestreComuni, 5, false);
    set_bit(FinestreComuni, 6, false);
  } else if (SegnaleCnc1A == 0) {
    if (!selettore_jog_ba_b8()) {
      set_bit(FinestreComuni, 2, false);
    } else {
      const double a = PassoJogDigitato1 * 1000.0;
      const double b = PassoJogDigitato2 * 1000.0;
      if (a > 0.0) prendi_passo_jog(a, PassoJogDigitato1);
      else if (a < 0.0 && b > 0.0) prendi_passo_jog(b, PassoJogDigitato2);
      else if (a < 0.0 && b <= 0.0) set(PassoJogDigitato1, 0.0);
    }
    set_bit(FinestreComuni, 6, false);
  }
  set(PassoJogVisualizzato, PassoJog / 1000.0);
}

// A group of common soft keys 0 to 26.
struct TastiComuni : Tasti {
  TastiComuni() : Tasti{StatoTastiComuni, AbilitazioneTastiComuni, VisibilitaTastiComuni} {}
};

// 9. Soft keys 24 to 26.
void tasti_24_26() {
  const bool jog = selettore_jog_ba_b8();
  TastiComuni t;
  t.tasto(24, false, jog, jog);
  t.tasto(25, false, jog && SegnaleCnc0A == 0, jog);
  t.tasto(26, false, jog && SegnaleCnc0A == 0, jog);
  t.scrivi();
}

// A key event of the CNC keyboard with one of these codes.
template <class... K>
bool tasto_cnc(K... codici) {
  return TastoCncPremuto && ((CodiceTastoCnc == codici) || ...);
}

// Opens common window n: an open window closes, a closed one opens alone
// (every other common window closes).
void apri(unsigned n) {
  if (bit(FinestreComuni, n)) set_bit(FinestreComuni, n, false);
  else set(FinestreComuni, bitset::only(n));
}

bool comando_finestra(double c) { return ComandoFinestraComune == c; }
void comando_finestra_preso() { set(ComandoFinestraComune, 0.0); }

// 10. The window toggles, rungs a to g. Rung c follows rung b, so a key -265
// or -268 only ever closes window 4; a command -2.0 outside manual waits for
// manual mode.
void finestre_comuni() {
  if (comando_finestra(-1.0) || tasto_cnc(-145, -146, -147, -148, -149, -150)) {
    apri(0);
    comando_finestra_preso();
  }
  if ((comando_finestra(-2.0) || tasto_cnc(-265, -268)) && ModoManuale != 0) {
    apri(4);
    comando_finestra_preso();
  }
  if (bit(FinestreComuni, 4) && tasto_cnc(-265, -268)) set_bit(FinestreComuni, 4, false);
  if (comando_finestra(-3.0)) {
    if (ModoManuale != 0 && SegnaleCnc1A == 0 && selettore_jog_ba_b8()) {
      if (!bit(FinestreComuni, 2)) {
        set(PassoJogDigitato1, 0.0);
        set(PassoJogDigitato2, 0.0);
      }
      apri(2);
    }
    comando_finestra_preso();
  }
  if (comando_finestra(-4.0) || tasto_cnc(-151, -152, -153, -154)) {
    if (ModoManuale == 0) apri(3);
    comando_finestra_preso();
  }
  if (comando_finestra(-5.0) || tasto_cnc(-401)) {
    if (ModoManuale != 0) apri(5);
    comando_finestra_preso();
  }
  if (comando_finestra(-6.0) || tasto_cnc(-405, -406, -407)) {
    if (ModoManuale != 0 && SegnaleCnc1A != 0) apri(6);
    comando_finestra_preso();
  }
}

// 11. Status bit 2, latched by command 201 until -301 or key -159; key -159
// and command -201 close window 0.
void stato_201() {
  if (ComandoComune == 201.0) set_bit(StatoComune, 2, true);
  if ((tasto_cnc(-159) || ComandoComune == -201.0) && bit(FinestreComuni, 0)) set_bit(FinestreComuni, 0, false);
  if ((tasto_cnc(-159) || ComandoComune == -301.0) && bit(StatoComune, 2)) set_bit(StatoComune, 2, false);
}

// 13. Soft keys 0 to 19: the CNC's jog, modes, cycle and jog selectors.
void tasti_0_19() {
  const bool ciclo = CicloAttivo != 0, segnale52 = SegnaleCnc52 != 0;
  TastiComuni t;
  t.tasto(0, JogMenoCnc != 0, JogPiuCnc == 0, true);
  t.tasto(1, JogPiuCnc != 0, JogMenoCnc == 0, true);
  t.tasto(2, ModoManuale != 0, true, true);
  t.tasto(3, ModoMdi != 0, true, true);
  t.tasto(4, ModoAzzeramento != 0, true, true);
  t.tasto(5, ModoAutomatico != 0, true, true);
  t.tasto(6, SegnaleCnc54 != 0, ModoAutomatico != 0, true);
  t.tasto(7, ModoRiposizionamento != 0, ModoAutomatico != 0, true);
  t.tasto(8, ModoCnc56 != 0, true, ModoCnc56 != 0);
  t.tasto(9, !ciclo && !segnale52, true, true);
  t.tasto(10, !ciclo && segnale52, true, true);
  t.tasto(11, ciclo && !segnale52, true, true);
  t.tasto(12, ciclo && segnale52, true, true);
  t.tasto(13, ModoJogBA != 0 || ModoJogB8 != 0, true, true);
  t.tasto(14, ModoJogBE != 0 || ModoJogBC != 0, true, true);
  t.tasto(15, ModoJogBA != 0 || ModoJogBE != 0, true, true);
  t.tasto(16, ModoJogB8 != 0 || ModoJogBC != 0, true, true);
  t.tasto(17, SegnaleCnc1A != 0 || SegnaleCnc1C != 0 || SegnaleCnc1E != 0, true, true);
  t.tasto(18, ModoCnc56 != 0, true, ModoCnc56 == 0);
  t.tasto(19, false, true, !MandrinoNonInUso);
  t.scrivi();
}

// 15. The PC shutdown: -602 arms it, -603 carries it out while armed, -604
// disarms it. The screen offers the keys only while the machine is off, but
// its codes are acted on whatever it shows: the shutdown is carried out only
// while the machine is off and no cut runs, and not on the scan on which the
// common logic resumes, where the command may have waited through the
// suspension. A refused or withheld shutdown stays armed and needs a new
// -603.
void spegnimento_pc(bool ripresa) {
  if (ComandoComune == -602.0) set(SpegnimentoPcArmato, true);
  const bool consentito = !ripresa && !MacchinaAccesa && !SpiaAccensione && !TaglioOn;
  if (ComandoComune == -603.0 && SpegnimentoPcArmato && consentito) {
    esito = IOPLCShutDown();
    if (esito == 0) set(SpegnimentoPcArmato, false);
  }
  if (ComandoComune == -604.0) set(SpegnimentoPcArmato, false);
}

// Soft keys 20 to 23: machine on, shutdown armed, and its two keys.
void tasti_20_23() {
  TastiComuni t;
  t.tasto(20, SpiaAccensione, !SpegnimentoPcArmato, true);
  t.tasto(21, SpegnimentoPcArmato, !SpiaAccensione, true);
  t.tasto(22, false, true, SpegnimentoPcArmato);
  t.tasto(23, false, true, SpegnimentoPcArmato);
  t.scrivi();
}

}  // namespace

void PLC_Torlan_Comune() {
  if (LogicaComuneSospesa) {
    sospesa = true;
    return;
  }
  const bool ripresa = sospesa;
  sospesa = false;

  lingua_cnc();
  RtgBig = VarianteHmi;
  stato_tastiera();
  if (PrimoCiclo != 0) {
    set(FinestreComuni, 0.0);
    set(PassoJogDigitato1, 0.0);
    set(PassoJogDigitato2, 0.0);
    // No jog axis chosen yet: a block left at zero would choose axis 0 on
    // the first scan and take the jog axis away from the jog task.
    set(SelezioneAsseJog, -1.0);
    return;
  }

  ulong32 a = 0, b = 0;
  set(StatoCnc, GetStsCnc(a, b));
  asse_jog();
  if (OverrideDaHmi) override_da_hmi();
  passo_jog();
  tasti_24_26();
  finestre_comuni();
  stato_201();
  set_bit(StatoComune, 3, ModoManuale != 0 && TastieraPannelloAttiva);
  tasti_0_19();
  set_bit(StatoComune, 6, SpiaAccensione);
  set(TastoComune201Premuto, TastoPremutoComune == 201.0);
  spegnimento_pc(ripresa);
  tasti_20_23();

  set(ComandoComune, 0.0);
  if (TastoPremutoComune < 0.0) {
    set(TastoPremutoComune, 0.0);
    repeat = 0;
  }
}

}  // namespace plc
