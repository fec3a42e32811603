#include "shell/icon_menu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw/pixel_font.hpp"
#include "platform/mouse.hpp"
#include "support/test_rig.hpp"

namespace bevel::shell {
namespace {

using console::MouseButton;

constexpr int kPaper = 3, kForeground = 7, kBorder1 = 6, kBorderLight1 = 15, kBorder2 = 0,
              kBorderLight2 = 8, kText = 14, kHighlight = 12;

TEST(IconBox, InclusiveOnAllFourSides) {
  testing::TestRig rig;
  context::Shell shell{rig.platform};
  shell.state.IconTable.IconX[1] = 100;
  shell.state.IconTable.IconY[1] = 50;
  shell.state.IconTable.IconX[2] = -10;
  shell.state.IconTable.IconY[2] = -5;
  struct Case {
    int icon, x, y;
    bool inside;
  } cases[] = {
      {1, 100, 50, true}, {1, 132, 82, true},  {1, 132, 50, true},  {1, 100, 82, true},
      {1, 99, 60, false}, {1, 133, 60, false}, {1, 110, 49, false}, {1, 110, 83, false},
      {2, 0, 0, true},    {2, 22, 27, true},   {2, 23, 10, false},  {2, -10, -5, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IconBoxContains(shell.state, c.icon, c.x, c.y), c.inside)
        << "icon " << c.icon << " at " << c.x << "," << c.y;
}

TEST(MenuPlacement, MovesUpOverTheTaskbarAndLeftAtTheRightEdge) {
  struct Case {
    int x, y, menu_x, menu_y;
  } cases[] = {
      {200, 150, 200, 150}, {1, 1, 1, 1},         {539, 254, 539, 254}, {540, 254, 440, 254},
      {539, 255, 539, 55},  {600, 100, 500, 100}, {200, 300, 200, 100}, {600, 300, 500, 100},
      {638, 453, 538, 253}, {300, 470, 300, 270}, {639, 479, 539, 279}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::int16_t menu_x = -1, menu_y = -1;
    MenuPosition(c.x, c.y, menu_x, menu_y);
    EXPECT_EQ(menu_x, c.menu_x) << "release at " << c.x << "," << c.y;
    EXPECT_EQ(menu_y, c.menu_y) << "release at " << c.x << "," << c.y;
  }
}

TEST(IconEntriesCount, IconCountRounded) {
  context::SharedState state;
  for (const auto& [count, entries] :
       std::vector<std::pair<float, int>>{{0.0F, 0}, {1.0F, 1}, {2.0F, 2}, {100.0F, 100}}) {
    state.IconCount = count;
    EXPECT_EQ(IconEntries(state), entries) << count;
  }
}

// A desktop of plain paper with the test scheme and a few icons placed in the table directly.
struct Desk {
  Desk() {
    platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
    rig.platform.SelectGraphicsScreen();
    rig.platform.FilledBox(0, 0, 639, 479, kPaper);
    context::Settings& s = shell.state.ShellSettings;
    s.ForegroundColour = kForeground;
    s.Border1Colour = kBorder1;
    s.BorderLight1Colour = kBorderLight1;
    s.Border2Colour = kBorder2;
    s.BorderLight2Colour = kBorderLight2;
    s.TextColour = kText;
    s.TextHighlightColour = kHighlight;
  }

  void AddIcon(int x, int y, const std::string& label) {
    const auto i = static_cast<std::size_t>(shell.state.IconCount + 1);
    shell.state.IconTable.IconX[i] = static_cast<std::int16_t>(x);
    shell.state.IconTable.IconY[i] = static_cast<std::int16_t>(y);
    shell.state.IconTable.IconLabel[i] = label;
    shell.state.IconCount += 1;
    draw::DrawText(shell.platform, label, x - 20, y + 44, kText, draw::kNoShadow);
  }

  // Pixels of `colour` where the label of icon i is drawn.
  int LabelInk(int i, int colour) const {
    const context::IconTableColumns& t = shell.state.IconTable;
    const auto e = static_cast<std::size_t>(i);
    const int width = static_cast<int>(t.IconLabel[e].size()) * draw::kCharacterAdvance;
    int ink = 0;
    for (int y = t.IconY[e] + 44; y < t.IconY[e] + 52; ++y)
      for (int x = t.IconX[e] - 20; x < t.IconX[e] - 20 + width; ++x)
        ink += rig.Pixel(x, y) == colour;
    return ink;
  }

  // The pass as the loop has it after a "get" found the left button down at (x, y).
  PassFlow LeftClick(int x, int y) {
    rig.machine.PointerMoved(x, y);
    shell.state.MouseX = static_cast<std::int16_t>(x);
    shell.state.MouseY = static_cast<std::int16_t>(y);
    shell.state.MouseButtons = 1;
    return LeftButtonInDesktop(shell, loop);
  }
  // A right press whose release the handling waits for; the button is already up at (x, y).
  PassFlow RightClick(int x, int y) {
    rig.machine.PointerMoved(x, y);
    shell.state.MouseButtons = 2;
    return RightButtonInDesktop(shell, loop);
  }

  // The characters text output left in a row of text cells, trailing blanks removed.
  std::string CellRow(int row) const {
    std::string out;
    for (int column = 0; column < console::kGraphicsTextColumns; ++column) {
      const char32_t c = rig.machine.graphics().CellCharacter(row - 1, column);
      out += c == 0 ? ' ' : static_cast<char>(c);
    }
    return out.substr(0, out.find_last_not_of(' ') + 1);
  }

  std::vector<std::uint8_t> Screen() const {
    const auto& p = rig.machine.graphics().pixels();
    return {p.begin(), p.end()};
  }

  testing::TestRig rig;
  context::Shell shell{rig.platform};
  LoopState loop;
};

class DesktopClicks : public ::testing::Test, public Desk {};

TEST_F(DesktopClicks, HighlightLightsTheLabelUntilTheSecondAfterNext) {
  AddIcon(100, 100, "Files");
  AddIcon(300, 100, "Mail");
  EXPECT_EQ(LeftClick(110, 110), PassFlow::Continue);
  EXPECT_EQ(loop.ActiveIcon, 1);
  EXPECT_GT(LabelInk(1, kHighlight), 0);
  EXPECT_EQ(LabelInk(1, kText), 0);
  EXPECT_EQ(LabelInk(2, kHighlight), 0);
  // The highlight colour's number at the text cursor, in colour 4, and the cursor one row down.
  EXPECT_EQ(CellRow(1), " 12");
  EXPECT_EQ(rig.platform.text_row(), 2);
  int red = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) red += rig.Pixel(x, y) == 4;
  EXPECT_GT(red, 0);
  // The click waited for the second to change.
  EXPECT_EQ(rig.platform.TimeText(), "09:05:01");

  // Not scheduled yet: the end is not taken, whatever the second.
  HighlightEnd(shell, loop);
  EXPECT_EQ(loop.ActiveIcon, 1);
  HighlightScheduling(shell, loop);
  EXPECT_EQ(loop.HighlightTimed, 1);
  EXPECT_EQ(loop.HighlightSecond, "09:05:01");
  HighlightEnd(shell, loop);
  EXPECT_EQ(loop.ActiveIcon, 1);
  rig.host.now_us += 1'000'000;
  HighlightScheduling(shell, loop);  // already scheduled: the mark stays
  EXPECT_EQ(loop.HighlightSecond, "09:05:01");
  HighlightEnd(shell, loop);
  EXPECT_EQ(loop.ActiveIcon, 0);
  EXPECT_EQ(loop.HighlightTimed, 0);
  EXPECT_EQ(LabelInk(1, kHighlight), 0);
  EXPECT_GT(LabelInk(1, kText), 0);
}

TEST_F(DesktopClicks, SecondClickRebuildsOnlyOverAnIcon) {
  AddIcon(100, 100, "Files");
  AddIcon(300, 100, "Mail");
  ASSERT_EQ(LeftClick(110, 110), PassFlow::Continue);
  HighlightScheduling(shell, loop);
  const auto lit = Screen();
  const int row = rig.platform.text_row();
  // Between the icons, and just outside the second icon's box: nothing at all.
  EXPECT_EQ(LeftClick(200, 110), PassFlow::Continue);
  EXPECT_EQ(LeftClick(333, 110), PassFlow::Continue);
  EXPECT_EQ(Screen(), lit);
  EXPECT_EQ(loop.ActiveIcon, 1);
  // On the other icon: its own label is redrawn plain, the lit one is left, no number printed.
  draw::DrawText(shell.platform, "Mail", 280, 144, kHighlight, draw::kNoShadow);
  EXPECT_EQ(LeftClick(332, 132), PassFlow::Restart);
  EXPECT_EQ(LabelInk(2, kHighlight), 0);
  EXPECT_GT(LabelInk(1, kHighlight), 0);
  EXPECT_EQ(rig.platform.text_row(), row);
}

TEST_F(DesktopClicks, OverlappingIconsHighlightInTurn) {
  AddIcon(100, 100, "One");
  AddIcon(110, 110, "Two");
  ASSERT_EQ(LeftClick(120, 120), PassFlow::Continue);
  EXPECT_EQ(loop.ActiveIcon, 2);
  EXPECT_EQ(CellRow(1), " 12");
  EXPECT_EQ(CellRow(2), " 12");
  EXPECT_EQ(rig.platform.TimeText(), "09:05:02");  // a wait for each
}

TEST_F(DesktopClicks, EachIconIsTestedWhereThePointerIsThen) {
  AddIcon(100, 100, "One");
  AddIcon(110, 110, "Two");
  rig.Move(105, 105);  // during the first wait, off the second icon
  ASSERT_EQ(LeftClick(112, 112), PassFlow::Continue);
  EXPECT_EQ(loop.ActiveIcon, 1);
  EXPECT_EQ(CellRow(2), "");
}

TEST(DesktopClick, DragingWhileTheLeftButtonIsHeldAway) {
  struct Case {
    const char* name;
    std::string label;
    bool held;
    int x, y;
    std::string row1;
    int colour;
  } cases[] = {
      {"held, moved across", "Files", true, 115, 110, "draging", kHighlight},
      {"held, moved down", "Files", true, 110, 115, "draging", kHighlight},
      {"held, moved both ways", "Files", true, 115, 115, "draging", kHighlight},
      {"held, empty label", "", true, 115, 110, "draging", 4},
      {"held, not moved", "Files", true, 110, 110, " 12", 4},
      {"moved, button up", "Files", false, 115, 115, " 12", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk d;
    d.AddIcon(100, 100, c.label);
    d.rig.Then([&c](machine::Machine& m) {
      if (c.held) m.ButtonChanged(MouseButton::Left, true);
      m.PointerMoved(c.x, c.y);
    });
    ASSERT_EQ(d.LeftClick(110, 110), PassFlow::Continue);
    EXPECT_EQ(d.CellRow(1), c.row1);
    EXPECT_EQ(d.rig.platform.text_row(), 2);
    EXPECT_EQ(d.rig.platform.text_column(), 1);
    // Text cells are drawn whole, glyph on black: the glyphs are all in the one colour.
    int ink = 0, other = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 56; ++x) {
        const int p = d.rig.Pixel(x, y);
        ink += p == c.colour;
        other += p != c.colour && p != kPaper && p != 0;
      }
    }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(other, 0);
  }
}

TEST_F(DesktopClicks, MenuBoxFrame) {
  RightClick(200, 150);
  ASSERT_EQ(loop.MenuOpen, 1);
  EXPECT_EQ(loop.MenuX, 200);
  EXPECT_EQ(loop.MenuY, 150);
  const int x = 200, y = 150, x2 = 300, y2 = 350;
  struct Spot {
    int x, y, colour;
  } spots[] = {
      {x, y, kBorder1},
      {x2 - 1, y, kBorder1},
      {x, y2 - 1, kBorder1},
      {x2, y, kBorder2},
      {x, y2, kBorder2},
      {x2, y2, kBorder2},
      {x + 1, y + 1, kBorderLight1},
      {x2 - 2, y + 1, kBorderLight1},
      {x + 1, y2 - 2, kBorderLight1},
      {x2 - 1, y + 1, kBorderLight2},
      {x + 1, y2 - 1, kBorderLight2},
      {x2 - 1, y2 - 1, kBorderLight2},
      {x + 2, y + 2, kForeground},
      {x2 - 2, y2 - 2, kForeground},
      {250, 250, kForeground},
      {x - 1, y, kPaper},
      {x2 + 1, y2, kPaper},
      {x, y2 + 1, kPaper},
      {x, y - 1, kPaper},
  };
  for (const Spot& s : spots) EXPECT_EQ(rig.Pixel(s.x, s.y), s.colour) << s.x << "," << s.y;
}

TEST_F(DesktopClicks, DeleteOnlyOverAnIcon) {
  // Ink of the menu's text colour anywhere in the box at (x, y).
  const auto delete_ink = [this](int x, int y) {
    int ink = 0;
    for (int py = y; py <= y + 200; ++py)
      for (int px = x; px <= x + 100; ++px) ink += rig.Pixel(px, py) == kText;
    return ink;
  };
  // The table entry under the pointer is not counted with IconCount 0.
  shell.state.IconTable.IconX[1] = 190;
  shell.state.IconTable.IconY[1] = 140;
  RightClick(200, 150);
  EXPECT_EQ(loop.MenuIcon, 0);
  EXPECT_EQ(delete_ink(200, 150), 0);
  RightClick(500, 50);  // outside: closes
  ASSERT_EQ(loop.MenuOpen, 0);

  AddIcon(190, 140, "");
  AddIcon(195, 145, "");
  RightClick(200, 150);
  EXPECT_EQ(loop.MenuIcon, 2);  // the last icon under the pointer
  testing::TestRig ref_rig;
  context::Shell ref{ref_rig.platform};
  ref_rig.platform.SelectGraphicsScreen();
  draw::DrawText(ref.platform, "Delete", 210, 160, kText, draw::kNoShadow);
  int ref_ink = 0;
  for (int y = 150; y <= 350; ++y) {
    for (int x = 200; x <= 300; ++x) {
      if (ref_rig.Pixel(x, y) != kText) continue;
      ++ref_ink;
      EXPECT_EQ(rig.Pixel(x, y), kText) << x << "," << y;
    }
  }
  EXPECT_EQ(delete_ink(200, 150), ref_ink);
  RightClick(500, 50);
  ASSERT_EQ(loop.MenuOpen, 0);
  // A later right click away from the icons offers no "Delete" again.
  RightClick(400, 150);
  EXPECT_EQ(loop.MenuIcon, 0);
  EXPECT_EQ(delete_ink(400, 150), 0);
}

TEST_F(DesktopClicks, ClosingPutsBackExactlyWhatWasThere) {
  // A pattern in every colour, so a block put back one pixel off shows.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) rig.platform.SetPixel(x, y, (x * 7 + y * 3 + x / 5) % 16);
  const auto before = Screen();
  struct Case {
    int x, y;
    bool left;
    int close_x, close_y;
  } cases[] = {
      {200, 150, true, 100, 100}, {600, 300, true, 499, 200}, {638, 453, false, 10, 10},
      {1, 1, false, 102, 100},    {300, 479, true, 300, 269}, {639, 0, false, 538, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "menu for " << c.x << "," << c.y);
    RightClick(c.x, c.y);
    ASSERT_EQ(loop.MenuOpen, 1);
    EXPECT_NE(Screen(), before);
    if (c.left)
      EXPECT_EQ(LeftClick(c.close_x, c.close_y), PassFlow::Continue);
    else
      RightClick(c.close_x, c.close_y);
    EXPECT_EQ(loop.MenuOpen, 0);
    EXPECT_TRUE(Screen() == before);
  }
}

TEST_F(DesktopClicks, ClicksInsideTheOpenMenuDoNothing) {
  AddIcon(400, 200, "Files");
  RightClick(600, 300);  // the box spans 500..600 x 100..300
  ASSERT_EQ(loop.MenuOpen, 1);
  const auto open = Screen();
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{500, 100}, {600, 300}, {550, 200}}) {
    EXPECT_EQ(LeftClick(x, y), PassFlow::SkipToClock) << x << "," << y;
    RightClick(x, y);
    EXPECT_EQ(loop.MenuOpen, 1) << x << "," << y;
  }
  EXPECT_TRUE(Screen() == open);
  // A left click on an icon outside the box highlights it and closes the menu.
  EXPECT_EQ(LeftClick(410, 210), PassFlow::Continue);
  EXPECT_EQ(loop.ActiveIcon, 1);
  EXPECT_EQ(loop.MenuOpen, 0);
  EXPECT_EQ(rig.Pixel(550, 200), kPaper);
}

