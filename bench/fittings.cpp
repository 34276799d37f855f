#include "fittings.h"

#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared/N_CANCEL.h"
#include "shared/N_VERRE.h"

namespace bench {

namespace {

void bare(host::Host&) {}

void plasma1(host::Host& h) { h.set(plc::TipoPlasma1, 1.0); }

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

// The machine-line screens at work on the plasma machine: manual mode with
// a jog selector of the CNC, and the screen holding the feed-override key.
void screens(host::Host& h) {
  plasma1(h);
  h.set(plc::ModoManuale, int16_t{1});
  h.set(plc::ModoJogB8, int16_t{1});
  host::find_field("TastoPremutoComune")->write(h.shm(), 102.0);
}

const Fitting kFittings[] = {
    {"bare", "nothing fitted: every variable and option zero", bare},
    {"plasma1", "plasma, one torch of process type 1", plasma1},
    {"full", "every process and option, waterjet type 1", [](host::Host& h) { full(h, 1.0); }},
    {"full-wj2", "every process and option, waterjet type 2", [](host::Host& h) { full(h, 2.0); }},
    {"screens", "plasma, manual jog, the screen holding an override key", screens},
};

}  // namespace

std::span<const Fitting> fittings() { return kFittings; }

const Fitting* find_fitting(std::string_view name) {
  for (const Fitting& f : kFittings)
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace bench
