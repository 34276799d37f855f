// Host calls as the substitute host records them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace host {

// Up to N items kept in place, in the order they were added; only those are
// copied.
template <class T, size_t N>
class Inline {
  static_assert(std::is_trivially_copyable_v<T> && N < 256);

 public:
  Inline() {}  // the items stay unwritten, even when the record is value-initialized
  Inline(const Inline& o) : size_(o.size_) { std::memcpy(raw_, o.raw_, size_ * sizeof(T)); }
  Inline& operator=(const Inline& o) {
    size_ = o.size_;
    std::memmove(raw_, o.raw_, size_ * sizeof(T));
    return *this;
  }

  static constexpr size_t capacity() { return N; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == N; }
  const T& operator[](size_t k) const { return begin()[k]; }
  const T& back() const { return begin()[size_ - 1]; }
  const T* begin() const { return std::launder(reinterpret_cast<const T*>(raw_)); }
  const T* end() const { return begin() + size_; }
  void clear() { size_ = 0; }
  // The next item, value-initialized; the caller makes sure it is not full.
  T& add() { return *::new (raw_ + sizeof(T) * size_++) T{}; }

 private:
  uint8_t size_ = 0;
  alignas(T) unsigned char raw_[N * sizeof(T)];
};

// One argument as the host received it (already widened to 32 bits). A
// text and a record by value are kept with their call (Call::text,
// Call::bytes).
struct Arg {
  enum Kind : uint8_t { Int, Real, Pointer, Text, Bytes };
  union {
    int64_t i = 0;   // Int
    double d;        // Real
    const void* p;   // Pointer, Text: the library's pointer
  };
  uint16_t at = 0;    // Text, Bytes: where the copy starts in the call's kept bytes
  uint16_t size = 0;  // Text, Bytes: its length
  Kind kind = Int;
};

// A field that a service looked at in shared memory, as it saw it when it was
// called.
struct Seen {
  const char* field = "";  // a name that lives as long as the program
  double value = 0;
};

// Every service takes at most this many arguments, a text is kept up to this
// many characters (a record by value is smaller), and a service looks at no
// more than this many fields.
constexpr size_t kMaxArgs = 8;
constexpr size_t kMaxText = 1024;
constexpr size_t kMaxSeen = 8;

// A call: a record of fixed size with its arguments in place. The texts and
// records by value it was handed, and what its service saw, are kept in one
// piece by the call log that made it, until the log is cleared.
struct Call {
  Call() {}  // a new record in the log leaves the unused arguments unwritten

  const char* name = "";
  uint64_t scan = 0;                // number of the scan that made the call
  const uint8_t* kept = nullptr;    // the call's kept bytes
  int slot = 0;
  bool unexpected = false;          // a slot that the library is not meant to call
  uint8_t seen_count = 0;
  uint16_t seen_at = 0;             // where what the service saw starts in the kept bytes
  Inline<Arg, kMaxArgs> args;

  int64_t i(size_t k) const { return k < args.size() && args[k].kind == Arg::Int ? args[k].i : 0; }
  double d(size_t k) const { return k < args.size() && args[k].kind == Arg::Real ? args[k].d : 0; }
  const void* p(size_t k) const {
    return k < args.size() && (args[k].kind == Arg::Pointer || args[k].kind == Arg::Text) ? args[k].p : nullptr;
  }
  // A text argument: the zero-terminated text at p (at most kMaxText
  // characters); empty for any other.
  std::string text(size_t k) const { return std::string(text_view(k)); }
  std::string_view text_view(size_t k) const;
  // A record passed by value; empty for any other argument.
  std::span<const uint8_t> bytes(size_t k) const;
  // What the service saw, in the order it looked.
  std::span<const Seen> seen() const;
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