TEST_F(DesktopClicks, ALabelThatChangesUnderTheMenuIsRightWhenItCloses) {
  AddIcon(100, 100, "Files");
  const int ink = LabelInk(1, kText);
  const auto plain = Screen();
  // Lit, then the menu opened on the icon, over its label.
  ASSERT_EQ(LeftClick(110, 110), PassFlow::Continue);
  HighlightScheduling(shell, loop);
  RightClick(110, 110);
  ASSERT_EQ(loop.MenuOpen, 1);
  const auto menu = Screen();
  // The highlight ends while the menu stands: nothing is drawn over the menu...
  rig.host.now_us += 1'000'000;
  HighlightEnd(shell, loop);
  EXPECT_EQ(loop.ActiveIcon, 0);
  EXPECT_TRUE(Screen() == menu);
  // ...and closing it leaves the label plain, the desktop as it was below the printed number.
  EXPECT_EQ(LeftClick(400, 50), PassFlow::Continue);
  const auto closed = Screen();
  EXPECT_TRUE(std::equal(closed.begin() + 32 * 640, closed.end(), plain.begin() + 32 * 640));

  // A highlight that begins under the open menu shows whole once the click has closed it.
  draw::DrawText(shell.platform, "Files", 80, 144, kText, draw::kNoShadow);
  RightClick(110, 110);
  ASSERT_EQ(LeftClick(105, 105), PassFlow::Continue);
  EXPECT_EQ(loop.ActiveIcon, 1);
  EXPECT_EQ(loop.MenuOpen, 0);
  EXPECT_EQ(LabelInk(1, kHighlight), ink);
  EXPECT_EQ(rig.Pixel(150, 200), kPaper);
}

