/*
 * Copies the PLC library to the temporary directory, loads the copy, looks up its two exports, and
 * unloads and removes the copy at the end. A failure of any step in the constructor throws, so a
 * constructed Library has both function pointers set.
 */
#include "library.h"

#include <atomic>
#include <stdexcept>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#ifndef PLC_LIBRARY_PATH
#define PLC_LIBRARY_PATH ""
#endif

namespace host {

namespace fs = std::filesystem;

namespace {
std::atomic<unsigned> g_loads{0};

unsigned process_id() {
#if defined(_WIN32)
  return static_cast<unsigned>(GetCurrentProcessId());
#else
  return static_cast<unsigned>(getpid());
#endif
}
}  // namespace

fs::path Library::default_path() {
  if (const char* env = std::getenv("PLC_LIBRARY")) return env;
#if defined(_WIN32)
  // plc.dll beside the program, wherever it is started from.
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  // 0 means the call failed and MAX_PATH that the name was cut off; both fall back to the plain
  // built-in path.
  if (n > 0 && n < MAX_PATH) return fs::path(self).parent_path() / PLC_LIBRARY_PATH;
#endif
  return PLC_LIBRARY_PATH;
}

Library::Library(const fs::path& file) {
  if (!fs::exists(file)) throw std::runtime_error("PLC library not found: " + file.string());
  // Process id and load counter keep the names of running processes and their loads apart: the
  // first load of a .dll in process 4711 is plc-4711-0.dll.
  copy_ = fs::temp_directory_path() /
          ("plc-" + std::to_string(process_id()) + "-" + std::to_string(g_loads++) + file.extension().string());
  fs::copy_file(file, copy_, fs::copy_options::overwrite_existing);
#if defined(_WIN32)
  HMODULE m = LoadLibraryW(copy_.wstring().c_str());
  if (!m) throw std::runtime_error("LoadLibrary failed: " + copy_.string());
  handle_ = m;
  init_ref_ = reinterpret_cast<InitRef>(reinterpret_cast<void*>(GetProcAddress(m, "_expInitRef")));
  lnk_qal_ = reinterpret_cast<LnkQal>(reinterpret_cast<void*>(GetProcAddress(m, "_expLnkQal")));
#else
  // RTLD_LOCAL keeps the symbols of several loaded copies from resolving to each other.
  handle_ = dlopen(copy_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
  init_ref_ = reinterpret_cast<InitRef>(dlsym(handle_, "_expInitRef"));
  lnk_qal_ = reinterpret_cast<LnkQal>(dlsym(handle_, "_expLnkQal"));
#endif
  if (!init_ref_ || !lnk_qal_) throw std::runtime_error("the library lacks its exports");
}

Library::~Library() {
#if defined(_WIN32)
  // Unloading comes before the removal, since Windows does not delete a loaded DLL.
  if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
#else
  if (handle_) dlclose(handle_);
#endif
  std::error_code ec;
  // The error_code form does not throw on a failed removal, which in a destructor would end the
  // program.
  fs::remove(copy_, ec);
}

}  // namespace host
