#include "dos/program_lookup.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>

#include "dos/dosbox_launch.hpp"
#include "support/temp_folder.hpp"

namespace bevel::dos {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

void Write(const fs::path& file, const std::string& content, bool executable = false) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
  if (executable) fs::permissions(file, fs::perms::owner_all);
}

// An MZ file whose header points (at 3Ch) at `header` behind a DOS program that says it cannot
// run, the file's last bytes; `at` is where the header starts.
std::string WindowsStub(const std::string& header, std::uint32_t at = 0x80) {
  std::string file = "MZ";
  file.resize(0x3C, '\0');
  for (int i = 0; i < 4; ++i) file += static_cast<char>(at >> (8 * i) & 0xFF);
  file += "\x0e\x1f\xba\x0e\x00\xb4\x09\xcd\x21This program cannot be run in DOS mode.$";
  file.resize(std::max<std::size_t>(file.size(), at), '\0');
  return file.substr(0, at) + header;
}

// Drive C: with a working folder inside it, a few programs of every kind, links out of the
// drive, and a PATH folder outside it.
class ProgramLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path& c = drive.path();
    Write(c / "GAMES" / "KEEN.EXE", "MZ\x90\x00 a DOS program");
    Write(c / "GAMES" / "tool.com", "\xb4\x4c\xcd\x21");
    Write(c / "GAMES" / "linux.exe",
          "\x7f"
          "ELF a host program",
          true);
    Write(c / "GAMES" / "NOTMZ.EXE", "just text");
    Write(c / "hello.sh", "#!/bin/sh\necho hi\n", true);
    Write(c / "SETUP.BAT", "echo x > OUT.TXT\r\n");
    Write(c / "script.bat", "#!/bin/sh\necho a host script\n", true);
    Write(c / "README.TXT", "words");
    Write(c / "BOTH.COM", "root");
    Write(c / "WORK" / "BOTH.COM", "current");
    Write(c / "WORK" / "nano.exe", "MZ a DOS nano is there");
    Write(outside.path() / "secret.com", "elsewhere");
    fs::create_symlink(outside.path() / "secret.com", c / "LINK.COM");
    fs::create_directory_symlink(outside.path(), c / "OUT");
    Write(c / "Long Games" / "DIGGER.COM", "\xb4\x4c\xcd\x21");
    Write(c / "Long Games" / "Digger Deluxe.com", "\xb4\x4c\xcd\x21");
    Write(c / "WINAPP.EXE", WindowsStub(std::string("PE\0\0", 4)));
    Write(c / "Program Files" / "WinApp.exe", WindowsStub(std::string("PE\0\0", 4)));
    Write(bin.path() / "tool", "#!/bin/sh\n", true);
    Write(bin.path() / "top", "#!/bin/sh\n", true);
    Write(bin.path() / "noexec", "#!/bin/sh\n");
  }

  TempFolder drive, outside, bin;
};