// The full desktop: a click lights an icon at once, and a second one on it runs its program.
class FullDesktopClicks : public ::testing::Test, public Desk {
 protected:
  FullDesktopClicks() {
    shell.state.ShellSettings.Mode = context::DesktopMode::Full;
    AddIcon(100, 100, "Files");
    AddIcon(300, 100, "Mail");
    shell.state.IconTable.IconProgram[1] = "echo ran >> ran.txt";
    plain = Screen();
  }
  std::vector<std::uint8_t> plain;
  testing::ScopedEnv comspec{"COMSPEC", "/bin/sh"};
};

TEST_F(FullDesktopClicks, AClickLightsTheLabelAtOnceAndWaitsOnlyForTheRelease) {
  // Held down on the icon, moved a little and let go: no wait for the second, no number, no
  // "draging", and no drag.
  rig.machine.PointerMoved(110, 110);
  rig.machine.ButtonChanged(MouseButton::Left, true);
  rig.Move(113, 107);
  rig.Then([](machine::Machine& m) { m.ButtonChanged(MouseButton::Left, false); });
  EXPECT_EQ(LeftClick(110, 110), PassFlow::Continue);
  EXPECT_TRUE(rig.host.inputs.empty()) << "returned before the release";
  EXPECT_EQ(shell.state.MouseButtons, 0);
  EXPECT_EQ(loop.ActiveIcon, 1);
  EXPECT_GT(LabelInk(1, kHighlight), 0);
  EXPECT_EQ(LabelInk(1, kText), 0);
  EXPECT_EQ(rig.platform.TimeText(), "09:05:00");
  EXPECT_EQ(CellRow(1), "");
  EXPECT_EQ(CellRow(2), "");
  EXPECT_EQ(rig.platform.text_row(), 1);
  // The highlight still ends as scheduled.
  HighlightScheduling(shell, loop);
  rig.host.now_us += 1'000'000;
  HighlightEnd(shell, loop);
  EXPECT_EQ(loop.ActiveIcon, 0);
  EXPECT_TRUE(Screen() == plain);
}

