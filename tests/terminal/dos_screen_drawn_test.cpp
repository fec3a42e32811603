// A DOS program's last screen as bevel-command prints it, drawn by Bevel's own terminal: every
// cell comes out in the character and the VGA colours the program left, and the cursor where it
// left it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/vga_text.hpp"
#include "dos/dos_screen.hpp"
#include "support/terminal_screens.hpp"
#include "terminal/terminal_screen.hpp"

namespace bevel::terminal {
namespace {

using namespace console::cell_attribute;
using console::TextCell;

// In the attribute the low four bits are the foreground, bits 4 to 6 the background, and bit 7 is
// blink or a bright background, as the screen's blink flag decides: 0x4E is colour 14 on colour 4.
struct Placed {
  int row, column;
  std::uint8_t character, attribute;
};

// A screen of blanks in light grey on black with `placed` cells on it.
dos::DosScreen Screen(int mode, int columns, int rows, const std::vector<Placed>& placed,
                      int cursor_row = 0, int cursor_column = 0, bool blink = true) {
  dos::DosScreen screen;
  screen.mode = mode;
  screen.columns = columns;
  screen.rows = rows;
  screen.cursor_row = cursor_row;
  screen.cursor_column = cursor_column;
  screen.blink = blink;
  // Each cell is two bytes, character then attribute. The fill comes first because placed cells
  // overwrite by index and need the bytes to be there.
  for (int i = 0; i < columns * rows; ++i) screen.cells += std::string(" \x07", 2);
  for (const Placed& p : placed) {
    // Row 24, column 79 of 80 columns is cell 1999, at bytes 3998 and 3999. A placed cell must lie
    // within the given columns and rows.
    const std::size_t at = 2 * static_cast<std::size_t>(p.row * columns + p.column);
    screen.cells[at] = static_cast<char>(p.character);
    screen.cells[at + 1] = static_cast<char>(p.attribute);
  }
  return screen;
}

// A cell expected on the terminal. Its row counts from the top of what the terminal shows, which
// is not the program's row when a taller screen is cut.
struct Cell {
  int row, column;
  TextCell shown;
};

// The cursor is the one expected on the terminal, not the one given to Screen; a case that leaves
// it out expects the top left corner.
struct Case {
  const char* what;
  dos::DosScreen screen;
  std::vector<Cell> cells;
  int cursor_row = 0, cursor_column = 0;
};

std::string Describe(const TextCell& c) {
  char text[64];
  std::snprintf(text, sizeof text, "U+%04X fg %d bg %d attributes %d",
                static_cast<unsigned>(c.character), c.foreground, c.background, c.attributes);
  return text;
}

TEST(DosScreenDrawn, EachCellShowsAsTheProgramLeftIt) {
  // Each of the 16 colours on each of the 8 backgrounds, the last ones on a row of their own.
  std::vector<Placed> colours;
  std::vector<Cell> colours_shown;
  for (int i = 0; i < 16; ++i) {
    // The background is the complement of the colour's low three bits, so no letter stands on its
    // own hue and bit 7 stays clear. Colour 1 gives 0x61 and colour 9 gives 0x69; each background
    // comes up twice.
    const auto attribute = static_cast<std::uint8_t>(i | (7 - (i & 7)) << 4);
    colours.push_back({2, i, static_cast<std::uint8_t>('a' + i), attribute});
    colours_shown.push_back({2,
                             i,
                             {static_cast<char32_t>(U'a' + i), static_cast<std::uint8_t>(i),
                              static_cast<std::uint8_t>(7 - (i & 7))}});
  }
  // The control codes' symbols, with bytes that a terminal would otherwise act on.
  const std::vector<std::pair<std::uint8_t, char32_t>> glyphs = {
      {0x00, U' '}, {0x01, U'☺'}, {0x03, U'♥'}, {0x07, U'•'}, {0x08, U'◘'}, {0x0A, U'◙'},
      {0x0D, U'♪'}, {0x10, U'►'}, {0x11, U'◄'}, {0x1B, U'←'}, {0x1E, U'▲'}, {0x1F, U'▼'},
      {0x7F, U'⌂'}, {0x9B, U'¢'}, {0xB0, U'░'}, {0xC9, U'╔'}, {0xDB, U'█'}, {0xE1, U'ß'}};
  std::vector<Placed> symbols;
  std::vector<Cell> symbols_shown;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    symbols.push_back({0, static_cast<int>(i), glyphs[i].first, 0x07});
    symbols_shown.push_back({0, static_cast<int>(i), {glyphs[i].second, 7, 0}});
  }
  // The symbols fill columns 0 to 17. A plain letter after two blanks shows that bytes such as
  // 0x08, 0x0A and 0x1B neither moved the cursor nor swallowed what follows them.
  symbols.push_back({0, 20, 'x', 0x07});
  symbols_shown.push_back({0, 20, {U'x', 7, 0}});

