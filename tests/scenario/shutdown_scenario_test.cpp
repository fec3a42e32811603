// Shutdown as a user tries it with the real binary: the prompt on the text screen, commands typed
// there, and the desktop rebuilt from the settings file as it is when the prompt is left.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "console/vga_dac.hpp"
#include "support/scenario.hpp"

namespace bevel {
namespace {

using frontend::PngIndices;
using testing::Scenario;
namespace scheme = testing::scheme;

bool HasLine(const std::string& text, const std::string& wanted) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line == wanted) return true;
  return false;
}

using testing::ShowsStandardColour;

// The clock box's inside, pixel by pixel.
std::string ClockPixels(const PngIndices& png) {
  std::string pixels;
  for (int y = 459; y <= 475; ++y)
    for (int x = 542; x <= 635; ++x) pixels += static_cast<char>(png.At(x, y));
  return pixels;
}

constexpr const char* kShutdown = "click 300 465\nwait 0.3\n";
constexpr const char* kLeavePrompt = "type exit\nkey enter\nwait 1\n";
// The full desktop asks first: Enter takes the prompt.
constexpr const char* kFullShutdown = "click 300 465\nkey enter\nwait 0.3\n";

TEST(ShutdownScenario, PromptRunsCommandsAndTheDesktopComesBackAgainAndAgain) {
  Scenario desk;
  desk.RecordCommands();
  std::string script = "wait 1\nsnapshot time.png\nclick 580 465\nwait 1\nsnapshot date.png\n";
  constexpr int kRounds = 3;
  for (int round = 1; round <= kRounds; ++round) {
    const std::string n = std::to_string(round);
    script += std::string(kShutdown) + "type echo round " + n + "\nkey enter\nwait 0.3\n" +
              "snapshot prompt" + n + ".txt\nsnapshot prompt" + n + ".png\n" + kLeavePrompt +
              "snapshot back" + n + ".png\n";
  }
  const Scenario::Result result = desk.Run(script);
  ASSERT_EQ(result.status, 0) << result.err;

  const std::string date_clock = ClockPixels(desk.Snapshot("date.png"));
  ASSERT_NE(date_clock, ClockPixels(desk.Snapshot("time.png")));
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string n = std::to_string(round);
    const std::string prompt_text = desk.Read("prompt" + n + ".txt");
    EXPECT_TRUE(HasLine(prompt_text, "round " + n)) << prompt_text;
    // A fresh, cleared screen each time: nothing left over from the round before.
    if (round > 1) {
      EXPECT_EQ(prompt_text.find("round 1\n"), std::string::npos) << prompt_text;
    }

    // The prompt is readable on the text screen although the colours were faded to black.
    const PngIndices prompt = desk.Snapshot("prompt" + n + ".png");
    EXPECT_EQ(prompt.height, 400);
    EXPECT_TRUE(ShowsStandardColour(prompt, 7));

    // Back on the graphics screen, drawn straight in the standard colours, the clock still on
    // the date.
    const PngIndices back = desk.Snapshot("back" + n + ".png");
    ASSERT_EQ(back.height, 480);
    EXPECT_EQ(back.At(100, 100), scheme::kBackground);
    EXPECT_EQ(back.At(300, 460), scheme::kForeground);
    for (int index : {scheme::kBackground, scheme::kForeground, scheme::kText})
      EXPECT_TRUE(ShowsStandardColour(back, index)) << "palette entry " << index;
    EXPECT_EQ(ClockPixels(back), date_clock);
  }
  EXPECT_EQ(desk.Commands(), std::vector<std::string>(kRounds, "<prompt>"));
}

