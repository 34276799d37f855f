#include "numbers.h"

#include <cstdio>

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
}

}  // namespace host