TEST_F(FullDesktopClicks, AnotherIconTakesTheHighlightAndAClickAwayEndsIt) {
  ASSERT_EQ(LeftClick(110, 110), PassFlow::Continue);
  HighlightScheduling(shell, loop);
  EXPECT_EQ(LeftClick(310, 110), PassFlow::Continue);
  EXPECT_EQ(loop.ActiveIcon, 2);
  EXPECT_EQ(loop.HighlightTimed, 0) << "the new highlight is timed afresh";
  EXPECT_EQ(LabelInk(1, kHighlight), 0);
  EXPECT_GT(LabelInk(2, kHighlight), 0);
  EXPECT_EQ(LeftClick(200, 110), PassFlow::Continue);
  EXPECT_EQ(loop.ActiveIcon, 0);
  EXPECT_TRUE(Screen() == plain);
  // Lit by the click away from it before, so this one is a first click again.
  EXPECT_EQ(LeftClick(110, 110), PassFlow::Continue);
  EXPECT_EQ(loop.ActiveIcon, 1);
  EXPECT_EQ(rig.machine.commands_started(), 0U);
}

TEST_F(FullDesktopClicks, ASecondClickOnTheLitIconRunsItsProgramWithTheHighlightGone) {
  ASSERT_EQ(LeftClick(110, 110), PassFlow::Continue);
  HighlightScheduling(shell, loop);
  EXPECT_EQ(LeftClick(132, 132), PassFlow::Continue);
  EXPECT_EQ(rig.machine.commands_started(), 1U);
  EXPECT_TRUE(std::filesystem::exists(rig.folder.path() / "ran.txt"));
  EXPECT_EQ(loop.ActiveIcon, 0);
  EXPECT_TRUE(Screen() == plain);
  // An icon with no program runs nothing.
  ASSERT_EQ(LeftClick(310, 110), PassFlow::Continue);
  EXPECT_EQ(LeftClick(310, 110), PassFlow::Continue);
  EXPECT_EQ(rig.machine.commands_started(), 1U);
  EXPECT_EQ(loop.ActiveIcon, 0);
}

