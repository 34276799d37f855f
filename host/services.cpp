// The host services that the library's tasks rely on, as the substitute host
// implements them.
#include <cstring>
#include <fstream>
#include <sstream>

#include "function_table.h"
#include "host.h"
#include "link/bytes.h"
#include "shared/N_VISPLC.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Fills the integer and the floating result alike, so the value is the same whichever one is read.
Reply ok(int64_t v = 0) { return Reply{v, static_cast<double>(v), nullptr}; }

// Lowercase copy, for comparing Windows paths.
std::string lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for a negative char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// A path of the CNC (Windows form, under the CNC root or on a drive) as a path
// inside the sandbox. Parts that would climb out of the sandbox are dropped.
fs::path Host::host_path(const std::string& cnc_path) const {
  std::string rel = cnc_path;
  const std::string root = lower(root_path);
  // Only the comparison is in lowercase; the rest of the path keeps its case. Lowering does not
  // change the length, so root.size() fits the original string too.
  if (lower(rel).rfind(root, 0) == 0) {
    rel = rel.substr(root.size());
  } else if (rel.size() >= 2 && rel[1] == ':') {
    // The drive becomes a folder and its colon is dropped: c:\prog\a.txt ends as C/prog/a.txt in
    // the sandbox. The capital makes c: and C: the same folder on a file system that tells case
    // apart.
    std::string drive(1, static_cast<char>(std::toupper(static_cast<unsigned char>(rel[0]))));
    drive.append(rel, 2, std::string::npos);
    rel = drive;
  }
  fs::path out = sandbox_;
  std::string part;
  auto flush = [&] {
    // A ".." is left out, not resolved: a\..\b gives a/b, not b.
    if (!part.empty() && part != "." && part != "..") out /= part;
    part.clear();
  };
  for (char c : rel) {
    if (c == '\\' || c == '/') flush();
    else part += c;
  }
  // The last part has no separator after it, so it is added here.
  flush();
  return out;
}

struct Services {
  static void install(Host& h);
};

void Host::install_services() { Services::install(*this); }

