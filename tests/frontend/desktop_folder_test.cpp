/*
 * Checks how the program settles on its desktop folder, using real files in a temporary folder. A
 * folder given by the user wins, then the current folder if it holds settings, then the user's own
 * folder, which is filled from the installed default desktop at the first start. Installed builds
 * such an installation and supplies a made-up environment, so the real home is not touched.
 * Failures come back as Problem values, and Shown and Said turn these into text that a test can
 * compare.
 */
#include "frontend/desktop_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "frontend/session.hpp"
#include "support/test_rig.hpp"

namespace bevel::frontend {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a missing copy shows up as a difference
// in content.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The folder chosen, or the message.
std::string Shown(const Result<fs::path>& chosen) {
  // The prefix on the other branch keeps an error from being taken for a path, and a failed
  // comparison prints the reason.
  if (chosen) return chosen->string();
  return "message: " + Describe(chosen.problem());
}

// The message, or nothing when it went well.
std::string Said(const std::optional<Problem>& problem) {
  // An empty string means success, so a failed check prints the problem itself.
  return problem ? Describe(*problem) : "";
}

// An installation under a temporary prefix (bin/ and share/bevel/desktop with two files), a
// home, and a folder to start from.
struct Installed {
  // Folders come before the files, because ofstream doesn't create them. The user's desktop folder
  // is left out on purpose: making it is what the tests watch.
  Installed() {
    fs::create_directories(bin());
    fs::create_directories(DefaultDesktopIn(root.path() / "prefix" / "share"));
    fs::create_directories(home());
    fs::create_directories(start());
    // The stream is a temporary and closes at the end of the statement, so the content is on disk
    // before a test reads it.
    std::ofstream(default_desktop() / "OS.INI") << "FOREGROUND=8\n";
    std::ofstream(default_desktop() / "run.ico") << "0,0\n1\n";
  }
  fs::path bin() const { return root.path() / "prefix" / "bin"; }
  fs::path default_desktop() const { return DefaultDesktopIn(root.path() / "prefix" / "share"); }
  fs::path home() const { return root.path() / "home"; }
  fs::path start() const { return root.path() / "start"; }
  fs::path user_desktop() const { return home() / ".config" / "bevel" / "desktop"; }
  // Answers only for HOME; XDG_CONFIG_HOME counts as unset, which leads to .config under the home.
  // The lambda holds its own copy of the path, so it doesn't depend on this object.
  GetEnvironment env() const {
    return [home = home().string()](std::string_view name) -> std::optional<std::string> {
      if (name == "HOME") return home;
      return std::nullopt;
    };
  }
  // With nothing given, and with no settings in the start folder, the choice falls through to the
  // user's folder.
  Result<fs::path> Choose(std::optional<fs::path> given = {}) const {
    return ChooseDesktopFolder({std::move(given), start(), bin()}, env());
  }
  testing::TempFolder root;
};

TEST(DesktopFolder, DataFolderBesideTheExecutableThenInsideABuildFolder) {
  const auto candidates = DataFolderCandidates("/opt/bevel/bin");
  // Must hold before the two elements are read, hence ASSERT.
  ASSERT_EQ(candidates.size(), 2U);
  EXPECT_EQ(candidates[0], fs::path("/opt/bevel/share"));
  EXPECT_EQ(candidates[1], fs::path("/opt/bevel/bin/share"));
  EXPECT_TRUE(DataFolderCandidates("").empty());
  Installed installed;
  EXPECT_EQ(FindDataFolder(installed.bin()), installed.root.path() / "prefix" / "share");
  // Neither a share folder beside "start" nor one inside it exists, so nothing is found.
  EXPECT_EQ(FindDataFolder(installed.start()), std::nullopt);
}

TEST(DesktopFolder, FirstStartCopiesTheDefaultDesktopAndLaterStartsKeepTheUsersEdits) {
  Installed installed;
  ASSERT_EQ(Shown(installed.Choose()), installed.user_desktop().string());
  EXPECT_EQ(ReadAll(installed.user_desktop() / "OS.INI"), "FOREGROUND=8\n");
  EXPECT_EQ(ReadAll(installed.user_desktop() / "run.ico"), "0,0\n1\n");

  std::ofstream(installed.user_desktop() / "OS.INI") << "FOREGROUND=2\n";
  fs::remove(installed.user_desktop() / "run.ico");  // the user's choice too
  // The installed default changes too. If the second start copied again, it would bring back 9 or
  // the deleted icon.
  std::ofstream(installed.default_desktop() / "OS.INI") << "FOREGROUND=9\n";  // an upgrade
  ASSERT_EQ(Shown(installed.Choose()), installed.user_desktop().string());
  EXPECT_EQ(ReadAll(installed.user_desktop() / "OS.INI"), "FOREGROUND=2\n");
  EXPECT_FALSE(fs::exists(installed.user_desktop() / "run.ico"));
  // Nothing is left beside it from the copy.
  EXPECT_EQ(std::distance(fs::directory_iterator(installed.user_desktop().parent_path()), {}), 1);
}

TEST(DesktopFolder, GivenFolderThenTheCurrentFolderWithSettingsComeFirst) {
  Installed installed;
  // The root has no settings file directly in it, yet it is taken: a given folder need not look
  // like a desktop.
  EXPECT_EQ(Shown(installed.Choose(installed.root.path())), installed.root.path().string());
  std::ofstream(installed.start() / "os.ini") << "TEXT=1\n";  // DOS names match in any case
  EXPECT_EQ(Shown(installed.Choose()), installed.start().string());
  // Neither choice needed the user's folder, so it must not have been created along the way.
  EXPECT_FALSE(fs::exists(installed.user_desktop()));
}

TEST(DesktopFolder, DriveCIsTheDesktopFolderUnlessGiven) {
  Installed installed;
  Options options;
  options.current_folder = installed.start();
  options.desktop = installed.root.path();
  // No drive C is given, so it follows the desktop folder, while the current folder stays what it
  // was.
  const auto run = SettleDesktop(options, installed.env(), installed.bin());
  ASSERT_TRUE(run) << Describe(run.problem());
  EXPECT_EQ(run->desktop_folder, installed.root.path());
  EXPECT_EQ(run->drive_c, installed.root.path());
  EXPECT_EQ(run->current_folder, installed.start());
  EXPECT_EQ(run->display, machine::HostDisplay::Window);

  Options given;
  given.current_folder = installed.start();
  // Only the drive is given this time. It must not decide the desktop folder, which is still the
  // user's.
  given.drive_c = installed.home();
  given.headless = true;
  given.clock = machine::CivilTime{2026, 12, 22, 9, 5, 0};
  const auto headless = SettleDesktop(given, installed.env(), installed.bin());
  ASSERT_TRUE(headless) << Describe(headless.problem());
  EXPECT_EQ(headless->desktop_folder, installed.user_desktop());
  EXPECT_EQ(headless->drive_c, installed.home());
  EXPECT_EQ(headless->display, machine::HostDisplay::None);
  EXPECT_EQ(headless->clock, given.clock);
}

TEST(DesktopFolder, WhatCannotBeDoneIsSaidInOneLine) {
  Installed installed;
  const auto error_of = Shown;
  // No home to find the user's folder in, and what is wrong with each variable.
  struct NoHome {
    // What the environment holds for one case. std::less<> lets it be searched with a string_view
    // without building a string.
    std::map<std::string, std::string, std::less<>> variables;
    const char* said;
  } no_homes[] = {
      {{}, "neither HOME nor XDG_CONFIG_HOME is set"},
      {{{"HOME", "home/u"}},
       "HOME is the relative path 'home/u' and XDG_CONFIG_HOME is not set (one of them must be an "
       "absolute path)"},
      {{{"XDG_CONFIG_HOME", "cfg"}},
       "HOME is not set and XDG_CONFIG_HOME is the relative path 'cfg'"},
      {{{"HOME", "home/u"}, {"XDG_CONFIG_HOME", ".config"}},
       "HOME is the relative path 'home/u' and XDG_CONFIG_HOME is the relative path '.config'"},
      {{{"HOME", ""}}, "HOME is empty and XDG_CONFIG_HOME is not set"},
  };
  for (const NoHome& c : no_homes) {
    // The executable's folder is the good one, so a default desktop can be found and only the
    // missing home is at fault.
    const auto no_home =
        ChooseDesktopFolder({{}, installed.start(), installed.bin()},
                            [&c](std::string_view name) -> std::optional<std::string> {
                              const auto found = c.variables.find(name);
                              // A missing name gives nullopt and an empty value gives "", which is
                              // how "is not set" and "is empty" come apart.
                              if (found == c.variables.end()) return std::nullopt;
                              return found->second;
                            });
    const std::string message = error_of(no_home);
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
    // Whatever the cause, the message names the option that gets round it and stays on one line.
    EXPECT_NE(message.find("--desktop DIR"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  // No default desktop installed beside the program.
  const auto none =
      ChooseDesktopFolder({{}, installed.start(), installed.start()}, installed.env());
  // The message has to name both ends: the folder it wanted to make and a place where it looked
  // for the default.
  EXPECT_NE(error_of(none).find("no default desktop is installed to make your desktop folder '" +
                                installed.user_desktop().string() + "'"),
            std::string::npos)
      << error_of(none);
  EXPECT_NE(error_of(none).find((installed.start().parent_path() / "share/bevel/desktop").string()),
            std::string::npos)
      << error_of(none);
  // Something in the way of the folder.
  fs::create_directories(installed.user_desktop().parent_path());
  // A plain file stands where the folder belongs. This works only because none of the failed
  // choices above created that folder.
  std::ofstream(installed.user_desktop()) << "a file";
  EXPECT_NE(error_of(installed.Choose()).find("is not a folder"), std::string::npos);
}

TEST(DesktopFolder, CopyIsWritableAndAllOrNothing) {
  testing::TempFolder root;
  const fs::path from = root.path() / "from";
  fs::create_directories(from / "sub");
  std::ofstream(from / "OS.INI") << "x";
  std::ofstream(from / "sub" / "a.ico") << "y";
  // The source becomes read-only, as installed files can be; the copy must still be writable by
  // its owner.
  fs::permissions(from / "OS.INI", fs::perms::owner_read | fs::perms::group_read);
  const fs::path to = root.path() / "cfg" / "desk";
  // Neither "cfg" nor "desk" exists yet, so the copy has to make the parent folder as well.
  ASSERT_EQ(Said(CopyDesktopFolder(from, to)), "");
  EXPECT_EQ(ReadAll(to / "sub" / "a.ico"), "y");
  EXPECT_NE(fs::status(to / "OS.INI").permissions() & fs::perms::owner_write, fs::perms::none);

  // Made meanwhile by another start: that one stays.
  std::ofstream(to / "OS.INI") << "theirs";
  // The target exists now. That counts as success, not as an error, and its content is left alone.
  ASSERT_EQ(Said(CopyDesktopFolder(from, to)), "");
  EXPECT_EQ(ReadAll(to / "OS.INI"), "theirs");

  // A copy that fails leaves nothing behind.
  const fs::path other = root.path() / "cfg" / "other";
  // The source doesn't exist, so the copy fails before it has anything to show.
  const auto failed = CopyDesktopFolder(root.path() / "missing", other);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->file, other);  // the folder it could not make
  EXPECT_FALSE(fs::exists(other));
  // Only "desk" from the first copy is in "cfg": no half-made folder, under whatever name.
  EXPECT_EQ(std::distance(fs::directory_iterator(root.path() / "cfg"), {}), 1);
}

}  // namespace
}  // namespace bevel::frontend
