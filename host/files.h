// The file and program services: asynchronous requests (write or read a
// file, start a program, read the CNC language), one at a time, that hold
// the busy word IoplcOccupato for a number of scans and then leave their
// result in EsitoIoplc. Files live in a sandbox folder; the CNC's paths are
// mapped into it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "peripheral.h"

namespace host {

class FileServices : public Peripheral {
 public:
  explicit FileServices(Host& host);
  ~FileServices() override;

  int busy_scans = 2;              // scans IoplcOccupato stays set
  bool busy_from_next_scan = false; // IoplcOccupato rises only after the scan of the request
  std::optional<int16_t> refuse;   // non-zero: every request is refused with it
  std::optional<int16_t> result;   // EsitoIoplc of every completion instead of the real one
  bool failed_writes_write_nothing = false;  // a write that `result` fails leaves the file alone
  std::string root_path = "C:\\CNC";  // get_path_root_cnc
  bool root_missing = false;          // get_path_root_cnc answers a null text
  std::vector<std::string> programs_started;
  std::map<std::string, int> programs_running;  // name -> scans it still runs
  // A program whose command line holds the text (case ignored; the first
  // entry that matches) ends with this result, runs for these scans, or is
  // refused, instead of `result`, `busy_scans` and `refuse`.
  std::vector<std::pair<std::string, int16_t>> program_results;
  std::vector<std::pair<std::string, int>> program_scans;
  std::vector<std::pair<std::string, int16_t>> program_refusals;  // refused at its start with this answer
  // Each start of the configuration program (config.exe) opens the viewer
  // "pagora.exe" for so many scans (0: not at all); a taskkill of the
  // viewer closes it.
  int viewer_scans = 0;
  int16_t cnc_language = 0;  // answer of IOPLCReadCNCLanguage
  // IOPLCGetRecord fills the whole buffer with a record as long as it or
  // longer and writes no terminator (as strncpy does), instead of keeping
  // room for one.
  bool records_unterminated = false;

  std::filesystem::path sandbox() const { return sandbox_; }
  std::filesystem::path host_path(const std::string& cnc_path) const;

  void after_scan() override;

 private:
  // The request in progress (they share one busy word).
  struct Operation {
    enum Kind { None, Write, Read, Run, Language } kind = None;
    std::string path;
    int mode = 0;
    std::string data;
    int scans_left = 0;
    bool busy_later = false;  // the busy word is raised after this scan
    std::optional<int16_t> outcome;  // the program's own result
  };
  Reply start(Operation op);
  Reply start_program(Operation op);
  void complete();

  std::filesystem::path sandbox_;
  bool own_sandbox_ = false;
  Operation io_;
  // Lines of the last file read, handed out by IOPLCGetRecord.
  std::vector<std::string> records_;
  size_t next_record_ = 0;
};

}  // namespace host
