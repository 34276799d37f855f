#include "fittings.h"

#include "shared/ARETPLC.h"
#include "shared/DATI_PLC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace bench {

namespace {

void bare(host::Host&) {}

void plasma1(host::Host& h) { h.set(plc::TipoPlasma1, 1.0); }

// CNC requests and commands that wait on every scan: every routine request
// pending and shown, an MDI line that the CNC does not take (qalcmd on every
// scan), a program-status save that the host refuses in automatic, and the
// part-program sequence waiting for the CNC to work. The scans that bring it
// there are the fitting's own.
void cnc_waiting(host::Host& h) {
  plasma1(h);
  for (const char* f : {"IngressoMacchinaAccesa", "MacchinaAccesa", "ModoAutomatico", "SegnaleCnc5A", "SegnaleCnc58"})
    h.force(*host::find_field(f), 1);
  h.answer("SaveProgramStatus", 1);
  h.run_for(2.1);
  h.set(plc::RichiesteCncA, uint16_t{0xefff});
  h.set(plc::RichiesteCncB, uint16_t{0x3fff});
  h.set(plc::RichiesteCncC, uint16_t{0x03ff});
  h.set(plc::PassoComandoMdi, plc::PassiComandoMdi::InvioComando);
  h.set(plc::PassoProgramma, plc::PassiProgramma::AttesaLavoro);
  h.set(plc::RichiestaSalvaStatoProgramma, true);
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

const Fitting kFittings[] = {
    {"bare", "nothing fitted: every variable and option zero", bare},
    {"plasma1", "plasma, one torch of process type 1", plasma1},
    {"full", "every process and option, waterjet type 1", [](host::Host& h) { full(h, 1.0); }},
    {"full-wj2", "every process and option, waterjet type 2", [](host::Host& h) { full(h, 2.0); }},
    {"cnc-waiting", "plasma, every CNC request, an MDI line and a status save waiting", cnc_waiting},
};

}  // namespace

std::span<const Fitting> fittings() { return kFittings; }

const Fitting* find_fitting(std::string_view name) {
  for (const Fitting& f : kFittings)
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace bench
