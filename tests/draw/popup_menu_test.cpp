/*
 * Runs a popup menu on a simulated machine and checks which entry it returns, what it draws and
 * what it leaves behind. Input is queued on the rig before the menu is run, because the run call
 * blocks until the menu closes; queued callbacks can also look at the machine while the menu is
 * still open. The screen is compared pixel by pixel, either with a copy taken earlier or with a
 * second rig that draws the expected text. The last test leaves the menu loop out and checks only
 * the text drawing that adds round brackets.
 */
#include "draw/popup_menu.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/keyboard_buffer.hpp"
#include "draw/pixel_font.hpp"
#include "platform/mouse.hpp"
#include "support/test_rig.hpp"

namespace bevel::draw {
namespace {

using console::MouseButton;

// All eight values differ, so a pixel's colour tells which setting it was drawn from.
constexpr int kForeground = 7, kBorder1 = 6, kBorderLight1 = 15, kBorder2 = 0, kBorderLight2 = 8,
              kTitleBar = 1, kText = 14, kHighlight = 12;

// Four entries, the second greyed, from (200, 100): rows at 105, 119, 133 and 147, 14 high.
const std::vector<MenuEntry> kEntries = {
    {"Run...", true}, {"(none)", false}, {"Refresh", true}, {"Shutdown", true}};
// A point well inside a row: row 2 gives y = 111 + 28 = 139, within its span of 133 to 146.
constexpr int kRowX = 250;
constexpr int RowY(int row) {
  return 111 + 14 * row;
}

// A desktop with a patterned screen, known colours and the pointer shown, on which one menu can be
// run. Queue the input first, then call Run.
struct MenuDesk {
  MenuDesk() {
    platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
    rig.platform.SelectGraphicsScreen();
    // A pattern in every colour, so a block put back one pixel off shows.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) rig.platform.SetPixel(x, y, (x * 7 + y * 3 + x / 5) % 16);
    // The reference writes straight into the shell's own settings, which the menu is handed
    // through the shell.
    context::Settings& s = shell.state.ShellSettings;
    s.ForegroundColour = kForeground;
    s.Border1Colour = kBorder1;
    s.BorderLight1Colour = kBorderLight1;
    s.Border2Colour = kBorder2;
    s.BorderLight2Colour = kBorderLight2;
    s.TitleBarColour = kTitleBar;
    s.TextColour = kText;
    s.TextHighlightColour = kHighlight;
    // y = 300 lies below the menu's bottom edge at 165, so the menu opens with no entry under the
    // pointer.
    rig.machine.PointerMoved(400, 300);
    context::Mouse(shell, "show");  // as the desktop loop leaves it
  }
  std::optional<std::size_t> Run() { return RunPopupMenu(shell, box, kEntries); }
  // Returns a copy, so a picture taken before the menu opens stays unchanged while the menu draws.
  std::vector<std::uint8_t> Screen() const {
    const auto& p = rig.machine.graphics().pixels();
    return {p.begin(), p.end()};
  }
  void Arrow(std::uint8_t scan) { rig.Key(0, scan); }
  // Queues a press without its release, so a test can let go somewhere else; pair it with Release,
  // since the menu is expected to end with no button down.
  void Press(int x, int y, MouseButton button = MouseButton::Left) {
    rig.Then([=](machine::Machine& m) {
      m.PointerMoved(x, y);
      m.ButtonChanged(button, true);
    });
  }
  void Release(int x, int y, MouseButton button = MouseButton::Left) {
    rig.Then([=](machine::Machine& m) {
      m.PointerMoved(x, y);
      m.ButtonChanged(button, false);
    });
  }

