// The README's screenshots (docs/*.png, made by docs/make_screenshots.sh) are what bevel draws
// today from the default desktop: same pixels, same colour table.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frontend/snapshot.hpp"
#include "support/scenario.hpp"
#include "support/test_rig.hpp"

namespace bevel {
namespace {

namespace fs = std::filesystem;

// Each picture is drawn afresh by the real binary into a temporary folder, then compared with the
// committed one as palette indices plus palette, so PNG files that differ only in compression
// still match.
TEST(ReadmeScreenshots, MatchWhatTheDefaultDesktopDraws) {
  // This has to be an absolute path: the script path built from it is used after the shell has
  // changed into assets.
  const fs::path source = BEVEL_SOURCE_DIR;
  testing::TempFolder out;
  struct Shot {
    const char* name;
    const char* script;  // in docs/, or none
  } shots[] = {{"desktop.png", nullptr}, {"run_dialog.png", "run_dialog.script"}};
  for (const Shot& shot : shots) {
    // As docs/make_screenshots.sh makes them.
    std::string command = "cd " + testing::ShellQuote((source / "assets").string()) +
                          " && timeout 60 " + testing::ShellQuote(BEVEL_BINARY) +
                          " --headless --desktop . --clock '09:05:00 12-22-2026' --snapshot " +
                          testing::ShellQuote((out.path() / shot.name).string());
    if (shot.script != nullptr)
      command += " --script " + testing::ShellQuote((source / "docs" / shot.script).string());
    // The empty standard input keeps the run off the terminal. system() returns a wait status, not
    // an exit code, so it is decoded first; a run stopped by timeout exits with 124 and fails
    // here.
    const int raw = std::system((command + " </dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << shot.name;

    const auto drawn = frontend::ReadPngIndices(out.path() / shot.name);
    const auto committed = frontend::ReadPngIndices(source / "docs" / shot.name);
    ASSERT_TRUE(drawn) << shot.name;
    ASSERT_TRUE(committed) << "docs/" << shot.name << " is missing: run docs/make_screenshots.sh";
    // Equal indices can still show different colours. The sizes are compared first so that i stays
    // in range for both palettes.
    const auto same_palette = [&] {
      if (drawn->palette.size() != committed->palette.size()) return false;
      for (std::size_t i = 0; i < drawn->palette.size(); ++i) {
        const frontend::Rgb8 a = drawn->palette[i], b = committed->palette[i];
        if (a.red != b.red || a.green != b.green || a.blue != b.blue) return false;
      }
      return true;
    };
    // Width and height count too: 640 x 480 and 480 x 640 both hold 307200 indices.
    EXPECT_TRUE(drawn->width == committed->width && drawn->height == committed->height &&
                drawn->indices == committed->indices && same_palette())
        << "docs/" << shot.name << " no longer shows what bevel draws: run "
        << "docs/make_screenshots.sh and look at the pictures before committing them";
  }
}

}  // namespace
}  // namespace bevel
