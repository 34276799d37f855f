// The calibration of the bevel head at 90 and 45 degrees: one step machine
// (bevel_steps.cpp) over the record of what differs between the two kinds.
// PLC_BevelCalibrationNovanta and PLC_BevelCalibrationQuarantacinque each
// run it with their own record.
#pragma once
#include <stdint.h>

#include "shared/DATI_PLC.h"

namespace plc::bevel {

// The modes of tartwt: the host's parameter list of the head read or written.
inline constexpr int16_t LetturaV = 21;
inline constexpr int16_t ScritturaV = 22;
inline constexpr int kValoriLista = 10;
// The list as the library keeps it, in list order.
inline constexpr Double kListaParametriBevel[kValoriLista] = {
    ListaParametriBevel0, ListaParametriBevel1, ListaParametriBevel2, ListaParametriBevel3, ListaParametriBevel4,
    ListaParametriBevel5, ListaParametriBevel6, ListaParametriBevel7, ListaParametriBevel8, ListaParametriBevel9};

struct Calibrazione {
  // Step 1: three measured differences, two angles, the other angle, and
  // the two values the host gives.
  short (*step1)(double*, double*, double, double*);
  // Step 2: the same with the values of step 1, and the three values it gives.
  short (*step2)(double*, double*, double, double*, double*);
  // The second value of step 1 is also kept in V[5760].
  bool scrive_v5760;
};

void calibrazione(const Calibrazione& c);

}  // namespace plc::bevel