  // The order of these members matters: the shell is built on the rig's platform, so the rig must
  // be constructed first and destroyed last.
  testing::TestRig rig;
  context::Shell shell{rig.platform};
  Rect box = MenuFrom(200, 100, MeasureMenu(kEntries));
};

TEST(PopupMenu, TakesAnEntryByKeyOrByMouseAndPutsTheScreenBack) {
  namespace scan = console::scan;
  constexpr std::optional<std::size_t> none;
  using Input = std::function<void(MenuDesk&)>;
  // One scripted session. An input that leaves the menu open would keep Run from returning its
  // result.
  struct Case {
    const char* what;
    Input input;  // its last input must close the menu
    std::optional<std::size_t> taken;
  } cases[] = {
      {"Down, Enter",
       [](MenuDesk& d) {
         d.Arrow(scan::kDown);
         d.rig.Key(13);
       },
       0},
      {"Up, Enter",
       [](MenuDesk& d) {
         d.Arrow(scan::kUp);
         d.rig.Key(13);
       },
       3},
      {"Down twice steps over the greyed entry",
       [](MenuDesk& d) {
         d.Arrow(scan::kDown);
         d.Arrow(scan::kDown);
         d.rig.Key(13);
       },
       2},
      {"Up four times goes round",
       [](MenuDesk& d) {
         // From nothing lit, Up goes to 3, then 2, then past the greyed 1 to 0, and the fourth
         // wraps round to 3.
         for (int i = 0; i < 4; ++i) d.Arrow(scan::kUp);
         d.rig.Key(13);
       },
       3},
      {"Enter with nothing lit, then Escape",
       [](MenuDesk& d) {
         d.rig.Key(13);
         d.rig.Key(27);
       },
       none},
      {"other keys do nothing",
       [](MenuDesk& d) {
         d.rig.Key('x');
         d.Arrow(scan::kLeft);
         d.rig.Key(27);
       },
       none},
      {"a click on an entry", [](MenuDesk& d) { d.rig.Click(kRowX, RowY(2)); }, 2},
      {"a right click on an entry",
       [](MenuDesk& d) { d.rig.Click(kRowX, RowY(3), MouseButton::Right); }, 3},
      {"a click on the greyed entry, then Escape",
       [](MenuDesk& d) {
         d.rig.Click(kRowX, RowY(1));
         d.rig.Key(27);
       },
       none},
      {"a click in the margin, then Down and Enter",
       [](MenuDesk& d) {
         // y = 102 is inside the box but above the first row at 105, so the click neither takes an
         // entry nor closes the menu.
         d.rig.Click(kRowX, 102);
         d.Arrow(scan::kDown);
         d.rig.Key(13);
       },
       0},
      {"a click outside", [](MenuDesk& d) { d.rig.Click(100, 100); }, none},
      {"pressed outside, let go on an entry",
       [](MenuDesk& d) {
         // The place of the press decides here: row 0 under the release is not taken. The release
         // must still be used up before the menu returns, or the check for leftover inputs fails.
         d.Press(100, 100);
         d.Release(kRowX, RowY(0));
       },
       none},
      {"pressed on an entry, let go on another",
       [](MenuDesk& d) {
         // On a press inside, the place of the release decides, so row 2 is taken and not row 0.
         d.Press(kRowX, RowY(0));
         d.Release(kRowX, RowY(2));
       },
       2},
      {"pressed on an entry, let go outside, then Escape",
       [](MenuDesk& d) {
         d.Press(kRowX, RowY(0));
         d.Release(100, 100);
         d.rig.Key(27);
       },
       none},
      {"the pointer moved onto an entry lights it",
       [](MenuDesk& d) {
         d.rig.Move(kRowX, RowY(3));
         d.rig.Key(13);
       },
       3},
      {"and Down goes on from there",
       [](MenuDesk& d) {
         d.rig.Move(kRowX, RowY(3));
         d.Arrow(scan::kDown);
         d.rig.Key(13);
       },
       0},
      {"moved onto the greyed entry lights nothing",
       [](MenuDesk& d) {
         d.rig.Move(kRowX, RowY(1));
         d.rig.Key(13);
         d.rig.Key(27);
       },
       none},
      {"a key typed before it opened is dropped",
       [](MenuDesk& d) {
         // Goes straight into the machine before Run, not into the queue. If the menu kept this
         // Down, entry 0 would be lit and the Enter would take it instead of doing nothing.
         d.rig.machine.KeyTyped({0, scan::kDown});
         d.rig.Key(13);
         d.rig.Key(27);
       },
       none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh desk for each case, so no lit entry, pointer position or unread input carries over.
    MenuDesk desk;
    const auto before = desk.Screen();
    c.input(desk);
    EXPECT_EQ(desk.Run(), c.taken);
    // Inputs still queued mean the menu returned before the script was through, even if its result
    // happens to match.
    EXPECT_TRUE(desk.rig.host.inputs.empty()) << "the menu closed too soon";
    EXPECT_TRUE(desk.Screen() == before);
    EXPECT_TRUE(desk.rig.machine.pointer_shown());
    // The closing click must not stay behind as a pressed button for the caller to act on.
    EXPECT_EQ(desk.shell.state.MouseButtons, 0);
  }
}

TEST(PopupMenu, DrawnInTheSettingsColoursWithTheLitEntryOnABar) {
  MenuDesk desk;
  ASSERT_EQ(desk.box.x2, 200 + kMenuMinWidth);  // wider than "Shutdown" needs
  ASSERT_EQ(desk.box.y2, 100 + 4 * 14 + 9);
  std::vector<std::uint8_t> shown;
  desk.Arrow(console::scan::kUp);  // Shutdown lit
  // Runs between the two keys, so it copies the screen once the Up has been handled and before
  // Escape takes the menu away.
  desk.rig.Then([&](machine::Machine&) { shown = desk.Screen(); });
  desk.rig.Key(27);
  desk.Run();
  // Guards the lookups below: without the callback the vector would be empty and indexing it
  // undefined.
  ASSERT_FALSE(shown.empty());
  const auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y * 640 + x)]; };
  const Rect& b = desk.box;
  // The window frame's corners, the face in the margin, the bar of row 3 from 147 to 160.
  EXPECT_EQ(at(b.x1, b.y1), kBorder1);
  EXPECT_EQ(at(b.x1 + 1, b.y1 + 1), kBorderLight1);
  EXPECT_EQ(at(b.x2, b.y2), kBorder2);
  EXPECT_EQ(at(b.x2 - 1, b.y2 - 1), kBorderLight2);
  EXPECT_EQ(at(b.x1 + 2, 148), kForeground);
  // Row 3 starts at 105 + 3 * 14 = 147 and ends at 160. The bar keeps three pixels from both side
  // edges, and the points just outside it must show the plain face.
  EXPECT_EQ(at(b.x1 + 3, 147), kTitleBar);
  EXPECT_EQ(at(b.x2 - 3, 160), kTitleBar);
  EXPECT_EQ(at(b.x2 - 2, 150), kForeground);
  EXPECT_EQ(at(b.x1 + 3, 146), kForeground);
  // Each row's text where the font puts it, in the colour of its state: lit, plain or greyed.
  struct Row {
    int row, ink, paper;
  } rows[] = {{3, kHighlight, kTitleBar}, {0, kText, kForeground}, {2, kText, kForeground}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    // A second machine holds only the label, in colour 9, and serves as a mask: where it shows 9
    // the menu must have ink, elsewhere the row's paper.
    testing::TestRig ref;
    ref.platform.SelectGraphicsScreen();
    // The text starts four pixels into its row, at 151 for row 3, so the loop from text_y - 4 to
    // text_y + 9 covers the row's 14 lines, 147 to 160.
    const int text_y = 105 + 14 * r.row + 4;
    DrawText(ref.platform, kEntries[static_cast<std::size_t>(r.row)].label, b.x1 + 10, text_y, 9,
             kNoShadow);
    for (int y = text_y - 4; y < text_y + 10; ++y)
      for (int x = b.x1 + 3; x <= b.x2 - 3; ++x)
        EXPECT_EQ(at(x, y), ref.Pixel(x, y) == 9 ? r.ink : r.paper) << x << "," << y;
  }
  // Greyed: engraved, a light copy a pixel down and right under the dark one, no text colour.
  int dark = 0, light = 0;
  // Row 1 covers 119 to 132. Both engraving colours have to occur, and the normal text colour must
  // not.
  for (int y = 119; y < 133; ++y) {
    for (int x = b.x1 + 3; x <= b.x2 - 3; ++x) {
      EXPECT_NE(at(x, y), kText) << x << "," << y;
      dark += at(x, y) == kBorder1;
      light += at(x, y) == kBorderLight1;
    }
  }
  EXPECT_GT(dark, 0);
  EXPECT_GT(light, 0);
  EXPECT_EQ(at(b.x1 + 10 + 5, 123), kBorder1);  // the top of its "("
}

