// The platform's reach outside drive C: for the window's own settings file (read, made, changed
// as the other files the user changes are), and the window told of a wish.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "support/test_rig.hpp"

namespace bevel::platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// line ends as they are on disk.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An edit in the form ChangeWindowSettingsFile takes: it gets the present text and returns the new
// one. As it adds to what it was given, a second run shows whether the first was read back.
std::optional<std::string> Appended(const std::string& text) {
  return text + "SCALE=2\n";
}

TEST(PlatformWindow, TheFileIsMadeWithItsFolderThenChangedInPlace) {
  testing::TestRig rig;
  const fs::path file = rig.WindowSettingsFile();
  const WholeFile none = rig.platform.ReadWindowSettingsFile();
  ASSERT_TRUE(none.text) << none.problem;
  EXPECT_EQ(*none.text, "") << "no file yet reads as an empty one";
  EXPECT_EQ(none.host_path, file);

  FileChange made = rig.platform.ChangeWindowSettingsFile(Appended);
  EXPECT_EQ(made.error, machine::HostWriteError::None) << made.problem;
  EXPECT_EQ(ReadAll(file), "SCALE=2\n");
  // A file of the user's keeps its mode, as the other files Bevel changes do.
  fs::permissions(file, fs::perms(0640));
  made = rig.platform.ChangeWindowSettingsFile(Appended);
  EXPECT_EQ(made.error, machine::HostWriteError::None) << made.problem;
  EXPECT_EQ(ReadAll(file), "SCALE=2\nSCALE=2\n");
  // The mask leaves only the owner, group and other bits for the comparison.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(*rig.platform.ReadWindowSettingsFile().text, "SCALE=2\nSCALE=2\n");

  // An edit that returns no text calls the change off, which is reported as Unchanged, a value of
  // its own beside None.
  const FileChange declined =
      rig.platform.ChangeWindowSettingsFile([](const std::string&) { return std::nullopt; });
  EXPECT_EQ(declined.error, machine::HostWriteError::Unchanged);
  EXPECT_EQ(ReadAll(file), "SCALE=2\nSCALE=2\n");
}

TEST(PlatformWindow, WhatCannotBeReadOrWrittenSaysWhy) {
  {
    SCOPED_TRACE("a folder where the file would be");
    testing::TestRig rig;
    // Makes a folder at the very path of the settings file, so the path exists but cannot be read
    // as a file.
    fs::create_directories(rig.WindowSettingsFile());
    const WholeFile read = rig.platform.ReadWindowSettingsFile();
    EXPECT_FALSE(read.text);
    EXPECT_EQ(read.problem, "a folder, not a regular file");
    EXPECT_NE(rig.platform.ChangeWindowSettingsFile(Appended).error, machine::HostWriteError::None);
  }
  {
    SCOPED_TRACE("no folder of the user's");
    testing::TestHost host;
    testing::TempFolder folder;
    // Built by hand instead of through the rig, with two folders and none for the user. The host
    // and the folder are declared first so that they outlive the machine and the platform.
    machine::Machine machine(host, {folder.path(), folder.path()});
    Platform platform(machine);
    EXPECT_FALSE(platform.ReadWindowSettingsFile().text);
    const FileChange change = platform.ChangeWindowSettingsFile(Appended);
    EXPECT_EQ(change.error, machine::HostWriteError::CannotWrite);
    EXPECT_NE(change.problem.find("HOME"), std::string::npos) << change.problem;
  }
  // Root is not held back by permission bits, so the folder would be made after all and the case
  // would prove nothing.
  if (::geteuid() != 0) {
    SCOPED_TRACE("a folder that cannot be made");
    testing::TestRig rig;
    fs::permissions(rig.user_folder.path(), fs::perms(0555));
    const FileChange change = rig.platform.ChangeWindowSettingsFile(Appended);
    EXPECT_EQ(change.error, machine::HostWriteError::CannotWrite);
    EXPECT_FALSE(fs::exists(rig.WindowSettingsFile()));
    // Entries cannot be removed from a folder without write permission, so it is given back before
    // the rig goes out of scope.
    fs::permissions(rig.user_folder.path(), fs::perms(0755));
  }
}

TEST(PlatformWindow, TheWindowIsToldOfAWish) {
  testing::TestRig rig;
  // Only the scale is wished for. The empty second value must reach the host still empty, not
  // turned into a false.
  rig.platform.WindowWished({2, std::nullopt});
  ASSERT_EQ(rig.host.window_wishes.size(), 1u);
  EXPECT_EQ(rig.host.window_wishes[0].scale, 2);
  EXPECT_FALSE(rig.host.window_wishes[0].fullscreen);
}

}  // namespace
}  // namespace bevel::platform