TEST_F(FullDesktopClicks, AClickInTheOpenMenuIsNoClickOnTheIconUnderIt) {
  // Mail's menu: "Open" greyed (Mail has no program), its row over Mail's own icon box.
  std::vector<std::uint8_t> open;
  rig.Then([&](machine::Machine&) { open = Screen(); });
  rig.Click(320, 120);
  rig.Then([](machine::Machine& m) { m.KeyTyped({27, 0}); });
  EXPECT_EQ(RightClick(310, 110), PassFlow::Continue);
  EXPECT_TRUE(rig.host.inputs.empty()) << "the menu closed before Escape";
  EXPECT_NE(open, plain);
  EXPECT_EQ(loop.ActiveIcon, 0);
  EXPECT_EQ(loop.MenuOpen, 0);
  EXPECT_EQ(rig.machine.commands_started(), 0U);
  EXPECT_TRUE(Screen() == plain);
  // With the menu gone, the same place is the icon's again.
  EXPECT_EQ(LeftClick(320, 120), PassFlow::Continue);
  EXPECT_EQ(loop.ActiveIcon, 2);
}

// A press on an icon that moves four pixels or more is a drag: the icon box's outline follows
// the pointer, held on the desktop, and the icon's two numbers in Desk.ini follow the drop.
class IconDrag : public FullDesktopClicks {
 protected:
  IconDrag() {
    shell.state.IconTable.IconFile[1] = "pic";
    shell.state.IconTable.IconFile[2] = "pic";
    rig.WriteFile("Desk.ini", kList);
    rig.machine.PointerMoved(110, 110);
    rig.machine.ButtonChanged(MouseButton::Left, true);
  }
  void Capture(std::vector<std::uint8_t>& into) {
    rig.Then([this, &into](machine::Machine&) { into = Screen(); });
  }
  void Release() {
    rig.Then([](machine::Machine& m) { m.ButtonChanged(MouseButton::Left, false); });
  }
  std::string List() const {
    std::ifstream in(rig.folder.path() / "Desk.ini", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Where the screen differs from `from`, as the outline of a box at (x, y) would make it.
  ::testing::AssertionResult OutlineAt(const std::vector<std::uint8_t>& screen,
                                       const std::vector<std::uint8_t>& from, int x, int y) {
    for (int py = 0; py < 480; ++py) {
      for (int px = 0; px < 640; ++px) {
        const bool outer = px >= x && px <= x + 32 && py >= y && py <= y + 32 &&
                           (px == x || px == x + 32 || py == y || py == y + 32);
        const bool inner = !outer && px >= x + 1 && px <= x + 31 && py >= y + 1 && py <= y + 31 &&
                           (px == x + 1 || px == x + 31 || py == y + 1 || py == y + 31);
        const int want = outer ? kHighlight : inner ? kBorder2 : from[py * 640 + px];
        if (screen[py * 640 + px] != want)
          return ::testing::AssertionFailure() << "(" << px << ", " << py << ") is "
                                               << int(screen[py * 640 + px]) << ", not " << want;
      }
    }
    return ::testing::AssertionSuccess();
  }

  static constexpr const char* kList =
      "pic\r\n100\r\n100\r\necho ran >> ran.txt\r\nFiles\r\n\r\npic\r\n300\r\n100\r\n\r\nMail\r\n";
  std::vector<std::uint8_t> lit, mid, edge, back;
};

TEST_F(IconDrag, TheOutlineFollowsThePointerOnTheDesktopAndTheDropMovesTheIcon) {
  rig.Move(113, 107);  // not yet a drag
  Capture(lit);
  rig.Move(310, 210);
  Capture(mid);
  rig.Move(639, 479);  // the box held above the taskbar, label and all
  Capture(edge);
  rig.Move(0, 0);
  rig.Move(310, 210);
  Capture(back);
  Release();
  EXPECT_EQ(LeftClick(110, 110), PassFlow::Restart);
  EXPECT_TRUE(rig.host.inputs.empty());
  EXPECT_GT(LabelInk(1, kHighlight), 0) << "lit by the press";
  EXPECT_TRUE(OutlineAt(mid, lit, 300, 200));
  EXPECT_TRUE(OutlineAt(edge, lit, 607, 404));
  EXPECT_TRUE(OutlineAt(back, lit, 300, 200));
  EXPECT_TRUE(Screen() == lit) << "the outline is gone";
  EXPECT_EQ(
      List(),
      "pic\r\n300\r\n200\r\necho ran >> ran.txt\r\nFiles\r\n\r\npic\r\n300\r\n100\r\n\r\nMail\r\n");
  EXPECT_EQ(rig.machine.commands_started(), 0U);
}

TEST_F(IconDrag, EscapeOrADropWhereItWasMovesNothingAndTheNextClickIsAFirstOne) {
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "dropped where it was");
    rig.Move(200, 200);
    if (escape) rig.Key(27);
    rig.Move(escape ? 300 : 110, 300);
    if (!escape) rig.Move(110, 110);
    Release();
    EXPECT_EQ(LeftClick(110, 110), PassFlow::Continue);
    EXPECT_TRUE(rig.host.inputs.empty());
    EXPECT_EQ(List(), kList);
    EXPECT_GT(LabelInk(1, kHighlight), 0);
    // Lit by the press: the screen is the plain one with the label lit.
    draw::DrawText(shell.platform, "Files", 80, 144, kText, draw::kNoShadow);
    EXPECT_TRUE(Screen() == plain);
    rig.machine.PointerMoved(110, 110);
    rig.machine.ButtonChanged(MouseButton::Left, true);
  }
  // A click on it now lights it and runs nothing.
  Release();
  EXPECT_EQ(LeftClick(110, 110), PassFlow::Continue);
  EXPECT_EQ(rig.machine.commands_started(), 0U);
}

}  // namespace
}  // namespace bevel::shell
