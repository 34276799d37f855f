// The process parameter windows of the machine-line screens: each form's
// edit fields with the machine variable each shows. The home page's key
// loads a form (field := variable) and the form's confirm writes it back
// (variable := field), both from the one table of the form, in its order.
#pragma once
#include "link/conventions.h"
#include "link/numeric.h"
#include "screens.h"
#include "shared/N_VERRE.h"

namespace plc {

// Which way a pair goes: both ways, only when the window is loaded, or only
// when it is confirmed.
enum class Verso : uint8_t { Entrambi, SoloCarica, SoloConferma };

// An edit field of a form and its machine variable; the waterjet forms also
// show the pump idle time, an unsigned word of seconds and no variable.
struct CampoParametro {
  Double campo, variabile;
  Verso verso = Verso::Entrambi;
  bool tempo_pompa_inattiva = false;
};
consteval CampoParametro tempo_pompa_inattiva(uint32_t campo) {
  return {CampoEditorHmi(campo), {}, Verso::Entrambi, true};
}

// Window 22, form of the torches of process type 2.
inline constexpr CampoParametro kParametriPlasmaTipo2[] = {
    {CampoEditorHmi(0x4cf0), V909},
    {CampoEditorHmi(0x4cf8), V939},
    {CampoEditorHmi(0x4d00), V908},
    {CampoEditorHmi(0x4d08), V938},
    {CampoEditorHmi(0x4d10), V942},
    {CampoEditorHmi(0x4d18), V945},
    {CampoEditorHmi(0x4d20), AltezzaAccensionePlasma1},
    {CampoEditorHmi(0x4d28), AltezzaAccensionePlasma2},
    {CampoEditorHmi(0x4d30), AltezzaSfondamentoPlasma1},
    {CampoEditorHmi(0x4d38), AltezzaSfondamentoPlasma2},
    {CampoEditorHmi(0x4d40), AltezzaTaglioPlasma1},
    {CampoEditorHmi(0x4d48), AltezzaTaglioPlasma2},
    {CampoEditorHmi(0x4d50), AltezzaRitentativoPlasma1},
    {CampoEditorHmi(0x4d58), AltezzaRitentativoPlasma2},
    {CampoEditorHmi(0x4d60), TensioneArcoPlasma1},
    {CampoEditorHmi(0x4d68), TensioneArcoPlasma2},
    {CampoEditorHmi(0x4d70), TempoSfondamentoPlasma1},
    {CampoEditorHmi(0x4d78), TempoSfondamentoPlasma2},
    {CampoEditorHmi(0x4d80), RitardoAltezzaTaglioPlasma1},
    {CampoEditorHmi(0x4d88), RitardoAltezzaTaglioPlasma2},
    {CampoEditorHmi(0x4d90), RitardoHcsPlasma1},
    {CampoEditorHmi(0x4d98), RitardoHcsPlasma2},
    {CampoEditorHmi(0x4da0), TempoBypassArcoOkPlasma1},
    {CampoEditorHmi(0x4da8), TempoBypassArcoOkPlasma2},
    {CampoEditorHmi(0x4db0), PercSogliaVelocitaPlasma1},
    {CampoEditorHmi(0x4db8), PercSogliaVelocitaPlasma2},
    {CampoEditorHmi(0x4dc0), AbilitaHcsPlasma1},
    {CampoEditorHmi(0x4dc8), AbilitaHcsPlasma2},
    {CampoEditorHmi(0x4dd0), DistanzaBloccoHcsPlasma1},
    {CampoEditorHmi(0x4dd8), DistanzaBloccoHcsPlasma2},
    {CampoEditorHmi(0x4de0), DistanzaSpegnimentoPlasma1},
    {CampoEditorHmi(0x4de8), DistanzaSpegnimentoPlasma2},
};

// Window 22, form of the torches of process type 1: the same variables laid
// out more densely, with the auxiliary-function times and without the
// heights and arc voltages.
inline constexpr CampoParametro kParametriPlasmaTipo1[] = {
    {CampoEditorHmi(0x4cf0), V909},
    {CampoEditorHmi(0x4cf8), V939},
    {CampoEditorHmi(0x4d00), V908},
    {CampoEditorHmi(0x4d08), V938},
    {CampoEditorHmi(0x4d10), V942},
    {CampoEditorHmi(0x4d18), V945},
    {CampoEditorHmi(0x4d20), TempoFunzioneAusiliaria1},
    {CampoEditorHmi(0x4d28), TempoFunzioneAusiliaria2},
    {CampoEditorHmi(0x4d30), TempoSfondamentoPlasma1},
    {CampoEditorHmi(0x4d38), TempoSfondamentoPlasma2},
    {CampoEditorHmi(0x4d40), RitardoHcsPlasma1},
    {CampoEditorHmi(0x4d48), RitardoHcsPlasma2},
    {CampoEditorHmi(0x4d50), TempoBypassArcoOkPlasma1},
    {CampoEditorHmi(0x4d58), TempoBypassArcoOkPlasma2},
    {CampoEditorHmi(0x4d60), PercSogliaVelocitaPlasma1},
    {CampoEditorHmi(0x4d68), PercSogliaVelocitaPlasma2},
    {CampoEditorHmi(0x4d70), AbilitaHcsPlasma1},
    {CampoEditorHmi(0x4d78), AbilitaHcsPlasma2},
    {CampoEditorHmi(0x4d80), DistanzaBloccoHcsPlasma1},
    {CampoEditorHmi(0x4d88), DistanzaBloccoHcsPlasma2},
    {CampoEditorHmi(0x4d90), DistanzaSpegnimentoPlasma1},
    {CampoEditorHmi(0x4d98), DistanzaSpegnimentoPlasma2},
};

// Window 23, oxy-fuel; its three check boxes are bits 9, 10 and 11 of
// SceltaUtensili, for the three options below.
inline constexpr CampoParametro kParametriOssitaglio[] = {
    {CampoEditorHmi(0x4cf0), V907},
    {CampoEditorHmi(0x4cf8), V906},
    {CampoEditorHmi(0x4d00), V943},
    {CampoEditorHmi(0x4d08), TempoPreriscaldoOssiPar},
    {CampoEditorHmi(0x4d10), TempoSfondamentoOssiPar},
    {CampoEditorHmi(0x4d18), TempoPreriscaldoAltoOssi},
    {CampoEditorHmi(0x4d20), TempoRampaOverrideOssi},
    {CampoEditorHmi(0x4d28), PercSogliaVelocitaOssi},
    {CampoEditorHmi(0x4d30), TempoPostTaglioOssiPar},
    {CampoEditorHmi(0x4d38), PressioneGas1Ossi},
    {CampoEditorHmi(0x4d40), PressioneGas2Ossi},
    {CampoEditorHmi(0x4d48), PressioneGas1AltoOssi},
    {CampoEditorHmi(0x4d50), PressioneGas2AltoOssi},
    {CampoEditorHmi(0x4d58), PressioneInizialeOssigenoOssi},
    {CampoEditorHmi(0x4d60), PressioneFinaleOssigenoOssi},
    {CampoEditorHmi(0x4d68), TempoRampaOssigenoOssi},
};
struct CasellaParametro {
  unsigned bit;  // of SceltaUtensili
  Double variabile;
};
inline constexpr CasellaParametro kCaselleOssitaglio[] = {
    {9, OpzionePressioneInizialeOssi},
    {10, OpzioneConfermaAccensioneOssi},
    {11, AbilitaSelezioneStazioniOssi},
};

// Window 24, waterjet type 1. The screen alone writes the height offset
// (0x4bc8); V[840] is shown and never written back.
inline constexpr CampoParametro kParametriWaterjetTipo1[] = {
    {CampoEditorHmi(0x4ac8), V804},
    {CampoEditorHmi(0x4ad0), SelettoreModoWj},
    {CampoEditorHmi(0x4ad8), ModoPressioneWj},
    {CampoEditorHmi(0x4ae0), V839},
    {CampoEditorHmi(0x4ae8), V838},
    {CampoEditorHmi(0x4cf0), V965},
    {CampoEditorHmi(0x4cf8), V964},
    {CampoEditorHmi(0x4d00), V944},
    {CampoEditorHmi(0x4d08), V840, Verso::SoloCarica},
    {CampoEditorHmi(0x4bc8), OffsetAltezzaWj, Verso::SoloConferma},
    {CampoEditorHmi(0x4d10), V946},
    {CampoEditorHmi(0x4d18), DistanzaRitastaturaWj},
    {CampoEditorHmi(0x4d20), V928},
    {CampoEditorHmi(0x4d28), V922},
    {CampoEditorHmi(0x4d30), PresetContatore2Wj},
    {CampoEditorHmi(0x4d38), PresetContatore1Wj},
    {CampoEditorHmi(0x4d40), V836},
    {CampoEditorHmi(0x4d48), V837},
    {CampoEditorHmi(0x4d50), PressionePompaWj},
    {CampoEditorHmi(0x4d58), DistanzaBassaPressioneWj},
    {CampoEditorHmi(0x4d60), V812},
    tempo_pompa_inattiva(0x4d68),
    {CampoEditorHmi(0x4d70), DistanzaRallentamentoWj},
    {CampoEditorHmi(0x4d78), PercRallentamentoWj},
    {CampoEditorHmi(0x4d80), V1188},
    {CampoEditorHmi(0x4d88), NumeroMappaWj},
};

// Window 35, waterjet type 2 (its pressure panels chosen from window 34),
// and the delay rows of its two timed orders. Its map number, the last
// field, is written back after the preset of the idle time.
inline constexpr CampoParametro kParametriWaterjetTipo2[] = {
    {CampoEditorHmi(0x4ac8), V804},
    {CampoEditorHmi(0x4ad0), SelettoreModoWj},
    {CampoEditorHmi(0x4ad8), ModoPressioneWj},
    {CampoEditorHmi(0x4cf0), V965},
    {CampoEditorHmi(0x4cf8), V964},
    {CampoEditorHmi(0x4d00), V944},
    {CampoEditorHmi(0x4bc8), OffsetAltezzaWj, Verso::SoloConferma},
    {CampoEditorHmi(0x4d10), V946},
    {CampoEditorHmi(0x4d18), DistanzaRitastaturaWj},
    {CampoEditorHmi(0x4d20), V928},
    {CampoEditorHmi(0x4d28), V922},
    {CampoEditorHmi(0x4d38), PresetContatore1Wj},
    {CampoEditorHmi(0x4d60), V812},
    tempo_pompa_inattiva(0x4d68),
    {CampoEditorHmi(0x4d70), DistanzaRallentamentoWj},
    {CampoEditorHmi(0x4d78), PercRallentamentoWj},
    {CampoEditorHmi(0x4e80), SequenzaAvvioWj},
    {CampoEditorHmi(0x4e88), SequenzaArrestoWj},
    {CampoEditorHmi(0x4d88), NumeroMappaWj, Verso::SoloCarica},
};

// The three delays of a timed order of waterjet type 2 and the rows of
// fields that show them, one row for each order 1 to 6; the order is the
// integer part of its field.
struct RitardiSequenza {
  Double campo_sequenza;
  Double ritardi[3];
  Double righe[6][3];
};
inline constexpr RitardiSequenza kRitardiAvvioWj{
    CampoEditorHmi(0x4e80),
    {RitardoAvvio1Wj, RitardoAvvio2Wj, RitardoAvvio3Wj},
    {{CampoEditorHmi(0x4e90), CampoEditorHmi(0x4e98), CampoEditorHmi(0x4ea0)},
     {CampoEditorHmi(0x4ea8), CampoEditorHmi(0x4eb0), CampoEditorHmi(0x4eb8)},
     {CampoEditorHmi(0x4ec0), CampoEditorHmi(0x4ec8), CampoEditorHmi(0x4ed0)},
     {CampoEditorHmi(0x4ed8), CampoEditorHmi(0x4ee0), CampoEditorHmi(0x4ee8)},
     {CampoEditorHmi(0x4ef0), CampoEditorHmi(0x4ef8), CampoEditorHmi(0x4f00)},
     {CampoEditorHmi(0x4f08), CampoEditorHmi(0x4f10), CampoEditorHmi(0x4f18)}},
};
inline constexpr RitardiSequenza kRitardiArrestoWj{
    CampoEditorHmi(0x4e88),
    {RitardoArresto1Wj, RitardoArresto2Wj, RitardoArresto3Wj},
    {{CampoEditorHmi(0x4f20), CampoEditorHmi(0x4f28), CampoEditorHmi(0x4f30)},
     {CampoEditorHmi(0x4f38), CampoEditorHmi(0x4f40), CampoEditorHmi(0x4f48)},
     {CampoEditorHmi(0x4f50), CampoEditorHmi(0x4f58), CampoEditorHmi(0x4f60)},
     {CampoEditorHmi(0x4f68), CampoEditorHmi(0x4f70), CampoEditorHmi(0x4f78)},
     {CampoEditorHmi(0x4f80), CampoEditorHmi(0x4f88), CampoEditorHmi(0x4f90)},
     {CampoEditorHmi(0x4f98), CampoEditorHmi(0x4fa0), CampoEditorHmi(0x4fa8)}},
};

// The row of the order in its field, or none for an order outside 1 to 6
// (a NaN or a huge field too).
inline const Double* riga_ritardi(const RitardiSequenza& r) {
  const int32_t n = to_i32(r.campo_sequenza);
  return n >= 1 && n <= 6 ? r.righe[n - 1] : nullptr;
}

// The pump idle time written back in whole seconds; a field that no
// unsigned word holds (negative, too large, NaN) leaves it as it was.
inline void conferma_tempo_pompa_inattiva(Double campo) {
  const double secondi = campo;
  if (secondi >= 0.0 && secondi < 65536.0) set(TempoPompaInattiva, to_u16(secondi));
}

// A form loaded into its fields, or written back into its variables, pair by
// pair in its order.
template <size_t N>
void carica_parametri(const CampoParametro (&coppie)[N]) {
  for (const CampoParametro& c : coppie) {
    if (c.verso == Verso::SoloConferma) continue;
    set(c.campo, c.tempo_pompa_inattiva ? static_cast<double>(TempoPompaInattiva) : static_cast<double>(c.variabile));
  }
}
template <size_t N>
void conferma_parametri(const CampoParametro (&coppie)[N]) {
  for (const CampoParametro& c : coppie) {
    if (c.verso == Verso::SoloCarica) continue;
    if (c.tempo_pompa_inattiva) conferma_tempo_pompa_inattiva(c.campo);
    else set(c.variabile, static_cast<double>(c.campo));
  }
}

// The three delays of an order shown in the row of its fields, or taken back
// from it; an order outside 1 to 6 fills no row and takes nothing, and the
// other rows keep their values.
inline void carica_ritardi(const RitardiSequenza& r) {
  const Double* riga = riga_ritardi(r);
  if (riga == nullptr) return;
  for (unsigned k = 0; k < 3; ++k) set(riga[k], static_cast<double>(r.ritardi[k]));
}
inline void conferma_ritardi(const RitardiSequenza& r) {
  const Double* riga = riga_ritardi(r);
  if (riga == nullptr) return;
  for (unsigned k = 0; k < 3; ++k) set(r.ritardi[k], static_cast<double>(riga[k]));
}

}  // namespace plc
