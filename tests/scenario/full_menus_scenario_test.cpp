// The full desktop's menus as a user works them in the real binary, by mouse and by keyboard: the
// Programs menu above its button, the context menu on the desktop and on an icon, what each entry
// does, and the screen as it was once a menu has closed.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.hpp"

namespace bevel {
namespace {

using frontend::PngIndices;
using testing::Scenario;
namespace scheme = testing::scheme;

constexpr int kIconColour = 10;  // no role of the test scheme uses it
// Each start of the desktop runs the DOS line, so the recorded "true"s count the builds.
constexpr const char* kFullDesk = "MODE=FULL\nDOS=true\n";
constexpr const char* kThreePrograms =
    "; mine\nFirst\necho one\n\nSecond\necho two\nThird\necho three\n";
// What a command printed waits for a key; then the desktop is back.
constexpr const char* kReturn = "wait 1\nkey space\nwait 0.5\n";

// The Programs menu of n entries stands on row 454 from x 57; its rows are 14 high from 5 below
// its top. The context menu opened at (400, 200) and the icon menu at (110, 110) likewise.
std::string ProgramsRow(int entries, int row) {
  return std::to_string(77) + " " + std::to_string(454 - (14 * entries + 9) + 12 + 14 * row);
}
std::string DesktopMenuRow(int row) {
  return "450 " + std::to_string(212 + 14 * row);
}
std::string IconMenuRow(int row) {
  return "150 " + std::to_string(122 + 14 * row);
}
constexpr const char* kOpenPrograms = "click 100 465\n";
constexpr const char* kOpenDesktopMenu = "click 400 200 right\n";
constexpr const char* kOpenFilesMenu = "click 110 110 right\n";

std::string Group(int x, int y, const std::string& program, const std::string& label) {
  return "pic\n" + std::to_string(x) + "\n" + std::to_string(y) + "\n" + program + "\n" + label +
         "\n\n";
}
// "Files" at (100, 100) says so, "Mail" at (300, 100) has no program, "Notes" at (100, 200).
const std::string kIcons = Group(100, 100, "echo files", "Files") + Group(300, 100, "", "Mail") +
                           Group(100, 200, "echo notes", "Notes");

::testing::AssertionResult SameScreen(const PngIndices& a, const PngIndices& b) {
  if (a.palette.size() != b.palette.size()) return ::testing::AssertionFailure() << "palettes";
  for (std::size_t i = 0; i < a.palette.size(); ++i) {
    const frontend::Rgb8 p = a.palette[i], q = b.palette[i];
    if (p.red != q.red || p.green != q.green || p.blue != q.blue)
      return ::testing::AssertionFailure() << "colour " << i << " changed";
  }
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (a.At(x, y) != b.At(x, y))
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") changed from "
                                             << int(a.At(x, y)) << " to " << int(b.At(x, y));
  return ::testing::AssertionSuccess();
}

int Count(const PngIndices& png, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += png.At(x, y) == colour;
  return n;
}

// A full desktop with the three icons, its commands recorded.
struct MenuDesk {
  explicit MenuDesk(bool programs_ini = false) {
    desk.RecordCommands();
    desk.Write("pic.ico", testing::SolidPicture(33, 33, kIconColour));
    desk.Write("Desk.ini", kIcons);
    if (programs_ini) desk.Write("Programs.ini", kThreePrograms);
  }
  // Runs the script after a snapshot of the desktop as built, before.png.
  void Run(const std::string& script) {
    const Scenario::Result result = desk.Run("wait 0.5\nsnapshot before.png\n" + script);
    ASSERT_EQ(result.status, 0) << result.err;
    err = result.err;
  }
  // The commands run, the first build's DOS line first.
  static std::vector<std::string> Ran(std::vector<std::string> commands) {
    commands.insert(commands.begin(), "true");
    return commands;
  }
  PngIndices Snapshot(const std::string& name = "end.png") const { return desk.Snapshot(name); }
  ::testing::AssertionResult Unchanged(const std::string& name) const {
    return SameScreen(Snapshot("before.png"), Snapshot(name));
  }

