// Programs as users name them, run by the real binary through Bevel's own command interpreter:
// a real DOS program (assembled by the test) in DOSBox from the Run dialog, a settings line and
// the screen saver; host programs by DOS names; and what is refused or missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "dos/dosbox_launch.hpp"
#include "support/dos_program.hpp"
#include "support/scenario.hpp"

namespace bevel {
namespace {

namespace fs = std::filesystem;
using testing::Scenario;
using testing::ShellQuote;

constexpr const char* kOpenRun = "wait 1\nclick 20 465\n";
constexpr const char* kClickOk = "key enter\nclick 220 285\n";

bool HaveDosBox() {
  return std::system("command -v dosbox >/dev/null 2>&1") == 0;
}

// The text of a .txt snapshot with its line ends taken out, so a line the terminal wrapped at
// 80 columns reads as one.
std::string Unwrapped(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\n') out += c;
  return out;
}

// A desktop whose drive C: holds the test's DOS program in its root and in GAMES, and a .BAT.
Scenario DosDesktop(const std::string& settings = "") {
  Scenario desk(settings);
  desk.Write("MAKEOUT.COM", testing::OutFileComProgram());
  desk.Write("GAMES/MAKEOUT.COM", testing::OutFileComProgram());
  desk.Write("SAVER/MAKEOUT.COM", testing::OutFileComProgram());
  desk.Write("SETUP.BAT", "echo x > OUT.TXT\r\n");
  return desk;
}

// The full desktop's Run dialog takes every line, and runs it on Enter.
constexpr const char* kFullDesktop = "MODE=FULL\n";
std::string FromTheFullRunDialog(const std::string& line) {
  return "wait 1\nclick 20 465\ntype " + line + "\nkey enter\nwait 1\n";
}

#define SKIP_WITHOUT_DOSBOX() \
  if (!HaveDosBox()) GTEST_SKIP() << "dosbox is not installed (apt-get install dosbox)"

TEST(DosProgramsScenario, RunDialogRunsADosProgramByPathOrBareNameInAnyCase) {
  SKIP_WITHOUT_DOSBOX();
  struct Case {
    const char* typed;
    const char* out;  // where the program's file lands: its own folder
  } cases[] = {
      {"c:\\games\\makeout.com first", "GAMES/OUT.TXT"},
      {"C:\\GAMES\\MAKEOUT.com Second", "GAMES/OUT.TXT"},
      {"makeout.com third", "OUT.TXT"},
      {"MAKEOUT.com", "OUT.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Scenario desk = DosDesktop();
    const Scenario::Result result =
        desk.Run(std::string(kOpenRun) + "type " + c.typed + "\n" + kClickOk);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string typed = c.typed;
    const std::size_t blank = typed.find(' ');
    EXPECT_EQ(desk.Read(c.out), "RAN:" + (blank == std::string::npos ? "" : typed.substr(blank)));
    EXPECT_TRUE(desk.Exists("home/.dosbox"));  // DOSBox wrote its configuration in HOME
    // The desktop came back and the shell went on.
    EXPECT_EQ(desk.Snapshot().At(300, 460), testing::scheme::kForeground);
  }
}

// Keys typed into Bevel's window while DOSBox runs do not land on the desktop.
TEST(DosProgramsScenario, KeysTypedWhileDosBoxRunsAreNotEchoed) {
  SKIP_WITHOUT_DOSBOX();
  Scenario desk = DosDesktop();
  const Scenario::Result result =
      desk.Run(std::string(kOpenRun) + "type makeout.com\n" + kClickOk + "wait 0.3\ntype zzzz\n",
               "09:05:00 12-22-2026", "--snapshot out.txt");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Read("OUT.TXT"), "RAN:");
  EXPECT_EQ(desk.Read("out.txt").find("zzzz"), std::string::npos) << desk.Read("out.txt");
}

TEST(DosProgramsScenario, ASettingsLineRunsADosProgram) {
  SKIP_WITHOUT_DOSBOX();
  Scenario desk = DosDesktop("DOS=C:\\GAMES\\MAKEOUT.COM from the settings\n");
  const Scenario::Result result = desk.Run("wait 0.1\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Read("GAMES/OUT.TXT"), "RAN: from the settings");
}

TEST(DosProgramsScenario, ANameWithoutItsExtensionRunsAsOnDos) {
  SKIP_WITHOUT_DOSBOX();
  Scenario desk = DosDesktop("DOS=games\\makeout no extension\nDOS=setup\n");
  const Scenario::Result result = desk.Run("wait 0.1\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Read("GAMES/OUT.TXT"), "RAN: no extension");
  EXPECT_EQ(desk.Read("OUT.TXT"), "x\r\n");  // SETUP.BAT
}

TEST(DosProgramsScenario, TheScreenSaverCanBeADosProgram) {
  SKIP_WITHOUT_DOSBOX();
  Scenario desk = DosDesktop("SCREENSAVER=c:\\saver\\makeout.com\nSCRTIMEOUT=1\n");
  const Scenario::Result result = desk.Run("wait 1.5\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Read("SAVER/OUT.TXT"), "RAN:");
}

TEST(DosProgramsScenario, ABatchFileRunsInDosBox) {
  SKIP_WITHOUT_DOSBOX();
  Scenario desk = DosDesktop();
  const Scenario::Result result =
      desk.Run(std::string(kOpenRun) + "type c:\\setup.bat\n" + kClickOk);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Read("OUT.TXT"), "x\r\n");
}

// The user's own DOSBox configuration is still read, and its start-up lines run before Bevel's:
// a drive D: it mounts is there for the program, a C: of its own gives way to Bevel's. Bevel's
// configuration is gone afterwards.
TEST(DosProgramsScenario, TheUsersOwnDosBoxConfigurationStillCounts) {
  SKIP_WITHOUT_DOSBOX();
  Scenario desk = DosDesktop("DOS=C:\\SETUP.BAT\n");
  ASSERT_EQ(desk.Run("wait 0.1\n").status, 0);  // DOSBox writes the user's configuration
  fs::path user_conf;
  for (const auto& entry : fs::directory_iterator(desk.path() / "home/.dosbox"))
    if (entry.path().extension() == ".conf") user_conf = entry.path();
  ASSERT_FALSE(user_conf.empty());
  fs::create_directory(desk.path() / "elsewhere");
  // It mounts a D: of its own, and a C: of its own which it goes to: Bevel's C: wins.
  std::ofstream(user_conf, std::ios::app)
      << "[autoexec]\nmount d \"" << (desk.path() / "elsewhere").string() << "\"\n"
      << "mount c \"" << (desk.path() / "home").string() << "\"\nc:\n";
  desk.Write("SETUP.BAT", "echo seen > D:\\SEEN.TXT\r\n");
  desk.Env("TMPDIR", (desk.path() / "home").string());
  const Scenario::Result result = desk.Run("wait 0.1\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Read("elsewhere/SEEN.TXT"), "seen\r\n");
  for (const auto& entry : fs::directory_iterator(desk.path() / "home"))
    EXPECT_NE(entry.path().filename().string().rfind("bevel-dosbox-", 0), 0u) << entry.path();
}

// A DOS program that never ends is hung up as any command is once the script is used up, and
// takes DOSBox with it; Bevel's configuration for it goes too.
TEST(DosProgramsScenario, ADosProgramThatNeverEndsIsHungUp) {
  SKIP_WITHOUT_DOSBOX();
  Scenario desk = DosDesktop();
  desk.Write("FOREVER.COM", std::string("\xEB\xFE", 2));  // jmp $
  desk.Env("TMPDIR", (desk.path() / "home").string());    // where Bevel's configuration lands
  const Scenario::Result result = desk.Run(std::string(kOpenRun) + "type forever.com\n" + kClickOk);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string mine = "pgrep -f '^dosbox .*" + desk.path().string() + "' >/dev/null";
  EXPECT_NE(std::system(mine.c_str()), 0) << "DOSBox still runs";
  for (const auto& entry : fs::directory_iterator(desk.path() / "home"))
    EXPECT_NE(entry.path().filename().string().rfind("bevel-dosbox-", 0), 0u)
        << "Bevel's DOSBox configuration stayed behind: " << entry.path();
}

// A program in a folder whose name has a blank, by its long name (quoted or not) and by the short
// name DOSBox gives it, as a DOS user finds it in DOSBox's DIR.
TEST(DosProgramsScenario, AProgramInALongNamedFolderRunsByEitherName) {
  SKIP_WITHOUT_DOSBOX();
  struct Case {
    const char* typed;
    const char* out;
  } cases[] = {
      {"\"Long Games\\DIGGER.COM\" quoted", "RAN: quoted"},
      {"Long Games\\DIGGER.COM unquoted", "RAN: unquoted"},
      {"LONGGA~1\\DIGGER.COM short", "RAN: short"},
      {"c:\\longga~1\\digger", "RAN:"},
      {"C:\\Long Games\\Digger Deluxe.com deluxe", "RAN: deluxe"},
      {"LONGGA~1\\DIGGER~1.COM both", "RAN: both"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Scenario desk(kFullDesktop);
    desk.Write("Long Games/DIGGER.COM", testing::OutFileComProgram());
    desk.Write("Long Games/Digger Deluxe.com", testing::OutFileComProgram());
    const Scenario::Result result = desk.Run(FromTheFullRunDialog(c.typed));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(desk.Read("Long Games/OUT.TXT"), c.out);
  }
}

// Of two folders whose short names differ only in their number, each short name runs the program
// in the folder DOSBox itself gives that name: a batch file's CD to it in DOSBox marks which.
TEST(DosProgramsScenario, AShortNameNamesTheFolderDosBoxGivesIt) {
  SKIP_WITHOUT_DOSBOX();
  Scenario desk(kFullDesktop);
  for (const char* folder : {"Long Games", "Long Games 2", "LongGames3"})
    desk.Write(std::string(folder) + "/DIGGER.COM", testing::OutFileComProgram());
  desk.Write("WHICH.BAT",
             "cd \\LONGGA~1\r\necho 1 > MARK.TXT\r\ncd \\LONGGA~2\r\necho 2 > MARK.TXT\r\n");
  std::string script;
  for (const char* line : {"C:\\WHICH.BAT", "LONGGA~1\\DIGGER.COM one", "LONGGA~2\\DIGGER.COM two",
                           "LONGGA~3\\DIGGER three"})
    script += FromTheFullRunDialog(line);
  const Scenario::Result result = desk.Run(script);
  ASSERT_EQ(result.status, 0) << result.err;
  std::map<std::string, std::string> ran;
  for (const char* folder : {"Long Games", "Long Games 2", "LongGames3"}) {
    const std::string mark = desk.Read(std::string(folder) + "/MARK.TXT");
    ran[mark.empty() ? "3" : mark.substr(0, 1)] = desk.Read(std::string(folder) + "/OUT.TXT");
  }
  EXPECT_EQ(ran, (std::map<std::string, std::string>{
                     {"1", "RAN: one"}, {"2", "RAN: two"}, {"3", "RAN: three"}}));
}

// At the Shutdown prompt in bash, a DOS path runs wherever it stands in the line and whichever
// separator it is written with, although bash takes backslashes out of names and runs names
// with "/" itself.
TEST(DosProgramsScenario, BashsPromptRunsADosPathAnywhereInTheLine) {
  SKIP_WITHOUT_DOSBOX();
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no /bin/bash";
  Scenario desk;
  desk.Write("GAMES/DIGGER.COM", testing::OutFileComProgram());
  desk.Write("MORE/DIGGER.COM", testing::OutFileComProgram());
  desk.Write("SLASH/DIGGER.COM", testing::OutFileComProgram());
  desk.Write("Long Games/DIGGER.COM", testing::OutFileComProgram());
  desk.Env("SHELL", "/bin/bash");
  std::string script = "wait 1\nclick 300 465\nwait 1\n";
  for (const char* line :
       {"echo x; GAMES\\DIGGER.COM one \"$((1 + 1))\"", "SLASH/DIGGER.COM",
        "X=1 MORE/DIGGER.COM two | cat", "\"Long Games\\DIGGER.COM\" three", "C:\\NOPE.EXE",
        "declare -F MORE/DIGGER.COM || echo no function is left"})
    script += std::string("type ") + line + "\nkey enter\nwait 3\n";
  script += "snapshot prompt.txt\ntype exit\nkey enter\nwait 1\n";
  const Scenario::Result result = desk.Run(script);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Read("GAMES/OUT.TXT"), "RAN: one 2");  // bash's arguments
  EXPECT_EQ(desk.Read("SLASH/OUT.TXT"), "RAN:");
  EXPECT_EQ(desk.Read("MORE/OUT.TXT"), "RAN: two");
  EXPECT_EQ(desk.Read("Long Games/OUT.TXT"), "RAN: three");
  EXPECT_NE(Unwrapped(desk.Read("prompt.txt")).find("C:\\NOPE.EXE: no such program on drive C:"),
            std::string::npos)
      << desk.Read("prompt.txt");
  // Made for the one command, also where a pipeline ran it in a subshell of its own.
  EXPECT_NE(desk.Read("prompt.txt").find("\nno function is left"), std::string::npos)
      << desk.Read("prompt.txt");
}

// What Bevel's command interpreter refuses, said with the name as typed and the exit status of a
// program that cannot run.
TEST(DosProgramsScenario, TheInterpreterNamesWhatItCannotRun) {
  Scenario desk;
  desk.Write("WINAPP.EXE", testing::WindowsProgramStub());
  desk.Write("Long Games/WIN.COM", testing::WindowsProgramStub());
  struct Case {
    const char* line;
    int status;
    const char* said;
  } cases[] = {
      {"C:\\NOPE.EXE", 127, "C:\\NOPE.EXE: no such program on drive C:\n"},
      {"GAMES\\NOPE x", 127, "GAMES\\NOPE: no such program on drive C:\n"},
      {"\"C:\\Long Games\\NOPE.COM\"", 127,
       "C:\\Long Games\\NOPE.COM: no such program on drive C:\n"},
      {"D:\\KEEN.EXE", 127, "D:\\KEEN.EXE: no such program: Bevel has no drive D:, only C:\n"},
      {"winapp.exe /x", 127, "WINAPP.EXE is a Windows program; Bevel runs DOS programs\n"},
      {"Long Games\\WIN", 127, "WIN.COM is a Windows program; Bevel runs DOS programs\n"},
      {"C:\\..\\x.com", 1, "Path not found: C:\\..\\x.com leads out of drive C:\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string command = "cd " + ShellQuote(desk.path().string()) + " && env -u COMSPEC " +
                                "BEVEL_DRIVE_C=. BEVEL_HEADLESS=1 " + ShellQuote(BEVEL_COMMAND) +
                                " -c " + ShellQuote(c.line) + " 2>said.txt";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status);
    EXPECT_EQ(desk.Read("said.txt"), c.said);
  }
}

TEST(DosProgramsScenario, HostProgramsRunByDosNamesAndShellLinesAsBefore) {
  struct Case {
    const char* line;
    const char* out;
    const char* expected;
  } cases[] = {
      // A host script on drive C:, by its DOS path.
      {"DOS=C:\\TOOLS\\HELLO.SH there", "HELLO.TXT", "hello there\n"},
      // name.exe with only a host program "tool" on PATH; the rest of the line is the shell's.
      {"DOS=tool.exe 'one arg' two", "TOOL.TXT", "tool one arg|two\n"},
      // A plain shell line.
      {"DOS=echo plain | tr a-z A-Z > PLAIN.TXT", "PLAIN.TXT", "PLAIN\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Scenario desk(std::string(c.line) + "\n");
    desk.Write("Tools/hello.sh", "#!/bin/sh\necho \"hello $1\" > HELLO.TXT\n");
    desk.Write("bin/tool", "#!/bin/sh\necho \"tool $1|$2\" > TOOL.TXT\n");
    for (const char* script : {"Tools/hello.sh", "bin/tool"})
      fs::permissions(desk.path() / script, fs::perms::owner_all);
    desk.Env("PATH", (desk.path() / "bin").string() + ":/usr/bin:/bin");
    const Scenario::Result result = desk.Run("wait 0.1\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(desk.Read(c.out), c.expected);
  }
}

TEST(DosProgramsScenario, TheRunDialogRunsTheHostProgramOfANameExe) {
  Scenario desk;
  desk.Write("bin/tool", "#!/bin/sh\necho \"tool $1\" > TOOL.TXT\n");
  fs::permissions(desk.path() / "bin/tool", fs::perms::owner_all);
  desk.Env("PATH", (desk.path() / "bin").string() + ":/usr/bin:/bin");
  const Scenario::Result result =
      desk.Run(std::string(kOpenRun) + "type tool.exe notes\n" + kClickOk);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Read("TOOL.TXT"), "tool notes\n");
}

TEST(DosProgramsScenario, ComspecStillWins) {
  Scenario desk = DosDesktop("DOS=C:\\GAMES\\MAKEOUT.COM\n");
  desk.RecordCommands();
  const Scenario::Result result = desk.Run("wait 0.1\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Commands(), std::vector<std::string>{"C:\\GAMES\\MAKEOUT.COM"});
  EXPECT_FALSE(desk.Exists("GAMES/OUT.TXT"));
}

// Refused, missing or failing: a clear line on the screen, and the shell goes on.
TEST(DosProgramsScenario, WhatCannotRunSaysWhyAndTheShellGoesOn) {
  enum class DosBox { Real, Missing, Crashing };
  struct Case {
    const char* line;
    DosBox dosbox;
    std::string shown;
    std::string also = {};
  } cases[] = {
      {"DOS=C:\\GAMES\\MAKEOUT.COM", DosBox::Missing, std::string(dos::kNoDosBox)},
      {"DOS=C:\\GAMES\\MAKEOUT.COM", DosBox::Crashing, "DOSBox was ended by signal 11",
       "Exit to error: no luck"},
      {"DOS=C:\\..\\..\\etc\\passwd", DosBox::Real,
       "Path not found: C:\\..\\..\\etc\\passwd leads out of drive C:"},
      // Said by Bevel, before DOSBox would start; the shell would have lost the backslash.
      {"DOS=C:\\NOPE.EXE", DosBox::Real, "C:\\NOPE.EXE: no such program on drive C:"},
      {"DOS=WINAPP.EXE", DosBox::Real, "WINAPP.EXE is a Windows program; Bevel runs DOS programs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Scenario desk = DosDesktop(std::string(c.line) + "\n");
    desk.Write("WINAPP.EXE", testing::WindowsProgramStub());
    // A DOSBox that says why it fails, then crashes.
    desk.Write("crash/dosbox",
               "#!/bin/sh\necho 'CONFIG: chatter'\necho 'Exit to error: no luck'\n"
               "kill -SEGV $$\n");
    fs::permissions(desk.path() / "crash/dosbox", fs::perms::owner_all);
    if (c.dosbox == DosBox::Missing) desk.Env("PATH", (desk.path() / "home").string());
    if (c.dosbox == DosBox::Crashing)
      desk.Env("PATH", (desk.path() / "crash").string() + ":/usr/bin:/bin");
    const Scenario::Result result =
        desk.Run("wait 0.1\n", "09:05:00 12-22-2026", "--snapshot out.txt");
    ASSERT_EQ(result.status, 0) << result.err;
    for (const std::string& shown : {c.shown, c.also})
      EXPECT_NE(Unwrapped(desk.Read("out.txt")).find(shown), std::string::npos)
          << desk.Read("out.txt");
    EXPECT_FALSE(desk.Exists("GAMES/OUT.TXT"));
  }
}

}  // namespace
}  // namespace bevel