// The plain font has no round brackets and leaves their cells blank, so the expected picture is
// its text with the bracket pixels set by hand.
TEST(PopupMenu, MenuTextHasRoundBracketsCutLikeTheFont) {
  testing::TestRig rig;
  rig.platform.SelectGraphicsScreen();
  DrawMenuText(rig.platform, "(A)", 10, 10, 9);
  testing::TestRig ref;
  ref.platform.SelectGraphicsScreen();
  DrawText(ref.platform, "(A)", 10, 10, 9, kNoShadow);
  // "(" stands at the right of its cell against the letter, ")" at the left of its own.
  for (int y = 10; y <= 15; ++y) {
    // Cells are 7 pixels apart, so ")" starts at 24. At the top and bottom rows the strokes turn
    // inwards for "(" to x = 15 and for ")" to x = 24; between them they stand at 14 and 25.
    const bool end_row = y == 10 || y == 15;
    ref.platform.SetPixel(end_row ? 15 : 14, y, 9);
    ref.platform.SetPixel(end_row ? 24 : 25, y, 9);
  }
  // The area reaches beyond the text on all sides, so stray pixels around it are caught as well.
  for (int y = 8; y < 20; ++y)
    for (int x = 8; x < 34; ++x) EXPECT_EQ(rig.Pixel(x, y), ref.Pixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace bevel::draw
