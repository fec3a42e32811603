// Icons of the user's own on the full desktop, as a user makes them in the real binary: an icon
// dragged to a new place, a new icon from the desktop's menu, an icon's properties changed, each
// written into Desk.ini with every other byte kept, and nothing written when it is cancelled or
// cannot be.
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

std::string Group(int x, int y, const std::string& program, const std::string& label,
                  const std::string& line_end = "\n") {
  return "pic" + line_end + std::to_string(x) + line_end + std::to_string(y) + line_end + program +
         line_end + label + line_end + line_end;
}
// "Files" at (100, 100) says so, "Mail" at (300, 100) has no program, "Notes" at (100, 200).
std::string Icons(const std::string& line_end = "\n") {
  return Group(100, 100, "echo files", "Files", line_end) + Group(300, 100, "", "Mail", line_end) +
         Group(100, 200, "echo notes", "Notes", line_end);
}

// The desktop's menu opened at (400, 300) and the one of Files at (110, 110): rows 14 high from
// 5 below the top.
constexpr const char* kOpenDesktopMenu = "click 400 300 right\n";
constexpr const char* kOpenFilesMenu = "click 110 110 right\n";
std::string DesktopMenuRow(int row) {
  return "click 450 " + std::to_string(312 + 14 * row) + "\n";
}
const std::string kNewIcon = std::string(kOpenDesktopMenu) + DesktopMenuRow(3) + "wait 0.3\n";
const std::string kProperties = std::string(kOpenFilesMenu) + "click 150 136\nwait 0.3\n";
// The dialog's buttons, and the place a new icon from the menu at (400, 300) takes.
constexpr const char* kClickOk = "click 400 270\n";
constexpr const char* kClickCancel = "click 500 270\n";
constexpr int kNewX = 384, kNewY = 284;

int Count(const PngIndices& png, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += png.At(x, y) == colour;
  return n;
}
// The icon box at (x, y) all in the picture's colour, or none of it.
int IconAt(const PngIndices& png, int x, int y) {
  return Count(png, x, y, x + 32, y + 32, kIconColour);
}
constexpr int kWholeIcon = 33 * 33;

::testing::AssertionResult SameScreen(const PngIndices& a, const PngIndices& b) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (a.At(x, y) != b.At(x, y) && (x < 542 || y < 459))  // the clock may have moved on
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") changed from "
                                             << int(a.At(x, y)) << " to " << int(b.At(x, y));
  return ::testing::AssertionSuccess();
}

