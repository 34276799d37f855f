/*
 * Turns a command line into one scenario run and an exit code. run_command reads the options,
 * parses the scenario and the machine settings, checks the output paths and then hands everything
 * to a Runner, so bad input is refused before the library is bound. The Runner owns the host,
 * writes the machine settings into shared memory, binds, and applies the steps in order; steps
 * that run or wait advance the host scan by scan. Each watched field keeps its last printed value,
 * and comparing shared memory with it yields the change lines of the timeline. A failed step ends
 * the run at once.
 */
#include "runner.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>

#include "function_table.h"
#include "host.h"
#include "scenario.h"
#include "shared/N_AREC.h"

namespace run {

namespace {

// Seconds with three decimals, or with six when millis is false.
std::string format_seconds(int64_t us, bool millis) {
  char buf[40];
  // Both forms cut off what they do not show instead of rounding: 1234567 us gives 1.234 with
  // millis and 1.234567 without.
  if (millis)
    std::snprintf(buf, sizeof buf, "%lld.%03lld", static_cast<long long>(us / 1000000),
                  static_cast<long long>(us / 1000 % 1000));
  else
    std::snprintf(buf, sizeof buf, "%lld.%06lld", static_cast<long long>(us / 1000000),
                  static_cast<long long>(us % 1000000));
  return buf;
}

// Goes to out when help is asked for, and to err below the message when the command line is wrong.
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

// Scenarios and machine files are small: anything larger is not one.
constexpr size_t kMaxFileBytes = 1 << 20;

// Reads a scenario or a machine file (what: "" or "machine file "): a
// regular file of at most kMaxFileBytes. Returns what is wrong, or nothing.
std::string read_text(const std::string& path, const std::string& what, std::string& text) {
  // With an error code, status() reports a problem through ec and the file type instead of
  // throwing.
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return "cannot read " + what + path;
  if (fs::is_directory(st)) return what + path + " is a folder, not a file";
  if (!fs::is_regular_file(st)) return what + path + " is not a regular file";
  std::ifstream f(path, std::ios::binary);
  if (!f) return "cannot read " + what + path;
  // The buffer holds one byte more than the limit, so a file that is too large shows itself by
  // filling that byte, without being read whole.
  text.assign(kMaxFileBytes + 1, '\0');
  f.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (f.bad()) return "cannot read " + what + path;
  // A file shorter than the buffer ends the read early, which sets the fail and end bits but not
  // the bad bit; gcount() then gives the real length.
  text.resize(static_cast<size_t>(f.gcount()));
  if (text.size() > kMaxFileBytes) return what + path + " is larger than 1 MiB";
  return {};
}

// The folder of the file services, checked before the run: an existing
// folder, or one that can be made. Returns what is wrong, or nothing.
std::string check_sandbox(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::exists(st)) return fs::is_directory(st) ? std::string() : "--sandbox " + path + " is not a folder";
  // create_directories also returns false when it had nothing to create, so the error code decides
  // whether that is a failure.
  if (!fs::create_directories(path, ec) && ec) return "cannot make the sandbox folder " + path;
  return {};
}

// The last part of a path, so that the timeline names no folder.
std::string base_name(const std::string& path) {
  // Both kinds of separator count on every platform: runs/a.txt and runs\a.txt both give a.txt. A
  // path without one comes back unchanged.
  const size_t k = path.find_last_of("/\\");
  return k == std::string::npos ? path : path.substr(k + 1);
}

// A file named by a scenario, relative to the scenario's folder.
std::string beside(const std::string& scenario, const std::string& name) {
  // A leading slash or backslash, or a colon as the second character (a drive letter), makes the
  // name absolute, and it is then used as it stands.
  const bool absolute = (!name.empty() && (name[0] == '/' || name[0] == '\\')) || (name.size() > 1 && name[1] == ':');
  const size_t k = scenario.find_last_of("/\\");
  // The separator is kept by the k + 1: scenario runs/a.txt and name m.txt give runs/m.txt. A
  // scenario named without a folder leaves the name as it is.
  return absolute || k == std::string::npos ? name : scenario.substr(0, k + 1) + name;
}

// Compares the bits, not the numbers. A NaN equals itself this way, so a watched field holding one
// is not reported as changed again and again; in return 0.0 and -0.0 count as different.
bool same_value(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Runs one scenario on a host of its own. The scenario, the machine and both streams are held by
// reference and must outlive it. The scan-start callback captures this, so a Runner must stay
// where it was built and not be copied or moved.
class Runner {
 public:
  Runner(const Scenario& sc, const Machine& m, const host::Options& o, std::ostream& out, std::ostream& err)
      : sc_(sc), machine_(m), h_(o), out_(out), err_(err), period_(o.scan_period_us) {
    // show_ grows to the highest slot asked for: showing slot 5 alone makes six entries, of which
    // the last is true. The slots must not be negative, as they are used as indexes.
    for (int s : sc.show) {
      if (static_cast<size_t>(s) >= show_.size()) show_.resize(static_cast<size_t>(s) + 1);
      show_[static_cast<size_t>(s)] = true;
    }
    h_.jog.cnc_jog = sc.cnc_jog;
    // The CNC signals come first in the list, and so in each report, before the fields that the
    // scenario adds. A name that the field lists do not know is skipped.
    for (const char* name : kCncSignals)
      if (const auto f = host::find_field(name)) watch(*f);
    for (const host::FieldRef& f : sc.watch) watch(f);
    // What the host changed before a scan (its inputs, held fields) is shown
    // as the scan starts, what the scan and the host after it changed as it
    // ends.
    h_.on_scan_start = [this] { report_changes(h_.scan_count()); };
  }

  // Lets run_command read the shared memory after the run; the reference is good as long as the
  // Runner lives.
  host::Host& host() { return h_; }

  // Returns kPassed, kFailed or kCannotRun.
  int run() {
    // Written before the bind, so the configuration is already in shared memory when the library
    // starts. The order is that of the file, so the later of two settings for one field wins.
    for (const Setting& s : machine_.settings) s.field.write(h_.shm(), s.value);
    header();
    // Any result other than 1 counts as a failed bind, and no step is applied.
    if (h_.bind() != 1) {
      err_ << sc_.file << ": the library did not bind\n";
      return kCannotRun;
    }
    // Calls made during the bind are printed here and then cleared, or the first scan would print
    // them again.
    report_calls();
    h_.clear_calls();
    // Prints the starting value of each watched field and keeps it as the base for later changes.
    // This comes after the bind, so whatever the bind wrote is part of the starting value and not
    // a change.
    for (Watched& w : watched_) {
      w.last = w.f.read(h_.shm());
      line(0, w.f.name + " = " + format_value(w.f, w.last));
    }
    int met = 0;
    for (const Step& s : sc_.steps) {
      line(h_.scan_count(), "> " + s.text);
      // The step has already reported its failure through fail(), so only the flush and the exit
      // code are left.
      if (!step(s)) {
        out_.flush();
        return kFailed;
      }
      // A wait that ends in time counts as a met expectation, just like an expect step.
      met += s.kind == Step::Expect || s.kind == Step::Wait;
      // Shows what the step itself wrote, before the next step begins. After a run step there is
      // usually nothing left to show, since scan() has reported its changes already.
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
  // A watched field and the value last printed for it. The 0 is a placeholder until run() reads
  // the real value after the bind.
  struct Watched {
    host::FieldRef f;
    double last = 0;
  };
  void watch(const host::FieldRef& f) {
    // Fields are compared by place, not by name, so a place watched under two names is reported
    // once, under the name that came first.
    for (const Watched& w : watched_)
      if (w.f.same_place(f)) return;
    watched_.push_back({f, 0});
  }

  // Printed before the bind, so the timeline names the scenario and machine even when binding
  // fails.
  void header() {
    out_ << "plcrun " << base_name(sc_.file) << '\n';
    out_ << "machine: " << machine_.name << '\n';
    char buf[96];
    // A period of 10000 us prints as 10 ms, one of 2500 us stays 2500 us, so no fraction is lost.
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
    // Time is the scan number times the period, not a clock reading: scan 250 at 10000 us is
    // 2.500. The same scenario and period therefore give the same times on each run.
    return format_seconds(static_cast<int64_t>(scan) * period_, period_ % 1000 == 0);
  }

  void line(uint64_t scan, const std::string& text) {
    char buf[64];
    // The widths of 10 and 8 line up with the column titles that header() prints.
    std::snprintf(buf, sizeof buf, "%10s %8" PRIu64 "  ", seconds(scan).c_str(), scan);
    out_ << buf << text << '\n';
  }

  // Prints each watched field that differs from its last printed value and makes the new value the
  // base, so one change gives one line however often this is called. The caller chooses the scan
  // number to print.
  void report_changes(uint64_t scan) {
    for (Watched& w : watched_) {
      const double v = w.f.read(h_.shm());
      if (same_value(v, w.last)) continue;
      line(scan, w.f.name + " " + format_value(w.f, w.last) + " -> " + format_value(w.f, v));
      w.last = v;
    }
  }

  void report_calls() {
    if (sc_.show.empty()) return;
    // show_ reaches only to the highest slot asked for, so a call with a larger or a negative slot
    // must be sorted out before the index is used. The line carries the scan stored in the call.
    for (const host::Call& c : h_.calls())
      if (c.slot >= 0 && static_cast<size_t>(c.slot) < show_.size() && show_[static_cast<size_t>(c.slot)])
        line(c.scan, "call " + c.str());
  }

  // One scan, and the report of its calls and changes.
  void scan() {
    // Taken before the host scans, so that the changes are printed under the number the scan
    // started with.
    const uint64_t n = h_.scan_count();
    h_.scan();
    report_calls();
    // Cleared even when no calls are shown, so the list does not grow over a long run.
    h_.clear_calls();
    report_changes(n);
  }

  // Reports a failure twice: on err with the scenario's file and line, and in the timeline at the
  // current scan. It returns false so that a step can end with return fail(...).
  bool fail(const Step& s, const std::string& what) {
    err_ << sc_.file << ':' << s.line << ": " << what << '\n';
    line(h_.scan_count(), "FAILED: " + what);
    return false;
  }

  // The expected value first goes through the field's own conversion, so it is compared in the
  // form the field would hold and not as it was typed.
  bool holds(const Step& s) { return same_value(s.field.read(h_.shm()), as_stored(s.field, s.value)); }

  // Applies one step and returns false when the scenario must stop. Most kinds just set something
  // on the host, which takes effect in later scans; run and wait do the scanning themselves.
  bool step(const Step& s) {
    host::SharedArea& shm = h_.shm();
    switch (s.kind) {
      case Step::Set:
        // Lets go of an earlier hold or pulse on the field before the plain write.
        h_.release(s.field);
        s.field.write(shm, s.value);
        return true;
      // Hold gives no number of scans, while a pulse is the same force for one scan.
      case Step::Hold: h_.force(s.field, s.value); return true;
      case Step::Pulse: h_.force(s.field, s.value, 1); return true;
      // Forces the field to 1 for the given time: 50 ms at a period of 10000 us is 5 scans.
      case Step::Reset: h_.force(s.field, 1, s.duration.scans(period_)); return true;
      case Step::FunctionA:
        // A negative cycle means that the step named none, and CicloAttivo keeps its value.
        // Otherwise it is set before the function is requested.
        if (s.cycle >= 0) h_.set(plc::CicloAttivo, static_cast<int16_t>(s.cycle));
        h_.function_a(static_cast<uint8_t>(s.code), static_cast<int16_t>(s.parameter), 1);
        return true;
      case Step::FunctionB: h_.function_b(static_cast<uint16_t>(s.code), 1); return true;
      case Step::Key: h_.cnc_key(static_cast<int16_t>(s.code), 1); return true;
      case Step::Variable:
        // A variable step either makes access to the variable fail or gives it a value, not both.
        if (s.fails) h_.vars.fail_cnc(static_cast<int>(s.code), static_cast<int>(s.parameter), static_cast<int>(s.element));
        else h_.vars.set_cnc(static_cast<int>(s.code), static_cast<int>(s.parameter), s.value, static_cast<int>(s.element));
        return true;
      case Step::Axis:
        switch (s.parameter) {
          case Step::AxisPosition: h_.axes.position(static_cast<int>(s.code), s.value); break;
          case Step::AxisReference: h_.axes.reference(static_cast<int>(s.code), s.value); break;
          case Step::AxisTravel: h_.axes.travel[static_cast<int>(s.code)] = {s.value, s.second}; break;
          // Whatever is not position, reference or travel is a calibration, which like travel
          // takes a pair of values.
          default: h_.axes.calibrated[static_cast<int>(s.code)] = {s.value, s.second}; break;
        }
        return true;
      case Step::File: {
        std::string expected, written;
        // The expected file is looked up beside the scenario, while the written one is found
        // through the host's mapping of the CNC path. Both are read with the same size limit.
        if (const std::string wrong = read_text(beside(sc_.file, s.expected), "", expected); !wrong.empty())
          return fail(s, wrong);
        const fs::path p = h_.files.host_path(s.cnc_path);
        if (!fs::is_regular_file(p)) return fail(s, "file " + s.cnc_path + ": not written");
        if (const std::string wrong = read_text(p.string(), "", written); !wrong.empty()) return fail(s, wrong);
        if (written != expected) {
          // Finds the first byte that differs, counted from 0. When one file is the start of the
          // other, this is the shorter length: abc against abcd differs at byte 3.
          size_t k = 0;
          while (k < written.size() && k < expected.size() && written[k] == expected[k]) ++k;
          return fail(s, "file " + s.cnc_path + " differs from " + s.expected + " at byte " + std::to_string(k));
        }
        return true;
      }
      case Step::Event: h_.events.raise(static_cast<uint16_t>(s.code), static_cast<uint16_t>(s.parameter)); return true;
      case Step::Cnc: cnc(s); return true;
      case Step::Pump: pump(s); return true;
      case Step::Console: return console(s);
      case Step::Answer: h_.answer(host::slot_name(static_cast<int>(s.code)), s.parameter); return true;
      case Step::Run:
        // The time is turned into scans once, before the loop; zero scans do nothing.
        for (int64_t k = s.duration.scans(period_); k > 0; --k) scan();
        return true;
      case Step::Wait: {
        // The field is tested before each scan and once more after the last. A wait of 3 scans
        // therefore tests up to four times, and one whose value is already there takes no scan at
        // all.
        for (int64_t k = s.duration.scans(period_); !holds(s); --k) {
          if (k == 0) {
            // The limit is given in the unit that the scenario used, scans or seconds.
            const std::string within =
                s.duration.in_scans ? std::to_string(s.duration.n) + " scans" : seconds_of(s.duration.n) + " s";
            return fail(s, "wait " + s.field.name + ": expected " + format_value(s.field, as_stored(s.field, s.value)) +
                               " within " + within + ", found " + format_value(s.field, s.field.read(shm)));
          }
          scan();
        }
        return true;
      }
      case Step::Expect:
        // Looks at the field as it is now, without running a scan.
        if (holds(s)) return true;
        return fail(s, "expect " + s.field.name + ": expected " + format_value(s.field, as_stored(s.field, s.value)) +
                           ", found " + format_value(s.field, s.field.read(shm)));
    }
    return true;
  }

  // Picks the decimals from the value itself, not from the scan period: 2500000 us gives 2.500 and
  // 1500 us gives 0.001500.
  static std::string seconds_of(int64_t us) { return format_seconds(us, us % 1000 == 0); }

  // What a pump step sets on the host's pumps.
  void pump(const Step& s) {
    // Pumps are numbered from 1 in the step and from 0 in the array, so code must be at least 1.
    // In the cases below, off empties the setting, or sets the piston's stroke to 0.
    host::Pumps::Pump& p = h_.pumps.pump[s.code - 1];
    switch (s.pump) {
      case Step::PumpPiston: p.stroke_scans = s.off ? 0 : static_cast<int>(s.parameter); break;
      case Step::PumpInputs:
        if (s.off) p.inputs.reset();
        else p.inputs = static_cast<uint16_t>(s.parameter);
        break;
      case Step::PumpTransducer:
        if (s.off) p.transducer.reset();
        else p.transducer = static_cast<int16_t>(s.parameter);
        break;
      case Step::PumpLamp:
        if (s.off) p.lamp.reset();
        else p.lamp = host::Pumps::Lamp{static_cast<int>(s.parameter), static_cast<int>(s.dark)};
        // Starts the lamp's scan count afresh, whether the lamp was set or switched off, so a new
        // pattern does not begin partway through.
        p.lamp_scan = 0;
        break;
      case Step::PumpControl:
        if (s.off) p.control.reset();
        else p.control = s.parameter != 0;
        break;
      case Step::PumpFault:
        if (s.off) p.fault.reset();
        else p.fault = s.parameter != 0;
        break;
    }
  }

  // What a console step sets on the cut database's console, or checks.
  bool console(const Step& s) {
    // The step's service text selects the action. The words in pairs set one flag to true or
    // false; the two expect forms are the only ones that can fail the step.
    host::CutDbConsole& c = h_.console;
    const std::string& w = s.service;
    if (w == "on" || w == "off") c.present = w == "on";
    else if (w == "silent" || w == "talks") c.silent = w == "silent";
    else if (w == "busy" || w == "free") c.always_busy = w == "busy";
    else if (w == "wrong-process") c.wrong_process = true;
    else if (w == "sticky-errors") c.sticky_errors = true;
    else if (w == "latency") c.latency = static_cast<int>(s.code);
    else if (w == "error") c.error(static_cast<int>(s.code), static_cast<int16_t>(s.parameter));
    else if (w == "record" || w == "push") {
      // results must hold at least three numbers here; fields adds the numbered values of the
      // record.
      host::CutDbConsole::Record r{static_cast<int16_t>(s.results[0]), static_cast<uint16_t>(s.results[1]),
                                   static_cast<uint16_t>(s.results[2]), {}};
      for (const auto& [n, v] : s.fields) r.fields[n] = v;
      if (w == "record") c.add(r);
      else c.push(r);
    } else if (w == "word") {
      // The value goes through 32 bits before 16, because a double outside the range of int16_t
      // cannot be converted directly: 65535 becomes -1. The expect word branch converts in the
      // same way, so the two agree.
      h_.vars.user_words[static_cast<int>(s.code)] = static_cast<int16_t>(static_cast<int32_t>(s.value));
    } else if (w == "double") {
      h_.vars.user_doubles[static_cast<int>(s.code)] = s.value;
    } else if (w == "expect word") {
      // find() is used because indexing would add the word to the map. A word that was never set
      // reads as 0.
      const auto it = h_.vars.user_words.find(static_cast<int>(s.code));
      const int16_t found = it == h_.vars.user_words.end() ? 0 : it->second;
      const int16_t want = static_cast<int16_t>(static_cast<int32_t>(s.value));
      if (found != want)
        return fail(s, "expect user word " + std::to_string(s.code) + ": expected " + std::to_string(want) +
                           ", found " + std::to_string(found));
    } else if (w == "expect double") {
      const auto it = h_.vars.user_doubles.find(static_cast<int>(s.code));
      const double found = it == h_.vars.user_doubles.end() ? 0.0 : it->second;
      // The comparison is by bits, so an expected nan can be met, and a missing double matches 0
      // but not -0.
      if (!same_value(found, s.value))
        return fail(s, "expect user double " + std::to_string(s.code) + ": expected " + format_double(s.value) +
                           ", found " + format_double(found));
    }
    return true;
  }

  // What a cnc step sets on the substitute CNC.
  void cnc(const Step& s) {
    // Worked out for each cnc step, though just a few kinds use it. Scans become microseconds
    // through the period: 5 scans at 10000 us are 50000 us.
    const int64_t us = s.duration.in_scans ? s.duration.n * period_ : s.duration.n;
    switch (s.cnc) {
      case Step::CncOn: h_.cnc.on = true; break;
      case Step::CncOff: h_.cnc.on = false; break;
      case Step::CncRuns: h_.cnc.run_us = us; break;
      case Step::CncAnswers:
        // Appends to the answers already queued for the service, so several steps add up in order.
        // The service must be one that results() knows, as its pointer is used directly.
        for (int64_t r : s.results) h_.cnc.results(s.service)->push_back(static_cast<int16_t>(r));
        break;
      case Step::RoutinesAfter: h_.routines.delay_us = us; break;
      // An empty delay stands for no completion at all, unlike a delay of 0.
      case Step::RoutinesNever: h_.routines.delay_us.reset(); break;
      case Step::DrivesFit: h_.drives.fit(static_cast<uint16_t>(s.code)); break;
      case Step::InputWord:
        h_.inputs.set_word(static_cast<uint32_t>(s.code), static_cast<uint16_t>(s.results[0]), static_cast<uint16_t>(s.results[1]));
        break;
      case Step::InputsUnmapped: h_.inputs.unwire(); break;
      case Step::DriveFault: h_.drives.fail(static_cast<int>(s.code)); break;
      case Step::DriveRefuse: h_.drives.drive[s.code].refuse = true; break;
      case Step::DriveAccept: h_.drives.drive[s.code].refuse = false; break;
      case Step::HeadSensor: h_.heights.fit(static_cast<int>(s.code), s.value, s.gain); break;
      case Step::SpindleSpeed:
        (s.code == 0 ? h_.spindle.target_fails : h_.spindle.speed_fails) = s.fails;
        // Code 0 is the target, any other code the speed. A failing reading leaves the stored
        // value alone, so it is still there when a later step ends the failure.
        if (!s.fails) (s.code == 0 ? h_.spindle.target : h_.spindle.speed) = s.value;
        break;
      case Step::TorchAxis: h_.torch_axes.apply(s.words); break;
      case Step::PowerSource: h_.power_sources.apply(s.words); break;
      case Step::Peer: h_.bridge.apply(s.words); break;
      case Step::VarSets: h_.var_sets.apply(s.words); break;
      case Step::Program: h_.hmi.program = s.service; break;
      case Step::Date: h_.clock.set_calendar(s.code); break;
    }
  }

  // The declaration order matters: members are initialised in this order, whatever the
  // constructor's list says.
  const Scenario& sc_;
  const Machine& machine_;
  host::Host h_;
  std::ostream& out_;
  std::ostream& err_;
  const int64_t period_;
  std::vector<Watched> watched_;
  std::vector<bool> show_;  // by slot: the calls to print
};

// The whole shared area, offset table first: its layout is worked out the
// same way on every platform, so two images compare byte for byte.
bool write_image(host::SharedArea& shm, const std::string& path) {
  // Replaces the old content. A failed open also makes the write fail, so the one test at the end
  // covers both.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(shm.base(), static_cast<std::streamsize>(shm.size()));
  return static_cast<bool>(f);
}

}  // namespace

// Works in a fixed order: options, scenario, machine, output paths, run. Each stage reports its
// own error and returns, so nothing is created on disk until all the input has been parsed.
int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string scenario_file, machine_file, image, sandbox;
  // Empty means that the option was not given, so the scenario's value can apply and a given 0 is
  // still told apart.
  std::optional<int64_t> period, init_scans;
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
      // The next argument is taken as the value even if it begins with a dash. When an option is
      // repeated, the last one counts.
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
  // Durations are checked against the period that will really be used, since --period changes how
  // many scans a time takes: 100s is 10000 scans at 10 ms but 100000 at 1 ms.
  if (!parse_scenario(text, scenario_file, sc, error) ||
      !check_durations(sc, period.value_or(sc.period_us), error)) {
    err << error << '\n';
    return kBadInput;
  }

  Machine machine;
  if (!machine_file.empty() || !sc.machine.empty()) {
    // A machine file from the command line wins and is taken as typed; one named by the scenario
    // is looked up beside the scenario.
    const std::string path = machine_file.empty() ? beside(scenario_file, sc.machine) : machine_file;
    if (const std::string wrong = read_text(path, "machine file ", text); !wrong.empty()) {
      // The error points at the place that named the file: the scenario's line, or the command
      // line.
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

  // The image file and the folder of the file services, before anything
  // runs. An image file made only for this check goes again when a later
  // check fails or the library cannot be bound; a sandbox folder, once
  // made, stays, as the host would make it.
  bool image_made = false;
  if (!image.empty()) {
    std::error_code ec;
    // Must be asked before the open below, which creates a missing file. Append mode tests for
    // write access without emptying an image that is already there.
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
    // Built inside the try block, so an exception while the host is set up ends in an exit code
    // too.
    Runner r(sc, machine, o, out, err);
    const int result = r.run();
    if (result == kCannotRun) drop_image();
    // The image is also written when an expectation failed, so the final state can be studied. If
    // it cannot be written, that replaces the result of the run.
    if (!image.empty() && result != kCannotRun && !write_image(r.host().shm(), image)) {
      err << "plcrun: cannot write " << image << '\n';
      return kBadInput;
    }
    return result;
  } catch (const std::exception& e) {
    drop_image();
    // Flushes the timeline first, so it comes before the error when both streams end up in the
    // same place.
    out.flush();
    err << "plcrun: " << e.what() << '\n';
    return kCannotRun;
  }
}

}  // namespace run