  Scenario desk{kFullDesk};
  std::string err;
};

TEST(FullMenusScenario, EachProgramRunsItsCommandLineByMouseOrByKeyboard) {
  struct Case {
    const char* what;
    bool programs_ini;
    std::string in_menu;
    std::string command;
  } cases[] = {
      {"a click on the second", true, "click " + ProgramsRow(3, 1) + "\n", "echo two"},
      {"Down, Down, Enter", true, "key down\nkey down\nkey enter\n", "echo two"},
      {"Up, Enter", true, "key up\nkey enter\n", "echo three"},
      {"the pointer moved onto the first, Enter", true,
       "move " + ProgramsRow(3, 0) + "\nkey enter\n", "echo one"},
      // Without Programs.ini the icons with a program: Files and Notes.
      {"no Programs.ini: a click on the first icon", false, "click " + ProgramsRow(2, 0) + "\n",
       "echo files"},
      {"no Programs.ini: Up, Enter", false, "key up\nkey enter\n", "echo notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuDesk d(c.programs_ini);
    ASSERT_NO_FATAL_FAILURE(
        d.Run(std::string(kOpenPrograms) + c.in_menu + kReturn + "snapshot after.png\n"));
    EXPECT_EQ(d.desk.Commands(), MenuDesk::Ran({c.command}));
    EXPECT_TRUE(d.Unchanged("after.png"));
  }
}

TEST(FullMenusScenario, EscapeOrAClickAwayPutsBackTheScreenUnderEachMenu) {
  MenuDesk d(true);
  ASSERT_NO_FATAL_FAILURE(d.Run(std::string(kOpenPrograms) + "key down\nsnapshot programs.png\n" +
                                "key esc\nsnapshot 1.png\n" + kOpenDesktopMenu +
                                "snapshot desktop.png\nclick 600 50\nsnapshot 2.png\n" +
                                kOpenFilesMenu + "snapshot files.png\nkey esc\nsnapshot 3.png\n" +
                                kOpenPrograms + "click 100 465\nsnapshot 4.png\n"));
  for (const char* after : {"1.png", "2.png", "3.png", "4.png"})
    EXPECT_TRUE(d.Unchanged(after)) << after;
  EXPECT_EQ(d.desk.Commands(), MenuDesk::Ran({}));

  // Each box where it belongs, as large as its entries need: Programs on row 454 from x 57,
  // 51 rows high; the desktop's at the pointer, 109 x 107; the icon's at the pointer, 109 x 51.
  const PngIndices before = d.Snapshot("before.png");
  struct Box {
    const char* snapshot;
    int x1, y1, x2, y2;
  } boxes[] = {
      {"programs.png", 57, 403, 147, 454},
      {"desktop.png", 400, 200, 509, 307},
      {"files.png", 110, 110, 219, 161},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.snapshot);
    const PngIndices png = d.Snapshot(b.snapshot);
    EXPECT_EQ(png.At(b.x1, b.y1), scheme::kBorder1);
    EXPECT_EQ(png.At(b.x2, b.y2), scheme::kBorder2);
    EXPECT_EQ(png.At(b.x2 + 1, b.y2), before.At(b.x2 + 1, b.y2));
    EXPECT_EQ(png.At(b.x1, b.y1 - 1), before.At(b.x1, b.y1 - 1));
    EXPECT_GT(Count(png, b.x1, b.y1, b.x2, b.y2, scheme::kText), 0);
  }
  // Down lit the first program on a bar in the title bar's colour, its text in TEXTHIGHLT.
  const PngIndices programs = d.Snapshot("programs.png");
  EXPECT_EQ(programs.At(60, 408), scheme::kTitleBar);
  EXPECT_GT(Count(programs, 60, 408, 144, 421, scheme::kTextHighlight), 0);
  EXPECT_EQ(Count(programs, 60, 422, 144, 449, scheme::kTitleBar), 0);
}

TEST(FullMenusScenario, WithNoProgramsAGreyedLineThatCannotBeTaken) {
  MenuDesk d;
  d.desk.Write("Desk.ini", Group(300, 100, "", "Mail"));  // an icon, but without a program
  ASSERT_NO_FATAL_FAILURE(d.Run(std::string(kOpenPrograms) +
                                "snapshot open.png\nkey down\nkey enter\nclick " +
                                ProgramsRow(1, 0) + "\nkey up\nkey enter\nsnapshot still.png\n" +
                                "key esc\nsnapshot after.png\n"));
  EXPECT_EQ(d.desk.Commands(), MenuDesk::Ran({}));
  const PngIndices open = d.Snapshot("open.png");
  EXPECT_TRUE(open.indices == d.Snapshot("still.png").indices) << "nothing lit, still open";
  EXPECT_TRUE(d.Unchanged("after.png"));
  // "(no programs)" engraved: 13 characters wide, in the frame's colours and none of the text's.
  const int x1 = 57, y1 = 454 - 23, x2 = 57 + 7 * 13 + 18;
  EXPECT_EQ(open.At(x1, y1), scheme::kBorder1);
  EXPECT_EQ(open.At(x2, 454), scheme::kBorder2);
  EXPECT_EQ(Count(open, x1 + 3, y1 + 5, x2 - 3, y1 + 18, scheme::kText), 0);
  EXPECT_GT(Count(open, x1 + 3, y1 + 5, x2 - 3, y1 + 18, scheme::kBorder1), 20);
  EXPECT_GT(Count(open, x1 + 3, y1 + 5, x2 - 3, y1 + 18, scheme::kBorderLight1), 20);
}

TEST(FullMenusScenario, TheDesktopsEntriesDoWhatTheySay) {
  enum class Shows { Nothing, RunDialog, ProgramsMenu, ControlPanel };
  struct Case {
    const char* what;
    std::string in_menu;  // "taken.png" is what the entry taken shows
    std::vector<std::string> commands;
    Shows shows = Shows::Nothing;
  } cases[] = {
      {"Run... by a click: the dialog, closed by Escape",
       "click " + DesktopMenuRow(0) + "\nsnapshot taken.png\nkey esc\n",
       {},
       Shows::RunDialog},
      {"Programs by keys: the menu where the context menu stood",
       "key down\nkey down\nkey enter\nsnapshot taken.png\nkey down\nkey enter\n" +
           std::string(kReturn),
       {"echo one"},
       Shows::ProgramsMenu},
      {"Control Panel: the dialog, closed by Escape",
       "click " + DesktopMenuRow(2) + "\nsnapshot taken.png\nkey esc\n",
       {},
       Shows::ControlPanel},
      {"Refresh builds the desktop again",
       "key up\nkey up\nkey up\nkey enter\nwait 0.5\n",
       {"true"}},
      {"Shutdown: asked, the prompt, then the desktop again",
       "click " + DesktopMenuRow(5) + "\nkey enter\nwait 0.3\ntype exit\nkey enter\nwait 1\n",
       {"<prompt>", "true"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuDesk d(true);
    ASSERT_NO_FATAL_FAILURE(
        d.Run(std::string(kOpenDesktopMenu) + c.in_menu + "snapshot after.png\n"));
    EXPECT_EQ(d.desk.Commands(), MenuDesk::Ran(c.commands));
    EXPECT_TRUE(d.Unchanged("after.png"));
    if (c.shows == Shows::RunDialog) {
      EXPECT_EQ(d.Snapshot("taken.png").At(300, 180), scheme::kTitleBar);
    }
    if (c.shows == Shows::ControlPanel) {
      EXPECT_EQ(d.Snapshot("taken.png").At(300, 65), scheme::kTitleBar);
    }
    if (c.shows == Shows::ProgramsMenu) {
      const PngIndices taken = d.Snapshot("taken.png");
      EXPECT_EQ(taken.At(400, 200), scheme::kBorder1);
      EXPECT_EQ(taken.At(490, 251), scheme::kBorder2);
      EXPECT_EQ(taken.At(505, 270), d.Snapshot("before.png").At(505, 270)) << "the first gone";
    }
  }
}

TEST(FullMenusScenario, OpenRunsTheIconsProgramAndAnIconWithoutOneCannotBeOpened) {
  MenuDesk d;
  // Files opened by keys, then by a click; Mail's greyed Open lit by no key and no click.
  ASSERT_NO_FATAL_FAILURE(d.Run(std::string(kOpenFilesMenu) + "key down\nkey enter\n" + kReturn +
                                "snapshot after.png\nclick 310 110 right\nkey down\nkey down\n"
                                "key up\nsnapshot mail.png\nclick 350 122\nkey esc\n" +
                                kOpenFilesMenu + "click " + IconMenuRow(0) + "\n" + kReturn));
  EXPECT_EQ(d.desk.Commands(), MenuDesk::Ran({"echo files", "echo files"}));
  EXPECT_TRUE(d.Unchanged("after.png"));
  const PngIndices mail = d.Snapshot("mail.png");
  EXPECT_EQ(mail.At(313, 115), scheme::kForeground);
  EXPECT_EQ(mail.At(313, 129), scheme::kTitleBar);
  EXPECT_TRUE(d.Unchanged("end.png"));
}

TEST(FullMenusScenario, DeleteTakesOutExactlyTheIconsGroupOnceAsked) {
  const std::string files = Group(100, 100, "echo files", "Files");
  struct Case {
    const char* what;
    std::string in_menu;
    std::string list;  // Desk.ini afterwards
  } cases[] = {
      {"clicked, then OK", "click " + IconMenuRow(2) + "\nwait 0.3\nkey enter\nwait 0.5\n",
       kIcons.substr(files.size())},
      {"by keys", "key up\nkey enter\nwait 0.3\nsnapshot asked.png\nkey enter\nwait 0.5\n",
       kIcons.substr(files.size())},
      {"cancelled", "key up\nkey enter\nwait 0.3\nsnapshot asked.png\nkey esc\nwait 0.5\n", kIcons},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuDesk d;
    ASSERT_NO_FATAL_FAILURE(d.Run(std::string(kOpenFilesMenu) + c.in_menu));
    EXPECT_EQ(d.desk.Read("Desk.ini"), c.list);
    const bool deleted = c.list != kIcons;
    EXPECT_EQ(d.desk.Commands(), deleted ? MenuDesk::Ran({"true"}) : MenuDesk::Ran({}));
    const PngIndices end = d.Snapshot();
    EXPECT_EQ(Count(end, 100, 100, 132, 132, kIconColour), deleted ? 0 : 33 * 33);
    EXPECT_EQ(Count(end, 300, 100, 332, 132, kIconColour), 33 * 33);
    EXPECT_EQ(Count(end, 100, 200, 132, 232, kIconColour), 33 * 33);
    if (!deleted) {
      EXPECT_TRUE(d.Unchanged("end.png"));
    }
    if (d.desk.Exists("asked.png")) {
      EXPECT_EQ(d.Snapshot("asked.png").At(300, 190), scheme::kTitleBar) << "the question";
    }
  }
}

TEST(FullMenusScenario, AReadOnlyListIsLeftAsItWasWithTheReasonShown) {
  MenuDesk d;
  ASSERT_EQ(::chmod((d.desk.path() / "Desk.ini").c_str(), 0444), 0);
  ASSERT_NO_FATAL_FAILURE(d.Run(std::string(kOpenFilesMenu) +
                                "key up\nkey enter\nwait 0.3\nkey enter\nwait 0.3\n"
                                "snapshot message.png\nkey enter\nwait 0.3\nsnapshot after.png\n" +
                                kOpenDesktopMenu +
                                "key up\nkey up\nkey up\nkey enter\nwait 0.5\n"));
  EXPECT_EQ(d.desk.Read("Desk.ini"), kIcons);
  const std::string why = "bevel: C:\\Desk.ini (" + (d.desk.path() / "Desk.ini").string() +
                          ") cannot be changed: it is read-only\n";
  EXPECT_NE(d.err.find(why), std::string::npos) << d.err;
  EXPECT_EQ(d.Snapshot("message.png").At(300, 190), scheme::kTitleBar) << "the message";
  EXPECT_TRUE(d.Unchanged("after.png"));
  // Bevel goes on: a Refresh afterwards rebuilds the desktop, the icon still on it.
  EXPECT_EQ(d.desk.Commands(), MenuDesk::Ran({"true"}));
  EXPECT_EQ(Count(d.Snapshot(), 100, 100, 132, 132, kIconColour), 33 * 33);
}

// Changed behind the desktop's back, from the Run dialog, after the desktop was built.
TEST(FullMenusScenario, AListGoneOrChangedSinceIsNamedAndLeftBe) {
  struct Case {
    std::string command;
    std::string why;
    std::string list;  // Desk.ini afterwards, when a file
  } cases[] = {
      {"rm Desk.ini", "it is not there", ""},
      {"rm Desk.ini; mkdir Desk.ini", "it is a folder", ""},
      {"echo pic > Desk.ini", "the icon is no longer listed in it", "pic\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    MenuDesk d;
    ASSERT_NO_FATAL_FAILURE(d.Run("click 20 465\ntype " + c.command + "\nkey enter\nwait 1\n" +
                                  kOpenFilesMenu + "key up\nkey enter\nwait 0.3\nkey enter\n" +
                                  "wait 0.3\nsnapshot message.png\nkey enter\nwait 0.3\n"));
    EXPECT_EQ(d.desk.Commands(), MenuDesk::Ran({c.command}));
    const std::string why = "bevel: C:\\Desk.ini (" + (d.desk.path() / "Desk.ini").string() +
                            ") cannot be changed: " + c.why + "\n";
    EXPECT_NE(d.err.find(why), std::string::npos) << d.err;
    EXPECT_EQ(d.Snapshot("message.png").At(300, 190), scheme::kTitleBar) << "the message";
    EXPECT_TRUE(d.Unchanged("end.png"));
    if (!c.list.empty()) {
      EXPECT_EQ(d.desk.Read("Desk.ini"), c.list);
    }
  }
}

}  // namespace
}  // namespace bevel
