/*
 * Keeps calls in a vector in the order recorded and searches it by name. The reference from
 * record() holds only until the next record() or clear(), as the vector may move its elements.
 */
#include "call_log.h"

namespace host {

const Call& CallLog::record(Call&& call) {
  calls_.push_back(std::move(call));
  return calls_.back();
}

void CallLog::note(const char* field, double value) {
  if (!calls_.empty()) calls_.back().seen.push_back({field, value});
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

}  // namespace host