TEST(ShutdownScenario, SettingsChangedAtThePromptShapeTheRebuiltDesktop) {
  Scenario desk("DOS=echo rebuilt\n");
  desk.RecordCommands();
  // FOREGROUND changes; BORDER1 goes and keeps its colour; TEXT goes and its colour becomes 0.
  const Scenario::Result result =
      desk.Run(std::string("wait 1\nsnapshot before.png\n") + kShutdown +
               "type sed -i -e s/^FOREGROUND=7/FOREGROUND=2/ -e /^BORDER1=/d -e /^TEXT=/d OS.INI\n"
               "key enter\nwait 0.3\n" +
               kLeavePrompt + "snapshot after.png\n");
  ASSERT_EQ(result.status, 0) << result.err;

  const std::map<int, int> changed{{scheme::kForeground, 2}, {scheme::kText, 0}};
  const PngIndices before = desk.Snapshot("before.png");
  const PngIndices after = desk.Snapshot("after.png");
  std::map<int, int> seen;
  int wrong = 0;
  for (int y = 455; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int was = before.At(x, y);
      ++seen[was];
      const auto it = changed.find(was);
      const int expected = it == changed.end() ? was : it->second;
      if (after.At(x, y) != expected && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << ") was " << was << ", now " << int{after.At(x, y)}
                      << ", expected " << expected;
    }
  }
  EXPECT_EQ(wrong, 0);
  // The taskbar really shows every role the check relies on.
  for (int role : {scheme::kForeground, scheme::kText, scheme::kBorder1})
    EXPECT_GT(seen[role], 0) << "colour " << role << " not on the taskbar";
  // The DOS line ran at start-up and again at the rebuild.
  EXPECT_EQ(desk.Commands(),
            (std::vector<std::string>{"echo rebuilt", "<prompt>", "echo rebuilt"}));
}

TEST(ShutdownScenario, SettingsFileRemovedAtThePromptEndsTheRebuild) {
  Scenario desk;
  desk.RecordCommands();
  const Scenario::Result result = desk.Run(std::string("wait 1\n") + kShutdown +
                                           "type mv OS.INI gone.ini\nkey enter\nwait 0.3\n" +
                                           kLeavePrompt + "snapshot never.png\n");
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("File not found"), std::string::npos) << result.err;
  EXPECT_FALSE(desk.Exists("never.png"));
}

TEST(ShutdownScenario, TheDesktopIsRebuiltInTheFolderThePromptWasLeftIn) {
  Scenario desk;
  desk.RecordCommands();
  for (const char* folder : {"sub", "my desk", "empty", "evil"})
    std::filesystem::create_directory(desk.path() / folder);
  testing::WriteTestDesktop(desk.path() / "sub", testing::TestDesktopSettings(2));
  testing::WriteTestDesktop(desk.path() / "my desk", testing::TestDesktopSettings(5));
  // A desktop that printed text names: its DOS line must never run.
  testing::WriteTestDesktop(desk.path() / "evil",
                            testing::TestDesktopSettings(9) + "DOS=echo ran > ran.txt\n");
  testing::TempFolder outside;  // not on drive C:
  testing::WriteTestDesktop(outside.path(), testing::TestDesktopSettings(4));
  // What a shell sends to report its folder, here printed by printf.
  const auto report = [](const std::string& terminator, const std::string& url) {
    return "printf '\\033]7;%s" + terminator + "' " + testing::ShellQuote(url);
  };
  const std::string st = "\\033\\\\";
  desk.Write("shown.txt", "a file that names a folder \x1b]7;file:///tmp\a as it is shown\n");
  struct Case {
    std::string typed;             // at the prompt, before "exit"
    std::filesystem::path folder;  // where the desktop is rebuilt
    int foreground;                // its taskbar colour; -1: it has no settings file
  } cases[] = {
      {"cd sub", desk.path() / "sub", 2},
      {"cd " + testing::ShellQuote(outside.path().string()), outside.path(), 4},
      // A report that names the folder the shell is in counts.
      {"cd 'my desk'; " + report(st, "file://localhost" + desk.path().string() + "/my%20desk"),
       desk.path() / "my desk", 5},
      // One that names another is only printed text (cat of a file can hold it): the shell's real
      // folder wins.
      {report("\\a", "file://" + (desk.path() / "evil").string()), desk.path(),
       testing::scheme::kForeground},
      {"cat shown.txt", desk.path(), testing::scheme::kForeground},
      {"cd sub; " + report(st, "file://localhost" + desk.path().string() + "/evil"),
       desk.path() / "sub", 2},
      {"cd empty", desk.path() / "empty", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::filesystem::remove(c.folder / "where.bat");
    // Back on the desktop, a command line run from the Run dialog starts there too.
    const Scenario::Result result = desk.Run(std::string("wait 1\n") + kShutdown + "type " +
                                             c.typed + "\nkey enter\nwait 0.3\n" + kLeavePrompt +
                                             "snapshot back.png\nclick 20 465\n"
                                             "type pwd > where.bat\nkey enter\nclick 220 285\n"
                                             "wait 1\n");
    if (c.foreground < 0) {
      EXPECT_EQ(result.status, 1) << result.err;
      EXPECT_NE(result.err.find("File not found"), std::string::npos) << result.err;
      continue;
    }
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(desk.Snapshot("back.png").At(300, 460), c.foreground);
    std::ifstream where(c.folder / "where.bat");
    std::string line;
    EXPECT_TRUE(std::getline(where, line)) << "the Run dialog's command ran elsewhere";
    EXPECT_EQ(line, c.folder.string());
    EXPECT_FALSE(std::filesystem::exists(desk.path() / "evil" / "ran.txt"));
  }
}

// The full desktop's prompt says how to go back, above the prompt; the classic one says nothing.
TEST(ShutdownScenario, TheFullDesktopsPromptSaysHowToReturn) {
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full" : "classic");
    Scenario desk(full ? "MODE=FULL\n" : "");
    desk.RecordCommands();
    const Scenario::Result result =
        desk.Run(std::string("wait 1\n") + (full ? kFullShutdown : kShutdown) +
                 "snapshot prompt.txt\n" + kLeavePrompt);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string screen = desk.Read("prompt.txt");
    EXPECT_EQ(screen.starts_with("Type EXIT to return to the desktop.\n"), full) << screen;
  }
}

