/*
 * Replaces the text of real files in a temporary folder and looks at what is left on disk: the
 * text, the mode, the link and the names in the folder. The first test covers replacements that
 * work. The second sets up one obstacle at a time, expects its error and reason, and removes it
 * again before the next.
 */
#include "machine/host_file_write.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.hpp"

namespace bevel::machine {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Nothing but the named files in the folder: no new file left lying about.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no set order, so the names are sorted to compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(HostFileWrite, ReplacesTheTextKeepsTheModeAndFollowsALinkToTheFile) {
  testing::TempFolder folder;
  const fs::path settings = folder.path() / "OS.INI";
  Write(settings, "FOREGROUND=7\r\n");
  ::chmod(settings.c_str(), 0640);
  EXPECT_EQ(ReplaceHostFile(settings, "FOREGROUND=8\r\n").error, HostWriteError::None);
  EXPECT_EQ(Read(settings), "FOREGROUND=8\r\n");
  struct stat status {};
  ::stat(settings.c_str(), &status);
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(status.st_mode & 07777, 0640U);

  // A desktop whose OS.INI is a link into the user's own files: the file it names changes.
  fs::create_directory(folder.path() / "mine");
  fs::rename(settings, folder.path() / "mine" / "settings.ini");
  fs::create_symlink(folder.path() / "mine" / "settings.ini", settings);
  EXPECT_EQ(ReplaceHostFile(settings, "TEXT=15\n").error, HostWriteError::None);
  // Renaming a new file over the link's own path would leave a regular file here and the old text
  // in mine/settings.ini.
  EXPECT_TRUE(fs::is_symlink(settings));
  EXPECT_EQ(Read(folder.path() / "mine" / "settings.ini"), "TEXT=15\n");
  EXPECT_EQ(Names(folder.path() / "mine"), std::vector<std::string>{"settings.ini"});
}

TEST(HostFileWrite, WhatCannotBeWrittenLeavesTheFileAsItWasAndNothingBehind) {
  testing::TempFolder folder;
  const fs::path file = folder.path() / "Desk.ini";
  const std::string old_text = "run\r\n10\r\n10\r\nx.exe\r\nRun\r\n";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::function<void()> undo;
    HostWriteError error;
    std::string reason;
  };
  rlimit saved_size{};
  ::getrlimit(RLIMIT_FSIZE, &saved_size);
  const Case cases[] = {
      {"a read-only file", [&] { ::chmod(file.c_str(), 0444); },
       [&] { ::chmod(file.c_str(), 0644); }, HostWriteError::ReadOnly, "it is read-only"},
      {"a read-only folder", [&] { ::chmod(folder.path().c_str(), 0555); },
       [&] { ::chmod(folder.path().c_str(), 0755); }, HostWriteError::ReadOnly,
       "its folder is read-only"},
      {"a write that fails (as on a full disk)",
       [&] {
         ::signal(SIGXFSZ, SIG_IGN);
         // Only the soft limit is lowered, so undo may raise it again without privileges. With
         // SIGXFSZ ignored, writing past 4 bytes fails with an error instead of ending the
         // process.
         rlimit tiny = saved_size;
         tiny.rlim_cur = 4;
         ::setrlimit(RLIMIT_FSIZE, &tiny);
       },
       [&] {
         ::setrlimit(RLIMIT_FSIZE, &saved_size);
         ::signal(SIGXFSZ, SIG_DFL);
       },
       HostWriteError::CannotWrite, "it cannot be written: File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(file, old_text);
    c.make();
    const HostWriteResult result = ReplaceHostFile(file, std::string(100, 'x'));
    // Undone before the checks, because the next case writes the file afresh, which a read-only
    // mode or the 4-byte limit would prevent.
    c.undo();
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(Read(file), old_text);
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"Desk.ini"});
  }
  fs::remove(file);
  // A directory under the same name is refused for its kind. A name with no file behind it is an
  // error too, not a request to create one.
  fs::create_directory(file);
  EXPECT_EQ(ReplaceHostFile(file, "x").reason, "it is not a regular file");
  EXPECT_EQ(ReplaceHostFile(folder.path() / "gone.ini", "x").error, HostWriteError::CannotWrite);
}

}  // namespace
}  // namespace bevel::machine
