/*
 * Answers the PLC's file and program calls out of a sandbox directory, with one request pending at
 * a time. The handlers pack a call into an Operation, and start() stores it in io_ and raises the
 * busy word. after_scan() then counts the scans down, and complete() does the file work, writes
 * the result word and drops the busy word. A read leaves its lines in records_, which
 * IOPLCGetRecord hands out one per call. Programs are not executed: their starts are recorded, and
 * the running ones are a table of names with scans left.
 */
#include "files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <random>

#include "host.h"
#include "shared/N_VISPLC.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Lowercase copy, for comparing Windows paths.
std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above 127 may have, hence the
  // cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

fs::path fresh_sandbox() {
  std::random_device rd;
  for (;;) {
    fs::path p = fs::temp_directory_path() / ("plc-sandbox-" + std::to_string(rd()));
    // create_directory returns false when the directory already exists, so a number in use leads
    // to another draw; other failures throw.
    if (fs::create_directory(p)) return p;
  }
}

}  // namespace

FileServices::FileServices(Host& host) : Peripheral(host) {
  // Only a directory made here is removed by the destructor; one given in the options is kept with
  // its files.
  if (host.options().sandbox.empty()) {
    sandbox_ = fresh_sandbox();
    own_sandbox_ = true;
  } else {
    sandbox_ = host.options().sandbox;
    fs::create_directories(sandbox_);
  }

  serve("get_path_root_cnc",
        [this](const Call&) { return Reply{0, 0, root_missing ? nullptr : root_path.c_str()}; });
  serve("IOPLCWriteFile", [this](const Call& c) {
    Operation op;
    op.kind = Operation::Write;
    op.path = c.text(0);
    op.mode = static_cast<int>(c.i(1));
    const char* text = static_cast<const char*>(c.p(2));
    // The text is copied now because the file is written some scans later, when the caller's
    // buffer may hold something else. Only the low 16 bits of the length count.
    if (text) op.data.assign(text, static_cast<size_t>(c.i(3) & 0xffff));
    return start(std::move(op));
  });
  serve("IOPLCReadFile", [this](const Call& c) {
    Operation op;
    op.kind = Operation::Read;
    op.path = c.text(0);
    return start(std::move(op));
  });
  serve("IOPLCRunFileExe", [this](const Call& c) {
    Operation op;
    op.kind = Operation::Run;
    op.path = c.text(0);
    return start_program(std::move(op));
  });
  serve("IOPLCRunFileExeEx", [this](const Call& c) {
    Operation op;
    op.kind = Operation::Run;
    op.path = c.text(0);
    op.mode = static_cast<int>(c.i(1));
    // Passes a copy, as the path is still needed afterwards. This call skips start_program(), so
    // the results, refusals and run times set per program do not apply to it.
    Reply r = start(op);
    if (r.i == 0) programs_started.push_back(op.path);
    return r;
  });
  serve("IOPLCReadCNCLanguage", [this](const Call&) {
    Operation op;
    op.kind = Operation::Language;
    return start(std::move(op));
  });
  serve("IOPLCTestFileExe", [this](const Call& c) {
    for (const auto& [name, scans] : programs_running)
      if (lower(name) == lower(c.text(0)) && scans > 0) return reply(1);
    return reply(0);
  });
  serve("IOPLCGetRecord", [this](const Call& c) {
    char* buf = static_cast<char*>(const_cast<void*>(c.p(0)));
    const size_t size = static_cast<size_t>(c.i(1) & 0xffff);
    uint16_t* record = static_cast<uint16_t*>(const_cast<void*>(c.p(2)));
    // The end of the records, a null buffer and a zero size give the same answer, and the position
    // does not move.
    if (next_record_ >= records_.size() || !buf || size == 0) return reply(-1);
    const std::string& line = records_[next_record_++];
    // Normally one byte is kept for the closing zero: a line of 5 characters in a buffer of 4
    // gives 3 and the zero. The rest of a cut line is not delivered later.
    const size_t n = std::min(line.size(), records_unterminated ? size : size - 1);
    std::memcpy(buf, line.data(), n);
    if (n < size) buf[n] = 0;
    if (record) *record = static_cast<uint16_t>(next_record_);
    return reply(0);
  });
}

FileServices::~FileServices() {
  if (own_sandbox_) {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(sandbox_, ec);
  }
}

// A path of the CNC (Windows form, under the CNC root or on a drive) as a path
// inside the sandbox. Parts that would climb out of the sandbox are dropped.
fs::path FileServices::host_path(const std::string& cnc_path) const {
  std::string rel = cnc_path;
  const std::string root = lower(root_path);
  if (lower(rel).rfind(root, 0) == 0) {
    rel = rel.substr(root.size());
  } else if (rel.size() >= 2 && rel[1] == ':') {
    // The drive letter becomes a top directory, in upper case so that both spellings meet: d:\a\b
    // gives D/a/b in the sandbox.
    std::string drive(1, static_cast<char>(std::toupper(static_cast<unsigned char>(rel[0]))));
    drive.append(rel, 2, std::string::npos);
    rel = drive;
  }
  fs::path out = sandbox_;
  std::string part;
  auto flush = [&] {
    // Dot parts are dropped, not resolved: a\..\b gives a/b.
    if (!part.empty() && part != "." && part != "..") out /= part;
    part.clear();
  };
  for (char c : rel) {
    if (c == '\\' || c == '/') flush();
    else part += c;
  }
  flush();
  return out;
}

