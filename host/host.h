// The substitute host: it stands in for the CNC runtime. It lays out the
// shared area, serves the function table, loads the library through its two
// exports, runs scans on a simulated clock and plays the host's part between
// scans: timers, the one-second pulse, the init scans, the key mailbox, CNC
// keys, auxiliary functions, the asynchronous file and program services, CNC
// and user variables and the time block. It records every host call, and
// forces the fields a test or scenario holds.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "calls.h"
#include "field_registry.h"
#include "library.h"
#include "shared_area.h"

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
  bool bound() const { return library_ != nullptr; }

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
  // Scans until pred holds (checked after each scan) or the time runs out;
  // returns whether it held.
  template <class P>
  bool run_until(P pred, double timeout_s) {
    const int64_t end = now_us_ + static_cast<int64_t>(timeout_s * 1e6);
    while (now_us_ < end) {
      scan();
      if (pred()) return true;
    }
    return false;
  }

  uint64_t scan_count() const { return scan_count_; }
  int64_t now_us() const { return now_us_; }
  double now_s() const { return static_cast<double>(now_us_) / 1e6; }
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

  // Host calls.
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> calls_named(const std::string& name) const;
  size_t count(const std::string& name) const;
  void clear_calls() { calls_.clear(); }
  // Programs a service: the handler replaces its built-in behaviour.
  void on(const std::string& name, Handler h);
  // Programs a service to answer with a fixed integer result.
  void answer(const std::string& name, int64_t result);
  void reset_service(const std::string& name);
  // Entry point of the function table (used by its slots).
  Reply dispatch(Call&& call);
  // True while a slot of the function table runs, from its entry to its
  // return: the host's own work inside a library call.
  static bool in_service();

  // The CAN buffers the library registered.
  const void* can_input() const { return can_input_; }
  const void* can_output() const { return can_output_; }

  // Timers.
  double preset(int t) const { return t >= 0 && t < 128 ? presets_[t] : 0; }
  bool preset_loaded(int t) const { return t >= 0 && t < 128 && preset_loaded_[t]; }
  void set_preset(int t, double s);
  double first_bank_preset(int t) const;

  // CNC keyboard and key mailbox.
  bool keyboard_ready = true;  // TastieraCncPronta, and the host takes keys
  bool take_keys = true;       // the host takes posted keys at all
  std::vector<uint8_t> keys_taken;  // every key the host took, in order
  void cnc_key(int16_t code, int scans = 1);

  // Auxiliary functions: channel A (with its parameter) and channel B, for a
  // number of scans, or held (scans = 0) until released.
  void function_a(uint8_t code, int16_t parameter = 0, int scans = 1);
  void release_function_a();
  void function_b(uint16_t code, int scans = 1);
  void release_function_b();

  // Asynchronous file and program services.
  int io_busy_scans = 2;             // scans IoplcOccupato stays set
  std::optional<int16_t> io_refuse;  // non-zero: every request is refused with it
  std::optional<int16_t> io_result;  // EsitoIoplc of every completion instead of the real one
  std::filesystem::path sandbox() const { return sandbox_; }
  std::filesystem::path host_path(const std::string& cnc_path) const;
  std::string root_path = "C:\\CNC";  // get_path_root_cnc
  std::vector<std::string> programs_started;
  std::map<std::string, int> programs_running;  // name -> scans it still runs
  int16_t cnc_language = 0;  // answer of IOPLCReadCNCLanguage

  // CNC variables by (class, number, element, axis) and user variables.
  using VarKey = std::tuple<int, int, int, int>;
  std::map<VarKey, double> cnc_vars;
  std::map<int, int16_t> user_words;
  std::map<int, double> user_doubles;

  // Time block.
  int64_t calendar_seconds() const { return options_.epoch + now_us_ / 1000000; }

 private:
  friend struct Services;
  void before_scan();
  void after_scan();
  void update_timers();
  void update_mailbox();
  void complete_io();
  void fill_time_block();
  void copy_time_block();
  void install_services();

  Options options_;
  SharedArea shm_;
  std::unique_ptr<Library> library_;
  std::vector<void*> table_;
  std::vector<Call> calls_;
  std::map<int, Handler> handlers_;
  std::map<int, Handler> builtins_;
  uint64_t scan_count_ = 0;
  uint64_t bound_at_scan_ = 0;  // scan count at the last binding
  int64_t now_us_ = 0;
  const void* can_input_ = nullptr;
  const void* can_output_ = nullptr;
  std::filesystem::path sandbox_;
  bool own_sandbox_ = false;

  double presets_[128] = {};
  int64_t preset_us_[128] = {};  // presets_ in whole microseconds, for the timer update
  bool preset_loaded_[128] = {};
  std::map<int, double> first_bank_;
  int64_t run_since_[96] = {};
  int64_t off_since_[96] = {};
  uint16_t was_running_[6] = {};  // one bit per timer, as in the banks
  uint16_t off_out_[6] = {};

  int64_t time_block_secs_ = -1;  // the second that time_block_ shows
  uint8_t time_block_[0x32] = {};
  struct Forced {
    FieldRef field;
    double value = 0;
    int64_t scans_left = 0;  // 0: until released
  };
  std::vector<Forced> forced_;
  int cnc_key_scans_ = 0;
  int16_t cnc_key_code_ = 0;
  int fa_scans_ = -1;  // -1 none, 0 held, n scans left
  int fb_scans_ = -1;

 public:
  // The asynchronous operation in progress (they share one busy word).
  struct IoOperation {
    enum Kind { None, Write, Read, Run, Language } kind = None;
    std::string path;
    int mode = 0;
    std::string data;
    int scans_left = 0;
  };
  const IoOperation& io_operation() const { return io_; }
  // Lines of the last file read, handed out by IOPLCGetRecord.
  std::vector<std::string> records;
  size_t next_record = 0;

 private:
  IoOperation io_;
};

}  // namespace host
