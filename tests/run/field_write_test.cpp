// Fields as the run command names and writes them: every double has one
// defined result in every field, and a name that two entries of the field
// lists give to different places is found.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "field_registry.h"
#include "shared_area.h"

namespace {

using K = host::FieldRef;

TEST(FieldWrite, AnyDoubleHasOneDefinedResult) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // What each integer field holds: the low bits of the whole part, and 0
  // when the value is no 64-bit integer.
  struct Case {
    double v;
    double byte, sbyte, word, uword, dword;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},
      {-1, 255, -1, -1, 65535, 4294967295.0},
      {65535.9, 255, -1, -1, 65535, 65535},
      {-2.5, 254, -2, -2, 65534, 4294967294.0},
      {4294967296.0 + 5, 5, 5, 5, 5, 5},
      {-4294967296.0 * 4 + 1, 1, 1, 1, 1, 1},
      {9223372036854774784.0, 0, 0, -1024, 64512, 4294966272.0},  // the largest double below 2^63
      {9223372036854775808.0, 0, 0, 0, 0, 0},                 // 2^63
      {-9223372036854775808.0, 0, 0, 0, 0, 0},
      {1e300, 0, 0, 0, 0, 0},
      {-1e19, 0, 0, 0, 0, 0},
      {inf, 0, 0, 0, 0, 0},
      {-inf, 0, 0, 0, 0, 0},
      {nan, 0, 0, 0, 0, 0},
  };
  host::SharedArea shm;
  const K fields[] = {{K::Byte, plc::Area::N_AREC, 0x10, 0, "b"},   {K::SByte, plc::Area::N_AREC, 0x11, 0, "sb"},
                      {K::Word, plc::Area::N_AREC, 0x12, 0, "w"},   {K::UWord, plc::Area::N_AREC, 0x14, 0, "uw"},
                      {K::DWord, plc::Area::N_AREC, 0x16, 0, "dw"}, {K::Bit, plc::Area::N_AREC, 0x1a, 3, "bit"},
                      {K::Double, plc::Area::N_AREC, 0x20, 0, "d"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    const double expected[] = {c.byte, c.sbyte, c.word, c.uword, c.dword};
    for (const K& f : fields) {
      f.write(shm, c.v);
      const double read = f.read(shm);
      if (f.kind == K::Double) EXPECT_TRUE(read == c.v || (std::isnan(read) && std::isnan(c.v)));
      else if (f.kind == K::Bit) EXPECT_EQ(read, c.v != 0 ? 1 : 0);
      else EXPECT_EQ(read, expected[f.kind - K::Byte]) << f.name;
      // What write stores is what stored() says it stores.
      const double stored = f.stored(c.v);
      EXPECT_TRUE(stored == read || (std::isnan(read) && std::isnan(stored))) << f.name;
    }
  }
}

TEST(FieldNames, ANameOfTwoPlacesIsFoundOneOfOnePlaceIsNot) {
  const std::vector<K> fields = {
      {K::Word, plc::Area::N_AREC, 0x10, 0, "Same"},       {K::Word, plc::Area::N_AREC, 0x10, 0, "Same"},
      {K::Word, plc::Area::N_AREC, 0x10, 0, "Offset"},     {K::Word, plc::Area::N_AREC, 0x12, 0, "Offset"},
      {K::Bit, plc::Area::N_AREC, 0x10, 1, "BitNumber"},   {K::Bit, plc::Area::N_AREC, 0x10, 2, "BitNumber"},
      {K::Word, plc::Area::N_AREC, 0x10, 0, "Kind"},       {K::UWord, plc::Area::N_AREC, 0x10, 0, "Kind"},
      {K::Word, plc::Area::N_AREC, 0x10, 0, "Area"},       {K::Word, plc::Area::DATI_PLC, 0x10, 0, "Area"},
      {K::Word, plc::Area::N_AREC, 0x10, 0, "Third"},      {K::Word, plc::Area::N_AREC, 0x10, 0, "Third"},
      {K::Word, plc::Area::N_AREC, 0x14, 0, "Third"},      {K::Word, plc::Area::N_AREC, 0x10, 0, "Alias"},
  };
  EXPECT_EQ(host::clashing_names(fields), (std::vector<std::string>{"Area", "BitNumber", "Kind", "Offset", "Third"}));
  // The library's own lists: every name that does not clash is found, at
  // the place its entry gives.
  for (const K& f : host::named_fields()) {
    const auto found = host::find_field(f.name);
    if (!found) continue;  // a clash, which the test of the field lists reports
    EXPECT_TRUE(found->same_place(f)) << f.name;
  }
  for (const std::string& name : host::ambiguous_names()) EXPECT_FALSE(host::find_field(name)) << name;
}

// A bit of a bit set held in a double, as the run command names it
// (FinestreAperte1.10): read and written the way the library reads and
// writes the sets of the screens.
TEST(FieldNames, ABitOfASetHeldInADouble) {
  const auto bit10 = host::find_field("FinestreAperte1.10");
  const auto set = host::find_field("FinestreAperte1");
  ASSERT_TRUE(bit10.has_value());
  ASSERT_TRUE(set.has_value());
  EXPECT_EQ(bit10->kind, K::SetBit);
  EXPECT_EQ(bit10->bit, 10);
  EXPECT_TRUE(host::find_field("FinestreAperte1.31").has_value());
  for (const char* no : {"FinestreAperte1.32", "FinestreAperte1.", "FinestreAperte1.x", "MacchinaAccesa.1",
                         "NoSuchSet.1", ".3", "FinestreAperte1.10.1"})
    EXPECT_FALSE(host::find_field(no).has_value()) << no;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double set;
    double bit10;
    double after_clear, after_set;  // the set after writing 0 and 1 into bit 10
  } cases[] = {
      {1024.5, 1, 0, 1024},
      {-1.0, 1, 4294966271.0, 4294967295.0},
      {1.0, 0, 1, 1025},
      {nan, 0, 0, 1024},
      {1e300, 0, 0, 1024},
  };
  host::SharedArea shm;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    set->write(shm, c.set);
    EXPECT_EQ(bit10->read(shm), c.bit10);
    bit10->write(shm, 0);
    EXPECT_EQ(set->read(shm), c.after_clear);
    set->write(shm, c.set);
    bit10->write(shm, 1);
    EXPECT_EQ(set->read(shm), c.after_set);
    EXPECT_EQ(bit10->stored(7), 1);
  }
}

TEST(FieldNames, ASignedDoubleWord) {
  const auto passo = host::find_field("PassoJog");
  ASSERT_TRUE(passo.has_value());
  EXPECT_EQ(passo->kind, K::Long);
  host::SharedArea shm;
  for (double v : {-250.0, 2147483647.0, 4294967295.0, -2147483648.0, 2.5}) {
    passo->write(shm, v);
    EXPECT_EQ(passo->read(shm), passo->stored(v)) << v;
  }
  EXPECT_EQ(passo->stored(4294967295.0), -1);
  EXPECT_EQ(passo->stored(-250.7), -250);
}

}  // namespace