// The handlers are stored in h and capture it by reference, so the Host must stay at the same
// address for as long as they can be called.
void Services::install(Host& h) {
  auto def = [&h](const char* name, Handler fn) { h.builtins_[slot_of(name)] = std::move(fn); };

  def("lotime", [&h](const Call& c) {
    h.first_bank_[static_cast<int>(c.i(0))] = c.d(1);
    return ok();
  });
  def("lotime_kelvo", [&h](const Call& c) {
    h.set_preset(static_cast<int>(c.i(0)), c.d(1));
    return ok();
  });
  // Keeps the caller's pointers without copying the data behind them.
  def("set_canaddr", [&h](const Call& c) {
    h.can_input_ = c.p(0);
    h.can_output_ = c.p(1);
    return ok();
  });
  // The pointer handed out is valid only until root_path is changed or destroyed.
  def("get_path_root_cnc", [&h](const Call&) { return Reply{0, 0, h.root_path.c_str()}; });

  // Asynchronous services: one request at a time, sharing the busy word.
  auto start = [&h](Host::IoOperation op) -> Reply {
    // A refusal set by a test comes first, even while a request is running, and queues nothing. A
    // value of 0 counts as no refusal.
    if (h.io_refuse && *h.io_refuse != 0) return ok(*h.io_refuse);
    // The request already running is left as it is.
    if (h.io_.kind != Host::IoOperation::None) return ok(-2);
    // With 2 busy scans, two calls of complete_io count down and the third does the work; with 0
    // or less the first call does it.
    op.scans_left = h.io_busy_scans < 0 ? 0 : h.io_busy_scans;
    h.io_ = std::move(op);
    h.set(plc::IoplcOccupato, int16_t{1});
    return ok(0);
  };
  def("IOPLCWriteFile", [start](const Call& c) {
    Host::IoOperation op;
    op.kind = Host::IoOperation::Write;
    op.path = c.text(0);
    op.mode = static_cast<int>(c.i(1));
    const char* text = static_cast<const char*>(c.p(2));
    // The text is copied now, because the file is written only in complete_io, when the caller's
    // buffer may have changed. The length is taken from the low 16 bits; a null text leaves the
    // data empty.
    if (text) op.data.assign(text, static_cast<size_t>(c.i(3) & 0xffff));
    return start(std::move(op));
  });
  def("IOPLCReadFile", [start](const Call& c) {
    Host::IoOperation op;
    op.kind = Host::IoOperation::Read;
    op.path = c.text(0);
    return start(std::move(op));
  });
  def("IOPLCRunFileExe", [&h, start](const Call& c) {
    Host::IoOperation op;
    op.kind = Host::IoOperation::Run;
    op.path = c.text(0);
    // Passes a copy, unlike the services that move op, because op.path is still needed below.
    Reply r = start(op);
    if (r.i == 0) h.programs_started.push_back(op.path);
    return r;
  });
  def("IOPLCRunFileExeEx", [&h, start](const Call& c) {
    Host::IoOperation op;
    op.kind = Host::IoOperation::Run;
    op.path = c.text(0);
    op.mode = static_cast<int>(c.i(1));
    Reply r = start(op);
    if (r.i == 0) h.programs_started.push_back(op.path);
    return r;
  });
  def("IOPLCReadCNCLanguage", [start](const Call&) {
    Host::IoOperation op;
    op.kind = Host::IoOperation::Language;
    return start(std::move(op));
  });
  // Answers 1 only for a name that matches in any case and still has scans left.
  def("IOPLCTestFileExe", [&h](const Call& c) {
    for (const auto& [name, scans] : h.programs_running)
      if (lower(name) == lower(c.text(0)) && scans > 0) return ok(1);
    return ok(0);
  });
  def("IOPLCGetRecord", [&h](const Call& c) {
    char* buf = static_cast<char*>(const_cast<void*>(c.p(0)));
    const size_t size = static_cast<size_t>(c.i(1) & 0xffff);
    uint16_t* record = static_cast<uint16_t*>(const_cast<void*>(c.p(2)));
    // This test comes before next_record moves, so a call without a usable buffer does not use up
    // a record.
    if (h.next_record >= h.records.size() || !buf || size == 0) return ok(-1);
    const std::string& line = h.records[h.next_record++];
    // One byte is kept for the closing zero: a buffer of 10 gets at most 9 characters. The rest of
    // a longer line is lost, since the next call takes the next record.
    const size_t n = std::min(line.size(), size - 1);
    std::memcpy(buf, line.data(), n);
    buf[n] = 0;
    // next_record has already moved on, so the number counts from 1 for the first record.
    if (record) *record = static_cast<uint16_t>(h.next_record);
    return ok(0);
  });

  // CNC variables: class 1 a word, 2 a long, 4 a double.
  def("read_var", [&h](const Call& c) {
    const int cls = static_cast<int>(c.i(0));
    // The class is part of the key, so the same three indices under class 1 and class 2 are two
    // separate variables.
    const Host::VarKey key{cls, static_cast<int>(c.i(1)), static_cast<int>(c.i(2)), static_cast<int>(c.i(3))};
    auto it = h.cnc_vars.find(key);
    // A variable that was never written reads as 0.
    const double v = it == h.cnc_vars.end() ? 0.0 : it->second;
    uint8_t* dst = static_cast<uint8_t*>(const_cast<void*>(c.p(4)));
    if (!dst) return ok(-1);
    switch (cls) {
      // The map holds a double for each class, so a value that a test puts there must fit the
      // integer type: converting one out of range is undefined.
      case 1: plc::bytes::store16(dst, static_cast<uint16_t>(static_cast<int16_t>(v))); break;
      case 2: plc::bytes::store32(dst, static_cast<uint32_t>(static_cast<int32_t>(v))); break;
      case 4: plc::bytes::store64(dst, __builtin_bit_cast(uint64_t, v)); break;
      default: return ok(-1);
    }
    return ok(0);
  });
  def("write_var", [&h](const Call& c) {
    const int cls = static_cast<int>(c.i(0));
    const Host::VarKey key{cls, static_cast<int>(c.i(1)), static_cast<int>(c.i(2)), static_cast<int>(c.i(3))};
    const uint8_t* src = static_cast<const uint8_t*>(c.p(4));
    if (!src) return ok(-1);
    switch (cls) {
      // The word is kept with its sign: 0xffff is stored as -1, and read_var gives 0xffff back.
      case 1: h.cnc_vars[key] = static_cast<int16_t>(plc::bytes::load16(src)); break;
      case 2: h.cnc_vars[key] = static_cast<int32_t>(plc::bytes::load32(src)); break;
      case 4: h.cnc_vars[key] = __builtin_bit_cast(double, plc::bytes::load64(src)); break;
      default: return ok(-1);
    }
    return ok(0);
  });
  def("u_rdw", [&h](const Call& c) {
    auto it = h.user_words.find(static_cast<int>(c.i(0)));
    return ok(it == h.user_words.end() ? 0 : it->second);
  });
  def("u_wrw", [&h](const Call& c) {
    // Only 16 bits are kept, as a signed value: 40000 is stored as -25536.
    h.user_words[static_cast<int>(c.i(0))] = static_cast<int16_t>(c.i(1));
    return ok();
  });
  def("u_rdf", [&h](const Call& c) {
    auto it = h.user_doubles.find(static_cast<int>(c.i(0)));
    // The value goes in the floating result only; the integer result stays 0.
    return Reply{0, it == h.user_doubles.end() ? 0.0 : it->second, nullptr};
  });
  def("u_wrf", [&h](const Call& c) {
    h.user_doubles[static_cast<int>(c.i(0))] = c.d(1);
    return ok();
  });
}