TEST_F(ProgramLookupTest, FindsWhatDosAndLinuxUsersMean) {
  const fs::path& c = drive.path();
  const DosDrives drives(c, c / "WORK");
  const std::string path = "/nonexistent:" + bin.path().string();
  struct Case {
    const char* program;
    ProgramKind kind;
    fs::path file;  // relative to drive C: or absolute; empty when there is none
  } cases[] = {
      // DOS paths and names, any case, either separator.
      {"C:\\GAMES\\KEEN.EXE", ProgramKind::DosProgram, "GAMES/KEEN.EXE"},
      {"c:\\games\\keen.exe", ProgramKind::DosProgram, "GAMES/KEEN.EXE"},
      {"c:/Games/Tool.COM", ProgramKind::DosProgram, "GAMES/tool.com"},
      {"\\games\\TOOL.COM", ProgramKind::DosProgram, "GAMES/tool.com"},
      {"C:\\SETUP.BAT", ProgramKind::DosBatch, "SETUP.BAT"},
      {"setup.bat", ProgramKind::DosBatch, "SETUP.BAT"},       // C:'s root after the current folder
      {"both.com", ProgramKind::DosProgram, "WORK/BOTH.COM"},  // the current folder first
      {"C:\\BOTH.COM", ProgramKind::DosProgram, "BOTH.COM"},
      {"..\\BOTH.COM", ProgramKind::DosProgram, "BOTH.COM"},  // up from the current folder
      {"..\\..\\BOTH.COM", ProgramKind::OutsideDrive, {}},
      // No extension: .COM, then .EXE, then .BAT, where the name would be looked for.
      {"C:\\GAMES\\KEEN", ProgramKind::DosProgram, "GAMES/KEEN.EXE"},
      {"..\\games\\keen", ProgramKind::DosProgram, "GAMES/KEEN.EXE"},
      {"setup", ProgramKind::DosBatch, "SETUP.BAT"},
      {"both", ProgramKind::DosProgram, "WORK/BOTH.COM"},
      {"nano", ProgramKind::DosProgram, "WORK/nano.exe"},
      {"script", ProgramKind::Host, "script.bat"},
      {"C:\\GAMES\\NOTMZ", ProgramKind::NoProgram, {}},
      {"keen", ProgramKind::Shell, {}},  // neither in the current folder nor in C:'s root
      // Host executables run whatever their extension; an .EXE without MZ is no DOS program.
      {"C:\\GAMES\\LINUX.EXE", ProgramKind::Host, "GAMES/linux.exe"},
      {"HELLO.SH", ProgramKind::Host, "hello.sh"},
      {"c:\\script.bat", ProgramKind::Host, "script.bat"},
      {"C:\\GAMES\\NOTMZ.EXE", ProgramKind::NoProgram, {}},
      {"readme.txt", ProgramKind::Shell, {}},
      // A DOS-style name.exe or name.com that names no file: the host program on PATH.
      {"tool.exe", ProgramKind::Host, bin.path() / "tool"},
      {"TOP.COM", ProgramKind::Host, bin.path() / "top"},
      {"nano.exe", ProgramKind::DosProgram, "WORK/nano.exe"},  // a file of that name wins
      {"noexec.exe", ProgramKind::Shell, {}},
      {"missing.exe", ProgramKind::Shell, {}},
      {"C:\\tool.exe", ProgramKind::NoProgram, {}},  // only a bare name stands for a host program
      {"tool", ProgramKind::Shell, {}},
      // Out of drive C:: refused, but a bare name that is a link out is the host's.
      {"C:\\..\\..\\etc\\passwd", ProgramKind::OutsideDrive, {}},
      {"C:/../x.com", ProgramKind::OutsideDrive, {}},
      {"C:\\OUT\\secret.com", ProgramKind::OutsideDrive, {}},
      {"C:\\LINK.COM", ProgramKind::OutsideDrive, {}},
      {"link.com", ProgramKind::Shell, {}},
      // Long names, as a quoted name gives them, and DOSBox's short names for them.
      {"\\Long Games\\DIGGER.COM", ProgramKind::DosProgram, "Long Games/DIGGER.COM"},
      {"c:\\long games\\digger", ProgramKind::DosProgram, "Long Games/DIGGER.COM"},
      {"..\\LONGGA~1\\DIGGER.COM", ProgramKind::DosProgram, "Long Games/DIGGER.COM"},
      {"\\longga~1\\digger", ProgramKind::DosProgram, "Long Games/DIGGER.COM"},
      {"C:\\LONGGA~1\\DIGGER~1.COM", ProgramKind::DosProgram, "Long Games/Digger Deluxe.com"},
      {"C:\\Long Games\\Digger Deluxe.com", ProgramKind::DosProgram,
       "Long Games/Digger Deluxe.com"},
      {"C:\\LONGGA~2\\DIGGER.COM", ProgramKind::NoProgram, {}},
      // Windows programs, by any of their names.
      {"WINAPP.EXE", ProgramKind::WindowsProgram, "WINAPP.EXE"},
      {"c:\\winapp", ProgramKind::WindowsProgram, "WINAPP.EXE"},
      {"\\PROGRA~1\\WINAPP.EXE", ProgramKind::WindowsProgram, "Program Files/WinApp.exe"},
      // A DOS path to nothing is named as typed; a shell's word with backslashes stays its own.
      {"C:\\NOPE.EXE", ProgramKind::NoProgram, {}},
      {"GAMES\\NOPE", ProgramKind::NoProgram, {}},
      {"C:\\NOFOLDER\\X.COM", ProgramKind::NoProgram, {}},
      {"C:", ProgramKind::NoProgram, {}},
      {"D:\\GAMES\\KEEN.EXE", ProgramKind::NoProgram, {}},
      {"\\tool", ProgramKind::Shell, {}},  // the shell's way to name "tool"
      {"X=C:\\x", ProgramKind::Shell, {}},
      {"$HOME\\x.com", ProgramKind::Shell, {}},
      {"foo\\", ProgramKind::Shell, {}},
      {"GAMES/NOPE.COM", ProgramKind::Shell, {}},
      // Plain shell words.
      {"echo", ProgramKind::Shell, {}},
      {"/bin/sh", ProgramKind::Shell, {}},
      {"", ProgramKind::Shell, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.program);
    const ProgramLookup found = FindProgram(drives, k.program, path);
    EXPECT_EQ(found.kind, k.kind);
    if (!k.file.empty()) {
      EXPECT_EQ(fs::canonical(found.file),
                fs::canonical(k.file.is_absolute() ? k.file : c / k.file));
    }
  }
}

