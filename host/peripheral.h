// A peripheral of the substitute host: one part of the CNC runtime's work,
// with its own state, its work between scans and the services it answers.
// Constructing one joins it to its host's list; the host runs the work of its
// peripherals in the order they are listed in Host.
#pragma once
#include "calls.h"

namespace host {

class Host;

class Peripheral {
 public:
  explicit Peripheral(Host& host);
  virtual ~Peripheral() = default;
  Peripheral(const Peripheral&) = delete;
  Peripheral& operator=(const Peripheral&) = delete;

  // The host's work before a scan (shared memory as the library will see it)
  // and after it (what the library left there).
  virtual void before_scan() {}
  virtual void after_scan() {}

 protected:
  // Answers the service of that name with built-in behaviour.
  void serve(const char* name, Handler handler);

  Host& host_;
};

}  // namespace host