struct UserDesk {
  explicit UserDesk(const std::string& list = Icons()) {
    desk.RecordCommands();
    desk.Write("pic.ico", testing::SolidPicture(33, 33, kIconColour));
    desk.Write("Desk.ini", list);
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
  std::string List() const { return desk.Read("Desk.ini"); }
  PngIndices Snapshot(const std::string& name = "end.png") const { return desk.Snapshot(name); }
  ::testing::AssertionResult Unchanged(const std::string& name = "end.png") const {
    return SameScreen(Snapshot("before.png"), Snapshot(name));
  }

  Scenario desk{kFullDesk};
  std::string err;
};

TEST(UserIconsScenario, ADragRewritesJustThatIconsTwoNumbersAndDrawsItThere) {
  struct Case {
    const char* what;
    std::string line_end;
    std::string drag;  // from a press on Files at (110, 110)
    int x, y;          // where Files stands afterwards
  } cases[] = {
      {"by (200, 100), LF", "\n", "move 150 130\nmove 310 210\n", 300, 200},
      {"by (200, 100), CR LF", "\r\n", "move 310 210\n", 300, 200},
      {"past the corner: held above the taskbar, label and all", "\n", "move 639 479\n", 607, 404},
      {"past the top left: held on the screen", "\n", "move 0 0\n", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserDesk d(Icons(c.line_end));
    ASSERT_NO_FATAL_FAILURE(d.Run("move 110 110\npress left\n" + c.drag +
                                  "snapshot dragging.png\nrelease left\nwait 0.5\n"));
    std::string moved = Icons(c.line_end);
    const std::string numbers = "100" + c.line_end + "100";
    moved.replace(moved.find(numbers), numbers.size(),
                  std::to_string(c.x) + c.line_end + std::to_string(c.y));
    EXPECT_EQ(d.List(), moved);
    EXPECT_EQ(d.desk.Commands(), UserDesk::Ran({"true"})) << "the desktop built again";
    const PngIndices end = d.Snapshot();
    EXPECT_EQ(IconAt(end, c.x, c.y), kWholeIcon);
    if (c.x > 132 || c.y > 132) {
      // The old place is background again, its label gone.
      EXPECT_EQ(Count(end, 100, 100, 132, 132, scheme::kBackground), kWholeIcon);
      EXPECT_EQ(Count(end, 80, 144, 120, 150, scheme::kText), 0);
    }
    EXPECT_GT(Count(end, c.x - 20, c.y + 44, c.x + 14, c.y + 50, scheme::kText), 0) << "label";
    // While it was dragged, the outline stood where it goes, the icon still at its old place.
    const PngIndices dragging = d.Snapshot("dragging.png");
    EXPECT_EQ(dragging.At(c.x, c.y), scheme::kTextHighlight);
    EXPECT_EQ(dragging.At(c.x + 32, c.y + 32), scheme::kTextHighlight);
    EXPECT_EQ(dragging.At(c.x + 1, c.y + 1), scheme::kBorder2);
    EXPECT_EQ(IconAt(dragging, 300, 100), kWholeIcon);
  }
}

TEST(UserIconsScenario, APressAndReleaseWithoutMotionIsStillAClickAndTwoAreADoubleClick) {
  UserDesk d;
  // A press let go where it was, then one moved three pixels: each a click, lighting the label.
  ASSERT_NO_FATAL_FAILURE(
      d.Run("move 110 110\npress left\nrelease left\nsnapshot lit.png\nwait 1\n"
            "move 310 110\npress left\nmove 313 107\nrelease left\nsnapshot moved.png\nwait 1\n"
            "move 110 110\npress left\nrelease left\npress left\nrelease left\nwait 3\n"
            "key enter\nwait 0.5\n"));
  EXPECT_EQ(d.List(), Icons());
  EXPECT_EQ(d.desk.Commands(), UserDesk::Ran({"echo files"}));
  EXPECT_GT(Count(d.Snapshot("lit.png"), 80, 144, 120, 150, scheme::kTextHighlight), 0);
  EXPECT_GT(Count(d.Snapshot("moved.png"), 280, 144, 320, 150, scheme::kTextHighlight), 0);
  EXPECT_EQ(IconAt(d.Snapshot("moved.png"), 300, 100), kWholeIcon);
}

TEST(UserIconsScenario, NewIconAppendsItsGroupDrawsItWhereTheMenuWasAndItRuns) {
  const auto added = [](int x, int y) {
    return "pic\n" + std::to_string(x) + "\n" + std::to_string(y) + "\necho new\n\" Mail, 2\"\n";
  };
  // The pictures in order: bg8, ctrlpanl, pic, ...; Right twice chooses pic.
  const std::string by_keys =
      "type  Mail, 2\nkey tab\ntype echo new\nkey tab\nkey right\nkey right\nkey enter\n";
  struct Case {
    const char* what;
    bool listed;  // Desk.ini is there before
    std::string script;
    int x, y;          // where the icon goes
    std::string list;  // Desk.ini afterwards
  } cases[] = {
      {"by keys", true, kNewIcon + by_keys, kNewX, kNewY, Icons() + added(kNewX, kNewY) + "\n"},
      {"by clicks: the step button, OK", true,
       kNewIcon + "type  Mail, 2\nkey tab\ntype echo new\nclick 265 207\nclick 265 207\n" +
           kClickOk,
       kNewX, kNewY, Icons() + added(kNewX, kNewY) + "\n"},
      {"with no Desk.ini: it is made", false, kNewIcon + by_keys, kNewX, kNewY,
       added(kNewX, kNewY)},
      // No pointer chose a place: the default desktop's first free one, clear of Files.
      {"the menu opened from the keyboard", true,
       "key shift+f10\nkey down\nkey down\nkey down\nkey down\nkey enter\nwait 0.3\n" + by_keys, 24,
       16, Icons() + added(24, 16) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserDesk d;
    if (!c.listed) std::filesystem::remove(d.desk.path() / "Desk.ini");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const std::string double_click =
        "click " + std::to_string(c.x + 16) + " " + std::to_string(c.y + 16) + "\n";
    ASSERT_NO_FATAL_FAILURE(d.Run(c.script + "wait 0.5\nsnapshot added.png\n" + double_click +
                                  double_click + "wait 3\nkey enter\nwait 0.5\n"));
    EXPECT_EQ(d.List(), c.list);
    EXPECT_EQ(d.desk.Commands(), UserDesk::Ran({"true", "echo new"}));
    const PngIndices shown = d.Snapshot("added.png");
    EXPECT_EQ(IconAt(shown, c.x, c.y), kWholeIcon);
    EXPECT_GT(Count(shown, c.x - 20, c.y + 44, c.x + 40, c.y + 50, scheme::kText), 0);
    EXPECT_EQ(IconAt(shown, 100, 100), c.listed ? kWholeIcon : 0);
    if (!c.listed) {
      struct stat status {};
      ASSERT_EQ(::stat((d.desk.path() / "Desk.ini").c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 07777, 0666U & ~mask);
    }
  }
}

TEST(UserIconsScenario, PropertiesRewritesTheIconsGroupInPlace) {
  UserDesk d(Icons("\r\n"));
  // The fields come filled in: the label's cursor after "Files".
  ASSERT_NO_FATAL_FAILURE(d.Run(kProperties + "snapshot dialog.png\n" +
                                "key backspace\nkey backspace\nkey backspace\nkey backspace\n"
                                "key backspace\ntype  Docs\nkey tab\nkey end\ntype  -l\n"
                                "key enter\nwait 0.5\n" +
                                "click 110 110\nclick 110 110\nwait 3\nkey enter\nwait 0.5\n"));
  std::string renamed = Icons("\r\n");
  renamed.replace(renamed.find("echo files\r\nFiles"), 17, "echo files -l\r\n\" Docs\"");
  EXPECT_EQ(d.List(), renamed);
  EXPECT_EQ(d.desk.Commands(), UserDesk::Ran({"true", "echo files -l"}));
  EXPECT_EQ(d.Snapshot("dialog.png").At(300, 105), scheme::kTitleBar) << "the dialog";
  EXPECT_EQ(IconAt(d.Snapshot(), 100, 100), kWholeIcon);
}

TEST(UserIconsScenario, EscapeAndCancelChangeNothing) {
  const std::string typing = "type Zed\nkey tab\ntype zed\n";
  struct Case {
    const char* what;
    std::string script;
  } cases[] = {
      {"New icon, Escape in a field", kNewIcon + typing + "key esc\n"},
      {"New icon, Cancel clicked", kNewIcon + typing + kClickCancel},
      {"New icon, Tab to Cancel and Enter",
       kNewIcon + typing + "key tab\nkey tab\nkey tab\n" + "key enter\n"},
      {"Properties, Escape on the picture", kProperties + typing + "key tab\nkey right\nkey esc\n"},
      {"Properties, Cancel clicked", kProperties + typing + kClickCancel},
      {"Properties, OK with nothing changed", kProperties + kClickOk},
      {"a drag cancelled by Escape",
       "move 110 110\npress left\nmove 300 300\nkey esc\n"
       "move 310 310\nrelease left\nwait 1.5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserDesk d;
    ASSERT_NO_FATAL_FAILURE(d.Run(c.script + "wait 0.3\nsnapshot after.png\n"));
    EXPECT_EQ(d.List(), Icons());
    EXPECT_EQ(d.desk.Commands(), UserDesk::Ran({}));
    EXPECT_TRUE(d.Unchanged("after.png"));
  }
}

TEST(UserIconsScenario, AListThatCannotTakeTheChangeSaysWhyAndStaysAsItWas) {
  struct Case {
    const char* what;
    bool read_only;
    std::string script;  // leaves a message standing as "message.png"
    std::string why;     // on standard error after "C:\Desk.ini (PATH) cannot be changed: ", or
                         // empty for a refusal of the dialog's own
  } cases[] = {
      {"a drag, read-only", true,
       "move 110 110\npress left\nmove 310 210\nrelease left\nwait 0.3\n", "it is read-only"},
      {"New icon, read-only", true, kNewIcon + "type Zed\nkey enter\nwait 0.3\n",
       "it is read-only"},
      {"Properties, read-only", true, kProperties + "type s\nkey enter\nwait 0.3\n",
       "it is read-only"},
      {"a label that would not read back", false,
       kNewIcon + "type \"Hi\", there\nkey enter\nwait 0.3\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserDesk d;
    const auto list = d.desk.path() / "Desk.ini";
    if (c.read_only) {
      ASSERT_EQ(::chmod(list.c_str(), 0444), 0);
    }
    // The message closed by Enter, then the dialog (if any) by Escape.
    ASSERT_NO_FATAL_FAILURE(d.Run(c.script + "snapshot message.png\nkey enter\nwait 0.3\n" +
                                  "snapshot still.png\nkey esc\nwait 0.3\nsnapshot after.png\n"));
    EXPECT_EQ(d.List(), Icons());
    EXPECT_EQ(d.desk.Commands(), UserDesk::Ran({}));
    if (!c.why.empty()) {
      EXPECT_NE(d.err.find("bevel: C:\\Desk.ini (" + list.string() +
                           ") cannot be changed: " + c.why + "\n"),
                std::string::npos)
          << d.err;
    }
    // The message stands over the middle of the screen, in a window of its own.
    EXPECT_GT(Count(d.Snapshot("message.png"), 320, 160, 320, 210, scheme::kTitleBar), 0);
    EXPECT_EQ(Count(d.Snapshot("still.png"), 320, 160, 320, 210, scheme::kTitleBar), 0)
        << "the message is gone";
    EXPECT_TRUE(d.Unchanged("after.png"));
  }
}

}  // namespace
}  // namespace bevel
