// What every fuzz target of the readers checks of what they give back.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "field_registry.h"
#include "scenario.h"
#include "shared_area.h"

namespace fuzz {

// A broken promise of a reader: stop, so that libFuzzer keeps the input.
inline void require(bool ok) {
  if (!ok) __builtin_trap();
}

// A field lies wholly inside its structure.
inline void check_place(const host::FieldRef& f) {
  require(static_cast<int>(f.area) >= 0 && static_cast<int>(f.area) < plc::kAreaCount);
  require(f.bit <= (f.kind == host::FieldRef::SetBit ? 31 : 15));
  require(f.width() <= plc::area_size(f.area) && f.offset <= plc::area_size(f.area) - f.width());
}

// The words of the input looked up as fields (the first hundred, for
// speed): what is found lies inside its structure, whatever the word is.
inline void check_words(const std::string& text) {
  std::string word;
  int words = 0;
  for (size_t k = 0; k <= text.size() && words < 100; ++k) {
    const char c = k < text.size() ? text[k] : ' ';
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      word += c;
      continue;
    }
    if (word.empty()) continue;
    if (const auto f = host::find_field(word)) check_place(*f);
    word.clear();
    ++words;
  }
}

// An error is "file:line: what", with a line of the text.
inline void check_error(const std::string& error, const std::string& file, const std::string& text) {
  require(error.compare(0, file.size() + 1, file + ":") == 0);
  size_t k = file.size() + 1;
  long line = 0;
  while (k < error.size() && error[k] >= '0' && error[k] <= '9' && line < 100000000) line = line * 10 + (error[k++] - '0');
  long lines = 1;
  for (char c : text) lines += c == '\n';
  require(line >= 1 && line <= lines);
  require(error.compare(k, 2, ": ") == 0 && error.size() > k + 2);
}

// Writes v as write stores it, and reads it back: the same as stored(v).
inline void write_and_read(host::SharedArea& shm, const host::FieldRef& f, double v) {
  f.write(shm, v);
  const double back = f.read(shm), stored = f.stored(v);
  require(back == stored || (std::isnan(back) && std::isnan(stored)));
  run::format_value(f, back);
}

// The field written with the value a reader gave and with any double the
// input holds (NaN, infinities and huge values included).
inline void write_field(host::SharedArea& shm, const host::FieldRef& f, double v, const uint8_t* data, size_t size) {
  check_place(f);
  write_and_read(shm, f, v);
  double any = 0;
  std::memcpy(&any, data, size < sizeof any ? size : sizeof any);
  write_and_read(shm, f, any);
}

}  // namespace fuzz
