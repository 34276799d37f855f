// The pages of the machine-line screens as the screen program drives them:
// the page shown, a page code or a window button written for one scan,
// fields held by the host, and the lamp, enabled and visible bits of the
// eight soft keys.
#pragma once
#include <string>
#include <vector>

#include "fixture.h"

// Past the init scans.
struct Pagine : Plc {
  void SetUp() override {
    Plc::SetUp();
    h.scans(2);
  }
  void page(double p) { set("PaginaHmi", p); }
  // The screen writes a page code for one scan.
  void press(double code) {
    set("ComandoPagina", code);
    h.scan();
  }
  // The screen writes a window button for one scan (the code lives one
  // scan).
  void button(double code) {
    set("ComandoHmi", code);
    h.scan();
    set("ComandoHmi", 0.0);
  }
  // A field held before every scan until release_all().
  void hold(const std::string& name, double v) {
    h.force(named(name), v);
    held.push_back(name);
  }
  void release_all() {
    for (const std::string& f : held) h.release(named(f));
    held.clear();
  }
  std::vector<std::string> held;
  unsigned keys(const char* set_name) { return static_cast<unsigned>(field(set_name)) & 0xffu; }
  bool key(const char* set_name, unsigned k) { return (keys(set_name) >> k) & 1u; }
};