// One request at a time: it sets the busy word at once (or, for a host that
// is slow to take it, only after the scan of the request).
Reply FileServices::start(Operation op) {
  // A refused request leaves io_ and the busy word untouched.
  if (refuse && *refuse != 0) return reply(*refuse);
  if (io_.kind != Operation::None) return reply(-2);
  op.scans_left = busy_scans < 0 ? 0 : busy_scans;
  op.busy_later = busy_from_next_scan;
  io_ = std::move(op);
  if (!io_.busy_later) host_.set(plc::IoplcOccupato, int16_t{1});
  return reply(0);
}

// A program started: its own run time and result, and the viewer that the
// configuration program opens and taskkill closes.
Reply FileServices::start_program(Operation op) {
  const std::string line = lower(op.path);
  auto holds = [&line](const std::string& text) { return line.find(lower(text)) != std::string::npos; };
  for (const auto& [text, r] : program_results)
    if (holds(text)) {
      op.outcome = r;
      break;
    }
  for (const auto& [text, r] : program_refusals)
    if (holds(text) && r != 0) return reply(r);
  std::optional<int> scans;
  for (const auto& [text, n] : program_scans)
    if (holds(text)) {
      scans = n;
      break;
    }
  // start() takes its run time from busy_scans, so the program's own value is put there for the
  // call and the general one restored at once.
  const int saved = busy_scans;
  if (scans) busy_scans = *scans;
  const std::string path = op.path;
  Reply r = start(std::move(op));
  busy_scans = saved;
  if (r.i != 0) return r;
  programs_started.push_back(path);
  if (holds("taskkill") && holds("pagora.exe")) {
    for (auto it = programs_running.begin(); it != programs_running.end();)
      it = lower(it->first) == "pagora.exe" ? programs_running.erase(it) : std::next(it);
  } else if (holds("config.exe") && viewer_scans > 0) {
    programs_running["pagora.exe"] = viewer_scans;
  }
  return r;
}

void FileServices::after_scan() {
  // Runs before the countdown below. A program entered during a scan is already counted at the end
  // of that scan, so a value of 1 does not outlast it.
  complete();
  for (auto it = programs_running.begin(); it != programs_running.end();)
    it = --it->second <= 0 ? programs_running.erase(it) : std::next(it);
}

// The end of a request: the busy word drops and the result word tells how it
// went.
void FileServices::complete() {
  if (io_.kind == Operation::None) return;
  if (io_.busy_later) {
    io_.busy_later = false;
    host_.set(plc::IoplcOccupato, int16_t{1});
    return;
  }
  // With busy_scans at 2, the first two calls count down to 0 and the third finishes the request;
  // busy_later adds one call before them.
  if (io_.scans_left > 0) {
    --io_.scans_left;
    return;
  }
  int16_t outcome = 0;
  switch (io_.kind) {
    case Operation::Write: {
      if (failed_writes_write_nothing && result && *result != 0) break;
      const fs::path p = host_path(io_.path);
      std::error_code ec;
      fs::create_directories(p.parent_path(), ec);
      std::ofstream f(p, std::ios::binary | (io_.mode == 3 ? std::ios::app : std::ios::trunc));
      if (io_.mode != 1 && io_.mode != 3) outcome = -1;
      else if (!f || !f.write(io_.data.data(), static_cast<std::streamsize>(io_.data.size()))) outcome = -1;
      break;
    }
    case Operation::Read: {
      std::ifstream f(host_path(io_.path), std::ios::binary);
      // The old records go even if the file cannot be opened, so a failed read leaves nothing for
      // IOPLCGetRecord.
      records_.clear();
      next_record_ = 0;
      if (!f) {
        outcome = -1;
        break;
      }
      std::string line;
      while (std::getline(f, line)) {
        // The file is read in binary, so a Windows line end leaves its carriage return for this
        // line to remove.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        records_.push_back(line);
      }
      break;
    }
    case Operation::Run:
    case Operation::None: break;
    case Operation::Language: outcome = cnc_language; break;
  }
  // A forced result replaces the real outcome, and the outcome set for a program replaces both.
  // The file work above has been done by then.
  if (result) outcome = *result;
  if (io_.outcome) outcome = *io_.outcome;
  host_.set(plc::EsitoIoplc, outcome);
  host_.set(plc::IoplcOccupato, int16_t{0});
  // Frees the slot; until here start() answers -2 to a new request.
  io_ = Operation{};
}

}  // namespace host
