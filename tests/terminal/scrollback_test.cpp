// The lines that scroll off the main screen's top are kept, a thousand of them, and the view pages
// back through them on the screen the main screen shows, which comes back exactly as it was.
#include "terminal/scrollback.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/vga_graphics.hpp"
#include "console/vga_text.hpp"
#include "support/terminal_screens.hpp"
#include "terminal/terminal_screen.hpp"

namespace bevel::terminal {
namespace {

std::vector<TerminalCell> RowOf(char32_t first) {
  std::vector<TerminalCell> row(TerminalCells::kColumns);
  row[0].character = first;
  row[79].character = first;
  return row;
}

TEST(Scrollback, KeepsTheNewestThousandLinesOldestFirst) {
  Scrollback lines;
  EXPECT_EQ(lines.size(), 0);
  for (char32_t i = 0; i < 10; ++i) lines.Push(RowOf(i));
  ASSERT_EQ(lines.size(), 10);
  EXPECT_EQ(lines.Line(0)[0].character, 0u);
  EXPECT_EQ(lines.Line(9)[79].character, 9u);
  for (char32_t i = 10; i < 2345; ++i) lines.Push(RowOf(i));
  ASSERT_EQ(lines.size(), Scrollback::kLines);
  ASSERT_GE(Scrollback::kLines, 1000);
  for (int i = 0; i < Scrollback::kLines; ++i) {
    const auto line = lines.Line(i);
    ASSERT_EQ(line.size(), 80u);
    ASSERT_EQ(line[0].character, static_cast<char32_t>(2345 - Scrollback::kLines + i)) << i;
    ASSERT_EQ(line[79].character, line[0].character) << i;
  }
}

// The characters of a row of cells, blanks at the end dropped.
std::string Text(std::span<const TerminalCell> row) {
  std::string out;
  for (const TerminalCell& cell : row) out += cell.character < 0x80 ? char(cell.character) : '?';
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Shown(const console::VgaText& text, int row) {
  std::string out;
  for (int c = 0; c < console::kTextColumns; ++c) {
    const char32_t character = text.Cell(row, c).character;
    out += character < 0x80 ? char(character) : '?';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Numbered(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}

struct Terminal {
  explicit Terminal(console::VideoMode mode = console::VideoMode::Text)
      : screens(mode),
        screen(
            screens, [this](std::string_view bytes) { sent += bytes; }, [](int, int) {}) {}
  void Print(std::string_view text) {
    screen.Write(text);
    screen.Render();
  }
  std::vector<console::TextCell> TextCells() {
    std::vector<console::TextCell> cells;
    for (int r = 0; r < console::kTextRows; ++r)
      for (int c = 0; c < console::kTextColumns; ++c) cells.push_back(screens.text().Cell(r, c));
    return cells;
  }
  testing::TerminalScreens screens;
  std::string sent;
  TerminalScreen screen;
};

TEST(TerminalScreen, KeepsTheLinesThatScrollOffHoweverTheOutputArrives) {
  // In one write the terminal passes over most of it unseen; a line at a time it cannot.
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "in one write" : "a line a write");
    Terminal t;
    const std::string output = Numbered(1, 5000);
    if (whole) {
      t.Print(output);
    } else {
      for (int i = 1; i <= 5000; ++i) t.screen.Write(Numbered(i, i));
      t.screen.Render();
    }
    // 24 lines stand on the screen above the cursor's empty row; the 1,000 before them are kept.
    EXPECT_EQ(Shown(t.screens.text(), 0), "line 4977");
    const Scrollback& kept = t.screen.scrollback();
    ASSERT_EQ(kept.size(), 1000);
    EXPECT_EQ(Text(kept.Line(0)), "line 3977");
    EXPECT_EQ(Text(kept.Line(999)), "line 4976");
    for (int i = 0; i < 1000; ++i)
      ASSERT_EQ(Text(kept.Line(i)), "line " + std::to_string(3977 + i)) << i;
  }
}

TEST(TerminalScreen, PagesBackOnTheTextScreenAndComesBackToItAsItWas) {
  Terminal t;
  t.Print(Numbered(1, 100) + "\x1b[1;33mprompt$ ");
  const std::vector<console::TextCell> live = t.TextCells();
  const int cursor_row = t.screens.text().cursor_row();
  const int cursor_column = t.screens.text().cursor_column();
  ASSERT_EQ(t.screen.scrollback().size(), 76);

  t.screen.ScrollBack(25);
  EXPECT_EQ(t.screen.scrolled_back(), 25);
  EXPECT_EQ(Shown(t.screens.text(), 0), "line 52");
  EXPECT_EQ(Shown(t.screens.text(), 24), "line 76");
  EXPECT_FALSE(t.screens.text().cursor_visible());
  t.screen.ScrollBack(10);
  EXPECT_EQ(Shown(t.screens.text(), 0), "line 42");
  // Half past the live screen's top: its rows follow the scrollback's.
  t.screen.ScrollBack(-30);
  EXPECT_EQ(Shown(t.screens.text(), 0), "line 72");
  EXPECT_EQ(Shown(t.screens.text(), 4), "line 76");
  EXPECT_EQ(Shown(t.screens.text(), 5), "line 77");
  // Held at the oldest line kept.
  t.screen.ScrollBack(1000);
  EXPECT_EQ(t.screen.scrolled_back(), 76);
  EXPECT_EQ(Shown(t.screens.text(), 0), "line 1");
  t.screen.Render();
  EXPECT_EQ(Shown(t.screens.text(), 0), "line 1") << "the view stays until something comes";

  // Forward to the end: the live screen, exactly.
  t.screen.ScrollBack(-1000);
  EXPECT_EQ(t.screen.scrolled_back(), 0);
  EXPECT_TRUE(t.TextCells() == live);
  EXPECT_EQ(t.screens.text().cursor_row(), cursor_row);
  EXPECT_EQ(t.screens.text().cursor_column(), cursor_column);
  EXPECT_TRUE(t.screens.text().cursor_visible());

  // A key goes back to the live screen, and on to the program.
  t.screen.ScrollBack(5);
  t.screen.Key(console::TypedKey(U'x'));
  EXPECT_EQ(t.screen.scrolled_back(), 0);
  EXPECT_TRUE(t.TextCells() == live);
  EXPECT_EQ(t.sent, "x");
  // So does new output, which then lands on the live screen.
  t.screen.ScrollBack(5);
  t.Print("ls");
  EXPECT_EQ(t.screen.scrolled_back(), 0);
  EXPECT_EQ(Shown(t.screens.text(), 24), "prompt$ ls");
  EXPECT_EQ(Shown(t.screens.text(), 0), "line 77");
  // And a paste.
  t.screen.ScrollBack(5);
  t.screen.Paste("a");
  EXPECT_EQ(t.screen.scrolled_back(), 0);
}

TEST(TerminalScreen, PagesBackOverThePictureOfTheGraphicsScreenAndPutsItBack) {
  Terminal t(console::VideoMode::Graphics);
  console::VgaGraphics& graphics = t.screens.graphics();
  graphics.FillRect(100, 100, 500, 400, 5);
  t.Print(Numbered(1, 40));
  const auto picture = graphics.pixels();
  ASSERT_EQ(t.screen.scrollback().size(), 11);  // 30 rows
  t.screen.ScrollBack(30);
  EXPECT_EQ(t.screen.scrolled_back(), 11);
  EXPECT_EQ(graphics.CellCharacter(0, 5), U'1');  // "line 1"
  EXPECT_NE(graphics.pixels(), picture);
  t.screen.ScrollBack(-30);
  EXPECT_EQ(graphics.pixels(), picture);
}

TEST(TerminalScreen, TheAlternateScreenAndARegionBelowTheTopKeepNoScrollback) {
  Terminal t;
  t.Print("\x1b[?1049h" + Numbered(1, 60));
  EXPECT_EQ(t.screen.scrollback().size(), 0);
  t.screen.ScrollBack(5);
  EXPECT_EQ(t.screen.scrolled_back(), 0);
  t.Print("\x1b[?1049l");
  // A region from row 5 scrolls nothing off the screen's top; one from the top row does.
  t.Print("\x1b[5;20r\x1b[20;1H" + Numbered(1, 10));
  EXPECT_EQ(t.screen.scrollback().size(), 0);
  t.Print("\x1b[2J\x1b[1;20r\x1b[20;1H" + Numbered(1, 30));
  ASSERT_EQ(t.screen.scrollback().size(), 30);
  EXPECT_EQ(Text(t.screen.scrollback().Line(29)), "line 11");
  // A scroll up by CSI S too.
  t.Print("\x1b[3S");
  ASSERT_EQ(t.screen.scrollback().size(), 33);
  EXPECT_EQ(Text(t.screen.scrollback().Line(30)), "line 12");
  EXPECT_EQ(Text(t.screen.scrollback().Line(32)), "line 14");
}

}  // namespace
}  // namespace bevel::terminal
