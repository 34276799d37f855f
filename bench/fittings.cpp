#include "fittings.h"

#include "shared/DATI_PLC.h"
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
  h.force(*host::find_field("IngressoMacchinaAccesa"), 1);
  h.force(*host::find_field("MacchinaAccesa"), 1);
  h.scans(300);
  h.function_a(70);
  h.scan();
  h.set(plc::AvvioPompa1, true);
  h.set(plc::AvvioPompa2, true);
  h.scans(400);
}

const Fitting kFittings[] = {
    {"bare", "nothing fitted: every variable and option zero", bare},
    {"plasma1", "plasma, one torch of process type 1", plasma1},
    {"full", "every process and option, waterjet type 1", [](host::Host& h) { full(h, 1.0); }},
    {"full-wj2", "every process and option, waterjet type 2", [](host::Host& h) { full(h, 2.0); }},
    {"wj-pumps", "waterjet type 1, two pumps of type 2 on and ready", waterjet_pumps},
};

}  // namespace

std::span<const Fitting> fittings() { return kFittings; }

const Fitting* find_fitting(std::string_view name) {
  for (const Fitting& f : kFittings)
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace bench
