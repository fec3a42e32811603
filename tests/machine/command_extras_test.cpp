// What the user does at a running command's screen besides typing, as the machine hands it on:
// pasting from the host's selections, selecting with the pointer, paging back through the
// scrollback and turning the wheel; and what the command tells the host: its title and its bell.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/command_screen.hpp"
#include "terminal/terminal_filter.hpp"

namespace bevel::terminal {
namespace {

using namespace machine;
using namespace console;
using testing::CommandInterpreterTest;
using testing::ShownRows;
using testing::Shows;
using testing::TextRow;
using testing::WhenShown;

constexpr std::uint8_t kShift = modifier::kShift, kCtrl = modifier::kCtrl;

// Reads `count` bytes from the terminal raw and shows them in hexadecimal after "got".
std::string ReadBytes(int count) {
  return "stty raw -echo; echo ready; dd bs=1 count=" + std::to_string(count) +
         " 2>/dev/null | od -An -tx1 | tr -s ' \\n' ' ' | sed 's/^/got/'; stty sane";
}

TEST_F(CommandInterpreterTest, PastesGoToTheProgramFromTheSelectionTheKeysAndButtonName) {
  machine().SetVideoMode(VideoMode::Text);
  rig.host.primary = "p\n";
  rig.host.clipboard = "c\x1b";
  WhenShown(rig, "ready", [](Machine& m) {
    m.KeyTyped(KeyPress{0, scan::kInsert, kShift});  // the primary selection
    m.KeyTyped(*ControlKey(U'V', kCtrl | kShift));   // the clipboard, its ESC dropped
    m.ButtonChanged(MouseButton::Middle, true);      // the primary again
    m.ButtonChanged(MouseButton::Middle, false);
    m.Pasted("\x1b[201~");                      // a host's paste
    m.KeyTyped(KeyPress{0, scan::kInsert, 0});  // Insert alone is a key
  });
  ASSERT_EQ(machine().RunCommand(ReadBytes(14)), CommandError::None);
  EXPECT_TRUE(Shows(machine(), "got 70 0d 63 70 0d 5b 32 30 31 7e 1b 5b 32 7e"))
      << ::testing::PrintToString(ShownRows(machine()));
}

TEST_F(CommandInterpreterTest, APasteIsBracketedWhenTheProgramAsks) {
  machine().SetVideoMode(VideoMode::Text);
  WhenShown(rig, "ready", [](Machine& m) { m.Pasted("a\x1b[201~\n"); });
  ASSERT_EQ(machine().RunCommand("printf '\\033[?2004h'; " + ReadBytes(19)), CommandError::None);
  // ESC [200~ a [201~ CR ESC [201~
  EXPECT_TRUE(Shows(machine(), "got 1b 5b 32 30 30 7e 61 5b 32 30 31 7e 0d 1b 5b 32 30 31 7e"))
      << ::testing::PrintToString(ShownRows(machine()));
}

// A middle click over a program that asked for the mouse is the program's; with Shift, a paste.
TEST_F(CommandInterpreterTest, AProgramThatTakesTheMouseGetsTheMiddleButtonButWithShift) {
  machine().SetVideoMode(VideoMode::Text);
  rig.host.primary = "x";
  WhenShown(rig, "ready", [](Machine& m) {
    m.PointerMoved(0, 0);
    m.ButtonChanged(MouseButton::Middle, true, kShift);
    m.ButtonChanged(MouseButton::Middle, true);
  });
  ASSERT_EQ(machine().RunCommand("printf '\\033[?1000h'; " + ReadBytes(7)), CommandError::None);
  EXPECT_TRUE(Shows(machine(), "got 78 1b 5b 4d 21 21 21"))
      << ::testing::PrintToString(ShownRows(machine()));
}

TEST_F(CommandInterpreterTest, ADragOverTheTextScreenSelectsForTheHostWithShiftOverAMouseProgram) {
  machine().SetVideoMode(VideoMode::Text);
  const auto drag = [](Machine& m, std::uint8_t modifiers) {
    m.PointerMoved(8 * 6, 5);  // row 0, column 6
    m.ButtonChanged(MouseButton::Left, true, modifiers);
    m.PointerMoved(8 * 10 + 7, 10);
    m.ButtonChanged(MouseButton::Left, false);  // Shift let go first: still the selection's
  };
  WhenShown(rig, "hello world", [&](Machine& m) { drag(m, 0); });
  ASSERT_EQ(machine().RunCommand("echo hello world; sleep 0.3"), CommandError::None);
  EXPECT_EQ(rig.host.selections, std::vector<std::string>{"world"});

  rig.host.selections.clear();
  machine().SetVideoMode(VideoMode::Text);
  WhenShown(rig, "ready", [&](Machine& m) {
    drag(m, 0);  // the program's
    drag(m, kShift);
  });
  ASSERT_EQ(machine().RunCommand("printf '\\033[?1000hmouse taken\\n'; " + ReadBytes(6)),
            CommandError::None);
  EXPECT_EQ(rig.host.selections, std::vector<std::string>{"taken"});
  EXPECT_TRUE(Shows(machine(), "got 1b 5b 4d 20 27 21")) << "the press without Shift";
}

TEST_F(CommandInterpreterTest, TheGraphicsScreenIsNoPlaceToSelect) {
  machine().SetVideoMode(VideoMode::Graphics);
  WhenShown(rig, "hello", [](Machine& m) {
    m.PointerMoved(0, 0);
    m.ButtonChanged(MouseButton::Left, true);
    m.PointerMoved(100, 0);
    m.ButtonChanged(MouseButton::Left, false);
  });
  ASSERT_EQ(machine().RunCommand("echo hello; sleep 0.3"), CommandError::None);
  EXPECT_TRUE(rig.host.selections.empty());
}

TEST_F(CommandInterpreterTest, ShiftPageUpAndTheWheelPageBackAKeyComesBack) {
  machine().SetVideoMode(VideoMode::Text);
  std::vector<std::string> seen;
  WhenShown(rig, "ready", [&seen](Machine& m) {
    m.KeyTyped(KeyPress{0, scan::kPageUp, kShift});
    seen.push_back(TextRow(m, 0));
    m.KeyTyped(KeyPress{0, scan::kPageUp, kShift});
    seen.push_back(TextRow(m, 0));
    m.KeyTyped(KeyPress{0, scan::kPageDown, kShift});
    seen.push_back(TextRow(m, 0));
    m.WheelTurned(-2, 0);  // towards the user: forward
    seen.push_back(TextRow(m, 0));
    m.WheelTurned(1, 0);
    seen.push_back(TextRow(m, 0));
    m.KeyTyped(TypedKey(U'q'));
    seen.push_back(TextRow(m, 0));
  });
  ASSERT_EQ(
      machine().RunCommand("seq 1 100; stty -echo -icanon min 1; echo ready; head -c 1 >/dev/null"),
      CommandError::None);
  // 100 numbers and "ready" leave 78 to 100 and "ready" on the screen above the cursor, and 1 to
  // 77 in the scrollback. A page is the screen's 25 rows, a notch 3.
  EXPECT_EQ(seen, (std::vector<std::string>{"53", "28", "53", "59", "56", "78"}));
}

TEST_F(CommandInterpreterTest, OnTheAlternateScreenShiftPageUpAndTheWheelAreTheProgramsKeys) {
  machine().SetVideoMode(VideoMode::Text);
  WhenShown(rig, "ready", [](Machine& m) {
    m.KeyTyped(KeyPress{0, scan::kPageUp, kShift});
    m.WheelTurned(1, 0);  // no scrollback here, and the program took no mouse: nothing
  });
  // What the program read is shown once it has left the alternate screen.
  ASSERT_EQ(machine().RunCommand(
                "seq 1 50; printf '\\033[?1049h'; stty raw -echo; echo ready; "
                "k=$(dd bs=1 count=6 2>/dev/null | od -An -tx1 | tr -s ' \\n' ' '); stty sane; "
                "printf '\\033[?1049l'; echo got$k"),
            CommandError::None);
  EXPECT_TRUE(Shows(machine(), "got 1b 5b 35 3b 32 7e"))
      << ::testing::PrintToString(ShownRows(machine()));
}

TEST_F(CommandInterpreterTest, TheWheelIsReportedToAProgramThatTakesTheMouse) {
  machine().SetVideoMode(VideoMode::Text);
  WhenShown(rig, "ready", [](Machine& m) {
    m.PointerMoved(0, 0);
    m.WheelTurned(1, 0);
    m.WheelTurned(-1, 0);
  });
  ASSERT_EQ(machine().RunCommand("printf '\\033[?1000h'; " + ReadBytes(12)), CommandError::None);
  EXPECT_TRUE(Shows(machine(), "got 1b 5b 4d 60 21 21 1b 5b 4d 61 21 21"))
      << ::testing::PrintToString(ShownRows(machine()));
}

TEST_F(CommandInterpreterTest, BellsRungInARowReachTheHostAtMostTwiceASecond) {
  ASSERT_EQ(machine().RunCommand("printf '\\a\\a\\a\\a'; sleep 0.1; printf '\\a'; sleep 1.2; "
                                 "printf '\\a\\a'"),
            CommandError::None);
  EXPECT_EQ(rig.host.bells, 2);
}

TEST_F(CommandInterpreterTest, TheTitleACommandSetsReachesTheHostAndThePlainOneComesBackAfter) {
  ASSERT_EQ(machine().RunCommand("printf '\\033]2;first\\a'; printf '\\033]0;second\\033\\\\'"),
            CommandError::None);
  EXPECT_EQ(rig.host.titles, (std::vector<std::string>{"first", "second", ""}));
  rig.host.titles.clear();
  ASSERT_EQ(machine().RunCommand("true"), CommandError::None);
  EXPECT_TRUE(rig.host.titles.empty()) << "a command that names nothing changes nothing";
}

}  // namespace
}  // namespace bevel::terminal
