// The log of host calls: every call the library makes, in order, with the
// number of its scan.
#pragma once
#include <string>
#include <vector>

#include "peripheral.h"

namespace host {

class CallLog : public Peripheral {
 public:
  explicit CallLog(Host& host) : Peripheral(host) {}

  const Call& record(Call&& call);
  // Adds to the call recorded last what its service saw in shared memory
  // (the field's name must live as long as the program).
  void note(const char* field, double value);
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> named(const std::string& name) const;
  size_t count(const std::string& name) const;
  void clear() { calls_.clear(); }

 private:
  std::vector<Call> calls_;
};

}  // namespace host
