// What a DOS program leaves behind, in the real binary with DOSBox headless: the text screen it
// ended on, shown until a key on the full desktop; its errorlevel as the command's exit status;
// and COMMAND.COM, which opens DOSBox's own prompt unless drive C: holds one of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/dos_program.hpp"
#include "support/scenario.hpp"

namespace bevel {
namespace {

namespace fs = std::filesystem;
using testing::Scenario;

constexpr const char* kFull = "MODE=FULL\n";
// Run, the line, Enter; the wait passes in real time only while the command runs.
std::string RunFromDialog(const std::string& line) {
  return "wait 1\nclick 20 465\ntype " + line + "\nkey enter\nwait 60\n";
}
// The line at Shutdown's prompt (bash), which ends the prompt itself. The full desktop asks
// first; Enter takes the prompt.
std::string RunAtPrompt(const std::string& line) {
  return "click 300 465\nkey enter\nwait 0.3\ntype " + line + "; exit\nkey enter\nwait 60\n";
}

bool HaveDosBox() {
  return std::system("command -v dosbox >/dev/null 2>&1") == 0;
}

#define SKIP_WITHOUT_DOSBOX() \
  if (!HaveDosBox()) GTEST_SKIP() << "dosbox is not installed (apt-get install dosbox)"

// The text rows of a .txt snapshot, from the top.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string row = text.substr(start, end - start);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return rows;
}

Scenario DosDesktop(const std::string& settings = kFull) {
  Scenario desk(settings);
  desk.Write("HELLO3.COM", testing::PrintingComProgram("Hello from DOS\r\n", 3));
  desk.Write("PICTURE.COM", testing::GraphicsComProgram());
  desk.Write("QUIET.COM", testing::OutFileComProgram());
  desk.Env("SHELL", "/bin/bash");
  return desk;
}

// The line stands where the program left it, the return prompt under it; its errorlevel is the
// command's status, which the prompt's $? sees.
TEST(DosScreenScenario, TheTextScreenAProgramLeavesStandsAndItsErrorlevelCarries) {
  SKIP_WITHOUT_DOSBOX();
  Scenario desk = DosDesktop();
  const Scenario::Result result = desk.Run(
      RunFromDialog("hello3.com") + "snapshot shown.txt\nkey space\nwait 1\nsnapshot back.txt\n" +
      RunAtPrompt("hello3.com; echo status $? > st.txt") + "snapshot end.txt\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> shown = Rows(desk.Read("shown.txt"));
  ASSERT_GE(shown.size(), 3u) << desk.Read("shown.txt");
  EXPECT_EQ(shown[0], "Hello from DOS") << desk.Read("shown.txt");
  EXPECT_EQ(shown[1], "Press any key to return to the desktop") << desk.Read("shown.txt");
  for (std::size_t row = 2; row < shown.size(); ++row) EXPECT_EQ(shown[row], "") << row;
  EXPECT_EQ(desk.Read("back.txt").find("Hello from DOS"), std::string::npos)
      << "the desktop did not come back after the key";
  EXPECT_EQ(desk.Read("st.txt"), "status 3\n");
  EXPECT_EQ(desk.Snapshot().At(300, 460), testing::scheme::kForeground) << "the desktop is back";
}

// A program that ends in a graphics mode, or leaves nothing on its text screen, shows nothing
// afterwards: the desktop is back at once. Its errorlevel carries all the same, 0 as 0.
TEST(DosScreenScenario, AGraphicsOrBlankEndShowsNothing) {
  SKIP_WITHOUT_DOSBOX();
  struct Case {
    const char* program;
    const char* status;
  } cases[] = {{"picture.com", "status 5\n"}, {"quiet.com", "status 0\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Scenario desk = DosDesktop();
    const Scenario::Result result =
        desk.Run(RunFromDialog(c.program) + "snapshot after.txt\n" +
                 RunAtPrompt(std::string(c.program) + "; echo status $? > st.txt"));
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string after = desk.Read("after.txt");
    EXPECT_EQ(after.find("Press any key"), std::string::npos) << after;
    EXPECT_EQ(after.find("Before the picture"), std::string::npos) << after;
    EXPECT_EQ(desk.Read("st.txt"), c.status);
  }
}

// COMMAND.COM and its other spellings start DOSBox's own prompt (a DOSBox of the test's notes
// its configuration); a COMMAND.COM on drive C: is a program like any other and runs.
TEST(DosScreenScenario, CommandComOpensDosBoxsPromptUnlessTheDriveHasOne) {
  struct Case {
    const char* line;
    bool real_one_on_c;
    bool prompt;
  } cases[] = {
      {"COMMAND.COM", false, true},
      {"command", false, true},
      {"c:\\command.com /c dir", false, true},
      {"Command.Com", true, false},
      {"COMMAND", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Scenario desk(std::string("DOS=") + c.line + "\n");
    desk.Write("fake/dosbox",
               "#!/bin/sh\nwhile [ $# -gt 1 ]; do shift; done\ncp \"$1\" \"$(dirname \"$0\")/"
               "conf.txt\"\n");
    fs::permissions(desk.path() / "fake/dosbox", fs::perms::owner_all);
    desk.Env("PATH", (desk.path() / "fake").string() + ":/usr/bin:/bin");
    if (c.real_one_on_c) desk.Write("COMMAND.COM", testing::OutFileComProgram());
    const Scenario::Result result = desk.Run("wait 0.1\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string conf = desk.Read("fake/conf.txt");
    ASSERT_FALSE(conf.empty()) << "DOSBox was not started";
    const std::string line = c.line;
    const std::size_t blank = line.find(' ');
    const std::string arguments = blank == std::string::npos ? "" : line.substr(blank);
    if (c.prompt) {
      // Given a command, it ends as a program does, and what it showed is kept.
      const std::string kept = arguments.empty() ? "" : "Y:\\LASTSCR.COM Y:\\LASTSCR.DAT\n";
      EXPECT_NE(conf.find("\nc:\ncd \\\nz:\\command.com" + arguments + "\n" + kept + "exit\n"),
                std::string::npos)
          << conf;
    } else {
      EXPECT_NE(conf.find("\nCOMMAND.COM\nY:\\LASTSCR.COM Y:\\LASTSCR.DAT\nexit\n"),
                std::string::npos)
          << conf;
    }
  }
}

// Given a command, DOSBox's COMMAND.COM runs it in the current DOS folder and ends, with no key
// to type: from the Run dialog in C:'s root, and at bash's prompt in a folder below it, where the
// quotes keep the redirection DOS's.
TEST(DosScreenScenario, CommandComRunsTheCommandItIsGivenInTheCurrentFolder) {
  SKIP_WITHOUT_DOSBOX();
  Scenario desk = DosDesktop();
  desk.Write("GAMES/KEEN.EXE", "MZ");
  const Scenario::Result result =
      desk.Run(RunFromDialog("command /c dir > list.txt") + "snapshot after.txt\n" +
               RunAtPrompt("cd GAMES; COMMAND.COM /C \"DIR > HERE.TXT\""));
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string root = desk.Read("LIST.TXT");
  EXPECT_NE(root.find("Directory of C:\\"), std::string::npos) << root;
  EXPECT_NE(root.find("OS       INI"), std::string::npos) << root;
  EXPECT_EQ(desk.Read("after.txt").find("Press any key"), std::string::npos)
      << "the listing went into the file; nothing was left on the screen";
  const std::string games = desk.Read("GAMES/HERE.TXT");
  EXPECT_NE(games.find("Directory of C:\\GAMES"), std::string::npos) << games;
  EXPECT_NE(games.find("KEEN     EXE"), std::string::npos) << games;
}

}  // namespace
}  // namespace bevel
