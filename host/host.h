// The substitute host: it stands in for the CNC runtime. It lays out the
// shared area, serves the function table, loads the library through its two
// exports and runs scans on a simulated clock. Its peripherals play the
// host's part between scans and answer the services; the host records every
// host call, and forces the fields a test or scenario holds.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calls.h"
#include "field_registry.h"
#include "library.h"
#include "link/stfunplc.h"
#include "peripheral.h"
#include "shared_area.h"

// The peripherals.
#include "aux_functions.h"
#include "axes.h"
#include "call_log.h"
#include "can_buffers.h"
#include "clock.h"
#include "cnc_cycle.h"
#include "events.h"
#include "corr_files.h"
#include "files.h"
#include "height_sensors.h"
#include "inputs.h"
#include "jog.h"
#include "keys.h"
#include "numbers.h"
#include "overrides.h"
#include "pumps.h"
#include "power_sources.h"
#include "routines.h"
#include "drives.h"
#include "retrace.h"
#include "scan_period.h"
#include "spindle.h"
#include "station.h"
#include "time_block.h"
#include "timers.h"
#include "torch_axes.h"
#include "variables.h"
#include "cutdb_console.h"
#include "bridge.h"
#include "hmi_texts.h"
#include "variable_sets.h"
#include "bevel_head.h"
#include "height_maps.h"

namespace host {

struct Options {
  std::string library;       // path of the PLC library; empty: the built one
  int64_t scan_period_us = 10000;
  int init_scans = 2;        // scans after each binding on which PrimoCiclo is held
  bool misalign = false;     // structures at odd offsets
  std::filesystem::path sandbox;  // folder of the file services; empty: a fresh temporary one
  int64_t epoch = 1798761600;     // calendar seconds at simulated time 0 (2027-01-01 00:00:00)
};

class Host {
 public:
  explicit Host(Options options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The host in charge of the function table (the one last bound).
  static Host* current();
  // Makes this host serve the function table without loading a library
  // (for unit tests that call the library's code directly).
  void make_current();
  // The function table the host hands to the library.
  void* table() { return table_.data(); }

  // Loads the library afresh and binds it; returns the result of _expInitRef.
  // The init scans (PrimoCiclo) start again with the next scan, as on a
  // restart of the CNC: shared memory keeps what it holds.
  int bind();

  // One scan: the host's work before it, _expLnkQal, the host's work after it.
  // Without a bound library only the host's own work is done.
  int scan();
  // The three parts of scan(), for tools that measure the library call alone:
  // begin_scan(), lnk_qal(), end_scan() is one scan.
  void begin_scan();
  int lnk_qal() { return library_ ? library_->lnk_qal() : 0; }
  void end_scan();
  void scans(int n);
  void run_for(double seconds);

  uint64_t scan_count() const { return clock.scan_count(); }
  const Options& options() const { return options_; }

  // Shared memory.
  SharedArea& shm() { return shm_; }
  template <class F>
  auto get(F f) const {
    return shm_.get(f);
  }
  template <class F, class V>
  void set(F f, V v) {
    shm_.set(f, v);
  }
  double var(int n) const;
  void set_var(int n, double v);
  // Forces a field: written now and again before every scan, after the
  // host's own work, so that it wins over what the host writes itself; held
  // until released (scans = 0) or for a number of scans and then cleared.
  void force(const FieldRef& f, double v, int64_t scans = 0);
  void release(const FieldRef& f);
  // Called when the host's work before a scan is done, as the library is
  // about to see shared memory (for tools that show what it sees).
  std::function<void()> on_scan_start;

  // Host calls (the call log).
  const CallRecords& calls() const { return call_log.calls(); }
  std::vector<Call> calls_named(const std::string& name) const { return call_log.named(name); }
  size_t count(const std::string& name) const { return call_log.count(name); }
  void clear_calls() { call_log.clear(); }
  // Programs a service: the handler replaces its built-in behaviour (an
  // empty handler gives it back).
  void on(const std::string& name, Handler h);
  // Programs a service to answer with a fixed integer result.
  void answer(const std::string& name, int64_t result);
  // Entry point of the function table (used by its slots): answers a call
  // just recorded in the call log.
  Reply dispatch(const Call& call);
  // True while a slot of the function table runs, from its entry to its
  // return: the host's own work inside a library call.
  static bool in_service();

  // What the CNC gives the next scans: a key event, auxiliary functions of
  // channels A and B.
  void cnc_key(int16_t code, int scans = 1) { keys.cnc_key(code, scans); }
  void function_a(uint8_t code, int16_t parameter = 0, int scans = 1) { functions.a(code, parameter, scans); }
  void function_b(uint16_t code, int scans = 1) { functions.b(code, scans); }
  void release_function_b() { functions.release_b(); }

 private:
  friend class Peripheral;
  void attach(Peripheral& p) { peripherals_.push_back(&p); }
  void before_scan();
  void after_scan();

  Options options_;
  SharedArea shm_;
  std::unique_ptr<Library> library_;
  std::vector<void*> table_;
  // By slot: the services programmed by a test, and the peripherals' own.
  std::vector<Handler> handlers_ = std::vector<Handler>(plc::kSlotCount);
  std::vector<Handler> builtins_ = std::vector<Handler>(plc::kSlotCount);
  std::vector<Peripheral*> peripherals_;
  struct Forced {
    FieldRef field;
    double value = 0;
    int64_t scans_left = 0;  // 0: until released
  };
  std::vector<Forced> forced_;

 public:
  // The peripherals, in the order their work runs before and after a scan.
  // The clock comes first and moves on once all of them have done their work
  // after the scan.
  Clock clock{*this};
  Inputs inputs{*this};  // the input mapping: the machine's inputs into the image after the init scans
  Timers timers{*this};
  Keys keys{*this};
  Jog jog{*this};  // after the keys: it plays the jog keys they took
  AuxFunctions functions{*this};
  EventChannels events{*this};
  ScanPeriod scan_period{*this};
  Overrides overrides{*this};
  FileServices files{*this};
  Station station{*this};
  Variables vars{*this};
  CanBuffers can{*this};
  TimeBlock time_block{*this};
  CncCycle cnc{*this};
  Routines routines{*this};
  Drives drives{*this};  // the axis drives
  Pumps pumps{*this};    // the high-pressure pumps of a waterjet machine
  Axes axes{*this};  // positions, travel limits and handwheel set-up of the axes
  Numbers numbers{*this};  // the host's number formatting
  HeightSensors heights{*this};  // the waterjet heads' height sensors, over the correction words
  Retrace retrace{*this};  // the retrace phase and the feeds
  Spindle spindle{*this};  // the milling spindle's speeds and updates
  TorchAxes torch_axes{*this};  // the torch axes 5 and 6 of plasma type 2, once fitted
  PowerSources power_sources{*this};  // the HQC and XPR300 power sources and the CoE transfers
  CutDbConsole console{*this};  // the cut database's console, on the user words and doubles
  Bridge bridge{*this};  // the EL6692 bridge to the second machine's PLC
  HmiTexts hmi{*this};  // the HMI text slots and the selected program's name
  VariableSets var_sets{*this};  // the variable sets: saved, loaded, the production log's records
  BevelHead bevel{*this};  // the bevel head's origins, angles, calibration computations and parameter list
  CorrFiles corr_files{*this};  // the CNC's two axis-compensation files
  HeightMaps maps{*this};  // the height-map service and the PLC-driven servo axis of the following
  CallLog call_log{*this};
};

}  // namespace host
