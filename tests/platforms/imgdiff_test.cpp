// The image comparison names each difference by structure, offset and field,
// with the two values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <fstream>
#include <sstream>

#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"
#include "shared_area.h"

namespace {

namespace fs = std::filesystem;


struct ImageDiff : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("plcimgdiff-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  void write(const std::string& name, host::SharedArea& a) {
    std::ofstream(dir / name, std::ios::binary).write(a.base(), static_cast<std::streamsize>(a.size()));
  }
  // Runs the comparison; its exit code and what it printed.
  std::pair<int, std::string> diff() {
    const std::string out = (dir / "out.txt").string();
    const std::string cmd = std::string(PLCIMGDIFF) + " " + (dir / "a.img").string() + " " +
                            (dir / "b.img").string() + " linux windows > " + out;
    const int status = std::system(cmd.c_str());
    std::ifstream f(out);
    std::stringstream s;
    s << f.rdbuf();
    return {WEXITSTATUS(status), s.str()};
  }
};

TEST_F(ImageDiff, IdenticalImagesPass) {
  host::SharedArea a, b;
  write("a.img", a);
  write("b.img", b);
  EXPECT_EQ(diff().first, 0);
}

TEST_F(ImageDiff, ADifferenceNamesItsStructureOffsetFieldAndValues) {
  host::SharedArea a, b;
  b.set(plc::ConsensoCnc, true);
  b.set(plc::HoldPlc, int16_t{0x0100});
  write("a.img", a);
  write("b.img", b);
  const auto [code, text] = diff();
  EXPECT_EQ(code, 1);
  EXPECT_NE(text.find("DATI_PLC+0x1c46 (ConsensoCnc): linux 0x00, windows 0x01"), std::string::npos) << text;
  EXPECT_NE(text.find("N_AREC+0x9d (HoldPlc): linux 0x00, windows 0x01"), std::string::npos) << text;
}

TEST_F(ImageDiff, AnImageOfAnotherSizeFails) {
  host::SharedArea a;
  write("a.img", a);
  std::ofstream(dir / "b.img", std::ios::binary) << "short";
  EXPECT_EQ(diff().first, 1);
}

}  // namespace
