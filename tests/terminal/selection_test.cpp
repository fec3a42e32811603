// Selecting text on the terminal's text screen with the pointer: what a double click takes as a
// word, the text a stretch of rows gives, and the selection drawn reversed, handed over when the
// button is let go, and dropped when output changes it.
#include "terminal/selection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/utf8.hpp"
#include "support/terminal_screens.hpp"
#include "terminal/terminal_screen.hpp"

namespace bevel::terminal {
namespace {

using console::cell_attribute::kLeftHalf;
using console::cell_attribute::kRightHalf;

// A row of cells holding `text` from column 0; a character written twice in a row with a '|'
// after it is one wide character across two cells ("中|" is 中 in two columns).
std::vector<TerminalCell> Row(std::u32string_view text) {
  std::vector<TerminalCell> row(TerminalCells::kColumns);
  std::size_t column = 0;
  for (std::size_t i = 0; i < text.size() && column < row.size(); ++i) {
    if (i + 1 < text.size() && text[i + 1] == U'|') {
      row[column] = {text[i], 7, 0, false, kLeftHalf};
      row[column + 1] = {text[i], 7, 0, false, kRightHalf};
      column += 2;
      ++i;
      continue;
    }
    row[column++].character = text[i];
  }
  return row;
}

TEST(WordAround, TakesARunOfOneKindAroundTheCell) {
  const struct Case {
    const char* what;
    std::u32string_view text;
    int column, first, last;
  } cases[] = {
      {"a word", U"echo hello world", 7, 5, 9},
      {"its first letter", U"echo hello world", 5, 5, 9},
      {"a path is one word", U"cat /usr/share/doc/x-1.2_3~ now", 8, 4, 26},
      {"a web address", U"see https://host.org/a?b=c&d=%20#top.", 10, 4, 36},
      {"a comma ends a word", U"one,two", 1, 0, 2},
      {"a bracket stands alone", U"f(x)", 1, 1, 1},
      {"blanks are a run of their own", U"a    b", 2, 1, 4},
      {"at the row's end", U"x", 79, 1, 79},
      {"at the row's start", U"word", 0, 0, 3},
      {"letters past ASCII", U"ein B\u00e4r hier", 6, 4, 6},
      {"a wide character, from its right half", U"ab \u4e2d|\u6587| cd", 4, 3, 6},
      {"a wide character next to letters", U"x\u4e2d|y", 0, 0, 3},
  };
  for (const Case& c : cases) {
    const std::vector<TerminalCell> row = Row(c.text);
    EXPECT_EQ(WordAround(row, c.column), std::make_pair(c.first, c.last)) << c.what;
  }
}

TEST(SelectedText, JoinsRowsWithLineEndsButWhereALineWrapped) {
  std::vector<std::vector<TerminalCell>> rows = {
      Row(U"first line   "),         Row(U"second"), Row(U"a \u4e2d|!"),
      Row(std::u32string(80, U'x')), Row(U"yz"),
  };
  const auto row = [&](int r) { return std::span<const TerminalCell>(rows[r]); };
  const struct Case {
    const char* what;
    CellPoint first, last;
    std::string text;
  } cases[] = {
      {"part of a row", {0, 2}, {0, 4}, "rst"},
      {"blanks at its end go", {0, 6}, {0, 20}, "line"},
      {"to the next row", {0, 6}, {1, 2}, "line\nsec"},
      {"ends given the other way round", {1, 2}, {0, 6}, "line\nsec"},
      {"a wide character once", {2, 0}, {2, 79}, "a \u4e2d!"},
      {"from its right half", {2, 3}, {2, 4}, "!"},
      {"a full row continues into the next", {3, 78}, {4, 1}, "xxyz"},
      {"a blank row", {1, 10}, {2, 0}, "\na"},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectedText(c.first, c.last, row), c.text) << c.what;
}

// A terminal on the text screen, pressed and dragged in the 640 x 480 screen's pixels: a cell is
// 8 wide and 19.2 high.
struct Terminal {
  Terminal()
      : screen(
            screens, [](std::string_view) {}, [](int, int) {}) {}
  void Print(std::string_view text) {
    screen.Write(text);
    screen.Render();
  }
  static int X(int column) { return column * 8 + 3; }
  static int Y(int row) { return row * 480 / 25 + 5; }
  void Drag(int from_row, int from_column, int to_row, int to_column, std::uint64_t at_us = 0) {
    screen.SelectPress(X(from_column), Y(from_row), at_us);
    screen.SelectDrag(X(to_column), Y(to_row));
    screen.SelectRelease();
  }
  void Click(int row, int column, std::uint64_t at_us) {
    screen.SelectPress(X(column), Y(row), at_us);
    screen.SelectRelease();
  }
  // Whether the cell shows reversed: light grey on black is the colours printed here.
  bool Reversed(int row, int column) {
    const console::TextCell& cell = screens.text().Cell(row, column);
    return cell.foreground == 0 && cell.background == 7;
  }
  testing::TerminalScreens screens;
  TerminalScreen screen;
};

TEST(TerminalScreen, ADragSelectsFromThePressToThePointerDrawnReversed) {
  Terminal t;
  t.Print("alpha beta\r\ngamma delta\r\n");
  t.screen.SelectPress(Terminal::X(6), Terminal::Y(0), 0);
  EXPECT_FALSE(t.Reversed(0, 6)) << "a press alone selects nothing yet";
  t.screen.SelectDrag(Terminal::X(4), Terminal::Y(1));
  EXPECT_TRUE(t.screen.selecting());
  for (int c = 6; c < 80; ++c) EXPECT_TRUE(t.Reversed(0, c)) << "row 0, column " << c;
  for (int c = 0; c <= 4; ++c) EXPECT_TRUE(t.Reversed(1, c)) << "row 1, column " << c;
  EXPECT_FALSE(t.Reversed(0, 5));
  EXPECT_FALSE(t.Reversed(1, 5));
  EXPECT_TRUE(t.screens.selections.empty()) << "nothing is copied before the button goes up";
  // Dragged back: the cells no longer selected are drawn plain again.
  t.screen.SelectDrag(Terminal::X(9), Terminal::Y(0));
  EXPECT_FALSE(t.Reversed(1, 0));
  EXPECT_FALSE(t.Reversed(0, 10));
  EXPECT_TRUE(t.Reversed(0, 9));
  t.screen.SelectRelease();
  EXPECT_EQ(t.screens.selections, std::vector<std::string>{"beta"});
  EXPECT_FALSE(t.screen.selecting());
  // Across the rows, the other way.
  t.Drag(1, 4, 0, 6);
  EXPECT_EQ(t.screens.selections.back(), "beta\ngamma");
  // A click without a drag ends the selection and copies nothing.
  t.Click(0, 0, 5'000'000);
  EXPECT_FALSE(t.Reversed(0, 6));
  EXPECT_EQ(t.screens.selections.size(), 2u);
}

TEST(TerminalScreen, ADoubleClickSelectsAWordAndSlowClicksDoNot) {
  Terminal t;
  t.Print("ls /var/log/syslog now\r\n");
  t.Click(0, 6, 1'000'000);
  t.Click(0, 6, 1'400'000);
  EXPECT_EQ(t.screens.selections, std::vector<std::string>{"/var/log/syslog"});
  for (int c = 3; c <= 17; ++c) EXPECT_TRUE(t.Reversed(0, c)) << c;
  EXPECT_FALSE(t.Reversed(0, 18));
  // A third click starts again; two clicks too far apart in time, or on two cells, are no double
  // click.
  t.Click(0, 6, 1'500'000);
  EXPECT_FALSE(t.Reversed(0, 6));
  t.Click(0, 20, 3'000'000);
  t.Click(0, 20, 3'600'000);
  t.Click(0, 0, 4'000'000);
  t.Click(0, 1, 4'100'000);
  EXPECT_EQ(t.screens.selections.size(), 1u);
}

TEST(TerminalScreen, OutputOverTheSelectionOrScrollingEndsItOutputElsewhereDoesNot) {
  Terminal t;
  t.Print("keep this\r\nline two\r\n");
  t.Drag(0, 0, 0, 3);
  ASSERT_TRUE(t.Reversed(0, 0));
  t.Print("elsewhere");  // on row 2
  EXPECT_TRUE(t.Reversed(0, 0));
  EXPECT_TRUE(t.Reversed(0, 3));
  t.Print("\x1b[1;3HX");
  for (int c = 0; c <= 3; ++c) EXPECT_FALSE(t.Reversed(0, c)) << c;
  EXPECT_EQ(t.screens.text().Cell(0, 2).character, U'X');

  t.Drag(1, 0, 1, 3);
  ASSERT_TRUE(t.Reversed(1, 0));
  t.Print("\x1b[25;1H\r\n");  // the screen scrolls: the selection moved, it goes
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_FALSE(t.Reversed(r, c)) << r << "," << c;
  // What was copied stays copied.
  EXPECT_EQ(t.screens.selections, (std::vector<std::string>{"keep", "line"}));
}

TEST(TerminalScreen, OnlyTheTextScreenSelects) {
  testing::TerminalScreens screens(console::VideoMode::Graphics);
  TerminalScreen screen(
      screens, [](std::string_view) {}, [](int, int) {});
  screen.Write(std::string_view("text"));
  screen.SelectPress(3, 3, 0);
  EXPECT_FALSE(screen.selecting());
  // The alternate screen shows on the text screen whatever the mode.
  screen.Write(std::string_view("\x1b[?1049h\x1b[Hword"));
  screen.Render();
  screen.SelectPress(3, 3, 0);
  screen.SelectDrag(27, 3);
  screen.SelectRelease();
  EXPECT_EQ(screens.selections, std::vector<std::string>{"word"});
}

}  // namespace
}  // namespace bevel::terminal