// Text printed at the prompt names the desktop folder through a link in a folder that others may
// write; once the prompt is left, that link is made to lead elsewhere. Later commands still start
// in the desktop folder, never in what the link leads to now.
TEST(ShutdownScenario, AReportedNameThatOthersCanRepointIsNotKept) {
  Scenario desk;
  desk.RecordCommands();
  const std::filesystem::path mal = desk.path() / "mal";
  std::filesystem::create_directories(mal / "evil");
  std::filesystem::permissions(mal, std::filesystem::perms::all);
  testing::WriteTestDesktop(mal / "evil", testing::TestDesktopSettings(9));
  std::filesystem::create_symlink(desk.path(), mal / "link");
  desk.Write("mal/readme.txt", "\x1b]7;file://" + (mal / "link").string() + "\a");
  const Scenario::Result result = desk.Run(
      std::string("wait 1\n") + kShutdown + "type cat mal/readme.txt\nkey enter\nwait 0.3\n" +
      kLeavePrompt + "click 20 465\ntype ln -sfn evil mal/link # .bat\nkey enter\n" +
      "click 220 285\nwait 1\nclick 20 465\ntype pwd > where.bat\nkey enter\n" +
      "click 220 285\nwait 1\n");
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_TRUE(std::filesystem::is_symlink(mal / "link"));
  EXPECT_EQ(std::filesystem::read_symlink(mal / "link"), "evil");
  EXPECT_FALSE(std::filesystem::exists(mal / "evil" / "where.bat"));
  EXPECT_EQ(desk.Read("where.bat"), desk.path().string() + "\n");
}

TEST(ShutdownScenario, TheFullDesktopLeftWhereNoSettingsAreIsRebuiltFromTheDesktopFolder) {
  Scenario desk("MODE=FULL\n");
  desk.RecordCommands();
  std::filesystem::create_directory(desk.path() / "bare");
  // Back on the desktop, a command line run from the Run dialog starts in the desktop folder.
  const Scenario::Result result =
      desk.Run(std::string("wait 1\n") + kFullShutdown + "type cd bare\nkey enter\nwait 0.3\n" +
               kLeavePrompt +
               "snapshot back.png\nclick 20 465\ntype pwd > where.bat\nkey enter\n"
               "click 220 285\nwait 1\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "bevel: no OS.INI in " + (desk.path() / "bare").string() +
                            ": the desktop is rebuilt from " + desk.path().string() + "\n");
  EXPECT_EQ(desk.Snapshot("back.png").At(300, 460), scheme::kForeground);
  EXPECT_EQ(desk.Read("where.bat"), desk.path().string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(desk.path() / "bare" / "where.bat"));
}

}  // namespace
}  // namespace bevel
