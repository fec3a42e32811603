// The window frontend's reading of the user's window settings: where the file is, what a good
// file gives, a bad one named on standard error and left out, and the command line winning.
#include "frontend/window_settings_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "frontend/desktop_folder.hpp"
#include "frontend/session.hpp"
#include "support/temp_folder.hpp"

namespace bevel::frontend {
namespace {

namespace fs = std::filesystem;
using platform::kFitScale;
using platform::WindowSettings;

// Checks how the window settings file is located, loaded and combined with the command line. The
// path comes from an environment lookup passed in as a function, so the process's real environment
// plays no part. Loading is run on real files in temporary folders, with a string stream in place
// of standard error, so both the settings and the exact message can be compared. The last test
// needs no file: it hands saved settings and parsed options straight to the merge.
TEST(WindowSettingsFile, BesideTheUsersDesktopFolder) {
  const auto env = [](std::optional<std::string> xdg, std::optional<std::string> home) {
    // Captured by value: the returned lookup is called after env and its parameters are gone.
    return [=](std::string_view name) -> std::optional<std::string> {
      if (name == "XDG_CONFIG_HOME") return xdg;
      if (name == "HOME") return home;
      return std::nullopt;
    };
  };
  EXPECT_EQ(UserWindowSettingsFile(env("/x/config", "/home/u")), "/x/config/bevel/window.ini");
  EXPECT_EQ(UserWindowSettingsFile(env(std::nullopt, "/home/u")),
            "/home/u/.config/bevel/window.ini");
  // A relative XDG_CONFIG_HOME counts as unset, so the path falls back to .config under HOME.
  EXPECT_EQ(UserWindowSettingsFile(env("relative", "/home/u")), "/home/u/.config/bevel/window.ini");
  // With neither variable there is no path at all, rather than one relative to the current folder.
  EXPECT_EQ(UserWindowSettingsFile(env(std::nullopt, std::nullopt)), std::nullopt);
  EXPECT_EQ(UserWindowSettingsFile(env("/x/config", "/home/u"))->parent_path(),
            UserDesktopFolder(env("/x/config", "/home/u"))->parent_path());

  // A run hands the machine the file, headless too: the Control Panel writes it there.
  testing::TempFolder folder;
  std::ofstream(folder.path() / "OS.INI") << "MODE=FULL\n";
  Options options;
  options.headless = true;
  options.desktop = folder.path();
  const auto run = SettleDesktop(options, env("/x/config", "/home/u"), folder.path());
  ASSERT_TRUE(run);
  EXPECT_EQ(run->window_settings_file, "/x/config/bevel/window.ini");
}

TEST(WindowSettingsFile, AGoodFileGivesItsSettingsAndNoFileTheDefaults) {
  const struct Case {
    const char* what;
    const char* text;  // null: no file
    WindowSettings settings;
  } cases[] = {
      {"no file", nullptr, {}},
      {"as the panel writes it", "; comment\nSCALE=2\nFULLSCREEN=YES\n", {2, true}},
      {"by hand", "scale = fit\r\n", {kFitScale, false}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder folder;
    const fs::path file = folder.path() / "bevel" / "window.ini";
    // Null leaves even the bevel folder uncreated, while the empty text still makes a file of no
    // bytes; both must load silently as the defaults.
    if (c.text != nullptr) {
      fs::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << c.text;
    }
    std::ostringstream err;
    EXPECT_EQ(LoadWindowSettings(file, err), c.settings);
    EXPECT_EQ(err.str(), "");
  }
}

TEST(WindowSettingsFile, ABadFileIsNamedOnStandardErrorAndLeftOut) {
  const struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string said;  // after "bevel: ignoring the window's settings in 'FILE': "
  } cases[] = {
      {"a mistake",
       [](const fs::path& file) { std::ofstream(file) << "SCALE=2\nFULLSCREEN=maybe\n"; },
       "line 2: FULLSCREEN is YES or NO, not 'maybe'"},
      {"random bytes",
       [](const fs::path& file) {
         // The literal is split because a hex escape takes every hex digit after it: unsplit, the
         // E of ELF would join 7f.
         std::ofstream(file, std::ios::binary) << "\x7f"
                                                  "ELF\x02\x01";
       },
       "line 1: '\\x7FELF\\x02\\x01' is no KEY=VALUE setting"},
      {"a folder", [](const fs::path& file) { fs::create_directory(file); },
       "it cannot be read (a folder, not a regular file)"},
      {"a named pipe", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); },
       "it cannot be read (a named pipe, not a regular file)"},
      {"far too large",
       [](const fs::path& file) { std::ofstream(file) << std::string(100000, ';'); },
       "it cannot be read (100000 bytes, more than the 65536 bytes a file may have)"},
      {"a link to nothing",
       [](const fs::path& file) { fs::create_symlink(file.parent_path() / "gone", file); },
       "it cannot be read (No such file or directory)"},
  };
  // A dangling link has a name in the folder but no target, so it is reported, unlike the missing
  // file of the test above, which is silent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder folder;
    const fs::path file = folder.path() / "window.ini";
    c.make(file);
    std::ostringstream err;
    EXPECT_EQ(LoadWindowSettings(file, err), WindowSettings{});
    EXPECT_EQ(err.str(),
              "bevel: ignoring the window's settings in '" + file.string() + "': " + c.said + "\n");
  }
}

TEST(WindowSettingsFile, TheCommandLineWinsOverTheFile) {
  const struct Case {
    std::optional<int> scale;
    bool fullscreen;
    WindowSettings saved, start;
  } cases[] = {
      {std::nullopt, false, {2, true}, {2, true}},
      {1, false, {2, true}, {1, true}},
      {std::nullopt, true, {3, false}, {3, true}},
      {4, true, {}, {4, true}},
  };
  // Scale and fullscreen are settled separately. Scale 1 over a saved {2, true} starts as {1,
  // true}: the option replaces the scale, while a false fullscreen option leaves the saved true
  // standing.
  for (const Case& c : cases) {
    Options options;
    options.scale = c.scale;
    options.fullscreen = c.fullscreen;
    // In the failure message -1 stands for no scale on the command line.
    EXPECT_EQ(WindowAtStart(options, c.saved), c.start)
        << c.scale.value_or(-1) << " " << c.fullscreen;
  }
}

}  // namespace
}  // namespace bevel::frontend
