#include "runner.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "function_table.h"
#include "host.h"
#include "link/banks.h"
#include "scenario.h"
#include "steps.h"

namespace run {

namespace {

const char* const kUsage =
    "usage: plcrun [options] SCENARIO\n"
    "  --machine FILE    machine configuration (default: the scenario's, else the built-in plasma machine)\n"
    "  --period T        scan period, for example 10ms (default: the scenario's, else 10ms)\n"
    "  --init-scans N    scans on which the host holds PrimoCiclo (default: the scenario's, else 2)\n"
    "  --image FILE      write the final shared-memory image to FILE\n"
    "  --sandbox DIR     folder of the file services (default: a fresh temporary one)\n";

// The CNC signals that every timeline watches.
const char* const kCncSignals[] = {"HoldPlc", "AllarmePlc", "ConsensoCnc", "SegnaleRichiestaCnc"};

namespace fs = std::filesystem;

// The folder of the file services, checked before the run: an existing
// folder, or one that can be made. Returns what is wrong, or nothing.
std::string check_sandbox(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::exists(st)) return fs::is_directory(st) ? std::string() : "--sandbox " + path + " is not a folder";
  if (!fs::create_directories(path, ec) && ec) return "cannot make the sandbox folder " + path;
  return {};
}

// The last part of a path, so that the timeline names no folder.
std::string base_name(const std::string& path) {
  const size_t k = path.find_last_of("/\\");
  return k == std::string::npos ? path : path.substr(k + 1);
}

// A file named by a scenario, relative to the scenario's folder.
std::string beside(const std::string& scenario, const std::string& name) {
  const bool absolute = (!name.empty() && (name[0] == '/' || name[0] == '\\')) || (name.size() > 1 && name[1] == ':');
  const size_t k = scenario.find_last_of("/\\");
  return absolute || k == std::string::npos ? name : scenario.substr(0, k + 1) + name;
}

bool same_value(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The names of the bits of an alarm or message word, as the field lists
// give them ("bit N" for a bit they do not name); empty for any other field.
std::vector<std::string> bit_names(const host::FieldRef& f) {
  if (f.kind != host::FieldRef::Word && f.kind != host::FieldRef::UWord) return {};
  bool bank = false;
  for (const char* b : {"Allarmi", "Messaggi"})
    for (unsigned i = 0; i < plc::kAlarmWords; ++i)
      if (const auto w = host::find_field(std::string(b) + "[" + std::to_string(i) + "]"))
        bank = bank || (w->area == f.area && w->offset == f.offset);
  if (!bank) return {};
  std::vector<std::string> names(16);
  std::vector<bool> own(16);
  for (const host::FieldRef& n : host::named_fields())
    if (n.kind == host::FieldRef::Bit && n.area == f.area && n.offset == f.offset && n.bit < 16 &&
        (names[n.bit].empty() || (!own[n.bit] && n.shares == host::FieldRef::Own))) {
      names[n.bit] = n.name;
      own[n.bit] = n.shares == host::FieldRef::Own;
    }
  for (size_t b = 0; b < names.size(); ++b)
    if (names[b].empty()) names[b] = "bit " + std::to_string(b);
  return names;
}

// A host call as a scenario checks it.
CallSeen seen(const host::Call& c) {
  CallSeen s{c.slot, c.str(), {}};
  for (size_t k = 0; k < c.args.size(); ++k) {
    ArgSeen a;
    switch (c.args[k].kind) {
      case host::Arg::Int: a.kind = ArgSeen::Int; a.i = c.i(k); break;
      case host::Arg::Real: a.kind = ArgSeen::Real; a.d = c.d(k); break;
      case host::Arg::Pointer: a.kind = ArgSeen::Pointer; break;
      case host::Arg::Text: a.kind = ArgSeen::Text; a.text = c.text(k); break;
      case host::Arg::Bytes: a.kind = ArgSeen::Bytes; break;
    }
    a.null = c.p(k) == nullptr;
    s.args.push_back(std::move(a));
  }
  return s;
}

class Runner final : public Play {
 public:
  Runner(const Scenario& sc, const Machine& m, const host::Options& o, const std::map<int, std::string>& files,
         std::ostream& out, std::ostream& err)
      : sc_(sc), machine_(m), h_(o), out_(out), err_(err), period_(o.scan_period_us), files_(files) {
    for (int s : sc.show) {
      if (static_cast<size_t>(s) >= show_.size()) show_.resize(static_cast<size_t>(s) + 1);
      show_[static_cast<size_t>(s)] = true;
    }
    for (const Step& s : sc.steps)
      if (s.keeps_calls) kept_.insert(s.service);
    h_.jog.cnc_jog = sc.cnc_jog;
    for (const char* name : kCncSignals)
      if (const auto f = host::find_field(name)) watch(*f);
    for (const host::FieldRef& f : sc.watch) watch(f);
    // What the host changed before a scan (its inputs, held fields) is shown
    // as the scan starts, what the scan and the host after it changed as it
    // ends.
    h_.on_scan_start = [this] { report_changes(h_.scan_count()); };
  }

  host::Host& host() override { return h_; }
  int64_t period_us() const override { return period_; }
  void scan() override {
    const uint64_t n = h_.scan_count();
    h_.scan();
    report_calls();
    h_.clear_calls();
    report_changes(n);
  }
  bool fail(const std::string& what) override {
    err_ << sc_.file << ':' << current_->line << ": " << what << '\n';
    line(h_.scan_count(), "FAILED: " + what);
    return false;
  }
  const std::vector<CallSeen>& calls() const override { return calls_; }
  const std::string& file_read(int at) const override { return files_.at(at); }

  // Returns kPassed, kFailed or kCannotRun.
  int run() {
    for (const Setting& s : machine_.settings) s.field.write(h_.shm(), s.value);
    header();
    if (h_.bind() != 1) {
      err_ << sc_.file << ": the library did not bind\n";
      return kCannotRun;
    }
    report_calls();
    h_.clear_calls();
    for (Watched& w : watched_) {
      w.last = w.f.read(h_.shm());
      line(0, w.f.name + " = " + shown(w, w.last));
    }
    int met = 0;
    for (const Step& s : sc_.steps) {
      line(h_.scan_count(), "> " + s.text);
      current_ = &s;
      if (s.scans) {
        calls_.clear();
        kept_index_.clear();
      }
      if (!s.play(*this)) {
        out_.flush();
        return kFailed;
      }
      met += s.expectation;
      report_changes(h_.scan_count());
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, "end: %s s, %" PRIu64 " scans, %d expectations met", seconds(h_.scan_count()).c_str(),
                  h_.scan_count(), met);
    out_ << buf << '\n';
    out_.flush();
    return kPassed;
  }

 private:
  struct Watched {
    host::FieldRef f;
    double last = 0;
    std::vector<std::string> bits;  // an alarm or message word: its bits' names
  };
  void watch(const host::FieldRef& f) {
    for (const Watched& w : watched_)
      if (w.f.same_place(f)) return;
    watched_.push_back({f, 0, bit_names(f)});
  }
  // A value as the timeline shows it: an alarm or message word as the names
  // of its bits that are set.
  static std::string shown(const Watched& w, double v) {
    if (w.bits.empty() || v == 0) return format_value(w.f, v);
    const uint32_t bits = static_cast<uint32_t>(v);
    std::string s;
    for (size_t b = 0; b < w.bits.size(); ++b)
      if (bits >> b & 1) s += (s.empty() ? "" : " ") + w.bits[b];
    return s;
  }
  static std::string change(const Watched& w, double from, double to) {
    if (w.bits.empty()) return w.f.name + " " + format_value(w.f, from) + " -> " + format_value(w.f, to);
    const uint32_t a = static_cast<uint32_t>(from), b = static_cast<uint32_t>(to);
    std::string s = w.f.name;
    for (size_t k = 0; k < w.bits.size(); ++k)
      if ((a ^ b) >> k & 1) s += (b >> k & 1 ? " +" : " -") + w.bits[k];
    return s;
  }

  void header() {
    out_ << "plcrun " << base_name(sc_.file) << '\n';
    out_ << "machine: " << machine_.name << '\n';
    char buf[96];
    if (period_ % 1000 == 0) std::snprintf(buf, sizeof buf, "scan period %lld ms", static_cast<long long>(period_ / 1000));
    else std::snprintf(buf, sizeof buf, "scan period %lld us", static_cast<long long>(period_));
    out_ << buf << ", " << h_.options().init_scans << " init scans\n";
    if (!sc_.show.empty()) {
      out_ << "showing calls of:";
      for (int s : sc_.show) out_ << ' ' << host::slot_name(s);
      out_ << '\n';
    }
    out_ << "      time     scan\n";
  }

  // Milliseconds when the period is whole milliseconds, else microseconds.
  std::string seconds(uint64_t scan) const {
    return format_seconds(static_cast<int64_t>(scan) * period_, period_ % 1000 == 0);
  }

  void line(uint64_t scan, const std::string& text) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%10s %8" PRIu64 "  ", seconds(scan).c_str(), scan);
    out_ << buf << text << '\n';
  }

  void report_changes(uint64_t scan) {
    for (Watched& w : watched_) {
      const double v = w.f.read(h_.shm());
      if (same_value(v, w.last)) continue;
      line(scan, change(w, w.last, v));
      w.last = v;
    }
  }

  // The calls that show asks for are printed; those of the services that
  // the scenario checks are kept until the next run or wait begins.
  void report_calls() {
    if (sc_.show.empty() && kept_.empty()) return;
    for (const host::Call& c : h_.calls()) {
      if (c.slot >= 0 && static_cast<size_t>(c.slot) < show_.size() && show_[static_cast<size_t>(c.slot)])
        line(c.scan, "call " + c.str());
      if (!kept_.count(c.slot)) continue;
      // The same call again is counted, so that a long run keeps each call
      // once.
      CallSeen call = seen(c);
      const auto [at, fresh] = kept_index_.emplace(call.shown, calls_.size());
      if (fresh) calls_.push_back(std::move(call));
      else ++calls_[at->second].times;
    }
  }

  const Scenario& sc_;
  const Machine& machine_;
  host::Host h_;
  std::ostream& out_;
  std::ostream& err_;
  const int64_t period_;
  const std::map<int, std::string>& files_;  // by line: the files the steps read
  std::vector<Watched> watched_;
  std::vector<bool> show_;  // by slot: the calls to print
  std::set<int> kept_;      // the slots whose calls are kept
  std::vector<CallSeen> calls_;  // since the last run or wait began, each once
  std::map<std::string, size_t> kept_index_;  // by what it shows: its place in calls_
  const Step* current_ = nullptr;
};

// The whole shared area, offset table first: its layout is worked out the
// same way on every platform, so two images compare byte for byte.
bool write_image(host::SharedArea& shm, const std::string& path) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(shm.base(), static_cast<std::streamsize>(shm.size()));
  return static_cast<bool>(f);
}

}  // namespace

