// What the real binary says on standard error about bad desktop files: the failure report stays
// exactly as it is, and one more line names the file, the host path or line, and what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/scenario.hpp"

namespace bevel {
namespace {

using testing::Scenario;

// Lines of TestDesktopSettings(): a comment and eight keys; appended settings start after them.
constexpr int kFirstExtraLine = 10;

std::string Line(int n) {
  return std::to_string(n);
}

TEST(MessagesScenario, EachBadFileIsNamedWithWhatToFix) {
  struct Case {
    const char* what;
    std::string extra_settings;
    std::string file;  // written into the desktop folder; empty content removes it
    std::string content;
    std::string report;   // the report's standard words; empty when the run succeeds
    std::string message;  // with "{}" for the desktop folder
  };
  const Case cases[] = {
      {"a missing picture", "", "run.ico", "", "File not found",
       "run.ico: File not found (looked for {}/run.ico)"},
      {"a picture in a missing folder", "", "Desk.ini", "pics\\icon\n10\n10\nx.bat\nlabel\n",
       "Path not found", "pics\\icon.ico: Path not found (looked for {}/pics/icon.ico)"},
      {"an empty settings file", "", "OS.INI", "\x1a", "Input past end of file",
       "OS.INI line 1: the file is empty (in {}/OS.INI)"},
      {"a bare key", "BORDER1=8\nTEXT\n", "", "", "Illegal function call",
       "OS.INI line " + Line(kFirstExtraLine + 1) +
           ": the item 'TEXT' names the key TEXT but has no room for a value; write TEXT=value "
           "(in {}/OS.INI)"},
      {"a command line over the limit", "DOS=echo " + std::string(120, 'x') + "\n", "", "",
       "Illegal function call",
       "OS.INI line " + Line(kFirstExtraLine) +
           ": the command line is 125 characters long; at most 124 can run (in {}/OS.INI)"},
      {"a picture cut short", "", "run.ico", "8,8\r\n1,2,3", "Input past end of file",
       "run.ico line 2: the file ends too soon: one more item is needed (in {}/run.ico)"},
      {"a colour number too large in a picture", "", "run.ico", "8,8\n1\n70000\n", "Overflow",
       "run.ico line 3: '70000' is not a whole number from -32768 to 32767 (in {}/run.ico)"},
      {"an icon position too large", "", "Desk.ini", "run\n10\n99999\nx.bat\nlabel\n", "Overflow",
       "C:\\Desk.ini line 3: '99999' is not a whole number from -32768 to 32767 (in {}/Desk.ini)"},
      {"a colour too large", "FOREGROUND=40000\n", "", "", "Overflow",
       "OS.INI: the FOREGROUND value '40000' is not a whole number from -32768 to 32767"},
      {"a text colour off the table", "TEXT=20\n", "", "", "Illegal function call",
       "text cannot be drawn in colour 20, only in 0 to 15"},
      {"a background tile too large for its buffer", "", "bg8.ico",
       testing::SolidPicture(41, 41, 3), "Illegal function call",
       "bg8.ico: the background tile is 41 x 41 pixels and takes 988 bytes, but the tile buffer "
       "holds 804 (a square tile of at most 40 x 40 pixels)"},
  };
  for (const Case& c : cases) {
    Scenario desk(c.extra_settings);
    if (!c.file.empty()) {
      if (c.content.empty())
        std::filesystem::remove(desk.path() / c.file);
      else
        desk.Write(c.file, c.content);
    }
    const Scenario::Result result = desk.Run("wait 0.1\n");
    std::string message = "bevel: " + c.message + "\n";
    if (const auto at = message.find("{}"); at != std::string::npos)
      message.replace(at, 2, desk.path().string());
    EXPECT_EQ(result.status, 1) << c.what << ": " << result.err;
    // The report's own line comes first, exactly as the screen shows it.
    const std::string report = c.report + " in module BEVEL    at address ";
    const auto report_at = result.err.find(report);
    ASSERT_NE(report_at, std::string::npos) << c.what << ": " << result.err;
    const auto message_at = result.err.find(message);
    EXPECT_NE(message_at, std::string::npos) << c.what << ": " << result.err;
    EXPECT_EQ(result.err.find('\n', report_at) + 1, message_at) << c.what << ": " << result.err;
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where a failure still ends the full desktop, the failure screen says what to fix under the
// report's line, as standard error does, in rows of the screen's width; the classic one does not.
TEST(MessagesScenario, TheFullDesktopsFailureScreenSaysWhatToFix) {
  constexpr const char* kShutdown = "wait 1\nclick 300 465\nwait 0.3\n";
  // The full desktop asks first: Enter takes the prompt.
  constexpr const char* kFullShutdown = "wait 1\nclick 300 465\nkey enter\nwait 0.3\n";
  constexpr const char* kLeavePrompt = "key enter\nwait 0.3\ntype exit\nkey enter\nwait 1\n";
  struct Case {
    const char* what;
    std::string extra_settings;
    std::string script;
    std::string more_args;
    bool remove_settings;  // before the run
    bool shown;
  } cases[] = {
      {"the classic desktop", "",
       std::string(kShutdown) + "type echo 8,8 > run.ico\n" + kLeavePrompt, "", false, false},
      {"a picture broken at the prompt", "MODE=FULL\n",
       std::string(kFullShutdown) + "type echo 8,8 > run.ico\n" + kLeavePrompt, "", false, true},
      {"no settings where the prompt was left, nor in the desktop folder", "MODE=FULL\n",
       std::string(kFullShutdown) + "type mv OS.INI gone.ini; mkdir bare; cd bare\n" + kLeavePrompt,
       "", false, true},
      {"a line that fails after the mode's", "MODE=FULL\nTEXT\n", "wait 0.1\n", "", false, true},
      // Before any reading the desktop is classic.
      {"no settings at the first start", "MODE=FULL\n", "wait 0.1\n", "--desktop .", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario desk(c.extra_settings);
    if (c.remove_settings) std::filesystem::remove(desk.path() / "OS.INI");
    const Scenario::Result result =
        desk.Run(c.script, "09:05:00 12-22-2026", c.more_args + " --snapshot end.txt");
    EXPECT_EQ(result.status, 1) << result.err;
    const std::vector<std::string> err = Lines(result.err);
    ASSERT_EQ(err.size(), 2u) << result.err;
    ASSERT_EQ(err[1].rfind("bevel: ", 0), 0u) << result.err;
    const std::string fix = err[1].substr(7);

    const std::vector<std::string> screen = Lines(desk.Read("end.txt"));
    const auto report = std::find(screen.begin(), screen.end(), err[0]);
    ASSERT_NE(report, screen.end()) << desk.Read("end.txt");
    std::string shown;
    for (auto row = report + 1; row != screen.end() && !row->empty(); ++row) {
      EXPECT_LE(row->size(), 80u) << *row;
      shown += (shown.empty() ? "" : " ") + *row;
    }
    EXPECT_EQ(shown, c.shown ? fix : "");
  }
}

TEST(MessagesScenario, AColourThatReadsAsNoNumberIsColourZeroWithOneWarning) {
  // The screen saver rebuilds the desktop again and again; the warning is given once.
  Scenario desk("FOREGROUND=grey\nSCREENSAVER=true\nSCRTIMEOUT=1\n");
  desk.RecordCommands();
  const Scenario::Result result = desk.Run("wait 3\nwait 3\nwait 3\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_GE(desk.Commands().size(), 2U);
  EXPECT_EQ(
      result.err,
      "bevel: OS.INI: the FOREGROUND value 'grey' is no number, so the colour is 0 (black)\n");
  EXPECT_EQ(desk.Snapshot().At(300, 460), 0);  // the taskbar's face
}

// A settings file that names no setting at all (random bytes, the wrong file, or only the full
// desktop's background, which the classic one never reads) gives a black classic desktop as
// ever, and says why; one that names a setting says nothing of it.
TEST(MessagesScenario, ASettingsFileThatNamesNoSettingIsSaidOnce) {
  Scenario desk;
  std::string noise;
  for (int i = 0; i < 4000; ++i) noise += static_cast<char>((i * 7919 + 13) % 251 + 1);
  for (const std::string& settings :
       {noise, std::string("; only a comment\n"), std::string("BACKGROUND=bg8\n")}) {
    desk.Write("OS.INI", settings);
    const Scenario::Result result = desk.Run("wait 0.5\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "bevel: OS.INI (" + (desk.path() / "OS.INI").string() +
                              ") holds none of the settings Bevel knows (FOREGROUND=, TEXT=, "
                              "MODE=FULL, ...), so every colour is 0 (black); is it the right "
                              "file?\n");
    EXPECT_EQ(desk.Snapshot().At(300, 460), 0);
  }
  desk.Write("OS.INI", "MODE=FULL\n");
  const Scenario::Result result = desk.Run("wait 0.5\n");
  EXPECT_EQ(result.err.find("none of the settings"), std::string::npos) << result.err;
}

TEST(MessagesScenario, ASnapshotThatCannotBeWrittenNamesItsScriptLine) {
  Scenario desk;
  const Scenario::Result result = desk.Run("wait 0.1\nsnapshot /no/such/folder/x.png\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("bevel: script line 2: cannot write snapshot '/no/such/folder/x.png'"),
            std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace bevel
