#include "fittings.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "cutting/oxy_stations.h"
#include "field_registry.h"
#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"
#include "shared/syn_dat.h"

namespace bench {

namespace {

void bare(host::Host&) {}

void plasma1(host::Host& h) { h.set(plc::TipoPlasma1, 1.0); }

// With init scans only (the init_scan rows) the start-up clears the inputs
// on every scan, and the machine stays off: a fitting's state is checked
// only past the init scans.
bool past_init_scans(host::Host& h) { return h.scan_count() > static_cast<uint64_t>(h.options().init_scans); }

// A field by name, as the library left it.
double read(host::Host& h, const char* name) { return host::find_field(name)->read(h.shm()); }

// The machine on from the next scan, as the machine-state task sees it: its
// input and the done bit of the input's timer held.
void machine_on(host::Host& h) {
  h.force(*host::find_field("IngressoMacchinaAccesa"), 1);
  h.force(*host::find_field("TimerDone[TimerMacchinaAccesa]"), 1);
}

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
  machine_on(h);
  for (plc::Bit b : {plc::GeneratorePronto1, plc::GeneratorePronto2, plc::ConsensoTorcia1, plc::ConsensoTorcia2,
                     plc::ConsensoAusiliarioA1, plc::ConsensoAusiliarioA2, plc::ArcoTrasferito1, plc::ArcoTrasferito2,
                     plc::ArcoOk1, plc::ArcoOk2})
    h.set(b, true);
  h.set(plc::AbilitaHcsPlasma1, 1.0);
  h.set(plc::CicloAttivo, int16_t{1});
  h.set(plc::ModoAutomatico, int16_t{1});  // in automatic motion
  host::find_field("PercorsoResiduo")->write(h.shm(), 1000.0);
  h.scan();
  h.function_a(50);
  h.run_for(6.0);
  if (past_init_scans(h) && (!h.get(plc::TorciaOn1) || !h.get(plc::TorciaOn2) || !h.get(plc::AbilitaHcs1)))
    throw std::runtime_error("plasma1-cut: the torches are not cutting with the height control on");
}

// Plasma of process type 2 with both torches cutting (technology 6) under the
// host's height control, reached by scans of its own: the machine on, in
// cycle and in automatic with the CNC executing, the host playing both torch
// axes over a sheet; function 50, the sensing, the ignition, the pierce and
// its dwell, the cut height, the height-control delay.
void plasma2_cut(host::Host& h) {
  h.set(plc::TipoPlasma1, 2.0);
  h.set(plc::TipoPlasma2, 2.0);
  h.set(plc::DefaultsWritten, true);
  h.run_for(1.0);
  h.set(plc::TecnologiaAttiva, int16_t{6});
  machine_on(h);
  h.answer("is_cnc_work", 1);  // the CNC executes the program
  h.force(*host::find_field("ModoAutomatico"), 1);
  for (plc::Bit b : {plc::ConsensoTorcia1, plc::ConsensoTorcia2, plc::ArcoOk1, plc::ArcoOk2}) h.set(b, true);
  for (const char* v : {"AltezzaAccensionePlasma1", "AltezzaAccensionePlasma2"}) host::find_field(v)->write(h.shm(), 5.0);
  for (const char* v : {"AltezzaSfondamentoPlasma1", "AltezzaSfondamentoPlasma2"}) host::find_field(v)->write(h.shm(), 4.0);
  for (const char* v : {"AltezzaTaglioPlasma1", "AltezzaTaglioPlasma2"}) host::find_field(v)->write(h.shm(), 2.0);
  host::find_field("AvanzamentoTastatura")->write(h.shm(), 30000.0);
  host::find_field("AvanzamentoRisalita")->write(h.shm(), 600.0);
  host::find_field("AvanzamentoAvvicinamento")->write(h.shm(), 60000.0);
  h.set(plc::AbilitaHcsPlasma1, 1.0);
  h.set(plc::AbilitaHcsPlasma2, 1.0);
  for (auto* a : {&h.torch_axes.axis5, &h.torch_axes.axis6}) {
    a->fitted = true;
    a->park = 50.0;
    a->probe_end = -200.0;
    a->position = 50.0;
    a->sheet = true;
    a->sheet_at = -100.0;
  }
  h.set(plc::CicloAttivo, int16_t{1});
  host::find_field("PercorsoResiduo")->write(h.shm(), 1000.0);
  h.scan();
  h.function_a(50);
  h.run_for(4.0);
  if (past_init_scans(h) &&
      (!h.get(plc::TorciaOn1) || !h.get(plc::TorciaOn2) || !h.get(plc::AbilitaHcs1) || !h.get(plc::AbilitaHcs2) ||
       h.get(plc::PassoPlasma1) != 0 || h.get(plc::PassoPlasma2) != 0))
    throw std::runtime_error("plasma2-cut: the torches are not cutting under the height control");
}

// plasma2-cut with the plasma page shown, the screen trimming the arc
// voltage of torch 1 on every scan (a set-point to the height control each
// time).
void plasma_page(host::Host& h) {
  plasma2_cut(h);
  h.set(plc::FattoreTensioneArco1, 1.0);
  host::find_field("PaginaHmi")->write(h.shm(), 2.0);
  h.force(*host::find_field("ComandoPagina"), -103.0);
}

// An HQC power source on the network feeding torch 1: the cut database
// delivering HQC data, the link exchanging its records on every scan and
// polling the source's machine status (each read running for two scans).
void hqc(host::Host& h) {
  h.set(plc::TipoPlasma1, 2.0);
  h.set(plc::CutDbWithConsole, true);
  h.set(plc::PowerSource1NodeCfg, uint16_t{1001});
  h.power_sources.apply({"1001", "fit"});
  h.power_sources.latency = 2;
  h.run_for(1.0);
  h.vars.user_words[51] = 8;  // the console's data are for HQC sources
  h.run_for(1.0);
  if (past_init_scans(h) && (!h.get(plc::PowerSource1Configured) || h.get(plc::PowerSource1Index) != 0 ||
                             h.get(plc::PowerSourceReadInfo2800Source1)))
    throw std::runtime_error("hqc: the source is not found or its information not read");
}

// An XPR300 on the network feeding torch 1: the cut database delivering
// data of type 10, the link reading the status, system information and arc
// voltage and writing the control word on every scan, the information values
// read once through the command mailbox (each transfer running two scans).
void xpr(host::Host& h) {
  h.set(plc::TipoPlasma1, 0.0);  // the torch held here, as a cut keeps it
  h.set(plc::CutDbWithConsole, true);
  h.set(plc::PowerSource1NodeCfg, uint16_t{2001});
  h.power_sources.apply({"xpr", "2001", "fit"});
  h.power_sources.apply({"xpr", "2001", "status", "0x101"});
  h.power_sources.latency = 2;
  h.vars.user_words[51] = 10;
  h.run_for(1.0);
  h.set(plc::TecnologiaAttiva, int16_t{1});
  h.set(plc::TorciaOn1, true);
  h.run_for(0.1);
  if (past_init_scans(h) && (h.get(plc::PowerSource1Index) != 0 || h.get(plc::EcatRwRequestB) != 0 ||
                             !h.get(plc::ArcoOk1)))
    throw std::runtime_error("xpr: the source is not found or its information not read");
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
  machine_on(h);
  h.set(plc::CicloAttivo, int16_t{1});
  h.set(plc::ModoAutomatico, int16_t{1});  // in automatic motion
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
  machine_on(h);
  h.set(plc::CicloAttivo, int16_t{1});
  h.run_for(2.5);
  h.function_a(50);
  h.scans(5);  // the start, the gas, the igniters: in the preheat from now on
}

// Twelve oxy-fuel stations of type 2 cutting after their pierce, each with
// its selector inputs a and b and its fault inputs present: the station
// outputs, the height control and the pressure outputs at work, with a
// cutting-oxygen ramp that does not end.
void oxy_stations(host::Host& h) {
  namespace st = plc::stazioni_ossi;
  h.set(plc::TipoOssi, 2.0);
  h.set(plc::TempoPreriscaldoOssiPar, 0.1);  // loaded by function 50
  h.set(plc::TempoSfondamentoOssiPar, 0.1);
  h.set(plc::TempoAccensioneOssi, 0.1);
  h.set(plc::OpzionePressioneInizialeOssi, 1.0);
  h.set(plc::TempoRampaOssigenoOssi, 1e9);
  for (const char* name : {"FondoScalaGas1Ossi", "FondoScalaGas2Ossi", "FondoScalaOssigenoOssi"})
    host::find_field(name)->write(h.shm(), 10.0);
  for (const char* name : {"UscitaMaxGas1Ossi", "UscitaMaxGas2Ossi", "UscitaMaxOssigenoOssi"})
    host::find_field(name)->write(h.shm(), 10000.0);
  h.set(plc::PressioneGas1Ossi, 2.0);
  h.set(plc::PressioneGas2Ossi, 3.0);
  h.set(plc::PressioneInizialeOssigenoOssi, 1.0);
  h.set(plc::PressioneFinaleOssigenoOssi, 8.0);
  h.scans(2);  // the init scans clear the inputs
  for (unsigned k = 1; k <= st::kStazioni; ++k) {
    h.set(st::ingresso(k, st::SelettoreA), true);
    h.set(st::ingresso(k, st::SelettoreB), true);
  }
  for (unsigned w = 0; w < st::kParole; ++w) h.force(*host::find_field("GuastiStazioniOssi[" + std::to_string(w) + "]"), 0xffff);
  host::find_field("AccensioneConfermata")->write(h.shm(), 1);
  cutting(h, nullptr);
  h.run_for(1.0);
  if (past_init_scans(h) && (h.get(plc::PassoOxy) != 0 || h.get(st::parola_uscite(2)) != 0x7777))
    throw std::runtime_error("oxy-stations: the stations are not cutting with the height control on");
}

// A waterjet machine of a type with two pumps of type 2 and both heads
// active, switched on; the idle time-out is off, so that the pumps stay on.
void two_pumps_of_type_2(host::Host& h, double tipo_waterjet) {
  h.set(plc::TipoWaterJet, tipo_waterjet);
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
  machine_on(h);
  h.scans(300);
}

// Waterjet type 1 with its two pumps of type 2 started by M70 and by the
// screens and ready. The machine-on state is held as the machine state task
// gives it.
void waterjet_pumps(host::Host& h) {
  two_pumps_of_type_2(h, 1.0);
  h.function_a(70);
  h.scan();
  h.set(plc::AvvioPompa1, true);
  h.set(plc::AvvioPompa2, true);
  h.scans(400);
}

// wj-pumps with the waterjet page shown: the lamps of the pumps, the water,
// the second medium and the pressure level on every scan.
void waterjet_page(host::Host& h) {
  waterjet_pumps(h);
  host::find_field("PaginaHmi")->write(h.shm(), 8.0);
  h.scans(2);
  if (past_init_scans(h) && !read(h, "StatoTastiPagina.0"))
    throw std::runtime_error("waterjet-page: the pump key is not lit with the pumps on and ready");
}

// The gantry window open in homing mode on service page 512, with the gantry
// offset file, both option boxes ticked and the machine on and ready: its
// fields loaded, its flags and the gantry keys of key bar 1 written on
// every scan.
void gantry_window(host::Host& h) {
  h.set(plc::TipoGantry, 2.0);
  machine_on(h);
  for (const char* f : {"ModoAzzeramento", "AsseAzzerato1", "ConsensoProcesso", "Ingresso7", "IngressoEsterno1"})
    h.force(*host::find_field(f), 1);
  h.scans(10);
  h.force(*host::find_field("ResetCnc"), 1, 1);
  h.scans(2);
  host::find_field("PaginaHmi")->write(h.shm(), 512.0);
  host::find_field("ComandoPagina")->write(h.shm(), -101.0);
  h.scan();
  host::find_field("SceltaUtensili")->write(h.shm(), 192.0);
  h.scans(2);
  if (past_init_scans(h) && (!read(h, "FinestreAperte1.16") || !read(h, "ComandoGantryHmi") ||
                             !read(h, "AbilitazioneTastiBarra1.25")))
    throw std::runtime_error("gantry-window: the gantry window is not open with its keys enabled");
}

// A waterjet machine with pump 1 of type 1, with its transducer at working
// pressure and its piston stroking, and pump 2 of type 3 with its control on
// and its lamp blinking, both heads active, the pumps started by M70 and by
// the screens. The idle time-out is off, so that the pumps stay on.
void waterjet_pumps_1_3(host::Host& h) {
  h.set(plc::TipoWaterJet, 1.0);
  h.set(plc::TipoPompa1, 1.0);
  h.set(plc::TipoPompa2, 3.0);
  h.set(plc::DuePompe, 1.0);
  h.set(plc::DefaultsWritten, true);
  h.set(plc::TempoPompaInattiva, uint16_t{0});
  h.set(plc::TestaWj1Attiva, true);
  h.set(plc::TestaWj2Attiva, true);
  for (auto [name, value] : {std::pair{"FondoScalaTrasduttorePompa1", 1000.0}, {"PressioneMaxTrasduttorePompa1", 4000.0},
                             {"SogliaPressionePompa1", 3400.0}, {"IsteresiPressionePompa1", 200.0},
                             {"PressioneLavoroPompa1", 3000.0}, {"PressioneMassimaPompa1", 3800.0},
                             {"TolleranzaPressionePompa1", 100.0}, {"DurataLampeggioPompa2", 0.5},
                             {"FinestraLampeggioPompa2", 0.5}})
    host::find_field(name)->write(h.shm(), value);
  h.pumps.pump[0].inputs = host::Pumps::kHealthy;
  h.pumps.pump[0].stroke_scans = 50;
  h.pumps.pump[0].transducer = 800;
  h.pumps.pump[1].control = true;
  h.pumps.pump[1].lamp = host::Pumps::Lamp{60, 60};
  h.force(*host::find_field("PresenzaTestaWj2"), 1);
  h.force(*host::find_field("SelettoreTestaWj1"), 1);
  h.force(*host::find_field("SelettoreTestaWj2"), 1);
  machine_on(h);
  h.scans(300);
  h.function_a(70);
  h.scan();
  h.set(plc::AvvioPompa1, true);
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

// plasma-on in manual with the axes homed, the CNC routine menu and window 4
// open on the screen, the technology-7 key held: the manual and routine keys,
// the panels, the tool times and the held key's adjustment on every scan.
void screens_routines(host::Host& h) {
  h.set(plc::ModoManuale, int16_t{1});
  plasma_on(h);
  for (const char* a : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"}) h.force(*host::find_field(a), 1);
  h.scans(2);
  host::find_field("ComandoHmi")->write(h.shm(), -101.0);
  h.scan();
  host::find_field("ComandoHmi")->write(h.shm(), -202.0);
  h.scan();
  host::find_field("TastoPremuto")->write(h.shm(), 105.0);
  if (past_init_scans(h) && (host::find_field("MenuRoutineCnc")->read(h.shm()) != 1.0 ||
                             host::find_field("FinestreComandoCnc")->read(h.shm()) != 2.0))
    throw std::runtime_error("screens-routines: the menu and window 4 are not open");
}

// The machine-line screens on the home page of a machine with everything
// fitted (waterjet type 2), the technology window open with a plasma box
// and a waterjet box ticked: the boxes evaluated on every scan without a
// choice, the home and technology keys written; the parameter window of the
// waterjet opened and loaded once before, from the home page.
void screens_windows(host::Host& h) {
  full(h, 2.0);
  h.run_for(1.0);  // past the init scans (the init-scan rows never are)
  h.set(plc::TecnologiaAttiva, int16_t{4});
  host::find_field("PaginaHmi")->write(h.shm(), 1.0);
  host::find_field("ComandoPagina")->write(h.shm(), -106.0);
  h.scan();
  host::find_field("FinestreAperte1.0")->write(h.shm(), 1);
  host::find_field("SceltaUtensili")->write(h.shm(), 5.0);
  h.scans(3);
  if (past_init_scans(h) && (read(h, "FinestreAperte1.0") != 1 || read(h, "FinestreAperte3.4") != 1))
    throw std::runtime_error("screens-windows: the technology or the waterjet window is not open");
}

// The retrace, handwheel and set-up windows at work, on the plasma machine
// switched on in automatic with the handwheel allowed: window 17 open and
// armed with retrace motion 2 running, window 18 open with handwheel key 301
// held (the repeat cycling past 250), window 13 open showing the other
// machine's limit, window 20 open.
void screens_retrace(host::Host& h) {
  for (const char* f : {"ModoAutomatico", "ModoCnc56"}) h.force(*host::find_field(f), 1);
  plasma_on(h);
  h.cnc_key(0xb3);
  h.scan();
  h.set(plc::RichiestaRetrace2, true);
  for (const char* f : {"FinestreAperte1.18", "FinestreAperte1.24"}) host::find_field(f)->write(h.shm(), 1);
  host::find_field("PassoVolantinoVirtuale")->write(h.shm(), 0.005);
  host::find_field("TastoPremuto")->write(h.shm(), 301.0);
  h.scans(300);
  if (past_init_scans(h) && (read(h, "RetraceSchermoAttivo") != 1 || !h.get(plc::RichiestaRetrace2) ||
                             read(h, "FinestreAperte1.22") != 1))
    throw std::runtime_error("screens-retrace: window 17 is not armed with a motion, or window 18 not open");
}

// The torch counters counting during a cut: plasma2-cut on the
// torch-selection page with the ignition window open (its values and the
// presets of the ignition timers taken on every scan), both on-times and the
// limits checked; the bevel window open in mode 0 with the probe test on,
// and the grid window open.
void screens_counters(host::Host& h) {
  plasma2_cut(h);
  host::find_field("PaginaHmi")->write(h.shm(), 32.0);
  host::find_field("FinestreAperte1.29")->write(h.shm(), 1);
  host::find_field("FinestreAperte2.12")->write(h.shm(), 1);
  for (const char* f : {"LimiteAccensioniTorcia1", "LimiteAccensioniTorcia2", "LimiteAccensioniTensione1",
                        "LimiteAccensioniTensione2"})
    host::find_field(f)->write(h.shm(), 1000.0);
  host::find_field("SelettoreBevel")->write(h.shm(), 1);
  host::find_field("TestSondeBevel")->write(h.shm(), 1);
  host::find_field("FinestreAperte2.15")->write(h.shm(), 1);
  h.run_for(2.0);
  if (past_init_scans(h) && (read(h, "FinestreAperte1.29") != 1 || read(h, "FinestreAperte2.7") != 1 ||
                             read(h, "TempoTorciaAccesa1") == 0.0 || read(h, "TempoTorciaAccesa2") == 0.0))
    throw std::runtime_error("screens-counters: the ignition or bevel window is not open, or a torch is not counted");
}

// plasma-on in automatic with every status-bar indicator lit: the CNC
// status word all set, marking with one set active, axes 7 and 8 fitted,
// window 13 open; the axis list enabled, published and its refresh request
// waiting for a screen program that never clears it.
void screens_status(host::Host& h) {
  h.set_var(987, 1.0);
  h.set_var(1133, 1.0);
  h.set_var(5080, 1.0);
  h.set_var(5086, 1.0);
  h.set_var(5007, 1.0);
  h.station.status = 0xffffffffu;
  plasma_on(h);
  h.set(plc::MarcaturaAttiva, true);
  host::find_field("FinestreAperte1.18")->write(h.shm(), 1);
  h.scans(2);
  if (past_init_scans(h) && (read(h, "RichiestaAggiornaHmi") != 1 || read(h, "FinestraServizioAperta") != 1 ||
                             read(h, "NumeroAssiHmi") != 5 || read(h, "StatoMarcaturaBarra") != 2.0))
    throw std::runtime_error("screens-status: the list, its request or the indicators are not up");
}

// The height-sensor and height-map windows of the machine-line screens on
// a waterjet machine of type 1 switched on in manual, head 1 chosen over a
// sheet: window 12 open with head 1's sensing requested and its calibration
// waiting for the second point, window 19 open with head 1's grid of map
// mode 1, and the trim key 201 held: the window's keys and displays, the
// calibration's step and the grid keys on every scan, the trim stepping
// every fifth scan.
void screens_heights(host::Host& h) {
  h.set(plc::TipoWaterJet, 1.0);
  h.set(plc::ModoMappatura, 1.0);
  h.set(plc::AbilitaMappatura, 1.0);
  h.set(plc::AbilitaCorrezioneAltezzaWj1, 1.0);
  h.set(plc::ModoManuale, int16_t{1});
  for (const char* input : {"IngressoMacchinaAccesa", "TimerDone[TimerMacchinaAccesa]", "SelettoreTestaWj1",
                            "SensoreTesta1"})
    h.force(*host::find_field(input), 1);
  h.heights.fit(1, 1000.0, 1.0);
  h.axes.position(4, 10.0);
  h.scans(4);
  auto code = [&h](double c) {
    host::find_field("ComandoHmi")->write(h.shm(), c);
    h.scan();
  };
  host::find_field("CodiceConfigurazioneHost")->write(h.shm(), 30);
  host::find_field("ModoCalibrazioneSensore")->write(h.shm(), 1);
  host::find_field("FinestreAperte1.23")->write(h.shm(), 1);
  h.scan();
  for (double c : {-1208.0, -1211.0, -1215.0, -1215.0, -1904.0}) code(c);
  host::find_field("TastoPremuto")->write(h.shm(), 201.0);
  if (past_init_scans(h) && (read(h, "PassoCalibrazioneSensore1") != 30 || read(h, "ControlloAltezzaTesta1") != 1 ||
                             read(h, "FinestreAperte3.8") != 1))
    throw std::runtime_error("screens-heights: the calibration does not wait in step 30 or the grid is not open");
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

// A waterjet cut of type 1 on both heads in continuous height sensing: the
// heads' sensors over a sheet, the correction stepping after its delays.
void waterjet_sensing(host::Host& h) {
  h.force(*host::find_field("SelettoreTestaWj2"), 1);
  h.force(*host::find_field("PresenzaTestaWj2"), 1.0);
  for (const char* input : {"SensoreTesta1", "SensoreTesta2", "StatoPompa1"}) h.force(*host::find_field(input), 1);
  for (int n : {1, 2}) {
    const std::string k = std::to_string(n);
    host::find_field("RiferimentoSensoreAltezza" + k)->write(h.shm(), 1000.0);
    host::find_field("GuadagnoSensoreAltezza" + k)->write(h.shm(), 1.0);
    host::find_field("ScalaAltezza" + k)->write(h.shm(), 10.0);
    h.heights.fit(n, 1000.0 + 150.0 * n, 1.0);
  }
  waterjet_cut(h);
  h.set(plc::AbilitaAltezzaCnc1, int16_t{1});
  h.set(plc::AbilitaAltezzaCnc2, int16_t{1});
  h.function_a(22, 2);
  h.scan();
  h.events.raise(0, 1);  // the sensing released
  h.function_b(1102);
  h.run_for(1.0);
}

// A waterjet cut of type 2 on head 1 after its start order, one pump of
// type 0 on.
void waterjet2_cut(host::Host& h) {
  h.set(plc::TipoWaterJet, 2.0);
  for (const char* input : {"IngressoMacchinaAccesa", "TimerDone[TimerMacchinaAccesa]", "ConsensoProcesso",
                            "SelettoreTestaWj1", "IngressoServizioWj", "IngressoSecondoMezzoA1",
                            "IngressoSecondoMezzoB1", "AlimentazioneSecondoMezzo1", "AlimentazioneSecondoMezzo2",
                            "SensoreTesta1", "SensoreTesta2", "StatoPompa1"})
    h.force(*host::find_field(input), 1);
  h.force(*host::find_field("PercorsoResiduo"), 100.0);
  h.run_for(2.5);
  h.cnc_key(0x9d);  // the reset key: the messages of the start go
  h.scan();
  h.function_a(70);
  h.run_for(2.5);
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
  machine_on(h);
  h.force(*host::find_field("AzionamentoOk3"), 1);
  h.force(*host::find_field("SegnaleCnc5A"), 1);
  h.scans(10);
  h.set(plc::ResetCnc, int16_t{1});
  h.scan();
  h.set(plc::ResetCnc, int16_t{0});
  for (const char* a : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"}) h.force(*host::find_field(a), 1);
  h.scans(200);
}
// The axes' set-up at its busiest: a second machine on the track asking for
// zone data on every scan (the anti-collision limit applied each scan), and
// the handwheel in automatic on axis 10, whose tool agrees with the head
// (two handwheel set-ups a scan).
void axes_handwheel(host::Host& h) {
  h.set(plc::DueMacchine, 1.0);
  h.axes.calibrated[1] = {-10.0, 3000.0};
  h.set(plc::LimiteAntiCollisione, 1500.0);
  h.set(plc::TecnologiaAsse10, 1.0);
  h.set(plc::CodiceTestaAttiva, 0.0);
  h.set(plc::ModoCnc56, int16_t{1});
  machine_on(h);
  h.force(*host::find_field("InviaDatiZona"), 1);
  h.force(*host::find_field("VolantinoInAutomatico"), 1);
  h.scans(10);
}

// The compensation tables at their widest piece: the A line of a grid of
// 128 columns, built once and written again on every scan while the host
// refuses the write.
void compensation_head(host::Host& h) {
  h.set(plc::AbilitaCorrezioneAssi, 1.0);
  h.set(plc::AxisCorrectionRun, true);
  h.force(*host::find_field("IngressoMacchinaAccesa"), 1);
  h.set_var(5749, 128.0);
  h.set_var(5750, 2.0);
  h.set_var(5745, -1000.0);
  h.set_var(5858, 12.5);
  h.axes.calibrated[7] = {1505.0, -5.0};
  h.scans(5);
  h.set(plc::CicloAttivo, int16_t{1});
  h.function_a(181);
  h.scans(9);  // the head line and "#" written: the A line next
  h.files.refuse = -1;
  h.scans(5);
}

// The compensation tables being compiled and a file switch under way: the
// compile of set 1 waiting for a viewer that does not close, file 0's
// switch waiting on a CNC that keeps working on it.
void compensation_compile(host::Host& h) {
  h.set(plc::AbilitaCorrezioneAssi, 1.0);
  h.set(plc::AxisCorrectionRun, true);
  machine_on(h);
  for (const char* axis : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"})
    host::find_field(axis)->write(h.shm(), 1.0);
  h.files.viewer_scans = 1000000000;
  h.corr_files.working_scans = 1000000000;
  h.scans(50);
  h.set(plc::CicloAttivo, int16_t{1});
  h.function_a(185);
  h.scans(20);
  h.function_a(182);
  h.scans(20);
}

// Manual and not homed with a head sensor missing: the reduced feed limit in
// force, the PLC's direct jog of axis 0 from the panel and of axis 3 from a
// joystick channel, a retrace motion held, and the lubrication counting
// motion seconds while the axes move.
void manual_motion(host::Host& h) {
  h.set(plc::TipoLubrificazione, 1.0);
  h.set(plc::IntervalloLubrificazione, 1000.0);
  h.set(plc::VelocitaLimiteNonAzzerato, 500.0);
  host::find_field("ModoJog")->write(h.shm(), 1.0);
  machine_on(h);
  h.force(*host::find_field("ModoManuale"), 1);
  h.force(*host::find_field("AssiFermi"), 0);
  h.force(*host::find_field("TastoJogPiu0"), 1);
  h.force(*host::find_field("MancaSensoreTesta1"), 1);
  h.scans(2);
  h.set(plc::AsseJoystick1, uint8_t{3});
  h.set(plc::DirezioniJoystick, uint16_t{1});
  h.set(plc::RichiestaRetrace2, true);
  h.run_for(2.5);
  if (past_init_scans(h) && (!h.get(plc::LimVelNonAzzerato) || h.get(plc::JogPiuAssi) != 0x9))
    throw std::runtime_error("manual-motion: no feed limit or no direct jog");
}

// A milling machine with its spindle running: switched on and reset, the
// tool clamped, the spindle ready, commanded by the CNC at its speed, the
// coolant on in cycle and the running time counting.
void milling(host::Host& h) {
  h.set(plc::PresenzaFresa, 1.0);
  for (const char* input : {"IngressoMacchinaAccesa", "ConsensoProcesso", "Ingresso7", "IngressoEsterno1",
                            "UtensileBloccato", "AssiFermi"})
    h.force(*host::find_field(input), 1);
  h.spindle.target = 1500.0;
  h.spindle.speed = 1500.0;
  h.run_for(2.1);
  h.force(*host::find_field("ResetCnc"), 1, 1);
  h.run_for(1.2);
  h.set(plc::RichiestaMandrino, true);
  h.set(plc::CicloAttivo, int16_t{1});
  h.function_a(8);
  h.scans(2);
  if (past_init_scans(h) && (!read(h, "UscitaMandrino") || !read(h, "MandrinoProntoCnc") ||
                             !read(h, "UscitaRefrigerante") || h.get(plc::AllarmePlc) != 0))
    throw std::runtime_error("milling: the spindle is not running ready with its coolant");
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

// A marking switch that the power source never confirms (variant 2,
// interface 8, torch 1): the marking set re-applied on every scan, its
// timers loaded and the height control's set-point sent each time.
void marking(host::Host& h) {
  h.set(plc::TipoMarcatura, 2.0);
  h.set(plc::FattoreTensioneArco1, 2.0);
  h.set_var(5068, 80.0);
  plasma_on(h);
  h.force(*host::find_field("CutDbProcessType"), 8);
  h.set(plc::TecnologiaAttiva, int16_t{1});
  h.set(plc::CicloAttivo, int16_t{1});
  h.function_a(171);
  h.scans(5);
  if (past_init_scans(h) && (!h.get(plc::PassaAMarcatura) || !h.get(plc::ApplicaSetMarcatura)))
    throw std::runtime_error("marking: no switch waiting with its set re-applied");
}

// Two machines on one track, with the gantry offset file and the self-teach
// recorder: the link running with the host's peer model (heartbeat, a data
// request of the peer's answered, this side asking for zone data on every
// scan), the gantry read done after the machine-on input, and a stroke being
// taught in manual, the button held: a G01 line written each period.
void track_teach(host::Host& h) {
  h.set(plc::DueMacchine, 1.0);
  h.set(plc::TipoGantry, 2.0);
  h.set(plc::AbilitaSelfTeach, 1.0);
  h.set(plc::PeriodoSelfTeach, 0.1);
  h.axes.calibrated[1] = {-10.0, 3000.0};
  h.bridge.peer_limit = 1000.0;
  h.bridge.peer_request = true;
  h.routines.delay_us = 20000;
  for (const char* input : {"IngressoMacchinaAccesa", "TimerDone[TimerMacchinaAccesa]", "ModoManuale", "AsseAzzerato1"})
    h.force(*host::find_field(input), 1);
  h.scans(10);
  h.force(*host::find_field("InviaDatiZona"), 1);
  h.set(plc::ModoSelfTeach, true);
  h.scans(5);
  h.function_b(1001);  // the CNC has served routine 0
  h.scans(20);
  h.force(*host::find_field("PulsanteSelfTeach"), 1);
  h.scans(20);
  const double teach = read(h, "PassoSelfTeach");
  if (past_init_scans(h) && (!read(h, "LinkRemotoAttivo") || h.get(plc::AllarmeLinkRemoto) ||
                             read(h, "PassoLetturaGantry") != 0 || (teach != 40 && teach != 100)))
    throw std::runtime_error("track-teach: no live link, a gantry read pending, or no stroke being taught");
}

// Two groups of twelve carriages, the machine on, both groups in the input
// mode with every input present: the chains engaged, the outputs following.
void carriages(host::Host& h) {
  h.set(plc::NumeroCarrelli, 12.0);
  machine_on(h);
  for (const char* w : {"IngressiCarrelli[0]", "IngressiCarrelli[1]", "IngressiCarrelli[2]"})
    h.force(*host::find_field(w), 0xffff);
  h.scans(10);
  h.set(plc::CicloAttivo, int16_t{1});
  h.function_b(1076);
  h.scans(2);
  h.release_function_b();
  h.function_b(1086);
  h.scans(2);
  h.release_function_b();
  h.scans(2);
  if (past_init_scans(h) && (read(h, "CarrelliM77") != 0x0fff || read(h, "CarrelliM87") != 0x0fff))
    throw std::runtime_error("carriages: the two chains not engaged");
}

// The machine on and ready, the external push-buttons: request button 3
// posted, its sequencer waiting for a CNC that never answers, and retrace
// button 2 held in retrace phase 2, the lamp of that phase lit.
void external_buttons(host::Host& h) {
  h.force(*host::find_field("IngressoMacchinaAccesa"), 1);
  h.routines.delay_us.reset();
  h.run_for(2.1);
  h.set(plc::RetraceAbilitato, true);
  h.retrace.phase = 0x4;
  h.force(*host::find_field("PulsantiEsterni"), 0x204);
  h.scans(2);
  h.force(*host::find_field("PulsantiEsterni"), 0x4);
  h.scans(2);
  if (past_init_scans(h) && (read(h, "PassoPulsantiEsterni") != 100 || read(h, "RichiesteCncC") != 0x8 || read(h, "SpiaRetrace3") == 0))
    throw std::runtime_error("external-buttons: no request waiting, or the retrace lamp off");
}

// Waterjet type 2 with two pumps of type 2, switched on, pump 1 started from
// the pump start window with a start time of 30000 s: the window open and
// its countdown running, the six delay presets of type 2 loaded every scan.
void pump_start(host::Host& h) {
  two_pumps_of_type_2(h, 2.0);
  h.set(plc::TempoAvvioPompa1, 30000.0);
  h.function_a(70);
  h.scan();
  host::find_field("ComandoHmi")->write(h.shm(), -3602.0);
  h.scans(250);
  const double conto = read(h, "RitardoAvvioPompa1");
  if (past_init_scans(h) && (read(h, "FinestreAperte2.6") == 0 || !h.get(plc::AvvioPompa1) || conto >= 30000 || conto <= 0))
    throw std::runtime_error("pump-start: the window closed, or pump 1 not counting down");
}

// The production log on, a save of the variable set waiting on a host that
// never ends it, and the log's writer holding a record behind it.
void records_waiting(host::Host& h) {
  h.set_var(1420, 1.0);
  h.var_sets.status_never = true;
  h.scans(5);
  h.set(plc::CicloAttivo, int16_t{1});
  h.function_a(186);
  h.scans(3);
  host::find_field("RichiesteEventoF40")->write(h.shm(), 1 << 1);
  h.scans(5);
  if (past_init_scans(h) && (read(h, "PassoSalvaVariabili") != 20 || read(h, "PassoScritturaF40") != 15))
    throw std::runtime_error("records-waiting: no save waiting, or the log's writer not waiting behind it");
}

// A bevel head of kind 2, the axes homed: its list read at start, then a
// calibration at 90 degrees started by function 193 waiting with the CNC
// held on a list read that the host never finishes (tartwt not done on
// every scan).
void bevel_waiting(host::Host& h) {
  h.set(plc::TipoCalibrazioneBevel, 2.0);
  for (const char* a : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"}) h.force(*host::find_field(a), 1);
  h.scans(3);
  h.bevel.busy = 1 << 30;
  h.set(plc::CicloAttivo, int16_t{1});
  h.function_a(193);
  h.scans(8);
  if (past_init_scans(h) && (read(h, "PassoCalibrazioneBevel") != 45 || !h.get(plc::CalibrazioneInCorso)))
    throw std::runtime_error("bevel-waiting: no calibration waiting on the list read");
}

// A bevel head of kind 1, the machine on: a lever calibration that finds no
// solution, AngTwt asked on every scan with its alarm standing.
void bevel_lever(host::Host& h) {
  h.set(plc::TipoCalibrazioneBevel, 1.0);
  h.set_var(5686, 5.0);
  machine_on(h);
  h.scans(5);
  h.set(plc::CicloAttivo, int16_t{1});
  h.function_a(195);
  h.scans(3);
  if (past_init_scans(h) && (!read(h, "CalibrazioneLeveAttiva") || !read(h, "AllarmeLeveNessunaSoluzione")))
    throw std::runtime_error("bevel-lever: no lever calibration running without a solution");
}

// Height maps: map 1 of head 1 recorded on and waiting for its next point,
// while head 1 follows the map of that number loaded before, in mode 1206:
// a map value and a move every scan.
void height_maps(host::Host& h) {
  machine_on(h);
  for (const char* a : {"AsseAzzerato0", "AsseAzzerato1", "AsseAzzerato2"}) h.force(*host::find_field(a), 1);
  h.set(plc::AbilitaMappatura, 1.0);
  h.set(plc::ModoMappatura, 2.0);
  h.set(plc::SelettoreModoWj, 5.0);
  h.set(plc::TestaWj1Attiva, true);
  h.set(plc::NumeroMappaWj, 1.0);
  h.set(plc::FiltroMappa1, 0.5);
  h.set(plc::ScalaGrezzaMappa1, 100.0);
  h.set(plc::CicloAttivo, int16_t{1});
  const auto p = h.files.host_path(h.files.root_path + "\\LAV\\WORK\\HMAP_1.1");
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << "HMAP_FILE\r\nANR0.000\r\nDX0.000DY0.000\r\nX0.000Y0.000Z1.000\r\n";
  h.scans(5);
  h.function_a(199);
  h.scans(10);
  h.function_b(1206);
  h.scans(2);
  h.set(plc::RichiestaScritturaMappa, true);
  h.scans(20);
  h.events.raise(0, 6);
  h.scans(10);
  if (past_init_scans(h) && (read(h, "PassoScritturaMappa") != 60 || read(h, "PassoInseguimentoTesta1") != 30 ||
                             !h.get(plc::MovimentoSmvAvviato)))
    throw std::runtime_error("height-maps: no recording waiting for a point, or no head following");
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
    {"oxy-stations", "oxy-fuel type 2, twelve stations cutting, the oxygen ramp climbing", oxy_stations},
    {"wj-pumps", "waterjet type 1, two pumps of type 2 on and ready", waterjet_pumps},
    {"wj-cut", "waterjet type 1 cutting on head 1, second medium and water on", waterjet_cut},
    {"wj-pumps13", "waterjet type 1, pump 1 of type 1 stroking, pump 2 of type 3 blinking", waterjet_pumps_1_3},
    {"wj-sensing", "wj-cut on both heads in continuous height sensing", waterjet_sensing},
    {"wj2-cut", "waterjet type 2 cutting on head 1 after its start order", waterjet2_cut},
    {"cnc-waiting", "plasma-on, every CNC request, an MDI line and a status save waiting", cnc_waiting},
    {"screens", "plasma-on, manual jog, the screen holding an override key", screens},
    {"screens-routines", "plasma-on in manual, the routine menu and window 4 open, a held key", screens_routines},
    {"screens-windows", "everything fitted, the technology window open on the home page", screens_windows},
    {"screens-retrace", "plasma-on in automatic: retrace window armed with a motion, handwheel key held",
     screens_retrace},
    {"screens-counters", "plasma2-cut on page 32, the ignition window open, both torches counted; the bevel window open",
     screens_counters},
    {"screens-status", "plasma-on, every status-bar indicator lit, the axis list's refresh waiting", screens_status},
    {"screens-heights", "waterjet in manual, a sensor calibration waiting, a map grid open, a trim key held",
     screens_heights},
    {"axes-ready", "drives fitted, powered, enabled and released, the axes homed", axes_ready},
    {"axes-handwheel", "two machines asking for zone data, the handwheel on axis 10", axes_handwheel},
    {"compensation-head", "the A line of a 128-column compensation table, refused", compensation_head},
    {"compensation-compile", "set 1 compiling, waiting for the viewer; file 0's switch still working",
     compensation_compile},
    {"manual-motion", "manual, not homed: a feed limit, direct jog, a retrace held, lubrication counting",
     manual_motion},
    {"milling", "a milling machine, its spindle running with the coolant on", milling},
    {"plasma2-cut", "plasma, two torches of process type 2, both cutting under the height control", plasma2_cut},
    {"plasma-page", "plasma2-cut on the plasma page, the screen trimming torch 1 every scan", plasma_page},
    {"waterjet-page", "wj-pumps on the waterjet page, its lamps every scan", waterjet_page},
    {"gantry-window", "page 512 in homing mode, the gantry window open with both boxes ticked", gantry_window},
    {"hqc", "plasma with an HQC power source: its records every scan, its status polled", hqc},
    {"cutdb-waiting", "plasma-on, a cut-database record request waiting on a busy console", cutdb_waiting},
    {"marking", "plasma-on, a marking switch re-applying its set, never confirmed", marking},
    {"xpr", "plasma with an XPR300 power source: its words every scan, its information read", xpr},
    {"track-teach", "two machines linked, the gantry file read, a stroke being taught", track_teach},
    {"carriages", "two groups of twelve carriages, both engaged from their inputs", carriages},
    {"external-buttons", "the machine on, a push-button's CNC request waiting, a retrace button held", external_buttons},
    {"pump-start", "waterjet type 2, pump 1 counting down in the pump start window, the delay presets every scan",
     pump_start},
    {"records-waiting", "the production log on, a variable-set save waiting, a log record behind it", records_waiting},
    {"bevel-waiting", "a bevel head of kind 2, a calibration by function 193 waiting on a busy list read", bevel_waiting},
    {"bevel-lever", "a bevel head of kind 1, a lever calibration with no solution asking on every scan", bevel_lever},
    {"height-maps", "a height map recorded, waiting for its next point; head 1 following a loaded map in mode 1206",
     height_maps},
};

}  // namespace

std::span<const Fitting> fittings() { return kFittings; }

const Fitting* find_fitting(std::string_view name) {
  for (const Fitting& f : kFittings)
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace bench
