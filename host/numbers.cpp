#include "numbers.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace host {

Numbers::Numbers(Host& host) : Peripheral(host) {
  serve("_dtoa", [](const Call& c) {
    char* buffer = static_cast<char*>(const_cast<void*>(c.p(3)));
    if (!buffer) return Reply{};
    const int width = static_cast<int>(c.i(1)), decimals = static_cast<int>(c.i(2));
    // The library's buffers take any text of a number it formats; the width
    // and the decimals are bounded as the CNC bounds them.
    std::snprintf(buffer, 64, "%*.*f", width < 0 || width > 30 ? 0 : width,
                  decimals < 0 || decimals > 15 ? 0 : decimals, c.d(0));
    return Reply{0, 0, buffer};
  });
  // Text to double, as the C library reads it (leading blanks, and anything
  // after the number ignored; no number gives 0.0).
  serve("atof", [](const Call& c) {
    const char* text = static_cast<const char*>(c.p(0));
    return Reply{0, text ? std::strtod(text, nullptr) : 0.0, nullptr};
  });
  // Integer to text in a radix of 2 to 36, a minus only in radix 10, as the
  // C library's itoa writes it.
  serve("itoa", [](const Call& c) {
    char* buffer = static_cast<char*>(const_cast<void*>(c.p(1)));
    const int radix = static_cast<int>(c.i(2));
    if (!buffer) return Reply{};
    if (radix < 2 || radix > 36) {
      buffer[0] = 0;
      return Reply{0, 0, buffer};
    }
    const int32_t v = static_cast<int32_t>(c.i(0));
    uint32_t u = radix == 10 && v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    std::string digits;
    do {
      const uint32_t d = u % static_cast<uint32_t>(radix);
      digits.insert(digits.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
      u /= static_cast<uint32_t>(radix);
    } while (u != 0);
    if (radix == 10 && v < 0) digits.insert(digits.begin(), '-');
    digits.copy(buffer, digits.size());
    buffer[digits.size()] = 0;
    return Reply{0, 0, buffer};
  });
}

}  // namespace host
