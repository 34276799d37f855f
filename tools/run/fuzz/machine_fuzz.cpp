// Fuzzing the machine-file reader: any bytes, read as a machine
// configuration, are refused with "file:line: what" or give settings whose
// fields lie inside their structures, written as the run command writes them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static host::SharedArea shm;
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz::check_words(text);
  run::Machine m;
  std::string error;
  if (!run::parse_machine(text, "fuzz.machine", m, error)) {
    fuzz::check_error(error, "fuzz.machine", text);
    return 0;
  }
  for (const run::Setting& s : m.settings) fuzz::write_field(shm, s.field, s.value, data, size);
  return 0;
}
