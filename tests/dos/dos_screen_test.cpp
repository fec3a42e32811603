// The file Bevel's helper writes after a DOS program, read back: what it says, what is refused,
// and when its screen counts as showing anything.
#include "dos/dos_screen.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace bevel::dos {
namespace {

// The helper's file: its header as last_screen.asm lays it out, then `cells` (or, when a size
// is given, that many bytes said to follow).
std::string File(int mode, int columns, int rows, const std::string& cells, int level = 0,
                 int cursor_row = 0, int cursor_column = 0, std::uint8_t mode_control = 0x0C,
                 int said_size = -1) {
  const int size = said_size >= 0 ? said_size : static_cast<int>(cells.size());
  std::string file = "BVSC";
  for (const int byte : {level, mode, columns, rows, cursor_row, cursor_column,
                         static_cast<int>(mode_control), size & 0xFF, size >> 8})
    file += static_cast<char>(byte);
  return file + cells;
}

// A screen of `columns` x `rows` blank cells in light grey on black.
std::string Blank(int columns, int rows) {
  std::string cells;
  for (int i = 0; i < columns * rows; ++i) cells += std::string(" \x07", 2);
  return cells;
}

TEST(DosScreen, TheHelpersFileSaysWhatTheProgramLeft) {
  std::string cells = Blank(80, 25);
  cells[2 * (80 + 3)] = 'A';
  const auto screen = ReadDosScreen(File(3, 80, 25, cells, 3, 1, 4, 0x04));
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->errorlevel, 3);
  EXPECT_EQ(screen->mode, 3);
  EXPECT_EQ(screen->columns, 80);
  EXPECT_EQ(screen->rows, 25);
  EXPECT_EQ(screen->cursor_row, 1);
  EXPECT_EQ(screen->cursor_column, 4);
  EXPECT_FALSE(screen->blink) << "mode control 04h: bit 7 brightens the background";
  EXPECT_EQ(screen->cells, cells);
  EXPECT_TRUE(ReadDosScreen(File(3, 80, 25, cells))->blink);

  // A graphics mode keeps its errorlevel and no screen.
  const auto graphics = ReadDosScreen(File(0x13, 40, 25, "", 255));
  ASSERT_TRUE(graphics);
  EXPECT_EQ(graphics->errorlevel, 255);
  EXPECT_TRUE(graphics->cells.empty());
  EXPECT_FALSE(ShowsAnything(*graphics));
}

TEST(DosScreen, WhatIsNoHelpersFileIsRefused) {
  const std::string file = File(3, 40, 25, Blank(40, 25));
  ASSERT_TRUE(ReadDosScreen(file));
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"nothing", ""},
      {"a header cut short", file.substr(0, 12)},
      {"another mark", "BVSD" + file.substr(4)},
      {"a screen cut short", file.substr(0, file.size() - 1)},
      {"more than it says", file + "x"},
      {"a text screen of another size than its columns and rows", File(3, 80, 25, Blank(40, 25))},
      {"no columns", File(3, 0, 25, "")},
      {"a screen in a graphics mode", File(0x12, 80, 30, Blank(80, 30))},
      {"a size past the file's end", File(7, 80, 25, Blank(80, 25), 0, 0, 0, 0x0C, 4002)},
  };
  for (const Case& c : cases) EXPECT_FALSE(ReadDosScreen(c.file)) << c.what;
}

TEST(DosScreen, AScreenShowsAnythingButBlanksOnBlack) {
  struct Case {
    const char* what;
    int mode;
    std::string cell;  // at the screen's last cell
    bool blink;
    bool shows;
  } cases[] = {
      {"blanks on black", 3, std::string(" \x07", 2), true, false},
      {"zero bytes on black", 3, std::string("\0\x00", 2), true, false},
      {"255 is a blank too", 3, std::string("\xFF\x0F", 2), true, false},
      {"blinking blanks on black", 3, std::string(" \x87", 2), true, false},
      {"a letter", 3, std::string("a\x07", 2), true, true},
      {"a letter in black on black", 1, std::string("a\x00", 2), true, true},
      {"a blank on blue", 3, std::string(" \x17", 2), true, true},
      {"a blank on bright black, without blink", 3, std::string(" \x87", 2), false, true},
      {"monochrome: reverse", 7, std::string(" \x70", 2), true, true},
      {"monochrome: an underlined blank", 7, std::string(" \x01", 2), true, true},
      {"monochrome: colours are plain there", 7, std::string(" \x0C", 2), true, false},
  };
  for (const Case& c : cases) {
    const int columns = c.mode <= 1 ? 40 : 80;
    std::string cells = Blank(columns, 25);
    cells.replace(cells.size() - 2, 2, c.cell);
    const auto screen =
        ReadDosScreen(File(c.mode, columns, 25, cells, 0, 0, 0, c.blink ? 0x0C : 0x04));
    ASSERT_TRUE(screen) << c.what;
    EXPECT_EQ(ShowsAnything(*screen), c.shows) << c.what;
  }
}

// A screen of more rows than the terminal's shows its top, or the rows down to the cursor.
TEST(DosScreen, ATallScreenShowsTheRowsDownToTheCursor) {
  struct Case {
    int rows, cursor_row, terminal_rows, first;
  } cases[] = {
      {25, 24, 25, 0},  {25, 3, 25, 0},   {50, 10, 25, 0}, {50, 30, 25, 6},
      {50, 49, 25, 25}, {50, 60, 25, 25}, {25, 24, 30, 0}, {43, 42, 25, 18},
  };
  for (const Case& c : cases) {
    DosScreen screen;
    screen.rows = c.rows;
    screen.cursor_row = c.cursor_row;
    EXPECT_EQ(FirstShownRow(screen, c.terminal_rows), c.first)
        << c.rows << " rows, cursor on " << c.cursor_row << ", terminal of " << c.terminal_rows;
  }
}

}  // namespace
}  // namespace bevel::dos
