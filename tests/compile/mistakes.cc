// Writes that must not compile, one per case: the build of each case fails,
// and the case that writes correctly builds. Compiled by check_mistakes.sh
// with -DCASE=<name>.
#include "link/conventions.h"
#include "shared/N_VERRE.h"

namespace plc {

PLC_TIMER(TimerDiProva, 17)

void writes() {
#if CASE_correct
  set(OverrideAvanzamentoMax, 255);
  set(TecnologiaAttiva, -32768);
  set(MacchinaAccesa, TaglioOn && !TastoReset);
  set(TecnologiaAttiva, to_i16(TipoOssi));
  set(TempoSfondamento1, TecnologiaAttiva);
  set(TempoSfondamento1, 3);
  run(TimerDiProva, MacchinaAccesa);
#elif CASE_byte_constant_too_large
  set(OverrideAvanzamentoMax, 300);
#elif CASE_word_constant_too_large
  set(TecnologiaAttiva, 70000);
#elif CASE_negative_into_unsigned
  set(TempoPompaInattiva, -1);
#elif CASE_double_into_bit
  set(MacchinaAccesa, get(TipoOssi));
#elif CASE_double_field_into_bit
  set(MacchinaAccesa, TipoOssi);
#elif CASE_double_into_word
  set(TecnologiaAttiva, TipoOssi);
#elif CASE_int_variable_into_word
  int n = 3;
  set(TecnologiaAttiva, n);
#elif CASE_bool_into_word
  set(HoldPlc, TaglioOn);
#elif CASE_int_into_bit
  set(MacchinaAccesa, 1);
#elif CASE_word_field_into_byte
  set(OverrideAvanzamentoMax, TecnologiaAttiva);
#elif CASE_timer_outside_the_banks
  constexpr Timer t = make_timer(96);
  run(t, true);
#elif CASE_timer_by_number
  run(17, true);
#else
#error no such case
#endif
}

}  // namespace plc
