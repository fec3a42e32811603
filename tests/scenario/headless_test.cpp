// The real bevel binary run headless in a fresh folder: exit status, standard error and the
// snapshot it leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "frontend/snapshot.hpp"
#include "support/scenario.hpp"

namespace bevel {
namespace {

using testing::ShellQuote;

class HeadlessRun : public ::testing::Test {
 protected:
  struct Result {
    int status = -1;
    std::string err;
  };

  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(folder.path() / name, std::ios::binary) << content;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(folder.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(folder.path() / name);
  }

  // Runs bevel in the folder with `args` (already quoted where needed) and standard input from
  // `input_file`. HOME is a folder of the test's own, so a run never makes a desktop folder in
  // the real one.
  Result Run(const std::string& args, const std::string& input_file = "/dev/null") const {
    const std::string command =
        "cd " + ShellQuote(folder.path().string()) +
        " && env -u XDG_CONFIG_HOME HOME=" + ShellQuote((folder.path() / "home").string()) +
        " timeout 60 " + ShellQuote(BEVEL_BINARY) + " " + args + " <" + ShellQuote(input_file) +
        " 2>stderr.out";
    const int raw = std::system(command.c_str());
    Result result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.err = Read("stderr.out");
    return result;
  }

  testing::TempFolder folder;
};

constexpr const char* kClock = "--clock '09:05:00 12-22-2026'";

TEST_F(HeadlessRun, BadScriptLineStopsTheRunBeforeTheShellStarts) {
  Write("s.txt", "move 1 1\n# fine so far\nclik 3 4\n");
  // No OS.INI here: the script is read before a desktop folder is chosen or made.
  const Result result = Run("--headless --script s.txt --snapshot out.png");
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("script line 3: unknown action 'clik'"), std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("File not found"), std::string::npos) << result.err;
  EXPECT_FALSE(Exists("out.png"));
  EXPECT_FALSE(Exists("home"));
}

TEST_F(HeadlessRun, CommandLineMistakesExitWithStatusTwo) {
  struct Case {
    const char* args;
    const char* expected;
  };
  for (const Case& c :
       {Case{"--bogus", "unknown option '--bogus'"},
        Case{"--snapshot x.png", "--snapshot needs --headless"},
        Case{"--headless --clock 99:00:00", "--clock '99:00:00'"},
        Case{"--headless --script missing.txt", "cannot read script 'missing.txt'"},
        // Only a regular file is a script: nothing else is waited on or read without end.
        Case{"--headless --script .", "cannot read script '.': a folder, not a regular file"},
        Case{"--headless --script /dev/zero", "'/dev/zero': a character device, not a regular"},
        Case{"--headless --script pipe", "'pipe': a named pipe, not a regular file"}}) {
    if (!Exists("pipe")) ::mkfifo((folder.path() / "pipe").c_str(), 0600);
    const Result result = Run(c.args);
    EXPECT_EQ(result.status, 2) << c.args;
    EXPECT_NE(result.err.find(c.expected), std::string::npos) << c.args << " -> " << result.err;
  }
}

TEST_F(HeadlessRun, HelpAndVersion) {
  EXPECT_EQ(Run("--version > out.txt").status, 0);
  EXPECT_TRUE(Read("out.txt").starts_with("bevel ")) << Read("out.txt");
  EXPECT_EQ(Run("--help > out.txt").status, 0);
  EXPECT_NE(Read("out.txt").find("--headless"), std::string::npos);
}

TEST_F(HeadlessRun, MissingOsIniIsAFailureReportedWithStatusOne) {
  std::filesystem::create_directory(folder.path() / "desk");
  const Result result = Run(std::string("--headless --desktop desk --snapshot out.png ") + kClock);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("File not found in module BEVEL    at address "), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("\nbevel: OS.INI: File not found (looked for " +
                            (folder.path() / "desk" / "OS.INI").string() + ")\n"),
            std::string::npos)
      << result.err;
  // The snapshot is still written after a failure.
  const auto png = frontend::ReadPngIndices(folder.path() / "out.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 640);
}

TEST_F(HeadlessRun, ScriptFromStandardInput) {
  Write("s.txt", "wait 0.5\nkey bad-key\n");
  const Result result = Run("--headless --script -", (folder.path() / "s.txt").string());
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("script line 2: unknown key 'bad-key'"), std::string::npos)
      << result.err;
}

TEST_F(HeadlessRun, SameScriptGivesByteIdenticalSnapshots) {
  // On the default desktop once it exists, so the script's own snapshots are taken too.
  const auto assets = std::filesystem::path(BEVEL_SOURCE_DIR) / "assets";
  const bool desktop = std::filesystem::exists(assets / "OS.INI");
  if (desktop)
    std::filesystem::copy(assets, folder.path(), std::filesystem::copy_options::recursive);
  else
    Write("OS.INI", "DOS=echo hello\n");
  Write("s.txt",
        "move 100 100\nwait 1.25\nsnapshot mid.png\nclick 10 470\nkey esc\nwait 2\n"
        "type dir\nsnapshot mid.txt\n");
  std::string first[3];
  for (int run = 0; run < 2; ++run) {
    const Result result =
        Run(std::string("--headless --script s.txt --snapshot end.png ") + kClock);
    EXPECT_NE(result.status, -1) << result.err;
    const std::string files[3] = {Read("mid.png"), Read("end.png"), Read("mid.txt")};
    for (int i = 0; i < 3; ++i) {
      if (run == 0)
        first[i] = files[i];
      else
        EXPECT_EQ(files[i], first[i]) << "file " << i << " differs between runs";
    }
    std::filesystem::remove(folder.path() / "mid.png");
    std::filesystem::remove(folder.path() / "end.png");
  }
  EXPECT_FALSE(first[1].empty());
  if (desktop) {
    EXPECT_FALSE(first[0].empty()) << "the script's snapshot was not taken";
  }
}

TEST_F(HeadlessRun, OsIniDosLineOutputReachesTheTextSnapshot) {
  // Nothing but the DOS line: its output is shown, then the missing desktop files end the run.
  Write("OS.INI", "DOS=echo hello\n");
  const Result result = Run(std::string("--headless --snapshot out.txt ") + kClock);
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("File not found in module BEVEL"), std::string::npos) << result.err;
  EXPECT_NE(Read("out.txt").find("hello"), std::string::npos) << Read("out.txt");
}

TEST_F(HeadlessRun, DefaultDesktopWithADosLineEndsWithStatusZero) {
  const auto assets = std::filesystem::path(BEVEL_SOURCE_DIR) / "assets";
  if (!std::filesystem::exists(assets / "OS.INI")) GTEST_SKIP() << "no default desktop in assets/";
  std::filesystem::copy(assets, folder.path(), std::filesystem::copy_options::recursive);
  std::ofstream(folder.path() / "OS.INI", std::ios::app) << "\nDOS=echo hello\n";
  const Result result = Run(std::string("--headless --snapshot out.txt ") + kClock);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(Read("out.txt").find("hello"), std::string::npos) << Read("out.txt");
}

}  // namespace
}  // namespace bevel
