#include "dos/program_lookup.hpp"

#include <gtest/gtest.h>

#include <fstream>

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
      {"C:\\GAMES\\NOTMZ", ProgramKind::Shell, {}},
      {"keen", ProgramKind::Shell, {}},  // neither in the current folder nor in C:'s root
      // Host executables run whatever their extension; an .EXE without MZ is no DOS program.
      {"C:\\GAMES\\LINUX.EXE", ProgramKind::Host, "GAMES/linux.exe"},
      {"HELLO.SH", ProgramKind::Host, "hello.sh"},
      {"c:\\script.bat", ProgramKind::Host, "script.bat"},
      {"C:\\GAMES\\NOTMZ.EXE", ProgramKind::Shell, {}},
      {"readme.txt", ProgramKind::Shell, {}},
      // A DOS-style name.exe or name.com that names no file: the host program on PATH.
      {"tool.exe", ProgramKind::Host, bin.path() / "tool"},
      {"TOP.COM", ProgramKind::Host, bin.path() / "top"},
      {"nano.exe", ProgramKind::DosProgram, "WORK/nano.exe"},  // a file of that name wins
      {"noexec.exe", ProgramKind::Shell, {}},
      {"missing.exe", ProgramKind::Shell, {}},
      {"C:\\tool.exe", ProgramKind::Shell, {}},  // only a bare name stands for a host program
      {"tool", ProgramKind::Shell, {}},
      // Out of drive C:: refused, but a bare name that is a link out is the host's.
      {"C:\\..\\..\\etc\\passwd", ProgramKind::OutsideDrive, {}},
      {"C:/../x.com", ProgramKind::OutsideDrive, {}},
      {"C:\\OUT\\secret.com", ProgramKind::OutsideDrive, {}},
      {"C:\\LINK.COM", ProgramKind::OutsideDrive, {}},
      {"link.com", ProgramKind::Shell, {}},
      // Plain shell words.
      {"echo", ProgramKind::Shell, {}},
      {"/bin/sh", ProgramKind::Shell, {}},
      {"D:\\GAMES\\KEEN.EXE", ProgramKind::Shell, {}},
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
      // Not the same word (the hook runs inside a longer line, or history is off): bash's.
      {"  4  echo C:\\X.COM | C:\\Y.COM", "C:Y.COM", "C:Y.COM"},
      {"", "C:X.COM", "C:X.COM"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(TypedProgramName(k.history, k.bash_name), k.typed) << k.history;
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

  Write(c / "Long Folder" / "A.COM", "x");
  Write(c / "GAMES" / "KEEN2024.COM", "x");
  const DosLocation long_folder = LocateOnDriveC(c, c / "Long Folder" / "A.COM");
  EXPECT_EQ(long_folder.place, DosPlace::LongName);
  EXPECT_EQ(long_folder.problem, "Long Folder");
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
