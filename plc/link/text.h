// Bounded texts: a text built in a fixed buffer, never past its end and
// always terminated, whatever its parts hold. A part that does not fit is
// cut where the buffer ends, and the text remembers that it was cut.
#pragma once
#include "types.h"

namespace plc {

template <size_t N>
struct Text {
  static_assert(N > 0);
  char c[N];
  size_t n;
  bool cut;

  void clear() {
    n = 0;
    c[0] = 0;
    cut = false;
  }
  // At most `max` characters of s, up to its terminator; a null s adds
  // nothing.
  void add(const char* s, size_t max = N) {
    if (s == nullptr) return;
    for (size_t i = 0; i < max && s[i] != 0; ++i) {
      if (n + 1 >= N) {
        cut = true;
        break;
      }
      c[n++] = s[i];
    }
    c[n] = 0;
  }
  const char* str() const { return c; }
};

// A zero-terminated copy of at most size - 1 characters of src into dst.
inline void copy_text(char* dst, size_t size, const char* src) {
  if (size == 0) return;
  size_t i = 0;
  if (src != nullptr)
    for (; i + 1 < size && src[i] != 0; ++i) dst[i] = src[i];
  dst[i] = 0;
}

// Two texts equal in their first `size` characters (up to a terminator).
inline bool same_text(const char* a, const char* b, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

}  // namespace plc
