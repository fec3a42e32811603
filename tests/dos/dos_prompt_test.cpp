// COMMAND.COM as DOS users type it, and what DOSBox is told: its own prompt on drive C:, and
// after any other program the helper that keeps the program's last screen on Bevel's own drive.
#include "dos/dos_prompt.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "dos/dosbox_launch.hpp"
#include "support/temp_folder.hpp"

namespace bevel::dos {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Case does not matter, either slash will do, and the drive and .COM may be left out, but the name
// must stand in the root of C:. An empty name or a bare drive is refused.
TEST(DosPrompt, CommandComInAnyCaseBareOrInTheRootNamesThePrompt) {
  for (const char* name :
       {"COMMAND.COM", "command.com", "Command", "COMMAND", "C:\\COMMAND.COM", "c:\\command",
        "\\COMMAND.COM", "c:/command.com", "/command", "C:COMMAND.COM"})
    EXPECT_TRUE(NamesDosPrompt(name)) << name;
  for (const char* name : {"COMMAND.EXE", "COMMANDS", "COMMAND.CO", "C:\\DOS\\COMMAND.COM",
                           "D:\\COMMAND.COM", "XCOMMAND.COM", "", "C:\\", "C:"})
    EXPECT_FALSE(NamesDosPrompt(name)) << name;
}

TEST(DosPrompt, AProgramOfThatNameOnTheDriveRunsInstead) {
  TempFolder drive, elsewhere;
  const fs::path c = drive.path();
  // This file is there for all the cases below, yet two of them expect the prompt: the answer
  // follows the lookup result passed in, not the disk.
  std::ofstream(c / "COMMAND.COM") << "a real one";
  std::ofstream(elsewhere.path() / "command") << "a host program";
  // A host program is judged by its path: outside the drive it gives way to the prompt, on the
  // drive it runs.
  struct Case {
    const char* what;
    ProgramLookup found;
    bool prompt;
  } cases[] = {
      {"nothing found", {ProgramKind::Shell, {}}, true},
      {"a host program of PATH", {ProgramKind::Host, elsewhere.path() / "command"}, true},
      {"a DOS program on the drive", {ProgramKind::DosProgram, c / "COMMAND.COM"}, false},
      {"a batch file on the drive", {ProgramKind::DosBatch, c / "COMMAND.BAT"}, false},
      {"a host program on the drive", {ProgramKind::Host, c / "COMMAND.COM"}, false},
      {"a link out of the drive", {ProgramKind::OutsideDrive, {}}, false},
  };
  for (const Case& k : cases)
    EXPECT_EQ(OpensDosPrompt("command.com", k.found, c), k.prompt) << k.what;
  // The name must match too, even when the lookup found nothing.
  EXPECT_FALSE(OpensDosPrompt("KEEN.EXE", {ProgramKind::Shell, {}}, c));
}

TEST(DosPrompt, ThePromptStartsInTheCurrentDosFolder) {
  TempFolder drive, elsewhere;
  const fs::path c = drive.path();
  fs::create_directories(c / "GAMES" / "KEEN");
  fs::create_directories(c / "Long Folder");
  // Folders are written from the drive's root. Long Folder loses its blank, goes to capitals and
  // is cut to LONGFO before ~1 is added.
  struct Case {
    fs::path current;
    const char* folder;
  } cases[] = {
      {c, "\\"},
      {c / "GAMES", "\\GAMES"},
      {c / "GAMES" / "KEEN", "\\GAMES\\KEEN"},
      {elsewhere.path(), "\\"},           // not on drive C:
      {c / "Long Folder", "\\LONGFO~1"},  // by the short name DOSBox gives it
  };
  for (const Case& k : cases) {
    const DosLocation prompt = PromptLocation(c, k.current);
    EXPECT_EQ(prompt.place, DosPlace::OnDriveC);
    EXPECT_EQ(prompt.folder, k.folder) << k.current;
    EXPECT_EQ(prompt.name, "COMMAND.COM");
  }
}

TEST(DosPrompt, DosBoxIsToldItsPromptOrTheHelperAfterTheProgram) {
  TempFolder drive;
  const fs::path c = drive.path();
  // The mount line is expected to hold the resolved path, which matters if the temporary folder is
  // reached through a link.
  const std::string root = fs::canonical(c).string();
  // Moving to Z:, DOSBox's built-in drive, comes first so that C: is not the current drive while
  // it is unmounted and mounted again.
  const std::string start =
      "[autoexec]\n@echo off\nz:\nmount -u c > nul\nmount c \"" + root + "\" > nul\n";
  const DosLocation games{DosPlace::OnDriveC, "\\GAMES", "COMMAND.COM", {}};
  const DosLocation keen{DosPlace::OnDriveC, "\\GAMES", "KEEN.EXE", {}};
  // Y: and the helper appear only when there is a last screen to keep. A batch file needs call, or
  // control would not return for the helper and exit. Arguments are appended as given, so " /s"
  // brings its own blank. A double quote in the path would end the quoted mount argument early, so
  // that case goes without the helper.
  struct Case {
    const char* what;
    DosLocation where;
    DosRun run;
    const char* arguments;
    fs::path own_drive;
    std::string autoexec;
  } cases[] = {
      {"the prompt, in the current folder, ended by EXIT; no screen to keep", games, DosRun::Prompt,
       "", "/tmp/bevel-dosbox-1", start + "c:\ncd \\GAMES\nz:\\command.com\nexit\n"},
      {"the prompt given a command, as DOS's COMMAND takes it: what it showed is kept", games,
       DosRun::Prompt, " /c dir", "/tmp/bevel-dosbox-1",
       start + "mount -u Y > nul\nmount Y \"/tmp/bevel-dosbox-1\" > nul\nc:\ncd \\GAMES\n"
               "z:\\command.com /c dir\nY:\\LASTSCR.COM Y:\\LASTSCR.DAT\nexit\n"},
      {"blanks are no command", games, DosRun::Prompt, "  ", "/tmp/bevel-dosbox-1",
       start + "c:\ncd \\GAMES\nz:\\command.com  \nexit\n"},
      {"a program, then the helper on Bevel's own drive", keen, DosRun::Program, " /s",
       "/tmp/bevel-dosbox-1",
       start + "mount -u Y > nul\nmount Y \"/tmp/bevel-dosbox-1\" > nul\nc:\ncd \\GAMES\n"
               "KEEN.EXE /s\nY:\\LASTSCR.COM Y:\\LASTSCR.DAT\nexit\n"},
      {"a batch file, then the helper", keen, DosRun::Batch, "", "/tmp/a b",
       start + "mount -u Y > nul\nmount Y \"/tmp/a b\" > nul\nc:\ncd \\GAMES\ncall KEEN.EXE\n"
               "Y:\\LASTSCR.COM Y:\\LASTSCR.DAT\nexit\n"},
      {"a folder DOSBox cannot mount keeps nothing", keen, DosRun::Program, "", "/tmp/a\"b",
       start + "c:\ncd \\GAMES\nKEEN.EXE\nexit\n"},
  };
  for (const Case& k : cases) {
    const std::string conf =
        DosBoxConfiguration(c, k.where, k.run, k.arguments, "/q.lng", {}, k.own_drive);
    const std::size_t autoexec = conf.find("[autoexec]");
    // Stops here because substr would throw on npos. The comparison then runs to the end of the
    // text, so extra lines after exit fail too.
    ASSERT_NE(autoexec, std::string::npos) << k.what;
    EXPECT_EQ(conf.substr(autoexec), k.autoexec) << k.what;
  }
}

}  // namespace
}  // namespace bevel::dos
