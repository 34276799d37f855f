/*
 * A call is built in steps: open reserves room for the largest possible call in one block of
 * bytes, then the add methods and note append to it through keep. They share one write position,
 * so bytes may be added only to the call opened last. Clearing rewinds that position and the
 * record count, and the blocks are filled again.
 */
#include "call_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "host.h"

namespace host {

namespace {
// Stops the program, because going on would write past the arguments in the record or the room
// that open reserved.
[[noreturn]] void beyond_record(const char* what, const Call& c) {
  std::fprintf(stderr, "host: %s of %s beyond what a call's record holds\n", what, c.name);
  std::abort();
}
}  // namespace

const Call& CallRecords::at(size_t k) const {
  if (k >= size_) throw std::out_of_range("no such call in the log");
  return (*this)[k];
}

Call& CallRecords::add() {
  // After a clear the old blocks fill up first. Record 1500 lies in block 1 at index 476.
  if (size_ == blocks_.size() * kPerBlock) blocks_.push_back(std::unique_ptr<Call[]>(new Call[kPerBlock]));
  const size_t k = size_++;
  return blocks_[k / kPerBlock][k % kPerBlock];
}

// The first block must exist before any call, since open uses bytes_[0] without making it.
CallLog::CallLog(Host& host) : Peripheral(host) { bytes_.push_back(std::make_unique<uint8_t[]>(kBlock)); }

Call& CallLog::open(int slot, const char* name, bool unexpected) {
  // Room for all the call may keep, in the block being filled.
  if (kBlock - used_ < kCallBytes) {
    // The next block may be left from before a clear, so one is allocated only past the end.
    if (++block_ == bytes_.size()) bytes_.push_back(std::make_unique<uint8_t[]>(kBlock));
    used_ = 0;
  }
  // A record used before is written afresh, field by field.
  Call& c = calls_.add();
  c.name = name;
  c.scan = host_.clock.scan_count();
  c.kept = bytes_[block_].get() + used_;
  c.slot = slot;
  c.unexpected = unexpected;
  c.seen_count = 0;
  c.seen_at = 0;
  c.args.clear();
  return c;
}

Arg& CallLog::add(Call& c, Arg::Kind kind) {
  if (c.args.full()) beyond_record("an argument", c);
  Arg& a = c.args.add();
  a.kind = kind;
  return a;
}

void CallLog::add_int(Call& c, int64_t v) { add(c, Arg::Int).i = v; }
void CallLog::add_real(Call& c, double v) { add(c, Arg::Real).d = v; }
void CallLog::add_pointer(Call& c, const void* v) { add(c, Arg::Pointer).p = v; }

void CallLog::add_text(Call& c, const char* v) {
  Arg& a = add(c, Arg::Text);
  a.p = v;
  // A null text keeps no bytes; its null p still tells it from an empty one.
  a.size = v ? static_cast<uint16_t>(strnlen(v, kMaxText)) : 0;
  a.at = keep(c, v, a.size);
}

void CallLog::add_bytes(Call& c, const void* v, size_t n) {
  if (n > kMaxText) beyond_record("a record", c);
  Arg& a = add(c, Arg::Bytes);
  a.size = static_cast<uint16_t>(n);
  a.at = keep(c, v, n);
}

// Copies bytes of the call opened last after those it keeps already; the
// room was made when it was opened.
uint16_t CallLog::keep(Call& c, const void* data, size_t n, size_t align) {
  // Rounds up to the alignment: 13 with align 8 becomes 16, while align 1 changes nothing.
  used_ = (used_ + align - 1) / align * align;
  uint8_t* at = bytes_[block_].get() + used_;
  if (n) std::memcpy(at, data, n);
  used_ += n;
  return static_cast<uint16_t>(at - c.kept);
}

void CallLog::note(const char* field, double value) {
  // With no call recorded there is nothing to attach the value to, and it is dropped.
  if (calls_.empty()) return;
  Call& c = calls_.last();
  if (c.seen_count == kMaxSeen) beyond_record("a field seen", c);
  const Seen s{field, value};
  const uint16_t at = keep(c, &s, sizeof s, alignof(Seen));
  // Only the first field sets the start. Call::seen reads the fields as one array, so no argument
  // bytes may be added between two notes.
  if (c.seen_count++ == 0) c.seen_at = at;
}

std::vector<Call> CallLog::named(const std::string& name) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (name == c.name) out.push_back(c);
  return out;
}

size_t CallLog::count(const std::string& name) const {
  size_t n = 0;
  for (const Call& c : calls_) n += name == c.name;
  return n;
}

void CallLog::clear() {
  calls_.clear();
  block_ = 0;
  used_ = 0;
}

}  // namespace host
