// Fields by name: every field list of the library, read from the same
// definitions the library is compiled from. A field can also be given as a
// machine variable V[n], as a place in a bank (TimerRun[t], TimerDone[t],
// TimerOffDelay[t] with t a number or a timer's name, Allarmi[i], Messaggi[i]) or by structure and offset:
// DATI_PLC+0x1c72.2 (a bit), N_AREC+0x9c:w (a word; :b byte, :sb signed byte,
// :uw unsigned word, :dw double word, :d double).
//
// Numbers in places are decimal, or hexadecimal after 0x; a leading zero
// does not make a number octal (V[010] is V[10]). There is no sign and no
// blank, and a place must lie wholly inside its structure.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "link/fields.h"
#include "shared_area.h"

namespace host {

struct FieldRef {
  // Long: a signed double word. SetBit: bit `bit` (0 to 31) of a bit set
  // held in the double at `offset` (link/bitset.h).
  enum Kind { Bit, Byte, SByte, Word, UWord, DWord, Double, Long, SetBit } kind = Word;
  plc::Area area = plc::Area::DATI_PLC;
  uint32_t offset = 0;
  uint8_t bit = 0;
  std::string name;
  // A place that a field shares, as its list declares: a bit of a named word
  // (a view), or a second name of a named field (an alias).
  enum Shares { Own, ViewOf, AliasOf } shares = Own;
  std::string with;  // the field whose place it shares

  FieldRef() = default;
  FieldRef(Kind k, plc::Area a, uint32_t off, unsigned b, std::string n, Shares s = Own, std::string w = {})
      : kind(k), area(a), offset(off), bit(static_cast<uint8_t>(b)), name(std::move(n)), shares(s), with(std::move(w)) {}

  double read(const SharedArea& shm) const;
  // Any double is written with one defined result: a bit takes v != 0; an
  // integer field takes the low bits of v truncated toward zero, and a NaN,
  // an infinity or a value beyond the range of a 64-bit integer gives 0.
  void write(SharedArea& shm, double v) const;
  // What the field holds after write(v), without shared memory.
  double stored(double v) const;
  uint32_t width() const;  // bytes
  // The same field: kind, structure, offset and bit (whatever its name).
  bool same_place(const FieldRef& o) const {
    return kind == o.kind && area == o.area && offset == o.offset && bit == o.bit;
  }
  std::string describe() const;  // structure, offset (and bit)
};

// Looks a field up by name or place; nullopt when it is neither, and for a
// name that two entries of the field lists give to different places. A named
// double followed by a bit number names that bit of the set it holds
// (FinestreAperte1.10, bits 0 to 31).
std::optional<FieldRef> find_field(const std::string& text);
// Every named field, as the field lists give them (duplicates included).
const std::vector<FieldRef>& named_fields();
// The names that two or more entries of the field lists give to different
// places, in alphabetical order; find_field takes none of them.
const std::vector<std::string>& ambiguous_names();
// The same for any list of fields: the names that two or more of its entries
// give to different places (entries of one name and one place are one field).
std::vector<std::string> clashing_names(const std::vector<FieldRef>& fields);

// The number of a place in a bank, from the text between its brackets: a
// number below the size of the bank (96 timers, 10 alarm or message words);
// nullopt when the text names no place of the bank or the bank is unknown.
// Banks: TimerRun, TimerDone, TimerOffDelay, Allarmi, Messaggi. In a timer
// bank the text may also be a timer's name.
std::optional<uint32_t> bank_index(const std::string& bank, const std::string& index);
// The host timers by name, with their numbers.
const std::vector<std::pair<std::string, uint32_t>>& timer_names();

// A number of a place (see above) no larger than max; nullopt otherwise.
std::optional<uint64_t> place_number(const std::string& text, uint64_t max);

}  // namespace host
