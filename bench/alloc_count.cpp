// The replaced allocation functions forward to glibc's own entry points.
#include "alloc_count.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "host.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace bench {

namespace {
bool g_armed = false;
uint64_t g_allocations = 0;

inline void note() {
  // Requests are counted before they are forwarded, so one that fails still counts.
  if (g_armed && !host::Host::in_service()) ++g_allocations;
}
}  // namespace

void arm_allocations() { g_armed = true; }
void disarm_allocations() { g_armed = false; }
uint64_t allocations() { return g_allocations; }

bool allocation_counter_works() {
  const uint64_t before = g_allocations;
  arm_allocations();
  // The volatile pointers keep the compiler from dropping the unused allocation pairs, which would
  // leave nothing to count.
  void* volatile m = std::malloc(24);
  const uint64_t after_malloc = g_allocations;
  void* volatile n = ::operator new(24);
  const uint64_t after_new = g_allocations;
  disarm_allocations();
  std::free(m);
  ::operator delete(n);
  // Exact steps are required: from 7, malloc must give 8 and operator new 9.
  return after_malloc == before + 1 && after_new == before + 2;
}

}  // namespace bench

extern "C" {

void* malloc(size_t n) noexcept {
  bench::note();
  return __libc_malloc(n);
}

void* calloc(size_t k, size_t n) noexcept {
  bench::note();
  return __libc_calloc(k, n);
}

void* realloc(void* p, size_t n) noexcept {
  bench::note();
  return __libc_realloc(p, n);
}

void* reallocarray(void* p, size_t k, size_t n) noexcept {
  // Dividing avoids the overflow being tested for: with 64-bit sizes and n = 16, k = 2^60 exceeds
  // the quotient 2^60 - 1 and is refused.
  if (n != 0 && k > static_cast<size_t>(-1) / n) {
    errno = ENOMEM;
    return nullptr;
  }
  // No note() here, since the realloc above already counts the call.
  return realloc(p, k * n);
}

void* memalign(size_t a, size_t n) noexcept {
  bench::note();
  return __libc_memalign(a, n);
}

void* aligned_alloc(size_t a, size_t n) noexcept { return memalign(a, n); }

int posix_memalign(void** out, size_t a, size_t n) noexcept {
  // A power of two shares no bit with its predecessor: 16 & 15 is 0, but 24 & 23 is 16.
  if (a < sizeof(void*) || (a & (a - 1)) != 0) return EINVAL;
  void* p = memalign(a, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void free(void* p) noexcept { __libc_free(p); }

}  // extern "C"