// The end of an asynchronous request: the busy word drops and the result
// word tells how it went.
void Host::complete_io() {
  // Without a request both the result word and the busy word stay untouched.
  if (io_.kind == IoOperation::None) return;
  if (io_.scans_left > 0) {
    --io_.scans_left;
    return;
  }
  int16_t result = 0;
  switch (io_.kind) {
    case IoOperation::Write: {
      const fs::path p = host_path(io_.path);
      std::error_code ec;
      // With the error code a failure here does not throw; if the folder is missing, opening the
      // file fails and the result is -1.
      fs::create_directories(p.parent_path(), ec);
      std::ofstream f(p, std::ios::binary | (io_.mode == 3 ? std::ios::app : std::ios::trunc));
      if (io_.mode != 1 && io_.mode != 3) result = -1;
      else if (!f || !f.write(io_.data.data(), static_cast<std::streamsize>(io_.data.size()))) result = -1;
      break;
    }
    case IoOperation::Read: {
      std::ifstream f(host_path(io_.path), std::ios::binary);
      // Cleared before the file is tested, so after a failed read IOPLCGetRecord cannot hand out
      // lines of an earlier file.
      records.clear();
      next_record = 0;
      if (!f) {
        result = -1;
        break;
      }
      std::string line;
      while (std::getline(f, line)) {
        // The binary mode keeps the carriage return of a Windows line end, so it is taken off
        // here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        records.push_back(line);
      }
      break;
    }
    case IoOperation::Run:
    case IoOperation::None: break;
    // The language travels in the result word itself.
    case IoOperation::Language: result = cnc_language; break;
  }
  // Replaces only the reported result: the file has been written or the records loaded by now.
  if (io_result) result = *io_result;
  set(plc::EsitoIoplc, result);
  set(plc::IoplcOccupato, int16_t{0});
  // Back to None, which lets start accept the next request.
  io_ = IoOperation{};
}

}  // namespace host