TEST(ProgramLookup, TheProgramIsTheFirstWord) {
  struct Case {
    const char* line;
    const char* program;
    const char* rest;
  } cases[] = {
      {"KEEN.EXE /s level1", "KEEN.EXE", " /s level1"},
      {"  \tc:\\games\\keen.exe", "c:\\games\\keen.exe", ""},
      {"tool.exe>out.txt", "tool.exe", ">out.txt"},
      {"tool.exe|more", "tool.exe", "|more"},
      {"a.bat;echo", "a.bat", ";echo"},
      {"", "", ""},
  };
  for (const Case& k : cases) {
    const CommandWords words = SplitProgram(k.line);
    EXPECT_EQ(words.program, k.program) << k.line;
    EXPECT_EQ(words.rest, k.rest) << k.line;
    EXPECT_EQ(words.name, k.program) << k.line;
  }
  // Double quotes hold a name's blanks and signs, as on DOS, and are no part of it.
  struct Quoted {
    const char* line;
    const char* program;
    const char* name;
    const char* rest;
  } quoted[] = {
      {"\"Long Games\\DIGGER.COM\" /fast", "\"Long Games\\DIGGER.COM\"", "Long Games\\DIGGER.COM",
       " /fast"},
      {"C:\\\"Long Games\"\\X.COM|more", "C:\\\"Long Games\"\\X.COM", "C:\\Long Games\\X.COM",
       "|more"},
      {"\"a|b;c\">out", "\"a|b;c\"", "a|b;c", ">out"},
      {"\"not closed", "\"not closed", "not closed", ""},
      {"\"\" x", "\"\"", "", " x"},
  };
  for (const Quoted& k : quoted) {
    const CommandWords words = SplitProgram(k.line);
    EXPECT_EQ(words.program, k.program) << k.line;
    EXPECT_EQ(words.name, k.name) << k.line;
    EXPECT_EQ(words.rest, k.rest) << k.line;
  }
}

