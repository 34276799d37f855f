#include "field_registry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "link/banks.h"

namespace host {

namespace {

// A field named earlier in the lists (a view or an alias names its place by
// the name of the field it shares it with).
[[maybe_unused]] const FieldRef& earlier(const std::vector<FieldRef>& v, const char* name) {
  for (const FieldRef& f : v)
    if (f.name == name) return f;
  std::fprintf(stderr, "field lists: %s is used before it is named\n", name);
  std::abort();
}

std::vector<FieldRef> build() {
  std::vector<FieldRef> v;
  using K = FieldRef;
  auto add = [&v](K::Kind kind, plc::Area area, uint32_t offset, unsigned bit, const char* name,
                  K::Shares shares = K::Own, const char* with = "") {
    FieldRef f;
    f.kind = kind;
    f.area = area;
    f.offset = offset;
    f.bit = static_cast<uint8_t>(bit);
    f.name = name;
    f.shares = shares;
    f.with = with;
    v.push_back(f);
  };
#undef PLC_BIT
#undef PLC_BYTE
#undef PLC_SBYTE
#undef PLC_WORD
#undef PLC_UWORD
#undef PLC_DWORD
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
#define PLC_DOUBLE(name, area, off) add(K::Double, plc::Area::area, off, 0, #name);
#define PLC_VAR(name, n) add(K::Double, plc::Area::N_VERRE, 8u * (n), 0, #name);
#define PLC_BIT_OF(name, word, bit)                                  \
  {                                                                  \
    FieldRef f = earlier(v, #word);                                  \
    add(K::Bit, f.area, f.offset, bit, #name, FieldRef::ViewOf, #word); \
  }
#define PLC_ALIAS(name, other)                                       \
  {                                                                  \
    FieldRef f = earlier(v, #other);                                 \
    f.name = #name;                                                  \
    f.shares = FieldRef::AliasOf;                                    \
    f.with = #other;                                                 \
    v.push_back(f);                                                  \
  }
#define PLC_STEP(name, steps, area, off) add(K::Byte, plc::Area::area, off, 0, #name);
#define PLC_TIMER(name, n)
#include "plc_all_fields.inc"
  return v;
}

std::optional<plc::Area> area_named(const std::string& s) {
  for (int a = 0; a < plc::kAreaCount; ++a)
    if (s == plc::kAreaName[a]) return static_cast<plc::Area>(a);
  return std::nullopt;
}

bool parse_number(const std::string& s, unsigned long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtoul(s.c_str(), &end, 0);
  return *end == 0;
}

// A place in a bank: TimerRun[t], TimerDone[t], TimerOffDelay[t] (t 0 to
// 95), Allarmi[i], Messaggi[i] (i 0 to 9).
std::optional<FieldRef> bank_field(const std::string& text) {
  const size_t open = text.find('[');
  unsigned long n = 0;
  if (open == std::string::npos || open == 0 || text.back() != ']' ||
      !parse_number(text.substr(open + 1, text.size() - open - 2), n))
    return std::nullopt;
  const std::string bank = text.substr(0, open);
  FieldRef f;
  f.area = plc::Area::DATI_PLC;
  f.name = text;
  if (bank == "Allarmi" || bank == "Messaggi") {
    if (n >= plc::kAlarmWords) return std::nullopt;
    const unsigned i = static_cast<unsigned>(n);
    f.kind = FieldRef::UWord;
    f.offset = (bank == "Allarmi" ? plc::AlarmWord(i) : plc::MessageWord(i)).offset;
    return f;
  }
  if (n >= plc::kTimerCount) return std::nullopt;
  const unsigned t = static_cast<unsigned>(n);
  plc::Bit b{};
  if (bank == "TimerRun") b = plc::TimerRun(t);
  else if (bank == "TimerDone") b = plc::TimerDone(t);
  else if (bank == "TimerOffDelay") b = plc::TimerOffDelay(t);
  else return std::nullopt;
  f.kind = FieldRef::Bit;
  f.offset = b.offset;
  f.bit = b.bit;
  return f;
}

}  // namespace

const std::vector<FieldRef>& named_fields() {
  static const std::vector<FieldRef> fields = build();
  return fields;
}

uint32_t FieldRef::width() const {
  switch (kind) {
    case Bit: return 2;
    case Byte: case SByte: return 1;
    case Word: case UWord: return 2;
    case DWord: return 4;
    case Double: return 8;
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
  }
  return 0;
}

void FieldRef::write(SharedArea& shm, double v) const {
  const int64_t i = std::isfinite(v) ? static_cast<int64_t>(v) : 0;
  switch (kind) {
    case Bit: shm.set(plc::Bit{area, offset, bit}, v != 0); break;
    case Byte: shm.set(plc::Byte{area, offset}, static_cast<uint8_t>(i)); break;
    case SByte: shm.set(plc::SByte{area, offset}, static_cast<int8_t>(i)); break;
    case Word: shm.set(plc::Word{area, offset}, static_cast<int16_t>(i)); break;
    case UWord: shm.set(plc::UWord{area, offset}, static_cast<uint16_t>(i)); break;
    case DWord: shm.set(plc::DWord{area, offset}, static_cast<uint32_t>(i)); break;
    case Double: shm.set(plc::Double{area, offset}, v); break;
  }
}

std::string FieldRef::describe() const {
  char buf[96];
  const char* a = plc::kAreaName[static_cast<int>(area)];
  if (kind == Bit) std::snprintf(buf, sizeof buf, "%s+0x%x bit %u", a, offset, bit);
  else std::snprintf(buf, sizeof buf, "%s+0x%x", a, offset);
  return buf;
}

std::optional<FieldRef> find_field(const std::string& text) {
  static const std::map<std::string, FieldRef> by_name = [] {
    std::map<std::string, FieldRef> m;
    for (const FieldRef& f : named_fields()) m.emplace(f.name, f);
    return m;
  }();
  if (auto it = by_name.find(text); it != by_name.end()) return it->second;

  unsigned long n = 0;
  if (text.size() > 3 && text[0] == 'V' && text[1] == '[' && text.back() == ']') {
    if (!parse_number(text.substr(2, text.size() - 3), n)) return std::nullopt;
    if (8 * n + 8 > plc::area_size(plc::Area::N_VERRE)) return std::nullopt;
    return FieldRef{FieldRef::Double, plc::Area::N_VERRE, static_cast<uint32_t>(8 * n), 0, text, FieldRef::Own, {}};
  }
  if (auto f = bank_field(text)) return f;

  // AREA+OFFSET.BIT or AREA+OFFSET:TYPE
  const size_t plus = text.find('+');
  if (plus == std::string::npos) return std::nullopt;
  const auto area = area_named(text.substr(0, plus));
  if (!area) return std::nullopt;
  std::string rest = text.substr(plus + 1);
  FieldRef f;
  f.area = *area;
  f.name = text;
  const size_t dot = rest.find('.'), colon = rest.find(':');
  if (dot != std::string::npos) {
    unsigned long b = 0;
    if (!parse_number(rest.substr(dot + 1), b) || b > 15) return std::nullopt;
    f.kind = FieldRef::Bit;
    f.bit = static_cast<uint8_t>(b);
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
  if (!parse_number(rest, n)) return std::nullopt;
  f.offset = static_cast<uint32_t>(n);
  if (n + f.width() > plc::area_size(f.area)) return std::nullopt;
  return f;
}

}  // namespace host
