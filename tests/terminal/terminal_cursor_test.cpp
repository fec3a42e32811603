// The text cursor's look: the VGA's blinking underline until the program asks for another with
// DECSCUSR (CSI Ps SP q), and the VGA's again once the program has ended.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/vga_text.hpp"
#include "support/terminal_screens.hpp"
#include "terminal/terminal_screen.hpp"

namespace bevel::terminal {
namespace {

using console::CursorShape;

TEST(TerminalScreen, TheCursorTakesTheLookTheProgramAsksFor) {
  const struct Case {
    const char* sequence;
    CursorShape shape;
    bool blinks;
  } cases[] = {
      {"", CursorShape::Underline, true},  // the VGA's, from the start
      {"\x1b[0 q", CursorShape::Block, true},
      {"\x1b[1 q", CursorShape::Block, true},
      {"\x1b[2 q", CursorShape::Block, false},
      {"\x1b[3 q", CursorShape::Underline, true},
      {"\x1b[4 q", CursorShape::Underline, false},
      {"\x1b[5 q", CursorShape::Bar, true},
      {"\x1b[6 q", CursorShape::Bar, false},
      {"\x1b[6 q\x1b[3 q", CursorShape::Underline, true},
      // The look belongs to the terminal, not to a screen or a saved cursor, as in xterm: it is
      // taken onto the alternate screen and kept when the program leaves it.
      {"\x1b[6 q\x1b[?1049h", CursorShape::Bar, false},
      {"\x1b[?1049h\x1b[2 q\x1b[?1049l", CursorShape::Block, false},
      {"\x1b[5 q\x1b"
       "7\x1b[2 q\x1b"
       "8",
       CursorShape::Block, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("after ") + (c.sequence[0] == 0 ? "nothing" : c.sequence + 1));
    testing::TerminalScreens screens;
    TerminalScreen screen(
        screens, [](std::string_view) {}, [](int, int) {});
    screen.Write(std::string_view(c.sequence));
    screen.Render();
    EXPECT_EQ(screens.text().cursor_shape(), c.shape);
    EXPECT_EQ(screens.text().cursor_blinks(), c.blinks);
    // What comes after the program has the VGA's cursor again.
    screen.Finish();
    EXPECT_EQ(screens.text().cursor_shape(), CursorShape::Underline);
    EXPECT_TRUE(screens.text().cursor_blinks());
  }
}

}  // namespace
}  // namespace bevel::terminal