// A long name typed without quotes in the Run dialog: the words up to the first that, with the
// ones before them, name a DOS program, once the first alone names nothing.
TEST_F(ProgramLookupTest, ALongNameWithBlanksNeedsNoQuotes) {
  const fs::path& c = drive.path();
  const DosDrives drives(c, c);
  const std::string path = bin.path().string();
  struct Case {
    const char* line;
    ProgramKind kind;
    const char* name;
    const char* rest;
  } cases[] = {
      {"Long Games\\DIGGER.COM", ProgramKind::DosProgram, "Long Games\\DIGGER.COM", ""},
      {"  Long Games\\DIGGER.COM /fast x", ProgramKind::DosProgram, "Long Games\\DIGGER.COM",
       " /fast x"},
      {"Long Games\\DIGGER|more", ProgramKind::DosProgram, "Long Games\\DIGGER", "|more"},
      {"C:\\Long Games\\Digger Deluxe.com 1", ProgramKind::DosProgram,
       "C:\\Long Games\\Digger Deluxe.com", " 1"},
      {"Program Files\\WinApp.exe", ProgramKind::WindowsProgram, "Program Files\\WinApp.exe", ""},
      {"\"Long Games\\DIGGER.COM\" 2", ProgramKind::DosProgram, "Long Games\\DIGGER.COM", " 2"},
      // Nothing of that name: the first word as before, for the shell or the message.
      {"Long Games\\NOPE.COM", ProgramKind::Shell, "Long", " Games\\NOPE.COM"},
      {"C:\\Long Games\\NOPE.COM", ProgramKind::NoProgram, "C:\\Long", " Games\\NOPE.COM"},
      // A first word that names something stays the program; so do signs and quotes.
      {"tool Games\\DIGGER.COM", ProgramKind::Shell, "tool", " Games\\DIGGER.COM"},
      {"Long;Games\\DIGGER.COM", ProgramKind::Shell, "Long", ";Games\\DIGGER.COM"},
      {"Long \"Games\\DIGGER.COM\"", ProgramKind::Shell, "Long", " \"Games\\DIGGER.COM\""},
      {"Long $X\\DIGGER.COM", ProgramKind::Shell, "Long", " $X\\DIGGER.COM"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    const LineProgram found = FindLineProgram(drives, k.line, path);
    EXPECT_EQ(found.found.kind, k.kind);
    EXPECT_EQ(found.words.name, k.name);
    EXPECT_EQ(found.words.rest, k.rest);
  }
}

// What the MZ header of a .COM or .EXE says: a Windows program when it points at a PE header, or
// at an NE one that is not for OS/2; anything else (no such header, an LE one for a DOS
// extender) is DOS's.
TEST(ProgramLookup, AWindowsProgramIsKnownByTheHeaderItsDosHeaderPointsAt) {
  TempFolder c;
  std::string ne_windows = "NE";
  ne_windows.resize(0x36, '\0');
  ne_windows += '\x02';
  std::string ne_os2 = ne_windows;
  ne_os2[0x36] = '\x01';
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string content;
    ProgramKind kind;
  } cases[] = {
      {"WINAPP.EXE", WindowsStub("PE\0\0"s), ProgramKind::WindowsProgram},
      {"MORE.COM", WindowsStub("PE\0\0"s), ProgramKind::WindowsProgram},  // as Windows names some
      {"FAR.EXE", WindowsStub("PE\0\0"s, 0x4000), ProgramKind::WindowsProgram},
      {"WIN16.EXE", WindowsStub(ne_windows), ProgramKind::WindowsProgram},
      {"NE.EXE", WindowsStub("NE"), ProgramKind::WindowsProgram},  // says for nothing else
      {"BOUND.EXE", WindowsStub(ne_os2), ProgramKind::DosProgram},
      {"DOS4GW.EXE", WindowsStub("LE\0\0"s), ProgramKind::DosProgram},
      {"HALFPE.EXE", WindowsStub("PE\0"s), ProgramKind::DosProgram},
      {"PEX.EXE", WindowsStub("PEx\0"s), ProgramKind::DosProgram},
      {"PAST.EXE", WindowsStub("PE\0\0"s).substr(0, 0x80), ProgramKind::DosProgram},
      {"SHORT.EXE", "MZ\x90\x00 a DOS program", ProgramKind::DosProgram},
      {"TINY.COM", "\xcd\x20", ProgramKind::DosProgram},
      {"PE.TXT", WindowsStub("PE\0\0"s), ProgramKind::Shell},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Write(c.path() / k.name, k.content);
    EXPECT_EQ(FindProgram(DosDrives(c.path(), c.path()), k.name, "").kind, k.kind);
  }
}

