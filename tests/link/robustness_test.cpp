// Whatever the shared memory holds, a scan runs to its end and returns.
#include <cstring>
#include <limits>
#include <random>

#include "fixture.h"

namespace {

TEST_F(Plc, ScansSurviveAnyContentOfTheSharedArea) {
  std::mt19937 rng(20220426);
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), -0.0, 1e308, -1e308, 2.0, 1.0};
  host::SharedArea& shm = h.shm();
  for (int round = 0; round < 300; ++round) {
    // Every structure, not the offset table, which the host keeps valid.
    for (size_t i = shm.entry_offset(1); i < shm.size(); ++i) shm.base()[i] = static_cast<char>(rng());
    // Machine variables full of the doubles that switches and presets fear.
    uint8_t* verre = shm.area(plc::Area::N_VERRE);
    for (uint32_t n = 0; n * 8 + 8 <= plc::area_size(plc::Area::N_VERRE); n += 1 + rng() % 7) {
      const double v = specials[rng() % std::size(specials)];
      std::memcpy(verre + 8 * n, &v, 8);
    }
    for (int s = 0; s < 5; ++s) ASSERT_EQ(h.scan(), 0) << "round " << round;
  }
  for (const host::Call& c : h.calls()) EXPECT_FALSE(c.unexpected) << c.str();
}

}  // namespace

namespace {

// The same scans over structures placed at odd addresses leave the same
// content in every structure.
TEST(Alignment, StructuresAtOddOffsetsGiveTheSameScans) {
  auto run = [](bool misalign) {
    host::Options o;
    o.misalign = misalign;
    host::Host h(o);
    h.set_var(980, 1.0);
    h.set_var(983, 2.0);
    h.set_var(5087, 1.0);
    h.set_var(1201, 2.0);
    EXPECT_EQ(h.bind(), 1);
    h.run_for(2.0);
    std::vector<std::vector<uint8_t>> images;
    for (int a = 0; a < plc::kAreaCount; ++a) images.push_back(h.shm().image(static_cast<plc::Area>(a)));
    return std::make_pair(images, h.calls().size());
  };
  const auto aligned = run(false), odd = run(true);
  EXPECT_EQ(aligned.second, odd.second);
  for (int a = 0; a < plc::kAreaCount; ++a) EXPECT_EQ(aligned.first[a], odd.first[a]) << plc::kAreaName[a];
  host::SharedArea layout(true);
  EXPECT_EQ(layout.entry_offset(17) % 2, 1u);
}

}  // namespace
