// Compares two shared-memory images written by the run command and names
// every difference by structure and offset (and by field, where one is named
// there), with the two values.
//   plcimgdiff A.img B.img [label-a label-b]
// Exit code 0: identical; 1: they differ; 2: an image could not be read.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "field_registry.h"
#include "shared_area.h"

namespace {

bool load(const char* path, std::vector<uint8_t>& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

// The named field that covers a byte of a structure, if any.
const host::FieldRef* field_at(plc::Area area, uint32_t offset) {
  for (const host::FieldRef& f : host::named_fields())
    if (f.area == area && offset >= f.offset && offset < f.offset + f.width()) return &f;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: plcimgdiff A.img B.img [label-a label-b]\n");
    return 2;
  }
  const std::string la = argc == 5 ? argv[3] : "a", lb = argc == 5 ? argv[4] : "b";
  std::vector<uint8_t> a, b;
  if (!load(argv[1], a) || !load(argv[2], b)) {
    std::fprintf(stderr, "plcimgdiff: cannot read the images\n");
    return 2;
  }
  const host::SharedArea layout;
  if (a.size() != b.size() || a.size() != layout.size()) {
    std::printf("images differ in size: %s %zu bytes, %s %zu bytes (layout %zu)\n", la.c_str(), a.size(),
                lb.c_str(), b.size(), layout.size());
    return 1;
  }
  int shown = 0, differing = 0;
  for (int k = 0; k <= host::kEntryCount; ++k) {
    const uint32_t start = k == 0 ? 0 : layout.entry_offset(k);
    const uint32_t size = k == 0 ? layout.entry_offset(1) : layout.entry_size(k);
    std::string name = k == 0 ? "offset table" : "entry " + std::to_string(k);
    plc::Area area{};
    bool named = false;
    for (int i = 0; i < plc::kAreaCount; ++i)
      if (plc::kAreaEntry[i] == k) {
        area = static_cast<plc::Area>(i);
        name = plc::kAreaName[i];
        named = true;
      }
    for (uint32_t off = 0; off < size; ++off) {
      const uint8_t x = a[start + off], y = b[start + off];
      if (x == y) continue;
      ++differing;
      if (shown++ >= 50) continue;
      const host::FieldRef* f = named ? field_at(area, off) : nullptr;
      std::printf("%s+0x%x%s%s: %s 0x%02x, %s 0x%02x\n", name.c_str(), off, f ? " " : "",
                  f ? ("(" + f->name + ")").c_str() : "", la.c_str(), x, lb.c_str(), y);
    }
  }
  if (differing > shown) std::printf("... %d differing bytes in all\n", differing);
  return differing ? 1 : 0;
}