TEST(ProgramLookup, TheNameTypedAtBashsPromptComesBackFromItsHistory) {
  struct Case {
    const char* history;
    const char* bash_name;
    const char* typed;
  } cases[] = {
      {"  12  C:\\GAMES\\KEEN.EXE -x", "C:GAMESKEEN.EXE", "C:\\GAMES\\KEEN.EXE"},
      {"    7* c:\\test.bat", "c:test.bat", "c:\\test.bat"},
      {"C:\\A\\\\B.COM", "C:A\\B.COM", "C:\\A\\\\B.COM"},
      {"  3  keen.exe", "keen.exe", "keen.exe"},
      // Wherever the word stands in the line.
      {"  4  echo C:\\X.COM | C:\\Y.COM", "C:Y.COM", "C:\\Y.COM"},
      {"  5  echo x; GAMES\\DIGGER.COM a", "GAMESDIGGER.COM", "GAMES\\DIGGER.COM"},
      {"  6  (cd x && \"Long Games\\X.COM\")", "Long Games\\X.COM", "Long Games\\X.COM"},
      {"  7  GAMES\\X.COM; GAMES\\X.COM", "GAMESX.COM", "GAMES\\X.COM"},
      // Two words bash reads alike but DOS does not: which one runs is not known, so bash's.
      {"  8  C:\\A\\B.COM; C:\\AB.COM", "C:AB.COM", "C:AB.COM"},
      {"  9  echo GAMES\\X.COM; GAMESX.COM", "GAMESX.COM", "GAMESX.COM"},
      // No such word (history is off, or it was expanded or a comment): bash's.
      {"", "C:X.COM", "C:X.COM"},
      {" 10  $D\\X.COM", "C:X.COM", "C:X.COM"},
      {" 11  true # C:\\X.COM", "C:X.COM", "C:X.COM"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(TypedProgramName(k.history, k.bash_name), k.typed) << k.history;
}

TEST(ProgramLookup, BashWordsReadAsBashAndAsADosUserReadThem) {
  struct Case {
    const char* line;
    std::vector<std::string> typed, bash, dos;
    std::vector<bool> expands;
  } cases[] = {
      {"GAMES\\KEEN.EXE -x",
       {"GAMES\\KEEN.EXE", "-x"},
       {"GAMESKEEN.EXE", "-x"},
       {"GAMES\\KEEN.EXE", "-x"},
       {false, false}},
      {"a\\\\b 'c\\d' \"e\\f\\$g\"",
       {"a\\\\b", "'c\\d'", "\"e\\f\\$g\""},
       {"a\\b", "c\\d", "e\\f$g"},
       {"a\\\\b", "c\\d", "e\\f\\$g"},
       {false, false, false}},
      {"x;y|z&&(w)<in>out",
       {"x", "y", "z", "w", "in", "out"},
       {"x", "y", "z", "w", "in", "out"},
       {"x", "y", "z", "w", "in", "out"},
       {false, false, false, false, false, false}},
      {"\"Long Games\"\\X.COM it's\"",
       {"\"Long Games\"\\X.COM", "it's\""},
       {"Long GamesX.COM", "its\""},
       {"Long Games\\X.COM", "its\""},
       {false, false}},
      {"$HOME\\x ~/y *.com a[b] {a,b} \"$(c)\" a~b",
       {"$HOME\\x", "~/y", "*.com", "a[b]", "{a,b}", "\"$(c)\"", "a~b"},
       {"$HOMEx", "~/y", "*.com", "a[b]", "{a,b}", "$(c)", "a~b"},
       {"$HOME\\x", "~/y", "*.com", "a[b]", "{a,b}", "$(c)", "a~b"},
       {true, true, true, true, true, true, false}},
      {"a # b c", {"a"}, {"a"}, {"a"}, {false}},
      {"end\\", {"end\\"}, {"end\\"}, {"end\\"}, {false}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    std::vector<std::string> typed, bash, dos;
    std::vector<bool> expands;
    for (const BashWord& word : BashWords(k.line)) {
      typed.emplace_back(word.typed);
      bash.push_back(word.bash);
      dos.push_back(word.dos);
      expands.push_back(word.expands);
    }
    EXPECT_EQ(typed, k.typed);
    EXPECT_EQ(bash, k.bash);
    EXPECT_EQ(dos, k.dos);
    EXPECT_EQ(expands, k.expands);
  }
}

// At bash's prompt: the first words bash would not run as a DOS user means them.
TEST_F(ProgramLookupTest, BashIsRelievedOfDosPathsItWouldNotRunAsMeant) {
  const fs::path& c = drive.path();
  const DosDrives drives(c, c);
  const std::string path = bin.path().string();
  struct Case {
    const char* command;
    std::optional<BashTakeOver> taken;
  } cases[] = {
      {"GAMES\\KEEN.EXE -x > out", BashTakeOver{"GAMESKEEN.EXE", "GAMES\\KEEN.EXE"}},
      {"GAMES/KEEN.EXE", BashTakeOver{"GAMES/KEEN.EXE", "GAMES/KEEN.EXE"}},
      {"games/keen 1 2", BashTakeOver{"games/keen", "games/keen"}},
      {"X=1 Y=2 games/keen", BashTakeOver{"games/keen", "games/keen"}},
      {"\"GAMES\"\\KEEN.EXE", BashTakeOver{"GAMESKEEN.EXE", "\"GAMES\"\\KEEN.EXE"}},
      {"C:/SETUP.BAT", BashTakeOver{"C:/SETUP.BAT", "C:/SETUP.BAT"}},
      {"LONGGA~1/DIGGER.COM", BashTakeOver{"LONGGA~1/DIGGER.COM", "LONGGA~1/DIGGER.COM"}},
      // With a backslash, whatever is ours: a host program, a refusal, a path to nothing.
      {"C:\\HELLO.SH", BashTakeOver{"C:HELLO.SH", "C:\\HELLO.SH"}},
      {"C:\\NOPE.EXE", BashTakeOver{"C:NOPE.EXE", "C:\\NOPE.EXE"}},
      {"C:\\WINAPP.EXE", BashTakeOver{"C:WINAPP.EXE", "C:\\WINAPP.EXE"}},
      // Bash's own: a path with "/" to a host program or to nothing of ours, a word it expands
      // or cannot name a function by, a name with no backslash or "/", another first word.
      {"GAMES/linux.exe", std::nullopt},
      {"./hello.sh", std::nullopt},
      {"GAMES/NOTMZ.EXE", std::nullopt},
      {"WINAPP.EXE", std::nullopt},
      {"GAMES/NOPE.COM", std::nullopt},
      {"./WINAPP.EXE", std::nullopt},
      {"\\tool", std::nullopt},
      {"\"GAMES\\KEEN.EXE\"", std::nullopt},  // bash keeps this backslash: the hook has it whole
      {"Long\\ Games/DIGGER.COM", std::nullopt},
      {"\"Long Games/DIGGER.COM\"", std::nullopt},
      {"$PWD/GAMES/KEEN.EXE", std::nullopt},
      {"echo GAMES\\KEEN.EXE", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.command);
    const std::optional<BashTakeOver> taken = BashCommandToTakeOver(drives, k.command, path);
    ASSERT_EQ(taken.has_value(), k.taken.has_value());
    if (taken) {
      EXPECT_EQ(taken->bash_name, k.taken->bash_name);
      EXPECT_EQ(taken->typed, k.taken->typed);
    }
  }
}

TEST_F(ProgramLookupTest, DosBoxMountsTheDriveAndRunsTheProgramInItsFolder) {
  const fs::path& c = drive.path();
  const DosLocation keen = LocateOnDriveC(c, c / "GAMES" / "KEEN.EXE");
  ASSERT_EQ(keen.place, DosPlace::OnDriveC);
  EXPECT_EQ(keen.folder, "\\GAMES");
  EXPECT_EQ(keen.name, "KEEN.EXE");
  const std::string root = fs::canonical(c).string();
  // The user's configuration first, then Bevel's.
  EXPECT_EQ(DosBoxArguments("/tmp/b/bevel.conf"),
            (std::vector<std::string>{"-userconf", "-conf", "/tmp/b/bevel.conf"}));
  // In its own window: only the start-up lines and the quiet messages; the user's window
  // settings stand.
  EXPECT_EQ(DosBoxConfiguration(c, keen, DosRun::Program, " /s 1", "/tmp/b/quiet.lng", {}),
            "# Written by Bevel for one run; the user's own configuration is read first.\n"
            "[dosbox]\nlanguage=/tmp/b/quiet.lng\n"
            "[autoexec]\n@echo off\nz:\nmount -u c > nul\nmount c \"" +
                root +
                "\" > nul\n"
                "c:\ncd \\GAMES\nKEEN.EXE /s 1\nexit\n");
  const DosLocation setup = LocateOnDriveC(c, c / "SETUP.BAT");
  EXPECT_EQ(setup.folder, "\\");
  // Inside Bevel's window: a plain window, scaled to fit the area, with the pointer the
  // program's without a click to capture it.
  const std::string inside =
      DosBoxConfiguration(c, setup, DosRun::Batch, "", "/q.lng", {true, 1280, 960});
  EXPECT_NE(inside.find("[sdl]\nfullscreen=false\noutput=openglnb\nwindowresolution=1280x960\n"
                        "autolock=false\n[render]\nscaler=normal3x\naspect=true\n[autoexec]\n"),
            std::string::npos)
      << inside;
  EXPECT_NE(inside.find("\ncd \\\ncall SETUP.BAT\nexit\n"), std::string::npos) << inside;
  // Where OpenGL is only software: a surface, which the whole scaler that fits fills (320 x 200
  // doubled and made 4:3 is the 640 x 480 area exactly), and no window size it would ignore.
  const std::string surface =
      DosBoxConfiguration(c, setup, DosRun::Batch, "", "/q.lng", {true, 640, 480, false});
  EXPECT_NE(surface.find("[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n[render]\n"
                         "scaler=normal2x\naspect=true\n[autoexec]\n"),
            std::string::npos)
      << surface;
  EXPECT_EQ(surface.find("windowresolution"), std::string::npos) << surface;

  struct Scale {
    int width, height, scale;
  };
  for (const Scale& k : {Scale{640, 480, 2}, Scale{639, 480, 1}, Scale{960, 719, 2},
                         Scale{960, 720, 3}, Scale{3840, 2160, 3}, Scale{100, 100, 1}})
    EXPECT_EQ(DosBoxScaleFor(k.width, k.height), k.scale) << k.width << "x" << k.height;
  struct Size {
    int area_width, area_height, width, height;
  };
  for (const Size& k :
       {Size{640, 480, 640, 480}, Size{1280, 960, 1280, 960}, Size{1920, 1080, 1440, 1080},
        Size{1000, 2000, 1000, 750}, Size{643, 480, 640, 480}, Size{100, 100, 320, 240}}) {
    const DosBoxSize size = DosBoxSizeFor(k.area_width, k.area_height);
    EXPECT_EQ(size.width, k.width) << k.area_width << "x" << k.area_height;
    EXPECT_EQ(size.height, k.height) << k.area_width << "x" << k.area_height;
  }

  // A long name is handed to DOSBox by DOSBox's short name for it; a name DOSBox's shell cannot
  // take, or gives two files, is refused.
  Write(c / "Long Folder" / "A.COM", "x");
  Write(c / "GAMES" / "KEEN2024.COM", "x");
  Write(c / "GAMES" / "Keen Deluxe.com", "x");
  Write(c / "A+B" / "A.COM", "x");
  const DosLocation long_folder = LocateOnDriveC(c, c / "Long Folder" / "A.COM");
  EXPECT_EQ(long_folder.place, DosPlace::OnDriveC);
  EXPECT_EQ(long_folder.folder, "\\LONGFO~1");
  EXPECT_EQ(long_folder.name, "A.COM");
  const DosLocation long_file = LocateOnDriveC(c, c / "GAMES" / "Keen Deluxe.com");
  EXPECT_EQ(long_file.folder, "\\GAMES");
  EXPECT_EQ(long_file.name, "KEENDE~1.COM");
  EXPECT_EQ(LocateOnDriveC(c, c / "GAMES" / "tool.com").name, "tool.com");  // as spelt
  const DosLocation plus = LocateOnDriveC(c, c / "A+B" / "A.COM");
  EXPECT_EQ(plus.place, DosPlace::LongName);
  EXPECT_EQ(plus.problem, "A+B");
  EXPECT_EQ(LocateOnDriveC(c, c / "GAMES" / "KEEN2024.COM").place, DosPlace::OnDriveC);
  EXPECT_EQ(LocateOnDriveC(c, outside.path() / "secret.com").place, DosPlace::NotOnDriveC);
  EXPECT_EQ(LocateOnDriveC(c, c / "LINK.COM").place, DosPlace::NotOnDriveC);
}

TEST(ProgramLookup, DosNamesHaveEightAndThreeCharacters) {
  for (const char* name : {"KEEN.EXE", "keen.exe", "A", "12345678.123", "$_~!-@.{}", "NOEXT"})
    EXPECT_TRUE(IsDosName(name)) << name;
  for (const char* name :
       {"123456789.EXE", "A.EXEC", "A B.COM", "A.B.C", ".COM", "", "A+B.COM", "Ä.COM"})
    EXPECT_FALSE(IsDosName(name)) << name;
}

}  // namespace
}  // namespace bevel::dos
