#include "fittings.h"

#include <stdexcept>

#include "field_registry.h"
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace bench {

namespace {

void bare(host::Host&) {}

void plasma1(host::Host& h) { h.set(plc::TipoPlasma1, 1.0); }

// With init scans only (the init_scan rows) the start-up clears the inputs
// on every scan, and the machine stays off: a fitting's state is checked
// only past the init scans.
bool past_init_scans(host::Host& h) { return h.scan_count() > static_cast<uint64_t>(h.options().init_scans); }

// The plasma machine switched on: the machine-on input and the machine's
// other inputs held by the host, and the alarm of the machine off reset.
// The scans that bring it there are the fitting's own.
void plasma_on(host::Host& h) {
  plasma1(h);
  for (const char* input : {"IngressoMacchinaAccesa", "ConsensoProcesso", "Ingresso7", "IngressoEsterno1"})
    h.force(*host::find_field(input), 1);
  h.run_for(2.1);
  h.force(*host::find_field("ResetCnc"), 1, 1);
  h.scans(2);
  if (past_init_scans(h) && (!h.get(plc::MacchinaAccesa) || h.get(plc::AllarmePlc) != 0))
    throw std::runtime_error("plasma-on: the machine did not come on without alarms");
}

// CNC requests and commands that wait on every scan, on the plasma machine
// switched on in automatic: every routine request pending and shown, an MDI
// line that the CNC does not take (qalcmd on every scan), a program-status
// save that the host refuses, and the part-program sequence waiting for the
// CNC to work. The scans that bring it there are the fitting's own.
void cnc_waiting(host::Host& h) {
  for (const char* f : {"ModoAutomatico", "SegnaleCnc5A", "SegnaleCnc58"}) h.force(*host::find_field(f), 1);
  h.answer("SaveProgramStatus", 1);
  plasma_on(h);
  h.set(plc::RichiesteCncA, uint16_t{0xefff});
  h.set(plc::RichiesteCncB, uint16_t{0x3fff});
  h.set(plc::RichiesteCncC, uint16_t{0x03ff});
  h.set(plc::PassoComandoMdi, plc::PassiComandoMdi::InvioComando);
  h.set(plc::PassoProgramma, plc::PassiProgramma::AttesaLavoro);
  h.set(plc::RichiestaSalvaStatoProgramma, true);
}

// Plasma of process type 1 with both torches cutting (technology 6), reached
// by scans of its own: past the init scans, the machine switched on (its
// input and the done bit of its timer held), the power sources ready and
// their consents given, the arcs transferred and OK, far from the end of the
// path; function 50 in cycle, then through the pierce and the height-control
// delay to the cut with the height control on.
void plasma1_cut(host::Host& h) {
  h.set(plc::TipoPlasma1, 1.0);
  h.set(plc::TipoPlasma2, 1.0);
  h.run_for(1.0);  // past the init scans (the init-scan rows never are)
  h.set(plc::TecnologiaAttiva, int16_t{6});
  h.force(*host::find_field("IngressoMacchinaAccesa"), 1);
  h.force(*host::find_field("TimerDone[TimerMacchinaAccesa]"), 1);
  for (plc::Bit b : {plc::GeneratorePronto1, plc::GeneratorePronto2, plc::ConsensoTorcia1, plc::ConsensoTorcia2,
                     plc::ConsensoAusiliarioA1, plc::ConsensoAusiliarioA2, plc::ArcoTrasferito1, plc::ArcoTrasferito2,
                     plc::ArcoOk1, plc::ArcoOk2})
    h.set(b, true);
  h.set(plc::AbilitaHcsPlasma1, 1.0);
  h.set(plc::CicloAttivo, int16_t{1});
  host::find_field("PercorsoResiduo")->write(h.shm(), 1000.0);
  h.scan();
  h.function_a(50);
  h.run_for(6.0);
  if (past_init_scans(h) && (!h.get(plc::TorciaOn1) || !h.get(plc::TorciaOn2) || !h.get(plc::AbilitaHcs1)))
    throw std::runtime_error("plasma1-cut: the torches are not cutting with the height control on");
}

// Every process and every option that the scan tests before calling a task.
void full(host::Host& h, double waterjet_type) {
  h.set(plc::TipoPlasma1, 1.0);
  h.set(plc::TipoPlasma2, 1.0);
  h.set(plc::TipoOssi, 1.0);
  h.set(plc::TipoWaterJet, waterjet_type);
  h.set(plc::TipoGantry, 2.0);
  h.set(plc::PresenzaFresa, 1.0);
  h.set(plc::TipoMarcatura, 1.0);
  h.set(plc::NumeroCarrelli, 2.0);
  h.set(plc::DueMacchine, 1.0);
  h.set(plc::AbilitaSelfTeach, 1.0);
  h.set(plc::ModoMappatura, 2.0);
  h.set(plc::AbilitaMappatura, 1.0);
  h.set(plc::AbilitaCorrezioneAssi, 1.0);
  h.set(plc::AxisCorrectionRun, true);
  h.set(plc::BancoPresente, 1.0);
  h.set(plc::CutDbWithConsole, true);
  h.set(plc::CutDbEnable, true);
  h.set(plc::PanelKeyboardEnable, true);
  h.set(plc::AbilitaGestCncKey, true);
}

// Manual mode, a CNC jog of axis 1 held from the panel while the CNC jogs,
// and the panel joystick. The machine on (the done bit of its input timer)
// and the held key are forced, as the init scans clear them.
void jog(host::Host& h) {
  h.set(plc::PanelKeyboardEnable, true);
  h.set(plc::ModoManuale, int16_t{1});
  h.jog.cnc_jog = true;
  h.force(*host::find_field("TimerDone[TimerMacchinaAccesa]"), 1);
  h.force(*host::find_field("TastoJogPiu1"), 1);
}

// A cut running in a part program: the machine on (its input held for the
// 2 s of the machine-state task, and the done bit of its timer held),
// the CNC in cycle, function 50, and the process output of the technology
// held as its process task holds it while it cuts, where that task is not
// built yet (none given: the process task keeps it).
void cutting(host::Host& h, const char* process_output) {
  h.force(*host::find_field("IngressoMacchinaAccesa"), 1);
  h.force(*host::find_field("TimerDone[TimerMacchinaAccesa]"), 1);
  h.set(plc::CicloAttivo, int16_t{1});
  h.run_for(2.5);
  h.function_a(50);
  h.scan();
  if (process_output) h.force(*host::find_field(process_output), 1);
}

// Torch 1 cutting: the time counters and the path lengths at work. Its
// power source ready, the arc transferred and OK, far from the end of the
// path, the plasma task lights the torch and keeps it on past the pierce.
void cut(host::Host& h) {
  plasma1(h);
  h.scans(2);  // the init scans clear the inputs
  for (plc::Bit b : {plc::GeneratorePronto1, plc::ConsensoTorcia1, plc::ConsensoAusiliarioA1, plc::ArcoTrasferito1,
                     plc::ArcoOk1})
    h.set(b, true);
  host::find_field("PercorsoResiduo")->write(h.shm(), 1000.0);
  cutting(h, nullptr);
  h.run_for(4.0);
  if (past_init_scans(h) && (!h.get(plc::TorciaOn1) || h.get(plc::PassoPlasma1) != 0))
    throw std::runtime_error("cut: torch 1 is not cutting");
}

// An oxy-fuel cut after its pierce, the CNC owning the feed override: the
// override ramp at work for its 2 s, then held at 100 %.
void oxy_cut(host::Host& h) {
  h.set(plc::TipoOssi, 1.0);
  h.set(plc::AbilitaGestCncKey, true);
  h.set(plc::TempoRampaOverrideOssi, 2.0);
  cutting(h, "TaglioOssiAttivo");
}

// An oxy-fuel cut in its preheat, a preheat time that does not end: the
// sequence counting the scans of its phase. The oxy-fuel task holds the cut
// itself.
void oxy_preheat(host::Host& h) {
  h.set(plc::TipoOssi, 1.0);
  h.set(plc::TempoPreriscaldoOssiPar, 1e9);  // loaded by function 50
  h.force(*host::find_field("IngressoMacchinaAccesa"), 1);
  h.force(*host::find_field("TimerDone[TimerMacchinaAccesa]"), 1);
  h.set(plc::CicloAttivo, int16_t{1});
  h.run_for(2.5);
  h.function_a(50);
  h.scans(5);  // the start, the gas, the igniters: in the preheat from now on
}

// A waterjet machine with two pumps of type 2, both heads active, the pumps
// started by M70 and by the screens and ready. The machine-on state is held
// as the machine state task gives it; the idle time-out is off, so that the
// pumps stay on.
void waterjet_pumps(host::Host& h) {
  h.set(plc::TipoWaterJet, 1.0);
  h.set(plc::TipoPompa1, 2.0);
  h.set(plc::TipoPompa2, 2.0);
  h.set(plc::DuePompe, 1.0);
  h.set(plc::DefaultsWritten, true);
  h.set(plc::TempoPompaInattiva, uint16_t{0});
  h.set(plc::TestaWj1Attiva, true);
  h.set(plc::TestaWj2Attiva, true);
  h.force(*host::find_field("PresenzaTestaWj2"), 1);
  h.force(*host::find_field("SelettoreTestaWj1"), 1);
  h.force(*host::find_field("SelettoreTestaWj2"), 1);
  h.force(*host::find_field("IngressoMacchinaAccesa"), 1);
  h.force(*host::find_field("TimerDone[TimerMacchinaAccesa]"), 1);
  h.scans(300);
  h.function_a(70);
  h.scan();
  h.set(plc::AvvioPompa1, true);
  h.set(plc::AvvioPompa2, true);
  h.scans(400);
}

// The machine-line screens at work on the plasma machine switched on:
// manual mode with a jog selector of the CNC, and the screen holding the
// feed-override key.
void screens(host::Host& h) {
  h.set(plc::ModoManuale, int16_t{1});
  h.set(plc::ModoJogB8, int16_t{1});
  plasma_on(h);
  host::find_field("TastoPremutoComune")->write(h.shm(), 102.0);
}

// A waterjet cut on head 1 of type 1 in a part program, one pump of type 0
// on at high pressure, the second medium before the water: the water on,
// the supervision inputs present, the remaining path far from the end.
void waterjet_cut(host::Host& h) {
  h.set(plc::TipoWaterJet, 1.0);
  for (const char* input : {"IngressoMacchinaAccesa", "TimerDone[TimerMacchinaAccesa]", "ConsensoProcesso",
                            "SelettoreTestaWj1", "AvvioConSecondoMezzo", "IngressoServizioWj",
                            "IngressoSecondoMezzoA1", "IngressoSecondoMezzoB1", "ConfermaSecondoMezzo1",
                            "AlimentazioneSecondoMezzo1", "AlimentazioneSecondoMezzo2"})
    h.force(*host::find_field(input), 1);
  h.force(*host::find_field("PercorsoResiduo"), 100.0);
  h.force(*host::find_field("DistanzaBassaPressioneWj"), 5.0);
  h.force(*host::find_field("DistanzaRallentamentoWj"), 10.0);
  h.run_for(2.5);
  h.cnc_key(0x9d);  // the reset key: the messages of the start go
  h.scan();
  for (uint8_t code : {70, 55}) {
    h.function_a(code);
    h.run_for(2.5);
  }
  h.set(plc::CicloAttivo, int16_t{1});
  h.set(plc::ModoAutomatico, int16_t{1});
  h.function_a(50);
  h.run_for(1.0);
}

// The axes at work: the drives of axes 0 to 2 fitted (axis 2 braked) and of
// axis 3 of kind 300 with its drive-OK input, the machine on and reset, the
// drives ready and enabled, the axes homed and the first power-on sequence
// ended.
void axes_ready(host::Host& h) {
  h.drives.fit(0x0007);
  h.drives.info[3] = {0, 300, 0, true};
  h.routines.delay_us = 20000;
  h.force(*host::find_field("IngressoMacchinaAccesa"), 1);
  h.force(*host::find_field("TimerDone[TimerMacchinaAccesa]"), 1);
  h.force(*host::find_field("AzionamentoOk3"), 1);
  h.force(*host::find_field("SegnaleCnc5A"), 1);
  h.scans(10);
  h.set(plc::ResetCnc, int16_t{1});
  h.scan();
  h.set(plc::ResetCnc, int16_t{0});
  for (const char* a : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"}) h.force(*host::find_field(a), 1);
  h.scans(200);
}
// The plasma machine on with the cut database and its console: a record
// request of function 170 in cycle that waits on a console busy for ever,
// the heartbeat answered on every scan.
void cutdb_waiting(host::Host& h) {
  h.set(plc::CutDbEnable, true);
  h.set_var(1148, 100.0);  // the heartbeat limit
  h.console.always_busy = true;
  plasma_on(h);
  h.force(*host::find_field("ConsensoCutDb"), 1);
  h.set(plc::CicloAttivo, int16_t{1});
  h.function_a(170, 12345);
  h.scans(20);
  if (past_init_scans(h) && !h.get(plc::CutDbRequestPending))
    throw std::runtime_error("cutdb-waiting: no record request pending");
}

const Fitting kFittings[] = {
    {"bare", "nothing fitted: every variable and option zero", bare},
    {"plasma1", "plasma, one torch of process type 1", plasma1},
    {"plasma-on", "plasma1, switched on and reset, its inputs present", plasma_on},
    {"plasma1-cut", "plasma, two torches of process type 1, both cutting", plasma1_cut},
    {"full", "every process and option, waterjet type 1", [](host::Host& h) { full(h, 1.0); }},
    {"full-wj2", "every process and option, waterjet type 2", [](host::Host& h) { full(h, 2.0); }},
    {"jog", "manual, a CNC jog of axis 1 held from the panel", jog},
    {"cut", "plasma, torch 1 cutting in a part program", cut},
    {"oxy-cut", "oxy-fuel cutting after its pierce, the override ramp", oxy_cut},
    {"oxy-preheat", "oxy-fuel, a cut in a preheat that does not end", oxy_preheat},
    {"wj-pumps", "waterjet type 1, two pumps of type 2 on and ready", waterjet_pumps},
    {"wj-cut", "waterjet type 1 cutting on head 1, second medium and water on", waterjet_cut},
    {"cnc-waiting", "plasma-on, every CNC request, an MDI line and a status save waiting", cnc_waiting},
    {"screens", "plasma-on, manual jog, the screen holding an override key", screens},
    {"axes-ready", "drives fitted, powered, enabled and released, the axes homed", axes_ready},
    {"cutdb-waiting", "plasma-on, a cut-database record request waiting on a busy console", cutdb_waiting},
};

}  // namespace

std::span<const Fitting> fittings() { return kFittings; }

const Fitting* find_fitting(std::string_view name) {
  for (const Fitting& f : kFittings)
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace bench
