#include "fittings.h"

#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace bench {

namespace {

void bare(host::Host&) {}

void plasma1(host::Host& h) { h.set(plc::TipoPlasma1, 1.0); }

// Plasma of process type 1 with both torches cutting (technology 6), reached
// by scans of its own: past the init scans, function 50 with the power
// sources ready, the arcs transferred and OK, through the pierce and the
// height-control delay, to the cut with the height control on.
void plasma1_cut(host::Host& h) {
  h.set(plc::TipoPlasma1, 1.0);
  h.set(plc::TipoPlasma2, 1.0);
  h.run_for(1.0);  // past the init scans (the init-scan rows never are)
  h.set(plc::TecnologiaAttiva, int16_t{6});
  for (plc::Bit b : {plc::MacchinaAccesa, plc::IngressoMacchinaAccesa, plc::Processo1Selezionato,
                     plc::Processo2Selezionato, plc::GeneratorePronto1, plc::GeneratorePronto2, plc::ConsensoTorcia1,
                     plc::ConsensoTorcia2, plc::ConsensoAusiliarioA1, plc::ConsensoAusiliarioA2, plc::ArcoTrasferito1,
                     plc::ArcoTrasferito2, plc::ArcoOk1, plc::ArcoOk2, plc::TaglioOn})
    h.set(b, true);
  h.set(plc::AbilitaHcsPlasma1, 1.0);
  h.set(plc::CicloAttivo, int16_t{1});
  host::find_field("PercorsoResiduo")->write(h.shm(), 1000.0);  // far from the end of the path
  h.function_a(50);
  h.run_for(6.0);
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
    {"plasma1-cut", "plasma, two torches of process type 1, both cutting", plasma1_cut},
    {"full", "every process and option, waterjet type 1", [](host::Host& h) { full(h, 1.0); }},
    {"full-wj2", "every process and option, waterjet type 2", [](host::Host& h) { full(h, 2.0); }},
};

}  // namespace

std::span<const Fitting> fittings() { return kFittings; }

const Fitting* find_fitting(std::string_view name) {
  for (const Fitting& f : kFittings)
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace bench
