// Fuzzing the scenario reader: any bytes, read as a scenario, are refused
// with "file:line: what" or give steps whose fields lie inside their
// structures and whose durations the bound holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "function_table.h"
#include "steps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static host::SharedArea shm;
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz::check_words(text);
  run::Scenario sc;
  std::string error;
  if (!run::parse_scenario(text, "fuzz.scn", sc, error)) {
    fuzz::check_error(error, "fuzz.scn", text);
    return 0;
  }
  fuzz::require(sc.period_us >= 1 && sc.period_us <= 10000000 && sc.init_scans >= 0);
  for (const host::FieldRef& f : sc.watch) fuzz::write_field(shm, f, 1, data, size);
  for (const run::Step& s : sc.steps) {
    fuzz::require(s.line >= 1 && s.form != nullptr && static_cast<bool>(s.play));
    if (s.field) fuzz::write_field(shm, *s.field, s.value, data, size);
    if (s.service >= 0) fuzz::require(host::is_service(s.service));
  }
  for (int64_t period : {int64_t{1}, int64_t{10000}, sc.period_us, int64_t{10000000}}) {
    if (!run::check_durations(sc, period, error)) {
      fuzz::check_error(error, "fuzz.scn", text);
      continue;
    }
    for (const run::Step& s : sc.steps) fuzz::require(s.duration.n >= 0 && s.duration.scans(period) <= run::kMaxScans);
  }
  return 0;
}
