// The log of host calls: every call the library makes, in order, with the
// number of its scan. A call is a record of fixed size with its arguments in
// place, in blocks of records that never move; the texts and records by
// value it was handed, and what its service saw, are copied in one piece into
// blocks of bytes. Clearing the log keeps both, so that recording allocates
// nothing once the log has grown to the calls between two clears.
#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "peripheral.h"

namespace host {

// The calls of the log, in order: indexed and iterated as a vector is.
class CallRecords {
 public:
  static constexpr size_t kPerBlock = 1024;

  class iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Call;
    using difference_type = std::ptrdiff_t;
    using pointer = const Call*;
    using reference = const Call&;
    iterator() = default;
    iterator(const CallRecords* r, size_t k) : r_(r), k_(k) {}
    reference operator*() const { return (*r_)[k_]; }
    pointer operator->() const { return &(*r_)[k_]; }
    reference operator[](difference_type n) const { return (*r_)[k_ + n]; }
    iterator& operator++() { return ++k_, *this; }
    iterator operator++(int) { return {r_, k_++}; }
    iterator& operator--() { return --k_, *this; }
    iterator operator--(int) { return {r_, k_--}; }
    iterator& operator+=(difference_type n) { return k_ += n, *this; }
    iterator& operator-=(difference_type n) { return k_ -= n, *this; }
    friend iterator operator+(iterator a, difference_type n) { return a += n; }
    friend iterator operator+(difference_type n, iterator a) { return a += n; }
    friend iterator operator-(iterator a, difference_type n) { return a -= n; }
    friend difference_type operator-(const iterator& a, const iterator& b) {
      return static_cast<difference_type>(a.k_) - static_cast<difference_type>(b.k_);
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.k_ == b.k_; }
    friend auto operator<=>(const iterator& a, const iterator& b) { return a.k_ <=> b.k_; }

   private:
    const CallRecords* r_ = nullptr;
    size_t k_ = 0;
  };
  using const_iterator = iterator;
  using value_type = Call;
  using size_type = size_t;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Call& operator[](size_t k) const { return blocks_[k / kPerBlock][k % kPerBlock]; }
  const Call& at(size_t k) const;
  const Call& front() const { return (*this)[0]; }
  const Call& back() const { return (*this)[size_ - 1]; }
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, size_}; }

 private:
  friend class CallLog;
  Call& add();
  Call& last() { return blocks_[(size_ - 1) / kPerBlock][(size_ - 1) % kPerBlock]; }
  void clear() { size_ = 0; }

  std::vector<std::unique_ptr<Call[]>> blocks_;
  size_t size_ = 0;
};

class CallLog : public Peripheral {
 public:
  explicit CallLog(Host& host);

  // A new call of a slot, in the scan under way, with no arguments yet.
  Call& open(int slot, const char* name, bool unexpected = false);
  // Adds an argument to the call opened last (at most kMaxArgs).
  void add_int(Call& c, int64_t v);
  void add_real(Call& c, double v);
  void add_pointer(Call& c, const void* v);
  void add_text(Call& c, const char* v);  // kept up to its terminator, at most kMaxText characters
  void add_bytes(Call& c, const void* v, size_t n);  // at most kMaxText bytes
  // Adds to the call recorded last what its service saw in shared memory
  // (the field's name must live as long as the program; at most kMaxSeen).
  void note(const char* field, double value);

  const CallRecords& calls() const { return calls_; }
  std::vector<Call> named(const std::string& name) const;
  size_t count(const std::string& name) const;
  // Forgets the calls; what copies of them taken before keep of their texts
  // is written over by the next calls.
  void clear();

 private:
  Arg& add(Call& c, Arg::Kind kind);
  uint16_t keep(Call& c, const void* data, size_t n, size_t align = 1);

  // Each block of bytes holds this many; a call's bytes never cross from one
  // block into the next.
  static constexpr size_t kBlock = 64 * 1024;
  static constexpr size_t kCallBytes = kMaxArgs * kMaxText + kMaxSeen * sizeof(Seen) + alignof(Seen);
  static_assert(kCallBytes <= kBlock && kCallBytes <= UINT16_MAX);

  CallRecords calls_;
  std::vector<std::unique_ptr<uint8_t[]>> bytes_;
  size_t block_ = 0;  // the block of bytes being filled
  size_t used_ = 0;   // bytes of it in use
};

}  // namespace host
