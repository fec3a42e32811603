#include "frontend/window/module_loader.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "frontend/desktop_folder.hpp"
#include "frontend/problem.hpp"

namespace bevel::frontend {

namespace {

// Beside bevel in the build folder; in libexec/bevel once installed.
std::filesystem::path FindModule() {
  const std::filesystem::path own = ExecutableFolder();
  std::error_code ec;
  for (const std::filesystem::path& candidate :
       {own / kWindowModuleFile, own.parent_path() / "libexec" / "bevel" / kWindowModuleFile})
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  return own / kWindowModuleFile;
}

}  // namespace

int RunWindow(const Options& options) {
  // Before the window exists, so that every thread SDL starts has the signals blocked too.
  StopSignals signals;
  const std::filesystem::path module = FindModule();
  std::error_code ec;
  if (!std::filesystem::exists(module, ec)) {
    Report(std::cerr,
           {"the window's module " + module.string() + " is missing; run it with --headless"});
    return 1;
  }
  // Kept loaded to the end of the process: SDL may leave threads or handlers behind whose code
  // lives in the module. Its functions, and those of the libraries it brings, are bound when
  // first called, as a program's own are: binding all of them first delays the first frame.
  void* handle = ::dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    Report(std::cerr,
           {std::string("cannot load the window (") + ::dlerror() + "); run it with --headless"});
    return 1;
  }
  const auto entry = reinterpret_cast<WindowEntry>(::dlsym(handle, kWindowEntryName));
  if (entry == nullptr) {
    Report(std::cerr, {module.string() + " is not Bevel's window module; run it with --headless"});
    return 1;
  }
  return entry(options, signals);
}

}  // namespace bevel::frontend
