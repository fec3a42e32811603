/*
 * Checks where the Programs menu gets its entries: from Programs.ini when it can be read,
 * otherwise from the desktop icons. ProgramsDesk supplies the icon table and a platform that
 * writes its warnings to a string, and a case puts its file in the rig's folder before
 * ListedPrograms looks for it. Both the entries and the warning lines are then compared.
 */
#include "desktop/programs_menu.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_rig.hpp"

namespace bevel::desktop {
namespace {

// A desktop with three icons in the table, the middle one without a program and the last one
// without a label.
struct ProgramsDesk {
  // Slot 2 gets a label but no program, so it gives no entry. Slot 3 has an empty label, so its
  // program name serves as the label too.
  ProgramsDesk() {
    context::IconTableColumns& t = shell.state.IconTable;
    t.IconLabel[1] = "   Notes";
    t.IconProgram[1] = "notes.bat";
    t.IconLabel[2] = "Mail";
    t.IconLabel[3] = "";
    t.IconProgram[3] = "games.bat";
    shell.state.IconCount = 3;
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> lines;
    std::istringstream in(err.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  testing::TestRig rig;
  std::ostringstream err;
  // A second platform on the rig's machine, so it sees the rig's files but reports to err. Members
  // are built in the order declared: err must come before this one, and this one before shell,
  // which uses it.
  platform::Platform warned{rig.machine, &err};
  context::Shell shell{warned};
};

TEST(ProgramsMenu, ListsProgramsIniOrElseTheIconsThatHaveAProgram) {
  const std::vector<ProgramEntry> icons = {{"   Notes", "notes.bat"}, {"games.bat", "games.bat"}};
  const auto list = [](std::string text) {
    return [text](const testing::TestRig& r) { r.WriteFile("Programs.ini", text); };
  };
  struct Case {
    const char* what;
    std::function<void(const testing::TestRig&)> make;
    std::vector<ProgramEntry> programs;
    std::vector<std::string> warnings;
  } cases[] = {
      {"no Programs.ini", [](const testing::TestRig&) {}, icons, {}},
      {"its own programs, with what is wrong in it said",
       list("; mine\r\nTerminal\r\nbevel-command\r\nLost\r\n"),
       {{"Terminal", "bevel-command"}},
       {"bevel: Programs.ini: the label 'Lost' at its end has no command line after it, so it "
        "is left out"}},
      {"its name in any case",
       [](const testing::TestRig& r) { r.WriteFile("PROGRAMS.INI", "Edit\nnano.exe\n"); },
       {{"Edit", "nano.exe"}},
       {}},
      {"a list of no programs shows none, not the icons", list("; empty\n"), {}, {}},
      {"a folder in its place",
       [](const testing::TestRig& r) {
         std::filesystem::create_directory(r.folder.path() / "Programs.ini");
       },
       icons,
       {"bevel: cannot read 'C:\\Programs.ini' (<folder>/Programs.ini): it is a folder; the "
        "Programs menu lists the desktop icons"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new desk for each case keeps files and warnings of one case out of the next.
    ProgramsDesk desk;
    c.make(desk.rig);
    EXPECT_EQ(ListedPrograms(desk.shell), c.programs);
    std::vector<std::string> warnings = c.warnings;
    // The folder's path is known only at run time, so the expected text holds the 8 characters
    // "<folder>" in its place.
    for (std::string& w : warnings)
      if (const auto at = w.find("<folder>"); at != std::string::npos)
        w.replace(at, 8, desk.rig.folder.path().string());
    EXPECT_EQ(desk.Warnings(), warnings);
  }
}

// Slots past IconCount are still filled here, so a reader that went by the contents alone would
// also list games.bat.
TEST(ProgramsMenu, IconProgramsStopAtIconCount) {
  ProgramsDesk desk;
  desk.shell.state.IconCount = 1;
  EXPECT_EQ(IconPrograms(desk.shell.state), (std::vector<ProgramEntry>{{"   Notes", "notes.bat"}}));
  desk.shell.state.IconCount = 0;
  EXPECT_TRUE(IconPrograms(desk.shell.state).empty());
}

}  // namespace
}  // namespace bevel::desktop
