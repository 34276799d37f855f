// Fields by name: every field list of the library, read from the same
// definitions the library is compiled from. A field can also be given as a
// machine variable V[n], as a place in a bank (TimerRun[t], TimerDone[t],
// TimerOffDelay[t], Allarmi[i], Messaggi[i]) or by structure and offset:
// DATI_PLC+0x1c72.2 (a bit), N_AREC+0x9c:w (a word; :b byte, :sb signed byte,
// :uw unsigned word, :dw double word, :d double).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "link/fields.h"
#include "shared_area.h"

namespace host {

struct FieldRef {
  enum Kind { Bit, Byte, SByte, Word, UWord, DWord, Double } kind = Word;
  plc::Area area = plc::Area::DATI_PLC;
  uint32_t offset = 0;
  uint8_t bit = 0;
  std::string name;
  // A place that a field shares, as its list declares: a bit of a named word
  // (a view), or a second name of a named field (an alias).
  enum Shares { Own, ViewOf, AliasOf } shares = Own;
  std::string with;  // the field whose place it shares

  double read(const SharedArea& shm) const;
  void write(SharedArea& shm, double v) const;
  uint32_t width() const;  // bytes
  // The same field: kind, structure, offset and bit (whatever its name).
  bool same_place(const FieldRef& o) const {
    return kind == o.kind && area == o.area && offset == o.offset && bit == o.bit;
  }
  std::string describe() const;  // structure, offset (and bit)
};

// Looks a field up by name or place; nullopt when it is neither.
std::optional<FieldRef> find_field(const std::string& text);
// Every named field.
const std::vector<FieldRef>& named_fields();

}  // namespace host
