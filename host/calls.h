// Host calls as the substitute host records them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

// One argument as the host received it (already widened to 32 bits).
struct Arg {
  enum Kind { Int, Real, Pointer, Text, Bytes } kind = Int;
  int64_t i = 0;
  double d = 0;
  const void* p = nullptr;
  std::string text;            // Text: the zero-terminated text at p
  std::vector<uint8_t> bytes;  // Bytes: a record passed by value
};

// A field that a service looked at in shared memory, as it saw it when it was
// called.
struct Seen {
  const char* field = "";  // a name that lives as long as the program
  double value = 0;
};

struct Call {
  int slot = 0;
  const char* name = "";
  std::vector<Arg> args;
  uint64_t scan = 0;        // number of the scan that made the call
  bool unexpected = false;  // a slot that the library is not meant to call
  std::vector<Seen> seen;   // what the service saw, in the order it looked

  int64_t i(size_t k) const { return k < args.size() ? args[k].i : 0; }
  double d(size_t k) const { return k < args.size() ? args[k].d : 0; }
  const void* p(size_t k) const { return k < args.size() ? args[k].p : nullptr; }
  const std::string& text(size_t k) const;
  // The value of a field the service saw; NaN when it did not look at it.
  double saw(const std::string& field) const;
  std::string str() const;  // "name(arg, arg)", then "saw FIELD VALUE, ..." when it looked
};

// What a service hands back: the integer, double or pointer result.
struct Reply {
  int64_t i = 0;
  double d = 0;
  const void* p = nullptr;
};

// An integer result, also given as a double.
inline Reply reply(int64_t v = 0) { return Reply{v, static_cast<double>(v), nullptr}; }

using Handler = std::function<Reply(const Call&)>;

}  // namespace host
