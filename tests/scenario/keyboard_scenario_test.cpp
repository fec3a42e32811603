// The full desktop by keyboard alone, as a user without a mouse works it in the real binary: the
// focus through the icons and the taskbar, the menus, help and Shutdown's choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.hpp"

namespace bevel {
namespace {

using frontend::PngIndices;
using testing::Scenario;
namespace scheme = testing::scheme;

constexpr int kIconColour = 10;

std::string Group(int x, int y, const std::string& program, const std::string& label) {
  return "pic\n" + std::to_string(x) + "\n" + std::to_string(y) + "\n" + program + "\n" + label +
         "\n\n";
}

// Three icons in a column, as the default desktop has them, and a Programs.ini of two.
struct KeyDesk {
  KeyDesk() {
    desk.RecordCommands();
    desk.Write("pic.ico", testing::SolidPicture(33, 33, kIconColour));
    desk.Write("Desk.ini", Group(24, 16, "echo one", "One") + Group(24, 86, "echo two", "Two") +
                               Group(24, 156, "echo three", "Three"));
    desk.Write("Programs.ini", "First\necho first\nSecond\necho second\n");
  }
  Scenario::Result Run(const std::string& script) { return desk.Run("wait 0.3\n" + script); }
  Scenario desk{"MODE=FULL\n"};
};

constexpr const char* kBackFromOutput = "wait 2\nkey enter\nwait 0.2\n";

TEST(KeyboardScenario, EveryActionIsReachedByKeys) {
  const struct Case {
    const char* what;
    std::string keys;
    std::vector<std::string> commands;
  } cases[] = {
      {"Tab, Tab, Enter: the second icon", "key tab\nkey tab\nkey enter\n", {"echo two"}},
      {"Shift+Tab from nothing: Shutdown, then back to the last icon and Space",
       "key shift+tab\nkey shift+tab\nkey shift+tab\nkey shift+tab\nkey shift+tab\nkey space\n",
       {"echo three"}},
      {"the arrows go by the icons' places",
       "key down\nkey down\nkey up\nkey down\nkey enter\n",
       {"echo two"}},
      {"Ctrl+Esc, Down, Enter: Programs' first",
       "key ctrl+esc\nkey down\nkey enter\n",
       {"echo first"}},
      {"the Super key opens Programs too",
       "key super\nkey down\nkey down\nkey enter\n",
       {"echo second"}},
      {"Shift+F10, Down, Enter: Run... and a line",
       "key shift+f10\nkey down\nkey enter\ntype echo typed\nkey enter\n",
       {"echo typed"}},
      {"the Menu key on a focused icon: its Open",
       "key tab\nkey menu\nkey down\nkey enter\n",
       {"echo one"}},
      {"Alt+R opens Run", "key alt+r\ntype echo run\nkey enter\n", {"echo run"}},
      {"Enter on the focused Run button",
       "key down\nkey down\nkey down\nkey down\nkey enter\n"
       "type echo button\nkey enter\n",
       {"echo button"}},
      {"Escape drops the focus: Enter then does nothing", "key tab\nkey esc\nkey enter\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDesk d;
    const Scenario::Result result = d.Run(c.keys + kBackFromOutput);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(d.desk.Commands(), c.commands);
  }
}

// The focus shows as a frame in the highlight colour, around an icon or inside a button, and
// leaves the screen as it was when it goes.
TEST(KeyboardScenario, TheFocusIsFramedAndGoesWithoutATrace) {
  KeyDesk d;
  const Scenario::Result result = d.Run(
      "snapshot none.png\nkey tab\nsnapshot icon.png\nkey shift+tab\nsnapshot button.png\n"
      "key esc\nsnapshot gone.png\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const PngIndices none = d.desk.Snapshot("none.png");
  const PngIndices icon = d.desk.Snapshot("icon.png");
  const PngIndices button = d.desk.Snapshot("button.png");
  const PngIndices gone = d.desk.Snapshot("gone.png");
  // Around the first icon's box (24, 16)-(56, 48), three pixels out.
  for (int k = 21; k <= 59; ++k) {
    EXPECT_EQ(icon.At(k, 13), scheme::kTextHighlight) << k;
    EXPECT_EQ(icon.At(21, k - 8), scheme::kTextHighlight) << k;
  }
  // Inside Shutdown's face (x 270 to 355), three pixels in.
  EXPECT_EQ(button.At(300, 460), scheme::kTextHighlight);
  EXPECT_NE(none.At(300, 460), scheme::kTextHighlight);
  EXPECT_EQ(button.At(21, 13), none.At(21, 13)) << "the icon's frame went";
  EXPECT_TRUE(gone.indices == none.indices);
}

// F1 shows help and Escape gives the screen back exactly; Help is also the desktop menu's last
// entry.
TEST(KeyboardScenario, HelpComesAndGoesLeavingTheScreenAsItWas) {
  KeyDesk d;
  const Scenario::Result result = d.Run(
      "snapshot before.png\nkey f1\nsnapshot help.png\nkey esc\nsnapshot after.png\n"
      "click 400 300 right\nkey up\nkey enter\nsnapshot menu_help.png\nkey enter\n"
      "snapshot after_menu.png\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const PngIndices before = d.desk.Snapshot("before.png");
  EXPECT_FALSE(d.desk.Snapshot("help.png").indices == before.indices);
  const PngIndices help = d.desk.Snapshot("help.png");
  int title_rows = 0;
  for (int y = 0; y < 200; ++y) title_rows += help.At(320, y) == scheme::kTitleBar;
  EXPECT_GT(title_rows, 5) << "the help's title bar";
  EXPECT_TRUE(d.desk.Snapshot("after.png").indices == before.indices);
  EXPECT_TRUE(d.desk.Snapshot("menu_help.png").indices == d.desk.Snapshot("help.png").indices);
  EXPECT_TRUE(d.desk.Snapshot("after_menu.png").indices == before.indices);
}

// Shutdown asks: the command prompt first (what Enter takes), Quit Bevel, Cancel.
TEST(KeyboardScenario, ShutdownAsksAndQuitEndsBevelWithStatusZero) {
  {
    KeyDesk d;
    const Scenario::Result result = d.Run(
        "snapshot before.png\nkey alt+s\nsnapshot asked.png\nkey down\nkey enter\n"
        "wait 1\nsnapshot never.png\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(d.desk.Snapshot("asked.png").At(320, 175), scheme::kTitleBar) << "the question";
    EXPECT_FALSE(d.desk.Exists("never.png")) << "Bevel went on after Quit";
  }
  {
    KeyDesk d;
    const Scenario::Result result = d.Run(
        "snapshot before.png\nclick 300 465\nkey esc\nsnapshot cancelled.png\n"
        "click 300 465\nkey up\nkey enter\nsnapshot still.png\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(d.desk.Snapshot("cancelled.png").indices == d.desk.Snapshot("before.png").indices);
    EXPECT_TRUE(d.desk.Snapshot("still.png").indices == d.desk.Snapshot("before.png").indices)
        << "Up from the prompt is Cancel";
    EXPECT_EQ(d.desk.Commands(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace bevel
