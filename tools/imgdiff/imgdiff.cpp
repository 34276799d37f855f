// Compares two shared-memory images written by the run command and names
// every difference by structure and offset (and by field, where one is named
// there), with the two values. The structures are found through the offset
// table at the base of each image; every guard between them must still hold
// its pattern in both.
//   plcimgdiff A.img B.img [label-a label-b]
// Exit code 0: identical, every guard intact; 1: they differ or a guard is
// broken; 2: an image could not be read or its offset table is not valid.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "field_registry.h"
#include "shared_area.h"

namespace {

std::optional<host::SharedArea> load(const char* path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "plcimgdiff: cannot read %s\n", path);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::string why;
  auto area = host::SharedArea::from_image(std::move(bytes), &why);
  if (!area) std::fprintf(stderr, "plcimgdiff: %s: %s\n", path, why.c_str());
  return area;
}

// The named field that covers a byte of a structure, if any.
const host::FieldRef* field_at(int entry, uint32_t offset) {
  for (const host::FieldRef& f : host::named_fields())
    if (plc::kAreaEntry[static_cast<int>(f.area)] == entry && offset >= f.offset && offset < f.offset + f.width())
      return &f;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: plcimgdiff A.img B.img [label-a label-b]\n");
    return 2;
  }
  const std::string la = argc == 5 ? argv[3] : "a", lb = argc == 5 ? argv[4] : "b";
  const auto a = load(argv[1]), b = load(argv[2]);
  if (!a || !b) return 2;
  if (a->size() != b->size()) {
    std::printf("images differ in size: %s %zu bytes, %s %zu bytes\n", la.c_str(), a->size(), lb.c_str(),
                b->size());
    return 1;
  }
  if (std::memcmp(a->bytes(), b->bytes(), host::SharedArea::table_size()) != 0)
    std::printf("the offset tables differ: places as %s lays them out\n", la.c_str());
  int shown = 0, differing = 0;
  for (uint32_t i = 0; i < a->size(); ++i) {
    const uint8_t x = a->bytes()[i], y = b->bytes()[i];
    if (x == y) continue;
    ++differing;
    if (shown++ >= 50) continue;
    const host::Place p = a->place(i);
    const host::FieldRef* f = p.kind == host::Place::Structure ? field_at(p.entry, p.offset) : nullptr;
    std::printf("%s%s%s: %s 0x%02x, %s 0x%02x\n", p.str().c_str(), f ? " " : "", f ? ("(" + f->name + ")").c_str() : "",
                la.c_str(), x, lb.c_str(), y);
  }
  if (differing > shown) std::printf("... %d differing bytes in all\n", differing);
  int broken = 0;
  for (const auto& [label, image] : {std::make_pair(&la, &*a), std::make_pair(&lb, &*b)})
    for (const host::BrokenGuard& g : image->broken_guards()) {
      std::printf("%s: %s\n", label->c_str(), g.str().c_str());
      ++broken;
    }
  return differing || broken ? 1 : 0;
}
