/*
 * The constructor registers a handler for each service, and these handlers work on the public
 * fields of BevelHead: results and outputs are read from there, and what the library hands over is
 * left there to be looked at. Doubles cross in both directions through load_double and store_at.
 */
#include "bevel_head.h"

#include "host.h"
#include "link/bytes.h"

namespace host {

namespace {

// A double of the library's place p (element k), byte by byte.
double load_double(const void* p, size_t k) {
  // An argument that is no pointer also arrives here as null, since Call::p gives null for it, and
  // reads as 0.
  if (!p) return 0.0;
  return __builtin_bit_cast(double, plc::bytes::load64(static_cast<const uint8_t*>(p) + 8 * k));
}
void store_at(const void* p, size_t k, double v) {
  if (p) store_double(static_cast<const uint8_t*>(p) + 8 * k, v);
}

}  // namespace

BevelHead::BevelHead(Host& host) : Peripheral(host) {
  serve("AxOrgm", [this](const Call&) { return reply(origin_result); });
  serve("AngTwt", [this](const Call& c) {
    for (size_t k = 0; k < measured.size(); ++k) measured[k] = load_double(c.p(0), k);
    if (angles.empty()) return reply(0);
    const Angles a = angles.front();
    // The last answer is never popped, so it repeats: with counts 2 and 0 queued, the calls answer
    // 2, 0, 0.
    if (angles.size() > 1) angles.pop_front();
    for (size_t k = 0; k < a.corrections.size(); ++k) store_at(c.p(1), k, a.corrections[k]);
    return reply(a.count);
  });
  // TarTwtStep1(differences, angles, angle, result of step 1) and
  // TarTwtStep2(differences, angles, angle, result of step 1, result).
  // Each computation's record is made here, so that a call makes none.
  auto step = [this](const char* name, bool second) {
    // The handler keeps this reference. Adding to a std::map moves no element, but erasing the
    // entry would leave the reference dangling.
    Step& s = steps[name];
    serve(name, [&s, second](const Call& c) {
      ++s.calls;
      for (size_t k = 0; k < 3; ++k) s.differences[k] = load_double(c.p(0), k);
      for (size_t k = 0; k < 2; ++k) s.angles[k] = load_double(c.p(1), k);
      s.angle = c.d(2);
      if (second)
        for (size_t k = 0; k < 2; ++k) s.step1[k] = load_double(c.p(3), k);
      // Fewer outputs than n leave the library's remaining doubles untouched.
      const size_t n = second ? 3 : 2;
      for (size_t k = 0; k < n && k < s.outputs.size(); ++k) store_at(c.p(second ? 4 : 3), k, s.outputs[k]);
      return reply(s.result);
    });
  };
  step("TarTwtStep1", false);
  step("TarTwt45Step1", false);
  step("TarTwtStep2", true);
  step("TarTwt45Step2", true);
  serve("tartwt", [this](const Call& c) {
    const int64_t mode = c.i(1);
    // Tested before busy, so a refused mode uses up none of the busy answers.
    if (mode != 21 && mode != 22) return reply(-1);
    if (busy > 0) {
      --busy;
      return reply(0);
    }
    const int16_t r = mode == 21 ? read_result : write_result;
    if (r != 1) return reply(r);
    for (size_t k = 0; k < list.size(); ++k) {
      if (mode == 21) store_at(c.p(0), k, list[k]);
      else list[k] = load_double(c.p(0), k);
    }
    ++(mode == 21 ? reads : writes);
    return reply(1);
  });
}

}  // namespace host
