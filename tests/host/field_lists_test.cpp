// Every field list of the library, shared and per task: each name is one
// place, and each place one name, unless the list declares that two names
// share it (a bit of a named word, or a second name of a named field).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "field_registry.h"
#include "shared/timers.h"

namespace {

// Both ends are bit numbers counted from the start of the field's own area, so single bits and
// whole words compare on one scale. Spans of different areas must not be compared. f points into
// the caller's list, which has to outlive the span.
struct Span {
  const host::FieldRef* f;
  uint64_t first, last;  // bits of the structure, both included
};

Span span_of(const host::FieldRef& f) {
  if (f.kind == host::FieldRef::Bit) {
    // The bit number may run past 7: bit 9 at offset 0x100 is bit 1 of byte 0x101, so 257 * 8 + 1
    // = 2057.
    const uint64_t b = uint64_t{f.offset + f.bit / 8u} * 8 + f.bit % 8u;
    return {&f, b, b};
  }
  const uint64_t first = uint64_t{f.offset} * 8;
  return {&f, first, first + 8 * f.width() - 1};
}

// The field whose place a field shares, followed to its end.
std::string owner(const host::FieldRef& f, const std::map<std::string, const host::FieldRef*>& by_name) {
  const host::FieldRef* g = &f;
  // The limit on hops ends the walk even when declarations form a circle. A with that names no
  // listed field ends it at the field reached so far.
  for (int hops = 0; g->shares != host::FieldRef::Own && hops < 8; ++hops) {
    auto it = by_name.find(g->with);
    if (it == by_name.end()) break;
    g = it->second;
  }
  return g->name;
}

// The names that overlap without a declaration, as "a ~ b" (a before b in
// alphabetical order), sorted.
std::vector<std::string> undeclared_overlaps(const std::vector<host::FieldRef>& fields) {
  std::map<std::string, const host::FieldRef*> by_name;
  for (const host::FieldRef& f : fields) by_name.emplace(f.name, &f);
  std::map<plc::Area, std::vector<Span>> by_area;
  for (const host::FieldRef& f : fields) by_area[f.area].push_back(span_of(f));
  std::vector<std::string> out;
  for (auto& [area, spans] : by_area) {
    // Sorted by first bit, the inner loop can stop at the first span that begins after span i
    // ends, since all later ones begin there or further on.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
    for (size_t i = 0; i < spans.size(); ++i)
      for (size_t j = i + 1; j < spans.size() && spans[j].first <= spans[i].last; ++j) {
        const host::FieldRef &a = *spans[i].f, &b = *spans[j].f;
        // Two fields may overlap when their declarations lead to the same field, so two views of
        // one word pass as well as a view and its word.
        if (owner(a, by_name) == owner(b, by_name)) continue;
        // Ordering the two names makes the text independent of how the sort leaves spans with the
        // same first bit.
        out.push_back(std::min(a.name, b.name) + " ~ " + std::max(a.name, b.name));
      }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FieldLists, EveryNameIsOnePlace) {
  std::set<std::string> seen;
  for (const host::FieldRef& f : host::named_fields())
    EXPECT_TRUE(seen.insert(f.name).second) << f.name << " is named twice";
}

TEST(FieldLists, EveryPlaceIsOneNameUnlessDeclared) {
  for (const std::string& o : undeclared_overlaps(host::named_fields())) ADD_FAILURE() << o;
}

TEST(FieldLists, AViewOrAnAliasIsTheOnlyWayToShareAPlace) {
  using K = host::FieldRef;
  auto field = [](const char* name, K::Kind kind, uint32_t offset, uint8_t bit = 0, K::Shares shares = K::Own,
                  const char* with = "") {
    K f;
    f.kind = kind;
    f.area = plc::Area::DATI_PLC;
    f.offset = offset;
    f.bit = bit;
    f.name = name;
    f.shares = shares;
    f.with = with;
    return f;
  };
  // Parola covers bits 2048 to 2063 and ByteSopra 2056 to 2063, so bits 9 (2057) and 15 (2063)
  // fall in both. Doppio ends with byte 0x207: the word at 0x206 overlaps it, the bit at 0x208
  // does not.
  const std::vector<K> lists = {
      field("Parola", K::UWord, 0x100),
      field("BitDellaParola", K::Bit, 0x100, 9, K::ViewOf, "Parola"),
      field("AltroNome", K::UWord, 0x100, 0, K::AliasOf, "Parola"),
      field("BitAltoSenzaDichiarazione", K::Bit, 0x100, 15),
      field("ByteSopra", K::Byte, 0x101),
      field("Doppio", K::Double, 0x200),
      field("ParolaDentroIlDoppio", K::Word, 0x206),
      field("BitAccanto", K::Bit, 0x208, 0),
      field("ByteDelBitAccanto", K::Byte, 0x209),
  };
  // BitDellaParola is excused only towards Parola and AltroNome; ByteSopra declares nothing, so
  // their overlap is still reported.
  EXPECT_EQ(undeclared_overlaps(lists),
            (std::vector<std::string>{"AltroNome ~ BitAltoSenzaDichiarazione", "AltroNome ~ ByteSopra",
                                      "BitAltoSenzaDichiarazione ~ ByteSopra",
                                      "BitAltoSenzaDichiarazione ~ Parola", "BitDellaParola ~ ByteSopra",
                                      "ByteSopra ~ Parola", "Doppio ~ ParolaDentroIlDoppio"}));
}

TEST(FieldLists, ATimerNumberNamedTwiceFailsTheCheck) {
  static_assert(plc::timer_list::each_once(plc::timer_list::kNumbers));
  static_assert(!plc::timer_list::each_once({12u, 17u, 12u}));
  // A lone 96 is refused too, so the check covers more than repeats.
  static_assert(!plc::timer_list::each_once({96u}));
}

}  // namespace

namespace {

TEST(FieldLists, ATimerBankPlaceTakesTheTimersName) {
  const auto by_name = host::find_field("TimerDone[RitardoFineTaglio]");
  ASSERT_TRUE(by_name.has_value());
  EXPECT_TRUE(by_name->same_place(*host::find_field("TimerDone[15]")));
  EXPECT_FALSE(host::find_field("Allarmi[RitardoFineTaglio]").has_value()) << "only timer banks";
  EXPECT_FALSE(host::find_field("TimerRun[NoSuchTimer]").has_value());
  // The counts part as soon as a number is listed without a name, or a name without a number.
  EXPECT_EQ(host::timer_names().size(), std::size(plc::timer_list::kNumbers));
}

}  // namespace
