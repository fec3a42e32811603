/*
 * Checks how the configuration folder and the pictures folder are chosen from environment values,
 * the text of user-dirs.dirs and what lies on disk. The environment is handed in as a lookup
 * function over a map, so no case depends on the variables of the machine that runs it. The first
 * two tests work on strings alone, while the later two build a home in a temporary folder, because
 * there a candidate counts only if it is a folder that exists.
 */
#include "frontend/user_folders.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "support/test_rig.hpp"

namespace bevel::frontend {
namespace {

namespace fs = std::filesystem;

// The map is moved into the returned function, which therefore owns its values and can outlive the
// call.
GetEnvironment Env(std::map<std::string, std::string> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    // A std::map with its default ordering is searched by its key type, so the view has to become
    // a string first.
    const auto found = values.find(std::string(name));
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

TEST(UserFolders, ConfigHomeIsXdgConfigHomeWhenAbsoluteElseUnderHome) {
  EXPECT_EQ(ConfigHome(Env({{"XDG_CONFIG_HOME", "/x/cfg"}, {"HOME", "/h"}})), fs::path("/x/cfg"));
  EXPECT_EQ(ConfigHome(Env({{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/h"}})), fs::path("/h/.config"));
  EXPECT_EQ(ConfigHome(Env({{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}})), fs::path("/h/.config"));
  // HOME must be absolute too: a relative one gives no folder, rather than one that would depend
  // on the working directory.
  EXPECT_EQ(ConfigHome(Env({{"HOME", "relative"}})), std::nullopt);
  EXPECT_EQ(ConfigHome(Env({})), std::nullopt);
}

// The value must stand in double quotes and be absolute once $HOME is replaced. An escaped quote
// becomes a plain one, and the last line for the key wins: a, then b, gives /home/u/b. $HOMEWORK
// is not $HOME with more text behind it, so it is left unexpanded and yields nothing.
TEST(UserFolders, UserDirsEntries) {
  struct Case {
    const char* text;
    std::optional<fs::path> expected;
  } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pics\"\n", fs::path("/home/u/Pics")},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"/srv/shots\"\n",
       fs::path("/srv/shots")},
      {"  XDG_PICTURES_DIR=\"$HOME\"", fs::path("/home/u")},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", fs::path("/home/u/My \"Pics\"")},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", fs::path("/home/u/b")},
      {"XDG_PICTURES_DIR=\"$HOMEWORK\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"relative/p\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=$HOME/Pics\n", std::nullopt},       // unquoted
      {"XDG_PICTURES_DIR=\"$HOME/Pics\n", std::nullopt},     // no closing quote
      {"XDG_PICTURES_DIRS=\"/elsewhere\"\n", std::nullopt},  // another key
      {"#XDG_PICTURES_DIR=\"/commented\"\n", std::nullopt},
      {"XDG_PICTURES_DIR", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UserDirsEntry(c.text, "XDG_PICTURES_DIR", "/home/u"), c.expected) << c.text;
}

// The steps share one home and build on each other, so their order matters: each adds a file or
// folder that changes which candidate wins.
TEST(UserFolders, PicturesFolderTakesTheFirstThatIsAFolder) {
  testing::TempFolder home;
  const fs::path h = home.path();
  fs::create_directories(h / ".config");
  // Opening the stream truncates the file, so a call replaces the earlier entry. The stream is a
  // temporary, closed at the end of the statement, so the text is written before the next lookup.
  const auto user_dirs = [&](const std::string& value) {
    std::ofstream(h / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << value << "\"\n";
  };
  const GetEnvironment env = Env({{"HOME", h.string()}});
  // A failure becomes a path that carries the problem's text, which lets one comparison check
  // either outcome and print the reason.
  const auto folder = [](const GetEnvironment& e) {
    const Result<fs::path> found = PicturesFolder(e);
    return found ? *found : fs::path("no folder: " + Describe(found.problem()));
  };

  // Nothing there yet: the user's own ~/Pictures is made, never the folder Bevel started in.
  EXPECT_EQ(folder(env), h / "Pictures");
  EXPECT_TRUE(fs::is_directory(h / "Pictures"));
  user_dirs("$HOME/shots");  // not made yet: passed over
  EXPECT_EQ(folder(env), h / "Pictures");
  fs::create_directory(h / "shots");
  EXPECT_EQ(folder(env), h / "shots");
  // The variable goes before the file, which at this point still names the existing shots folder.
  fs::create_directory(h / "env");
  EXPECT_EQ(folder(Env({{"HOME", h.string()}, {"XDG_PICTURES_DIR", (h / "env").string()}})),
            h / "env");
  // user-dirs.dirs lives in XDG_CONFIG_HOME when that is set.
  EXPECT_EQ(folder(Env({{"HOME", h.string()}, {"XDG_CONFIG_HOME", (h / "none").string()}})),
            h / "Pictures");
  // Without a home folder, or with a file where the folder would be made, it is said.
  EXPECT_EQ(folder(Env({})), "no folder: no folder for pictures: HOME is not an absolute path");
  // A second home is needed because the first already has its Pictures folder, and an existing one
  // would never show the failure to make it.
  testing::TempFolder other;
  std::ofstream(other.path() / "Pictures") << "a file";
  EXPECT_NE(folder(Env({{"HOME", other.path().string()}})).string().find("cannot make"),
            std::string::npos);
}

TEST(UserFolders, AUserDirsFileThatIsNoSmallRegularFileCountsAsAbsent) {
  // Before it was read as a stream: a named pipe with no writer blocked for good, and a link to
  // /dev/zero was read until memory ran out.
  struct Case {
    const char* what;
    std::function<void(const fs::path& at)> plant;
  } cases[] = {
      {"a named pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
      {"a file over 64 KiB",
       [](const fs::path& at) {
         // The entry comes first and is valid, so a reader that merely stopped at the limit would
         // answer shots. 64 << 10 is 65536 bytes of filler, and the entry's own length takes the
         // file over 64 KiB.
         std::ofstream(at) << "XDG_PICTURES_DIR=\"$HOME/shots\"\n" << std::string(64 << 10, '#');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new home, so the planted name is free and no Pictures folder is left from
    // the case before.
    testing::TempFolder home;
    const fs::path h = home.path();
    fs::create_directories(h / ".config");
    // With shots in place, an answer of Pictures shows that the file was passed over, not that its
    // folder was missing.
    fs::create_directory(h / "shots");
    const GetEnvironment env = Env({{"HOME", h.string()}});
    c.plant(h / ".config" / "user-dirs.dirs");
    const Result<fs::path> found = PicturesFolder(env);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, h / "Pictures");
  }
}

}  // namespace
}  // namespace bevel::frontend
