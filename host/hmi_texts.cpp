/*
 * Answers the calls that store and fetch HMI texts and the one that fetches the selected program's
 * name. Both fetches copy into the caller's buffer, cut to fit and terminated.
 */
#include "hmi_texts.h"

#include <algorithm>
#include <cstring>

#include "host.h"

namespace host {

HmiTexts::HmiTexts(Host& host) : Peripheral(host) {
  serve("WrASWCSstr", [this](const Call& c) {
    slots[static_cast<int>(c.i(0) & 0xffff)] = c.text(1);
    return reply(0);
  });
  // The slot's text, cut to the buffer and terminated.
  serve("RdASWCSstr", [this](const Call& c) {
    char* buffer = static_cast<char*>(const_cast<void*>(c.p(1)));
    const size_t size = static_cast<size_t>(c.i(2) & 0xffff);
    if (!buffer || size == 0) return reply(-1);
    const auto it = slots.find(static_cast<int>(c.i(0) & 0xffff));
    const std::string text = it == slots.end() ? std::string() : it->second;
    // One byte is kept for the terminator: size 5 cuts "PEZZO" to "PEZZ". A slot not in the map
    // gives an empty text and still answers 0.
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return reply(0);
  });
  serve("GetPPSel", [this](const Call& c) {
    char* buffer = static_cast<char*>(const_cast<void*>(c.p(0)));
    if (!buffer) return Reply{};
    const size_t n = std::min(program.size(), kProgramBuffer - 1);
    std::memcpy(buffer, program.data(), n);
    buffer[n] = 0;
    return Reply{};
  });
}

}  // namespace host
