/*
 * Serves the PLC's variable calls from maps held in memory, through handlers that the constructor
 * registers by name. CNC values are kept as doubles whatever their class, and converted at the
 * caller's buffer by the class in argument 0. set_cnc and fail_cnc change the same state that
 * read_var consults.
 */
#include "variables.h"

#include "host.h"
#include "link/bytes.h"

namespace host {

namespace {
Variables::Key key_of(const Call& c) {
  // All four arguments must match: an entry set with the default element and axis of -1 is not
  // found by a call passing 0.
  return {static_cast<int>(c.i(0)), static_cast<int>(c.i(1)), static_cast<int>(c.i(2)), static_cast<int>(c.i(3))};
}
}  // namespace

void Variables::set_cnc(int cls, int number, double v, int element, int axis) {
  const Key k{cls, number, element, axis};
  cnc[k] = v;
  failing.erase(k);
}

void Variables::fail_cnc(int cls, int number, int element, int axis) {
  // The value in cnc stays, hidden until set_cnc erases the key; write_var updates it without
  // lifting the failure.
  failing.insert({cls, number, element, axis});
}

// A CNC variable of class 1 is a word, of class 2 a long, of class 4 a double.
Variables::Variables(Host& host) : Peripheral(host) {
  serve("read_var", [this](const Call& c) {
    if (failing.count(key_of(c))) return reply(-1);
    auto it = cnc.find(key_of(c));
    const double v = it == cnc.end() ? 0.0 : it->second;
    uint8_t* dst = static_cast<uint8_t*>(const_cast<void*>(c.p(4)));
    if (!dst) return reply(-1);
    switch (static_cast<int>(c.i(0))) {
      // The cast drops the fraction, so 2.7 is delivered as 2.
      case 1: plc::bytes::store16(dst, static_cast<uint16_t>(static_cast<int16_t>(v))); break;
      case 2: plc::bytes::store32(dst, static_cast<uint32_t>(static_cast<int32_t>(v))); break;
      case 4: store_double(dst, v); break;
      default: return reply(-1);
    }
    return reply(0);
  });
  serve("write_var", [this](const Call& c) {
    const uint8_t* src = static_cast<const uint8_t*>(c.p(4));
    if (!src) return reply(-1);
    switch (static_cast<int>(c.i(0))) {
      // The signed cast keeps negatives: word 0xFFFF is held as -1.0, not 65535.0.
      case 1: cnc[key_of(c)] = static_cast<int16_t>(plc::bytes::load16(src)); break;
      case 2: cnc[key_of(c)] = static_cast<int32_t>(plc::bytes::load32(src)); break;
      case 4: cnc[key_of(c)] = __builtin_bit_cast(double, plc::bytes::load64(src)); break;
      default: return reply(-1);
    }
    return reply(0);
  });
  serve("WrParplcStr", [this](const Call& c) {
    text_parameters[static_cast<int>(c.i(0))] = c.text(1);
    return reply(1);
  });
  serve("u_rdw", [this](const Call& c) {
    auto it = user_words.find(static_cast<int>(c.i(0)));
    return reply(it == user_words.end() ? 0 : it->second);
  });
  serve("u_wrw", [this](const Call& c) {
    // Narrowed to 16 bits, so 40000 reads back as -25536.
    user_words[static_cast<int>(c.i(0))] = static_cast<int16_t>(c.i(1));
    return reply();
  });
  serve("u_rdf", [this](const Call& c) {
    auto it = user_doubles.find(static_cast<int>(c.i(0)));
    return Reply{0, it == user_doubles.end() ? 0.0 : it->second, nullptr};
  });
  serve("u_wrf", [this](const Call& c) {
    user_doubles[static_cast<int>(c.i(0))] = c.d(1);
    return reply();
  });
}

}  // namespace host
