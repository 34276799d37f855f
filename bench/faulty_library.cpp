// A stand-in for the PLC library that breaks one rule of the scan on purpose,
// chosen by the environment variable PLC_BENCH_FAULT, so that the tests see
// the benchmark catch it:
//   alloc       allocates from the heap on every scan
//   unexpected  calls a slot of the function table that is not a host service
//   slower      takes longer with every scan
//   service     calls one host service on every scan and breaks no rule
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

enum Fault { None, Alloc, Unexpected, Slower, Service };

void** g_table = nullptr;
Fault g_fault = None;
uint64_t g_scans = 0;

constexpr int kSlotNotAService = 2;  // lotime_kelvo_internal
constexpr int kSlotAsAddstr = 160;

Fault fault_named(const char* s) {
  if (!s) return None;
  if (!std::strcmp(s, "alloc")) return Alloc;
  if (!std::strcmp(s, "unexpected")) return Unexpected;
  if (!std::strcmp(s, "slower")) return Slower;
  if (!std::strcmp(s, "service")) return Service;
  return None;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int _expInitRef(char*, void* table) {
  g_table = static_cast<void**>(table);
  g_fault = fault_named(std::getenv("PLC_BENCH_FAULT"));
  return 1;
}

extern "C" __attribute__((visibility("default"))) int _expLnkQal() {
  ++g_scans;
  switch (g_fault) {
    case Alloc: {
      void* volatile p = std::malloc(16);
      std::free(p);
      break;
    }
    case Unexpected:
      reinterpret_cast<int32_t (*)()>(g_table[kSlotNotAService])();
      break;
    case Slower: {
      volatile uint64_t n = 0;
      for (uint64_t i = 0; i < g_scans / 1000; ++i) n = n + 1;
      break;
    }
    case Service: {
      static char text[] = "a text the host copies";
      reinterpret_cast<int32_t (*)(uint32_t, char*)>(g_table[kSlotAsAddstr])(0, text);
      break;
    }
    case None:
      break;
  }
  return 0;
}
