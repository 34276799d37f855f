/*
 * Turns a text, either a field name or a place, into a FieldRef, and reads or writes the shared
 * area through it. build() expands the library's field lists into one vector, and registry()
 * indexes that vector by name, less the names that clash. find_field tries the exact name first,
 * then a bit of a named double, V[n], a bank place, and last a structure with an offset. Numbers
 * in the text go through place_number with an upper limit, which keeps the resulting place inside
 * its bank or structure. The vector and the index are built on first use and do not change
 * afterwards.
 */
#include "field_registry.h"

#include <cstdint>
#include <cstdio>
#include <map>

#include "cutting/oxy_stations.h"
#include "link/banks.h"
#include "link/bitset.h"
#include "link/numeric.h"

namespace host {

namespace {

// A field named earlier in the lists (a view or an alias names its place by
// the name of the field it shares it with).
[[maybe_unused]] const FieldRef& earlier(const std::vector<FieldRef>& v, const char* name) {
  // Takes the first entry of that name in list order, so a view or an alias of a name listed twice
  // refers to the earliest one.
  for (const FieldRef& f : v)
    if (f.name == name) return f;
  // A view or an alias has no place without its base field, so a list in the wrong order stops the
  // program as soon as the lists are built.
  std::fprintf(stderr, "field lists: %s is used before it is named\n", name);
  std::abort();
}

// The list macros are redefined to append entries to v, and the include then runs the lists as
// code inside this function. Entries keep the order of the lists, which earlier() depends on.
std::vector<FieldRef> build() {
  std::vector<FieldRef> v;
  using K = FieldRef;
  auto add = [&v](K::Kind kind, plc::Area area, uint32_t offset, unsigned bit, const char* name,
                  K::Shares shares = K::Own, const char* with = "") {
    v.emplace_back(kind, area, offset, bit, name, shares, with);
  };
#undef PLC_BIT
#undef PLC_BYTE
#undef PLC_SBYTE
#undef PLC_WORD
#undef PLC_UWORD
#undef PLC_DWORD
#undef PLC_LONG
#undef PLC_DOUBLE
#undef PLC_VAR
#undef PLC_BIT_OF
#undef PLC_ALIAS
#undef PLC_STEP
#undef PLC_TIMER
#define PLC_BIT(name, area, off, bit) add(K::Bit, plc::Area::area, off, bit, #name);
#define PLC_BYTE(name, area, off) add(K::Byte, plc::Area::area, off, 0, #name);
#define PLC_SBYTE(name, area, off) add(K::SByte, plc::Area::area, off, 0, #name);
#define PLC_WORD(name, area, off) add(K::Word, plc::Area::area, off, 0, #name);
#define PLC_UWORD(name, area, off) add(K::UWord, plc::Area::area, off, 0, #name);
#define PLC_DWORD(name, area, off) add(K::DWord, plc::Area::area, off, 0, #name);
#define PLC_LONG(name, area, off) add(K::Long, plc::Area::area, off, 0, #name);
#define PLC_DOUBLE(name, area, off) add(K::Double, plc::Area::area, off, 0, #name);
// Machine variables are doubles of 8 bytes, so variable 10 lies at byte 80 of N_VERRE.
#define PLC_VAR(name, n) add(K::Double, plc::Area::N_VERRE, 8u * (n), 0, #name);
// The bit takes structure and offset from its word; only the bit number is its own. Bit 3 of a
// word at 0x100 becomes kind Bit, offset 0x100, bit 3.
#define PLC_BIT_OF(name, word, bit)                                  \
  {                                                                  \
    FieldRef f = earlier(v, #word);                                  \
    add(K::Bit, f.area, f.offset, bit, #name, FieldRef::ViewOf, #word); \
  }
// Changes a copy, so the entry under the first name stays as it is. Kind, structure, offset and
// bit are carried over, so same_place() holds between the alias and its field.
#define PLC_ALIAS(alias, other)                                      \
  {                                                                  \
    FieldRef f = earlier(v, #other);                                 \
    f.name = #alias;                                                 \
    f.shares = FieldRef::AliasOf;                                    \
    f.with = #other;                                                 \
    v.push_back(f);                                                  \
  }
// The steps are dropped: a step variable is registered as a plain byte.
#define PLC_STEP(name, steps, area, off) add(K::Byte, plc::Area::area, off, 0, #name);
// Timer entries give no field, so they expand to nothing here; timer_names() reads them with its
// own PLC_TIMER.
#define PLC_TIMER(name, n)
#include "plc_all_fields.inc"
  return v;
}


// The look-up by name, without the names that clash.
struct Registry {
  // A name absent from this map is either unknown or listed in ambiguous; find_field does not tell
  // the two apart.
  std::map<std::string, FieldRef> by_name;
  std::vector<std::string> ambiguous;
};

const Registry& registry() {
  static const Registry r = [] {
    Registry r;
    // emplace keeps the first entry of a name. That is enough, because a later entry either has
    // the same place or makes the name clash, and clashing names are erased below.
    for (const FieldRef& f : named_fields()) r.by_name.emplace(f.name, f);
    r.ambiguous = clashing_names(named_fields());
    for (const std::string& name : r.ambiguous) r.by_name.erase(name);
    return r;
  }();
  return r;
}

std::optional<plc::Area> area_named(const std::string& s) {
  for (int a = 0; a < plc::kAreaCount; ++a)
    if (s == plc::kAreaName[a]) return static_cast<plc::Area>(a);
  return std::nullopt;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above both bases, so the single comparison in place_number refuses foreign characters,
  // just as it refuses the letters a to f in a decimal number.
  return 99;
}

// A place in a bank: TimerRun[t], TimerDone[t], TimerOffDelay[t],
// Allarmi[i], Messaggi[i], and the words of the oxy-fuel stations
// IngressiStazioniOssi[w], UsciteStazioniOssi[w], GuastiStazioniOssi[w],
// and the slots of the screens' axis list ListaAssiHmi[k].
std::optional<FieldRef> bank_field(const std::string& text) {
  const size_t open = text.find('[');
  // These tests keep the length computed below from wrapping. For Allarmi[3], open is 7 and the
  // index is 10 - 7 - 2 = 1 character long. Empty brackets pass here and are refused by
  // bank_index.
  if (open == std::string::npos || open == 0 || text.size() < open + 2 || text.back() != ']') return std::nullopt;
  const std::string bank = text.substr(0, open);
  const auto n = bank_index(bank, text.substr(open + 1, text.size() - open - 2));
  if (!n) return std::nullopt;
  FieldRef f;
  f.area = plc::Area::DATI_PLC;
  f.name = text;
  if (bank == "Allarmi" || bank == "Messaggi") {
    f.kind = FieldRef::UWord;
    f.offset = (bank == "Allarmi" ? plc::AlarmWord(*n) : plc::MessageWord(*n)).offset;
    return f;
  }
  if (bank == "IngressiStazioniOssi" || bank == "UsciteStazioniOssi" || bank == "GuastiStazioniOssi") {
    namespace st = plc::stazioni_ossi;
    f.kind = FieldRef::UWord;
    f.offset = (bank == "IngressiStazioniOssi" ? st::parola_ingressi(*n)
                : bank == "UsciteStazioniOssi"  ? st::parola_uscite(*n)
                                                : st::parola_guasti(*n))
                   .offset;
    return f;
  }
  // The carriages' inputs (odd bits from word 0x1678e) and outputs (from
  // word 0x167b0): IngressiCarrelli[w], UsciteCarrelli[w].
  if (bank == "IngressiCarrelli" || bank == "UsciteCarrelli") {
    f.kind = FieldRef::UWord;
    // Words are two bytes apart: IngressiCarrelli[2] is at 0x16792 and UsciteCarrelli[3] at
    // 0x167b6.
    f.offset = (bank == "IngressiCarrelli" ? 0x1678eu : 0x167b0u) + 2u * *n;
    return f;
  }
  // The axis list of the machine-line screens: ListaAssiHmi[k], its 13
  // slots of one word from word 0x1fb8.
  if (bank == "ListaAssiHmi") {
    f.kind = FieldRef::Word;
    // The last slot, ListaAssiHmi[12], is at 0x1fb8 + 24 = 0x1fd0.
    f.offset = 0x1fb8u + 2u * *n;
    return f;
  }
  // bank_index has already refused unknown banks, so only the timer banks are left and the last
  // branch means TimerOffDelay. A bank added to bank_index needs its own case above, or its index
  // would be taken for a timer number.
  const plc::Bit b = bank == "TimerRun" ? plc::TimerRun(*n) : bank == "TimerDone" ? plc::TimerDone(*n) : plc::TimerOffDelay(*n);
  f.kind = FieldRef::Bit;
  f.offset = b.offset;
  f.bit = b.bit;
  return f;
}

// NAME.BIT: bit BIT (0 to 31) of the bit set that the named double NAME
// holds.
std::optional<FieldRef> set_bit_field(const std::string& text) {
  // A text such as DATI_PLC+0x1c72.2 also gets this far, finds no field named DATI_PLC+0x1c72 and
  // is left to the later forms in find_field.
  const size_t dot = text.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  const Registry& r = registry();
  const auto it = r.by_name.find(text.substr(0, dot));
  if (it == r.by_name.end() || it->second.kind != FieldRef::Double) return std::nullopt;
  const auto n = place_number(text.substr(dot + 1), plc::bitset::kBits - 1);
  if (!n) return std::nullopt;
  // The copy brings the structure and offset of the double. The sharing data is reset because it
  // described the double, which may itself be an alias, and not this bit.
  FieldRef f = it->second;
  f.kind = FieldRef::SetBit;
  f.bit = static_cast<uint8_t>(*n);
  f.name = text;
  f.shares = FieldRef::Own;
  f.with.clear();
  return f;
}

// The whole part of v as the integer fields store it (their low bits); 0 for
// a NaN, an infinity or beyond the range of a 64-bit integer.
int64_t whole(double v) {
  const int64_t i = plc::to_i64(v);
  // INT64_MIN is taken as the mark of a value that does not fit. An exact -2^63 gives 0 as well,
  // which changes nothing for the integer fields, since its low 32 bits are 0.
  return i == INT64_MIN ? 0 : i;
}

}  // namespace

std::optional<uint64_t> place_number(const std::string& text, uint64_t max) {
  // A bare 0x is too short to count as hexadecimal; it is read as decimal and fails on the x.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const unsigned base = hex ? 16 : 10;
  const size_t first = hex ? 2 : 0;
  if (text.size() <= first) return std::nullopt;
  uint64_t n = 0;
  for (size_t k = first; k < text.size(); ++k) {
    const int d = digit_value(text[k]);
    if (d >= static_cast<int>(base)) return std::nullopt;
    // No wrap: n stays at most max before each step (a digit above a
    // small max is out of range by itself).
    if (static_cast<uint64_t>(d) > max || n > (max - static_cast<uint64_t>(d)) / base) return std::nullopt;
    // With max 95, the text 95 passes because 9 is not above (95 - 5) / 10 = 9, while 96 has
    // stopped above because 9 exceeds (95 - 6) / 10 = 8.
    n = n * base + static_cast<uint64_t>(d);
  }
  return n;
}

// The host timers by name.
const std::vector<std::pair<std::string, uint32_t>>& timer_names() {
  // The list is expanded a second time, now into pairs of name and number, so PLC_TIMER must be
  // redefined before the include.
  static const std::vector<std::pair<std::string, uint32_t>> names = {
#undef PLC_TIMER
#define PLC_TIMER(name, n) {#name, n},
#include "shared/timers.fields"
  };
  return names;
}

std::optional<uint32_t> bank_index(const std::string& bank, const std::string& index) {
  // The count also tells the timer banks from the others below. No other bank may have as many
  // places as there are timers, or it would accept timer names as indexes.
  uint64_t count = 0;
  if (bank == "Allarmi" || bank == "Messaggi") count = plc::kAlarmWords;
  else if (bank == "TimerRun" || bank == "TimerDone" || bank == "TimerOffDelay") count = plc::kTimerCount;
  else if (bank == "IngressiStazioniOssi" || bank == "UsciteStazioniOssi" || bank == "GuastiStazioniOssi")
    count = plc::stazioni_ossi::kParole;
  else if (bank == "IngressiCarrelli") count = 3;
  else if (bank == "UsciteCarrelli") count = 4;
  else if (bank == "ListaAssiHmi") count = 13;
  else return std::nullopt;
  // A timer by its name gives its number.
  if (count == plc::kTimerCount)
    for (const auto& [name, number] : timer_names())
      if (index == name) return number;
  // The largest index is one below the count: IngressiCarrelli takes 0 to 2 and refuses 3.
  const auto n = place_number(index, count - 1);
  if (!n) return std::nullopt;
  return static_cast<uint32_t>(*n);
}

const std::vector<FieldRef>& named_fields() {
  static const std::vector<FieldRef> fields = build();
  return fields;
}

const std::vector<std::string>& ambiguous_names() { return registry().ambiguous; }

std::vector<std::string> clashing_names(const std::vector<FieldRef>& fields) {
  // Holds pointers into fields, which stay valid because the vector is not changed during the
  // call. Comparing with the first entry of a name is enough: if two entries differ in place, at
  // least one of them differs from the first.
  std::map<std::string, const FieldRef*> first;
  std::map<std::string, bool> clash;
  for (const FieldRef& f : fields) {
    auto [it, added] = first.emplace(f.name, &f);
    if (!added && !it->second->same_place(f)) clash[f.name] = true;
  }
  std::vector<std::string> names;
  // The map yields its keys sorted and once each, however many entries clash.
  for (const auto& entry : clash) names.push_back(entry.first);
  return names;
}

// find_field uses the width to keep a place inside its structure. A bit counts two bytes because
// it is addressed within a 16-bit word, and a set bit eight because its set is a double.
uint32_t FieldRef::width() const {
  switch (kind) {
    case Bit: return 2;
    case Byte: case SByte: return 1;
    case Word: case UWord: return 2;
    case DWord: case Long: return 4;
    case Double: case SetBit: return 8;
  }
  return 1;
}

double FieldRef::read(const SharedArea& shm) const {
  switch (kind) {
    case Bit: return shm.get(plc::Bit{area, offset, bit}) ? 1 : 0;
    case Byte: return shm.get(plc::Byte{area, offset});
    case SByte: return shm.get(plc::SByte{area, offset});
    case Word: return shm.get(plc::Word{area, offset});
    case UWord: return shm.get(plc::UWord{area, offset});
    case DWord: return shm.get(plc::DWord{area, offset});
    case Double: return shm.get(plc::Double{area, offset});
    case Long: return shm.get(plc::Long{area, offset});
    case SetBit: return plc::bitset::test(shm.get(plc::Double{area, offset}), bit) ? 1 : 0;
  }
  return 0;
}

void FieldRef::write(SharedArea& shm, double v) const {
  // Integer fields keep the low bits of this: 65537 written to a UWord is held as 1, and 40000
  // written to a Word as -25536.
  const int64_t i = whole(v);
  switch (kind) {
    // Tests v and not its whole part, so 0.5 sets the bit, and so does a NaN.
    case Bit: shm.set(plc::Bit{area, offset, bit}, v != 0); break;
    case Byte: shm.set(plc::Byte{area, offset}, static_cast<uint8_t>(i)); break;
    case SByte: shm.set(plc::SByte{area, offset}, static_cast<int8_t>(i)); break;
    case Word: shm.set(plc::Word{area, offset}, static_cast<int16_t>(i)); break;
    case UWord: shm.set(plc::UWord{area, offset}, static_cast<uint16_t>(i)); break;
    case DWord: shm.set(plc::DWord{area, offset}, static_cast<uint32_t>(i)); break;
    case Double: shm.set(plc::Double{area, offset}, v); break;
    case Long: shm.set(plc::Long{area, offset}, static_cast<int32_t>(static_cast<uint32_t>(i))); break;
    case SetBit: {
      const plc::Double set{area, offset};
      // The bits of a set share one double, so it is read, changed at one bit and written back
      // whole.
      shm.set(set, plc::bitset::with(shm.get(set), bit, v != 0));
      break;
    }
  }
}

// Mirrors write() kind by kind, so a change to one conversion belongs in both. For an SByte, 200
// becomes -56 in either.
double FieldRef::stored(double v) const {
  const int64_t i = whole(v);
  switch (kind) {
    case Bit: return v != 0 ? 1 : 0;
    case Byte: return static_cast<uint8_t>(i);
    case SByte: return static_cast<int8_t>(i);
    case Word: return static_cast<int16_t>(i);
    case UWord: return static_cast<uint16_t>(i);
    case DWord: return static_cast<uint32_t>(i);
    case Double: return v;
    case Long: return static_cast<int32_t>(static_cast<uint32_t>(i));
    case SetBit: return v != 0 ? 1 : 0;
  }
  return v;
}

std::string FieldRef::describe() const {
  char buf[96];
  const char* a = plc::kAreaName[static_cast<int>(area)];
  if (kind == Bit) std::snprintf(buf, sizeof buf, "%s+0x%x bit %u", a, offset, bit);
  else if (kind == SetBit) std::snprintf(buf, sizeof buf, "%s+0x%x set bit %u", a, offset, bit);
  else std::snprintf(buf, sizeof buf, "%s+0x%x", a, offset);
  return buf;
}

std::optional<FieldRef> find_field(const std::string& text) {
  const Registry& r = registry();
  if (auto it = r.by_name.find(text); it != r.by_name.end()) return it->second;
  if (auto f = set_bit_field(text)) return f;

  if (text.size() > 3 && text[0] == 'V' && text[1] == '[' && text.back() == ']') {
    // The limit is the index of the last whole double in N_VERRE. A bad index ends the search
    // here, without trying the other forms.
    const auto n = place_number(text.substr(2, text.size() - 3), plc::area_size(plc::Area::N_VERRE) / 8 - 1);
    if (!n) return std::nullopt;
    return FieldRef{FieldRef::Double, plc::Area::N_VERRE, static_cast<uint32_t>(8 * *n), 0, text};
  }
  if (auto f = bank_field(text)) return f;

  // AREA+OFFSET.BIT or AREA+OFFSET:TYPE
  const size_t plus = text.find('+');
  if (plus == std::string::npos) return std::nullopt;
  const auto area = area_named(text.substr(0, plus));
  if (!area) return std::nullopt;
  std::string rest = text.substr(plus + 1);
  // With neither a bit nor a type in the text, the default kind stays, so N_AREC+0x9c means a
  // signed word.
  FieldRef f;
  f.area = *area;
  f.name = text;
  const size_t dot = rest.find('.'), colon = rest.find(':');
  if (dot != std::string::npos) {
    // A bit belongs to a 16-bit word here, hence 0 to 15; bits up to 31 exist only in the sets
    // held by named doubles.
    const auto b = place_number(rest.substr(dot + 1), 15);
    if (!b) return std::nullopt;
    f.kind = FieldRef::Bit;
    f.bit = static_cast<uint8_t>(*b);
    rest = rest.substr(0, dot);
  } else if (colon != std::string::npos) {
    static const std::map<std::string, FieldRef::Kind> kinds = {
        {"b", FieldRef::Byte}, {"sb", FieldRef::SByte}, {"w", FieldRef::Word}, {"uw", FieldRef::UWord},
        {"dw", FieldRef::DWord}, {"d", FieldRef::Double}};
    auto k = kinds.find(rest.substr(colon + 1));
    if (k == kinds.end()) return std::nullopt;
    f.kind = k->second;
    rest = rest.substr(0, colon);
  }
  const uint32_t size = plc::area_size(f.area);
  // Keeps the subtraction below from wrapping for a structure smaller than the field. The kind
  // must be set by now, as the width depends on it: in 100 bytes a double may start at 92 at most,
  // a byte at 99.
  if (size < f.width()) return std::nullopt;
  const auto n = place_number(rest, size - f.width());
  if (!n) return std::nullopt;
  f.offset = static_cast<uint32_t>(*n);
  return f;
}

}  // namespace host
