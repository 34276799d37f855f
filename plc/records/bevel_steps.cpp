// The calibration of the bevel head at 90 and 45 degrees. Function 193 of the
// measuring program (its rising edge) starts it and holds the part program
// until the end; the start of the screens' bevel window starts it without
// the hold. Step 1 and step 2 hand the measurements to the host's services;
// the host's parameter list is then read, its first five values replaced by
// the new calibration, and written back.
//
// The values of the new calibration (list values 0 to 4, V[5751] to V[5755],
// and V[5760] at 45 degrees) and the save requests take effect together, once
// the host has taken the list: a calibration that fails anywhere leaves the
// one before it whole. A value of a service that is not a number is a failure
// of that service.
#include "records/bevel_steps.h"

#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "bevel_steps.fields"

namespace bevel {

namespace {

enum PassiCalibrazione : int16_t {
  Attesa = 0,
  MisureStep1 = 10,
  Step1 = 20,
  MisureStep2 = 30,
  Step2 = 40,
  LetturaLista = 45,
  ScritturaLista = 50,
  ErroreCalibrazione = 100,
  ErroreLettura = 110,
};

void passo(PassiCalibrazione p) { set(PassoCalibrazioneBevel, static_cast<int16_t>(p)); }

double Delta_Tar_Step1[3], Delta_Tar_Step2[3];
double AngoliA[2], AngoliC[2];
double AngoloC = 0.0, AngoloA = 0.0;
double Dpv_Eau[2];
double Ec1_Ec2_Ec3[3];
double Lista_Parametri[kValoriLista];
int16_t EsitoStep1 = 0, EsitoStep2 = 0, Esito_RD_Twt = 0, Esito_WR_Twt = 0;
// The new calibration until the host takes the list: values 0 to 4, and the
// second value of step 1.
double nuovi_valori[5];
double nuovo_v5760 = 0.0;
bool memoria_m193 = false;

// The measurements of a step: the three differences of its pairs (the
// second of each pair less the first), its two angles and the other angle.
struct Misure {
  Double coppie[6];
  Double angoli[2];
  Double altro;
};
inline constexpr Misure kMisureStep1{{V5780, V5781, V5782, V5783, V5784, V5785}, {V5739, V5740}, V5741};
inline constexpr Misure kMisureStep2{{V5786, V5787, V5788, V5789, V5790, V5791}, {V5742, V5743}, V5744};

void misura(const Misure& m, double* delta, double* angoli, double& altro) {
  for (int k = 0; k < 3; ++k) delta[k] = m.coppie[2 * k + 1] - m.coppie[2 * k];
  angoli[0] = m.angoli[0];
  angoli[1] = m.angoli[1];
  altro = m.altro;
}

bool finiti(const double* v, int n) {
  for (int k = 0; k < n; ++k)
    if (!is_finite(v[k])) return false;
  return true;
}

void senza_salvataggio() {
  set(RichiestaSalvataggioCalibrazione1, false);
  set(RichiestaSalvataggioCalibrazione2, false);
}

// The list taken by the host: the new calibration in force, to be saved.
void nuova_calibrazione(const Calibrazione& c) {
  for (int k = 0; k < 5; ++k) set(kListaParametriBevel[k], nuovi_valori[k]);
  set(V5751, nuovi_valori[0]);
  set(V5752, nuovi_valori[1]);
  set(V5753, nuovi_valori[2]);
  set(V5754, nuovi_valori[3]);
  set(V5755, nuovi_valori[4]);
  if (c.scrive_v5760) set(V5760, nuovo_v5760);
  set(RichiestaSalvataggioCalibrazione1, true);
  set(RichiestaSalvataggioCalibrazione2, true);
}

}  // namespace

void calibrazione(const Calibrazione& c) {
  // 1. A reset clears the alarms of the calibration and of the save.
  if (cnc_reset() && (AllarmeCalibrazioneBevel || AllarmeLetturaParametriBevel || AllarmeSalvataggioVariabili)) {
    set(AllarmeCalibrazioneBevel, false);
    set(AllarmeLetturaParametriBevel, false);
    set(CalibrazioneInCorso, false);
    senza_salvataggio();
  }
  // 2. A reset ends a calibration.
  if (cnc_reset() && PassoCalibrazioneBevel != Attesa) {
    passo(Attesa);
    set(CalibrazioneInCorso, false);
    senza_salvataggio();
  }

  const bool m193 = edge(funzione_in_ciclo(193), memoria_m193);
  switch (static_cast<int16_t>(PassoCalibrazioneBevel)) {
    case Attesa:
      if (m193 && !AllarmeCalibrazioneBevel && AssiAzzerati) {
        set(CalibrazioneInCorso, true);
        passo(MisureStep1);
      } else if (AvvioCalibrazioneBevel && !CncInLavoro && !AllarmeCalibrazioneBevel && AssiAzzerati) {
        passo(MisureStep1);
      }
      break;
    case MisureStep1:
      misura(kMisureStep1, Delta_Tar_Step1, AngoliA, AngoloC);
      passo(Step1);
      break;
    case Step1:
      EsitoStep1 = c.step1(Delta_Tar_Step1, AngoliA, AngoloC, Dpv_Eau);
      if (EsitoStep1 > 0 && finiti(Dpv_Eau, 2)) {
        nuovi_valori[3] = Dpv_Eau[0];
        nuovi_valori[4] = V5733 - (V5732 - V5731 * 0.5) + Dpv_Eau[1];
        nuovo_v5760 = Dpv_Eau[1];
        passo(MisureStep2);
      } else {
        passo(ErroreCalibrazione);
      }
      break;
    case MisureStep2:
      misura(kMisureStep2, Delta_Tar_Step2, AngoliC, AngoloA);
      passo(Step2);
      break;
    case Step2:
      EsitoStep2 = c.step2(Delta_Tar_Step2, AngoliC, AngoloA, Dpv_Eau, Ec1_Ec2_Ec3);
      if (EsitoStep2 > 0 && finiti(Ec1_Ec2_Ec3, 3)) {
        for (int k = 0; k < 3; ++k) nuovi_valori[k] = Ec1_Ec2_Ec3[k];
        passo(LetturaLista);
      } else {
        passo(ErroreCalibrazione);
      }
      break;
    case LetturaLista:
      Esito_RD_Twt = tartwt(Lista_Parametri, LetturaV);
      if (Esito_RD_Twt == 1) {
        for (int k = 5; k < kValoriLista; ++k) set(kListaParametriBevel[k], Lista_Parametri[k]);
        passo(ScritturaLista);
      } else if (Esito_RD_Twt < 0) {
        passo(ErroreLettura);
      }
      break;
    case ScritturaLista:
      for (int k = 0; k < 5; ++k) Lista_Parametri[k] = nuovi_valori[k];
      for (int k = 5; k < kValoriLista; ++k) Lista_Parametri[k] = kListaParametriBevel[k];
      Esito_WR_Twt = tartwt(Lista_Parametri, ScritturaV);
      if (Esito_WR_Twt == 1) {
        nuova_calibrazione(c);
        set(CalibrazioneInCorso, false);
        passo(Attesa);
      } else if (Esito_WR_Twt < 0) {
        passo(ErroreCalibrazione);
      }
      break;
    case ErroreCalibrazione:
      set(AllarmeCalibrazioneBevel, true);
      passo(Attesa);
      break;
    case ErroreLettura:
      set(AllarmeLetturaParametriBevel, true);
      passo(Attesa);
      break;
    default: break;
  }
}

}  // namespace bevel

}  // namespace plc