int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string scenario_file, machine_file, image, sandbox;
  std::optional<int64_t> period, init_scans;
  std::set<std::string> given;
  auto usage = [&](const std::string& what) {
    err << "plcrun: " << what << '\n' << kUsage;
    return kBadInput;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      out << kUsage;
      return kPassed;
    }
    if (a == "--machine" || a == "--image" || a == "--sandbox" || a == "--period" || a == "--init-scans") {
      if (i + 1 >= args.size()) return usage(a + " needs a value");
      if (!given.insert(a).second) return usage(a + " is given twice");
      const std::string& v = args[++i];
      int64_t n = 0;
      if (a == "--machine") machine_file = v;
      else if (a == "--image") image = v;
      else if (a == "--sandbox") sandbox = v;
      else if (a == "--period") {
        if (!parse_period(v, n)) return usage("--period needs a time from 1us to 10s, for example 10ms");
        period = n;
      } else {
        if (!parse_count(v, n)) return usage("--init-scans needs a whole number of scans");
        init_scans = n;
      }
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else if (scenario_file.empty()) {
      scenario_file = a;
    } else {
      return usage("one scenario at a time");
    }
  }
  if (scenario_file.empty()) return usage("no scenario given");

  std::string text, error;
  if (const std::string wrong = read_text(scenario_file, "", text); !wrong.empty()) {
    err << "plcrun: " << wrong << '\n';
    return kBadInput;
  }
  Scenario sc;
  if (!parse_scenario(text, scenario_file, sc, error) ||
      !check_durations(sc, period.value_or(sc.period_us), error)) {
    err << error << '\n';
    return kBadInput;
  }

  Machine machine;
  std::string machine_path;
  if (!machine_file.empty() || !sc.machine.empty()) {
    const std::string path = machine_file.empty() ? beside(scenario_file, sc.machine) : machine_file;
    machine_path = path;
    if (const std::string wrong = read_text(path, "machine file ", text); !wrong.empty()) {
      if (machine_file.empty()) err << scenario_file << ':' << sc.machine_line << ": ";
      else err << "plcrun: ";
      err << wrong << '\n';
      return kBadInput;
    }
    machine.name = base_name(path);
    if (!parse_machine(text, path, machine, error)) {
      err << error << '\n';
      return kBadInput;
    }
  } else {
    machine.name = "built-in (plasma, one torch of process type 1)";
    if (!parse_machine(kBuiltinMachine, "built-in machine", machine, error)) {
      err << error << '\n';
      return kBadInput;
    }
  }

  // The files that steps compare with, read now.
  std::map<int, std::string> files;
  for (const Step& s : sc.steps) {
    if (s.reads.empty()) continue;
    if (const std::string wrong = read_text(beside(scenario_file, s.reads), "", files[s.line]); !wrong.empty()) {
      err << scenario_file << ':' << s.line << ": " << wrong << '\n';
      return kBadInput;
    }
  }

  // The image must not overwrite what the run reads.
  if (!image.empty()) {
    std::vector<std::string> inputs = {scenario_file};
    if (!machine_path.empty()) inputs.push_back(machine_path);
    for (const std::string& in : inputs) {
      // Only a file that exists can be the one the run reads.
      std::error_code ec;
      const bool same = fs::exists(image, ec) && fs::equivalent(image, in, ec) && !ec;
      if (same) {
        err << "plcrun: --image " << image << " would overwrite "
            << (in == scenario_file ? "the scenario " : "the machine file ") << in << '\n';
        return kBadInput;
      }
    }
  }

  // The image file and the folder of the file services, before anything
  // runs. An image file made only for this check goes again when a later
  // check fails or the library cannot be bound; a sandbox folder, once
  // made, stays, as the host would make it.
  bool image_made = false;
  if (!image.empty()) {
    std::error_code ec;
    image_made = !fs::exists(image, ec);
    if (fs::is_directory(image, ec) || !std::ofstream(image, std::ios::binary | std::ios::app)) {
      err << "plcrun: cannot write " << image << '\n';
      return kBadInput;
    }
  }
  auto drop_image = [&] {
    std::error_code ec;
    if (image_made) fs::remove(image, ec);
  };
  if (!sandbox.empty()) {
    if (const std::string wrong = check_sandbox(sandbox); !wrong.empty()) {
      drop_image();
      err << "plcrun: " << wrong << '\n';
      return kBadInput;
    }
  }

  host::Options o;
  o.scan_period_us = period.value_or(sc.period_us);
  o.init_scans = static_cast<int>(init_scans.value_or(sc.init_scans));
  o.sandbox = sandbox;
  try {
    Runner r(sc, machine, o, files, out, err);
    const int result = r.run();
    if (result == kCannotRun) drop_image();
    if (!image.empty() && result != kCannotRun && !write_image(r.host().shm(), image)) {
      err << "plcrun: cannot write " << image << '\n';
      return kBadInput;
    }
    return result;
  } catch (const std::exception& e) {
    drop_image();
    out.flush();
    err << "plcrun: " << e.what() << '\n';
    return kCannotRun;
  }
}

}  // namespace run
