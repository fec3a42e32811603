/*
 * Checks how DosDrives turns a DOS name into a host path, using temporary folders as drive C: and
 * as the current folder. Names match in any case, and a name without a leading backslash starts
 * from the current folder. What ".." does at the root depends on the caller: by default it stops
 * there, while AboveRoot::LeavesDrive makes the same climb an OutsideDrive error.
 */
#include "dos/dos_drives.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.hpp"

namespace bevel::dos {
namespace {

TEST(DosDrives, NamesResolveAsDosFindsThem) {
  bevel::testing::TempFolder c, current;
  std::filesystem::create_directories(c.path() / "Pics");
  std::ofstream(c.path() / "Desk.ini") << "x";
  std::ofstream(c.path() / "Pics" / "run.ico") << "x";
  std::ofstream(current.path() / "OS.INI") << "x";
  const DosDrives drives(c.path(), current.path());
  using namespace std::string_view_literals;
  // The name is a string_view so that the entries ending in character 0 keep it; a plain C string
  // would stop short of it and test an ordinary name.
  struct Case {
    std::string_view name;
    DosError error;
    std::filesystem::path expected;
  } cases[] = {
      {"OS.INI", DosError::None, current.path() / "OS.INI"},
      {"os.ini", DosError::None, current.path() / "OS.INI"},
      {"C:\\Desk.ini", DosError::None, c.path() / "Desk.ini"},
      {"c:\\DESK.INI", DosError::None, c.path() / "Desk.ini"},
      {"C:\\PICS\\RUN.ICO", DosError::None, c.path() / "Pics" / "run.ico"},
      {"\\pics\\run.ico", DosError::None, c.path() / "Pics" / "run.ico"},
      {"C:\\..\\..\\Desk.ini", DosError::None, c.path() / "Desk.ini"},  // never above the root
      {"C:\\nothing.ini", DosError::FileNotFound, {}},
      {"C:\\NoFolder\\run.ico", DosError::PathNotFound, {}},
      {"D:\\Desk.ini", DosError::PathNotFound, {}},
      {".ico", DosError::FileNotFound, {}},
      {"C:\\Pics", DosError::NotAFile, c.path() / "Pics"},  // a folder is not a file
      {"C:\\Pics\\.", DosError::NotAFile, c.path() / "Pics"},
      {"C:\\Pics\\..", DosError::NotAFile, c.path()},
      {"\\..", DosError::NotAFile, c.path()},  // not the folder above C:
      // Character 0 would end the name on the host: the folder above C: there.
      {"C:\\..\0"sv, DosError::FileNotFound, {}},
      {"C:\\Desk.ini\0"sv, DosError::FileNotFound, {}},
  };
  for (const Case& k : cases) {
    const ResolvedName r = drives.ResolveFile(k.name);
    EXPECT_EQ(r.error, k.error) << k.name;
    // A folder is refused as a file but its path is still reported; for the other errors the path
    // is left unchecked.
    if (k.error == DosError::None || k.error == DosError::NotAFile) {
      EXPECT_EQ(r.path, k.expected) << k.name;
    }
  }
}

TEST(DosDrives, ProgramsAreOnlyFoundOnTheDrives) {
  bevel::testing::TempFolder c, elsewhere;
  std::filesystem::create_directories(c.path() / "Games");
  std::ofstream(c.path() / "Games" / "keen.exe") << "x";
  std::ofstream(elsewhere.path() / "passwd") << "x";
  // The target exists, so the OutsideDrive expected for LINK.EXE comes from where the link leads
  // and not from a missing file.
  std::filesystem::create_symlink(elsewhere.path() / "passwd", c.path() / "Games" / "link.exe");
  std::filesystem::create_symlink(c.path() / "Games" / "keen.exe", c.path() / "inside.exe");
  // The current folder is the root itself, so a single ".." in "..\x" already leaves the drive.
  const DosDrives drives(c.path(), c.path());
  struct Case {
    const char* name;
    DosError error;
  } cases[] = {
      {"C:\\GAMES\\..\\GAMES\\KEEN.EXE", DosError::None},
      {"C:\\INSIDE.EXE", DosError::None},  // a link that stays on the drive
      {"C:\\..\\GAMES\\KEEN.EXE", DosError::OutsideDrive},
      {"..\\x", DosError::OutsideDrive},
      {"C:\\..", DosError::OutsideDrive},
      {"C:\\GAMES\\LINK.EXE", DosError::OutsideDrive},
      {"C:\\GAMES\\NONE.EXE", DosError::FileNotFound},
  };
  for (const Case& k : cases)
    EXPECT_EQ(drives.ResolveFile(k.name, AboveRoot::LeavesDrive).error, k.error) << k.name;
  // The shell's own files keep the rule that ".." stops at the root.
  EXPECT_EQ(drives.ResolveFile("C:\\..\\GAMES\\KEEN.EXE").error, DosError::None);
}

TEST(DosDrives, DotDotClimbsFromTheCurrentFolderTowardsTheRoot) {
  bevel::testing::TempFolder c, elsewhere;
  std::filesystem::create_directories(c.path() / "Games" / "Keen");
  std::ofstream(c.path() / "Desk.ini") << "x";
  std::ofstream(elsewhere.path() / "OS.INI") << "x";
  // Two levels below the root: two ".." reach it exactly, and the third is the one that either
  // stops there or leaves the drive.
  const DosDrives inside(c.path(), c.path() / "Games" / "Keen");
  EXPECT_EQ(inside.ResolveFile("..\\..\\DESK.INI").path, c.path() / "Desk.ini");
  EXPECT_EQ(inside.ResolveFile("..\\..\\..\\DESK.INI").path, c.path() / "Desk.ini");
  EXPECT_EQ(inside.ResolveFile("..\\..\\..\\DESK.INI", AboveRoot::LeavesDrive).error,
            DosError::OutsideDrive);
  const ResolvedName up = inside.ResolveFile("..");
  EXPECT_EQ(up.error, DosError::NotAFile);
  EXPECT_EQ(up.path, c.path() / "Games");
  // A current folder off drive C: has nothing above it.
  const DosDrives off(c.path(), elsewhere.path() / ".");
  // Paths compare part by part, so the "." in the expected path shows that ".." was dropped
  // without removing the last part of the current folder.
  EXPECT_EQ(off.ResolveFile("..\\OS.INI").path, elsewhere.path() / "." / "OS.INI");
  EXPECT_EQ(off.ResolveFile("..\\OS.INI", AboveRoot::LeavesDrive).error, DosError::OutsideDrive);
}

}  // namespace
}  // namespace bevel::dos
