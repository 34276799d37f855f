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


// Runs the comparison as a separate program on two image files. Its exit code is 0 for equal
// images, 1 for a difference or a broken guard, and 2 for an image it cannot read.
struct ImageDiff : ::testing::Test {
  fs::path dir;
  // A folder of the test's own, which no other run of it shares.
  void SetUp() override {
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and the name is valid
    // only after the call.
    std::string name = (fs::temp_directory_path() / "plcimgdiff-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir = name;
  }
  void TearDown() override { fs::remove_all(dir); }

  void write(const std::string& name, host::SharedArea& a) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // diff() starts the program.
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
    // std::system returns a wait status, from which the exit code has to be extracted.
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
  // The low byte of 0x0100 is 0 and comes first, so the differing byte is the second one of the
  // word. The report gives that byte's offset, 0x9d, and still names the field.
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
  // The common part is identical and only six bytes follow it, so the size alone makes the
  // comparison fail.
  std::ofstream(dir / "b.img", std::ios::binary)
          .write(a.base(), static_cast<std::streamsize>(a.size()))
      << "longer";
  const auto [code, text] = diff();
  EXPECT_EQ(code, 1);
  EXPECT_NE(text.find("images differ in size"), std::string::npos) << text;
}

// The structures are where the image's own offset table puts them.
TEST_F(ImageDiff, StructuresAreFoundThroughTheOffsetTable) {
  host::SharedArea a(true), b(true);
  b.set(plc::ConsensoCnc, true);
  write("a.img", a);
  write("b.img", b);
  const auto [code, text] = diff();
  EXPECT_EQ(code, 1);
  // The whole output is compared, so a second difference or a guard message would fail the test.
  EXPECT_EQ(text, "DATI_PLC+0x1c46 (ConsensoCnc): linux 0x00, windows 0x01\n");
}

// Identical images still fail when a guard is broken in them, and a byte of
// a guard is named by it.
TEST_F(ImageDiff, ABrokenGuardFails) {
  host::SharedArea a, b;
  // The first byte behind entry 4, which the messages call +0x0 of the guard after N_AREC.
  const uint32_t past_n_arec = a.entry_offset(4) + a.entry_size(4);
  a.base()[past_n_arec] = 0;
  b.base()[past_n_arec] = 0;
  write("a.img", a);
  write("b.img", b);
  auto [code, text] = diff();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(text,
            "linux: guard after N_AREC: 1 byte changed, first at +0x0 (0x00, expected 0xa5)\n"
            "windows: guard after N_AREC: 1 byte changed, first at +0x0 (0x00, expected 0xa5)\n");
  b.base()[past_n_arec] = static_cast<char>(0xa5);
  // Entry 17 is DATI_PLC. The report counts from the start of the guard, so two bytes before the
  // structure is +0x1e in a guard of 0x20 bytes.
  b.base()[a.entry_offset(17) - 2] = 0x11;
  write("b.img", b);
  std::tie(code, text) = diff();
  EXPECT_EQ(code, 1);
  EXPECT_NE(text.find("guard after N_AREC+0x0: linux 0x00, windows 0xa5"), std::string::npos) << text;
  EXPECT_NE(text.find("guard before DATI_PLC+0x1e: linux 0xf0, windows 0x11"), std::string::npos) << text;
  EXPECT_NE(text.find("windows: guard before DATI_PLC: 1 byte changed"), std::string::npos) << text;
}

TEST_F(ImageDiff, AnImageWithoutAValidOffsetTableCannotBeRead) {
  host::SharedArea a;
  write("a.img", a);
  std::ofstream(dir / "b.img", std::ios::binary) << "short";
  EXPECT_EQ(diff().first, 2);
  // Slot 17 of the table, four bytes a slot, now points at the end of the image, where no
  // structure fits. Only the copy in memory changes: a.img was written before and stays valid.
  plc::bytes::store32(reinterpret_cast<uint8_t*>(a.base()) + 4 * 17, static_cast<uint32_t>(a.size()));
  write("b.img", a);
  EXPECT_EQ(diff().first, 2);
}

}  // namespace
