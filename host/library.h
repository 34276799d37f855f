// Loads the PLC library and reaches it through its two exports only, as the
// CNC does. Each load is of a fresh copy of the file, so the library's statics
// start at zero whatever the platform loader keeps.
#pragma once
#include <filesystem>
#include <string>

namespace host {

class Library {
 public:
  using InitRef = int (*)(char*, void*);
  using LnkQal = int (*)();

  explicit Library(const std::filesystem::path& file);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  int init_ref(char* base, void* table) const { return init_ref_(base, table); }
  int lnk_qal() const { return lnk_qal_(); }

  // The library built with this host (on Windows, plc.dll beside the
  // program); PLC_LIBRARY names another.
  static std::filesystem::path default_path();

 private:
  std::filesystem::path copy_;
  void* handle_ = nullptr;
  InitRef init_ref_ = nullptr;
  LnkQal lnk_qal_ = nullptr;
};

}  // namespace host
