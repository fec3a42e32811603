// The window's code is a module bevel loads only to open a window: a headless run never loads
// SDL, and runs without the module; a window run without it says so.
#ifdef BEVEL_HAVE_SDL

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/test_rig.hpp"

namespace bevel {
namespace {

struct RunResult {
  int status = -1;
  std::string err;
};

// Runs `binary` with `environment` and `args` in `folder`, standard error kept.
RunResult RunIn(const std::filesystem::path& folder, const std::string& environment,
                const std::filesystem::path& binary, const std::string& args) {
  const std::string command = "cd '" + folder.string() + "' && " + environment + " timeout 60 '" +
                              binary.string() + "' " + args + " </dev/null 2>stderr.out";
  const int raw = std::system(command.c_str());
  std::ifstream in(folder / "stderr.out", std::ios::binary);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {std::istreambuf_iterator<char>(in), {}}};
}

class WindowModule : public ::testing::Test {
 protected:
  WindowModule() {
    for (const char* name :
         {"OS.INI", "bg8.ico", "run.ico", "Programs.ico", "ctrlpanl.ico", "shutdwn.ico"})
      std::filesystem::copy_file(std::filesystem::path(BEVEL_SOURCE_DIR) / "assets" / name,
                                 folder.path() / name);
    std::ofstream(folder.path() / "wait.txt") << "wait 0\n";
  }
  testing::TempFolder folder;
};

TEST_F(WindowModule, AHeadlessRunLoadsNoWindowLibraries) {
  // The dynamic loader names every library it loads.
  const RunResult run = RunIn(folder.path(), "LD_DEBUG=libs", BEVEL_BINARY,
                              "--headless --drive-c . --script wait.txt");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("libvterm"), std::string::npos) << "LD_DEBUG gave no list:\n" << run.err;
  EXPECT_EQ(run.err.find("libSDL2"), std::string::npos);
  EXPECT_EQ(run.err.find("bevel-window"), std::string::npos);
}

TEST_F(WindowModule, WithoutItHeadlessStillRunsAndTheWindowSaysWhatIsMissing) {
  // bevel alone in a folder of its own, the module not beside it.
  const std::filesystem::path lone = folder.path() / "bin";
  std::filesystem::create_directory(lone);
  std::filesystem::copy_file(BEVEL_BINARY, lone / "bevel");
  const RunResult headless =
      RunIn(folder.path(), "", lone / "bevel", "--headless --drive-c . --script wait.txt");
  EXPECT_EQ(headless.status, 0) << headless.err;
  const RunResult window = RunIn(folder.path(), "DISPLAY=:0", lone / "bevel", "--drive-c .");
  EXPECT_EQ(window.status, 1);
  EXPECT_NE(window.err.find("bevel-window.so is missing; run it with --headless"),
            std::string::npos)
      << window.err;
}

}  // namespace
}  // namespace bevel

#endif  // BEVEL_HAVE_SDL