  // In the 50-row case the cursor is on row 40, so rows 16 to 40 fill the terminal's 25: 'F' comes
  // out on row 0, 'C' on row 24, and 'G' on row 15 is left out.
  const Case cases[] = {
      {"the 16 colours and the 8 backgrounds", Screen(3, 80, 25, colours, 3), colours_shown, 3},
      {"blink blinks",
       Screen(3, 80, 25, {{0, 0, 'B', 0x8E}, {0, 1, 'b', 0x9F}}),
       {{0, 0, {U'B', 14, 0, kBlink}}, {0, 1, {U'b', 15, 1, kBlink}}}},
      {"without blink, bit 7 brightens the background",
       Screen(3, 80, 25, {{0, 0, 'B', 0x8E}, {0, 1, 'W', 0xF0}}, 0, 0, false),
       {{0, 0, {U'B', 14, 8}}, {0, 1, {U'W', 0, 15}}}},
      {"the control codes' symbols and the upper half", Screen(3, 80, 25, symbols), symbols_shown},
      {"the cursor where the program left it",
       Screen(3, 80, 25, {{0, 0, 'x', 7}}, 12, 33),
       {{0, 0, {U'x'}}},
       12,
       33},
      {"a cursor put past the screen's end, to hide it, stays on the screen",
       Screen(3, 80, 25, {{24, 0, 'x', 7}}, 25, 0),
       {{24, 0, {U'x'}}},
       24,
       0},
      {"the last cell of the screen is drawn without a scroll",
       Screen(3, 80, 25, {{0, 0, 'T', 0x1F}, {24, 79, 'Z', 0x4E}}, 24, 79),
       {{0, 0, {U'T', 15, 1}}, {24, 79, {U'Z', 14, 4}}},
       24,
       79},
      {"blanks in colour are drawn, to the row's end",
       Screen(3, 80, 25, {{5, 79, ' ', 0x10}}),
       {{5, 79, {U' ', 0, 1}}, {5, 78, {U' ', 7, 0}}}},
      {"40 columns stand at the left",
       Screen(1, 40, 25, {{1, 39, 'R', 0x0A}}, 1, 39),
       {{1, 39, {U'R', 10, 0}}, {1, 40, {U' '}}},
       1,
       39},
      {"50 rows show the 25 down to the cursor's",
       Screen(3, 80, 50, {{16, 0, 'F', 7}, {40, 2, 'C', 7}, {15, 0, 'G', 7}}, 40, 3),
       {{0, 0, {U'F'}}, {24, 2, {U'C'}}},
       24,
       3},
      {"monochrome: underline, reverse, bright, invisible",
       Screen(7, 80, 25,
              {{0, 0, 'u', 0x01},
               {0, 1, 'r', 0x70},
               {0, 2, 'b', 0x0F},
               {0, 3, 'i', 0x00},
               {0, 4, 'k', 0x87}}),
       {{0, 0, {U'u', 7, 0, kUnderline}},
        {0, 1, {U'r', 0, 7}},
        {0, 2, {U'b', 15, 0}},
        {0, 3, {U'i', 0, 0}},
        {0, 4, {U'k', 7, 0, kBlink}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TerminalScreens screens;
    TerminalScreen screen(
        screens, [](std::string_view) {}, [](int, int) {});
    // What was on the terminal before goes.
    screen.Write("\x1b[44mearlier output\r\n\x1b[1;31mmore");
    // The earlier output leaves the cursor on the second row with bold red on blue still in force,
    // so this text has to clear the screen and reset the colours by itself.
    screen.Write(dos::TerminalText(c.screen));
    screen.Render();
    for (const Cell& cell : c.cells) {
      const TextCell& shown = screens.text().Cell(cell.row, cell.column);
      EXPECT_EQ(shown, cell.shown) << "at " << cell.row << ", " << cell.column << ": "
                                   << Describe(shown) << ", not " << Describe(cell.shown);
    }
    // Nothing of what was on the screen before shows, nor its colours.
    EXPECT_EQ(screens.text().Cell(1, 2), TextCell{}) << Describe(screens.text().Cell(1, 2));
    // Column 60 lies past the end of "earlier output", so it would show a blue background left
    // behind, while the cell checked above held a letter of "more". A new case must leave both
    // cells blank.
    EXPECT_EQ(screens.text().Cell(0, 60), TextCell{}) << Describe(screens.text().Cell(0, 60));
    EXPECT_EQ(screen.cursor_row(), c.cursor_row);
    EXPECT_EQ(screen.cursor_column(), c.cursor_column);
  }
}

}  // namespace
}  // namespace bevel::terminal
