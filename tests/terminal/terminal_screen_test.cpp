// What a program prints, as the screen shows it: bytes in, cells and pixels out, with no
// pseudo-terminal between.
#include "terminal/terminal_screen.hpp"
#include "support/terminal_screens.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_font.hpp"
#include "console/vga_graphics.hpp"
#include "console/vga_text.hpp"

namespace bevel::terminal {
namespace {

using namespace console::cell_attribute;
using console::TextCell;
using console::VideoMode;

// The text screen after the pieces were printed, each in a write of its own.
struct Printed {
  explicit Printed(const std::vector<std::string>& pieces, VideoMode mode = VideoMode::Text)
      : screens(mode),
        screen(
            screens, [](std::string_view) {}, [](int, int) {}) {
    for (const std::string& piece : pieces) screen.Write(piece);
    screen.Render();
  }
  const TextCell& At(int row, int column) { return screens.text().Cell(row, column); }
  testing::TerminalScreens screens;
  TerminalScreen screen;
};

struct Cell {
  int row, column;
  TextCell shown;
};

struct Case {
  const char* what;
  std::vector<std::string> pieces;
  std::vector<Cell> cells;
};

// Bytes with ESC spelt out, so a failure reads.
std::string Printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\x1b')
      out += "ESC";
    else if (c == '\n')
      out += "LF";
    else
      out += c;
  }
  return out.empty() ? "nothing" : out;
}

std::string Describe(const TextCell& c) {
  char text[64];
  std::snprintf(text, sizeof text, "U+%04X fg %d bg %d attributes %d",
                static_cast<unsigned>(c.character), c.foreground, c.background, c.attributes);
  return text;
}

TEST(TerminalScreen, DrawsEachAttributeGlyphAndModeOnTheTextScreen) {
  const Case cases[] = {
      {"underline, and its end",
       {"\x1b[4mA\x1b[24mB"},
       {{0, 0, {U'A', 7, 0, kUnderline}}, {0, 1, {U'B', 7, 0, 0}}}},
      {"double and curly underlines are underlines",
       {"\x1b[21mA\x1b[0;4:3mB"},
       {{0, 0, {U'A', 7, 0, kUnderline}}, {0, 1, {U'B', 7, 0, kUnderline}}}},
      {"blink", {"\x1b[5mA\x1b[25mB"}, {{0, 0, {U'A', 7, 0, kBlink}}, {0, 1, {U'B', 7, 0, 0}}}},
      {"strike-through", {"\x1b[9mA\x1b[29mB"}, {{0, 0, {U'A', 7, 0, kStrike}}, {0, 1, {U'B'}}}},
      {"dim is the colour's non-bright half, light grey's dark grey",
       {"\x1b[2mA\x1b[1mB\x1b[22mC\x1b[2;91mD\x1b[0;2;34mE"},
       {{0, 0, {U'A', 8, 0}},
        {0, 1, {U'B', 7, 0}},
        {0, 2, {U'C', 7, 0}},
        {0, 3, {U'D', 4, 0}},
        {0, 4, {U'E', 1, 0}}}},
      {"a colour's numbers are not taken for dim", {"\x1b[38;5;2mA"}, {{0, 0, {U'A', 2, 0}}}},
      {"concealed: the foreground is the background",
       {"\x1b[44;8mA\x1b[28mB\x1b[7;8mC"},
       {{0, 0, {U'A', 1, 1}}, {0, 1, {U'B', 7, 1}}, {0, 2, {U'C', 7, 7}}}},
      {"bold and reverse as before, italic plain",
       {"\x1b[1mA\x1b[0;7mB\x1b[0;3mC"},
       {{0, 0, {U'A', 15, 0}}, {0, 1, {U'B', 0, 7}}, {0, 2, {U'C', 7, 0}}}},
      {"a reset ends every attribute",
       {"\x1b[1;2;4;5;8;9mA\x1b[mB"},
       {{0, 0, {U'A', 0, 0, kUnderline | kBlink | kStrike}}, {0, 1, {U'B', 7, 0}}}},
      {"the cursor's save and restore keep dim",
       {"\x1b[2m\x1b"
        "7\x1b[m\x1b"
        "8A"},
       {{0, 0, {U'A', 8, 0}}}},
      {"leaving the alternate screen restores dim with the cursor",
       {"\x1b[2m\x1b[?1049h\x1b[mB\x1b[?1049lA"},
       {{0, 0, {U'A', 8, 0}}}},
      {"an erase takes no attribute", {"\x1b[4;5mA\x1b[K\x1b[2K"}, {{0, 0, {U' ', 7, 0}}}},

      {"DECCOLM clears the screen and homes the cursor",
       {"abc\r\ndef\x1b[?3hX"},
       {{0, 0, {U'X'}}, {0, 1, {U' '}}, {1, 0, {U' '}}}},
      {"DECCOLM resets the margins: the screen scrolls at the bottom again",
       {"\x1b[5;10r\x1b[?3l\x1b[25;1HZ\nY"},
       {{23, 0, {U'Z'}}, {24, 0, {U' '}}, {24, 1, {U'Y'}}}},
      {"DECCOLM homes to the top whatever the origin mode",
       {"\x1b[5;10r\x1b[?6h\x1b[?3hX"},
       {{0, 0, {U'X'}}}},
      {"DECCOLM with another mode in the same sequence", {"ab\x1b[?7;3lX"}, {{0, 0, {U'X'}}}},

      {"a wide character takes two cells, halves of one glyph",
       {"中A"},
       {{0, 0, {U'中', 7, 0, kLeftHalf}}, {0, 1, {U'中', 7, 0, kRightHalf}}, {0, 2, {U'A'}}}},
      {"a wide character keeps its attributes in both halves",
       {"\x1b[4m中"},
       {{0, 0, {U'中', 7, 0, kLeftHalf | kUnderline}},
        {0, 1, {U'中', 7, 0, kRightHalf | kUnderline}}}},
      {"printing over a right half blanks the left",
       {"中\x1b[1;2HB"},
       {{0, 0, {U' ', 7, 0}}, {0, 1, {U'B'}}}},
      {"printing over a left half blanks the right",
       {"中\rB"},
       {{0, 0, {U'B'}}, {0, 1, {U' ', 7, 0}}}},
      {"a wide character over half of another blanks its other half",
       {"中文\x1b[1;2H日"},
       {{0, 0, {U' '}},
        {0, 1, {U'日', 7, 0, kLeftHalf}},
        {0, 2, {U'日', 7, 0, kRightHalf}},
        {0, 3, {U' '}}}},
      {"an erase of half a wide character blanks the other half",
       {"中文\x1b[1;2H\x1b[K"},
       {{0, 0, {U' '}}, {0, 1, {U' '}}, {0, 2, {U' '}}}},
      {"an insertion between the halves blanks both",
       {"中\x1b[1;2H\x1b[@"},
       {{0, 0, {U' '}}, {0, 1, {U' '}}, {0, 2, {U' '}}}},
      {"a deletion before a wide character moves it whole",
       {"A中\x1b[1;1H\x1b[P"},
       {{0, 0, {U'中', 7, 0, kLeftHalf}}, {0, 1, {U'中', 7, 0, kRightHalf}}, {0, 2, {U' '}}}},
      {"a wide character that does not fit the row goes to the next",
       {"\x1b[1;80H中"},
       {{0, 79, {U' '}}, {1, 0, {U'中', 7, 0, kLeftHalf}}, {1, 1, {U'中', 7, 0, kRightHalf}}}},

      {"a base and its combining mark become the precomposed character",
       {"e\xcc\x81 n\xcc\x83"},
       {{0, 0, {U'é'}}, {0, 1, {U' '}}, {0, 2, {U'ñ'}}}},
      {"marks composed in their canonical order", {"o\xcc\xa3\xcc\x82"}, {{0, 0, {U'ộ'}}}},
      {"a mark in a later write composes too", {"a", "\xcc\x88"}, {{0, 0, {U'ä'}}}},
      {"a mark with no precomposed form leaves the base",
       {"q\xcc\x81x"},
       {{0, 0, {U'q'}}, {0, 1, {U'x'}}}},
      {"Hangul jamo compose into their syllable",
       {"\xe1\x84\x80\xe1\x85\xa1"},
       {{0, 0, {U'가', 7, 0, kLeftHalf}}}},
  };
  for (const Case& c : cases) {
    Printed printed(c.pieces);
    for (const Cell& cell : c.cells) {
      const TextCell& shown = printed.At(cell.row, cell.column);
      EXPECT_EQ(shown, cell.shown)
          << c.what << ": row " << cell.row << " column " << cell.column << " shows "
          << Describe(shown) << ", not " << Describe(cell.shown);
    }
  }
}

// On the graphics screen (what a command prints over the picture) a cell's pixels are its glyph
// rows with the attribute lines, a wide character's glyph across its two cells; nothing blinks.
TEST(TerminalScreen, DrawsAttributesAndWideGlyphsOnTheGraphicsScreen) {
  Printed printed({"\x1b[4;31mA\x1b[0;9;5mB\x1b[0m中"}, VideoMode::Graphics);
  const console::VgaGraphics& g = printed.screens.graphics();
  const auto pixels_of = [&](int column, const console::GlyphRows& rows, std::uint8_t fore) {
    for (int r = 0; r < console::kCharHeight; ++r)
      for (int x = 0; x < console::kCharWidth; ++x) {
        const bool set = (rows[static_cast<std::size_t>(r)] >> (7 - x) & 1) != 0;
        const std::uint8_t pixel =
            g.pixels()[static_cast<std::size_t>(r) * console::kScreenWidth +
                       static_cast<std::size_t>(column * console::kCharWidth + x)];
        if (pixel != (set ? fore : 0)) return false;
      }
    return true;
  };
  console::GlyphRows underlined_a = console::CellRows(U'A', 0);
  underlined_a[console::kCharHeight - 1] = 0xFF;
  EXPECT_TRUE(pixels_of(0, underlined_a, 4));
  console::GlyphRows struck_b = console::CellRows(U'B', 0);
  struck_b[console::kStrikeRow] = 0xFF;
  EXPECT_TRUE(pixels_of(1, struck_b, 7));
  const console::Glyph han = console::GlyphFor(U'中');
  ASSERT_TRUE(han.wide);
  console::GlyphRows left{}, right{};
  std::copy_n(han.rows, console::kCharHeight, left.begin());
  std::copy_n(han.rows + console::kCharHeight, console::kCharHeight, right.begin());
  EXPECT_TRUE(pixels_of(2, left, 7));
  EXPECT_TRUE(pixels_of(3, right, 7));
  EXPECT_EQ(g.CellCharacter(0, 2), U'中');
  EXPECT_EQ(g.CellCharacter(0, 3), console::VgaGraphics::kRightHalfCell);
}

// The terminal shrinks when a program takes the alternate screen (30 rows to 25 on the graphics
// screen) or leaves it for a smaller main screen, and the cursor may be on a row it no longer has.
// Whether the switch takes it there or a cursor saved on that screen is restored, and whatever
// comes next, the cursor stays on the screen (on the last row, as xterm puts it) and nothing is
// done past it. Each screen keeps its own saved cursor, as in xterm.
TEST(TerminalScreen, ACursorPastTheLastRowOfAShrunkTerminalIsPutOnIt) {
  struct Shrink {
    const char* what;
    VideoMode mode;
    int main_rows;  // 0: the mode's own
    std::vector<std::string> pieces;
    const char* restore;
    int last_row;  // where the restored cursor goes, at column 4
  };
  const Shrink shrinks[] = {
      {"on row 30, then the alternate screen",
       VideoMode::Graphics,
       0,
       {"\x1b[30;5H"},
       "\x1b[?47h",
       24},
      {"on row 30, then the alternate screen with 1047",
       VideoMode::Graphics,
       0,
       {"\x1b[30;5H\x1b"
        "7"},
       "\x1b[?1047h",
       24},
      {"saved on the way to the alternate screen",
       VideoMode::Graphics,
       0,
       {"\x1b[30;5H"},
       "\x1b[?1049h",
       24},
      {"in the origin mode, in a scrolling region the shrink cuts",
       VideoMode::Graphics,
       0,
       {"\x1b[20;30r\x1b[?6h\x1b[11;5H"},
       "\x1b[?1047h",
       24},
      {"saved on the alternate screen's last row, restored there after the main screen",
       VideoMode::Graphics,
       0,
       {"\x1b[?1047h\x1b[25;5H\x1b"
        "7\x1b[H\x1b[?1047l",
        "\x1b[?1047h"},
       "\x1b"
       "8",
       24},
      {"saved with 1048 there, likewise",
       VideoMode::Graphics,
       0,
       {"\x1b[?1047h\x1b[25;5H\x1b[?1048h\x1b[H\x1b[?1047l", "\x1b[?47h"},
       "\x1b[?1048l",
       24},
      {"on the alternate screen's last row, back on a smaller main screen",
       VideoMode::Text,
       20,
       {"\x1b[?1047h", "\x1b[25;5H"},
       "\x1b[?1047l",
       19},
      {"likewise with 47", VideoMode::Text, 20, {"\x1b[?1047h", "\x1b[25;5H"}, "\x1b[?47l", 19},
      {"restored on the way back to a smaller main screen",
       VideoMode::Text,
       20,
       {"\x1b[20;5H\x1b[?1049h",
        "\x1b[25;5H\x1b"
        "7"},
       "\x1b[?1049l",
       19},
  };
  struct Then {
    const char* bytes;
    int row, column;  // where the next character lands, from the restored cursor
  };
  // clang-format off
  const Then thens[] = {
      {"", 0, 0},        {"\x1b#3", 0, 0},  {"\x1b#4", 0, 0},  {"\x1b#5", 0, 0},
      {"\x1b#6", 0, 0},  {"x", 0, 1},        {"\x1b[K", 0, 0},  {"\x1b[J", 0, 0},
      {"\x1b[1K", 0, 0}, {"\x1b[X", 0, 0},   {"\x1b[@", 0, 0},  {"\x1b[P", 0, 0},
      {"\x1b[S", 0, 0},  {"\x1b[T", 0, 0},   {"\x1b[L", 0, 0},  {"\x1b[M", 0, 0},
      {"\n", 0, 0},      {"\x1b" "D", 0, 0}, {"\x1bM", -1, 0},  {"\x1b[B", 0, 0},
  };
  // clang-format on
  for (const Shrink& shrink : shrinks) {
    for (const Then& then : thens) {
      const std::string what = std::string(shrink.what) + ", then " + Printable(then.bytes);
      testing::TerminalScreens screens(shrink.mode, shrink.main_rows);
      TerminalScreen screen(
          screens, [](std::string_view) {}, [](int, int) {});
      const auto on_screen = [&] {
        return screen.cursor_row() >= 0 && screen.cursor_row() < screen.rows() &&
               screen.cursor_column() >= 0 && screen.cursor_column() < TerminalScreen::columns();
      };
      for (const std::string& piece : shrink.pieces) {
        screen.Write(piece);
        ASSERT_TRUE(on_screen()) << what;
      }
      screen.Write(std::string(shrink.restore) + then.bytes);
      ASSERT_EQ(screen.rows() - 1, shrink.last_row) << what;
      EXPECT_TRUE(on_screen()) << what << ": the cursor is at row " << screen.cursor_row() << " of "
                               << screen.rows();
      EXPECT_EQ(screen.cursor_row(), shrink.last_row + then.row) << what;
      EXPECT_EQ(screen.cursor_column(), 4 + then.column) << what;
      screen.Write("Z");
      screen.Render();
      const int row = shrink.last_row + then.row;
      const int column = 4 + then.column;
      const char32_t shown = screen.alternate_screen() || shrink.mode == VideoMode::Text
                                 ? screens.text().Cell(row, column).character
                                 : screens.graphics().CellCharacter(row, column);
      EXPECT_EQ(shown, U'Z') << what;
    }
  }
}

// The library keeps a scrolling region's top through a resize: one that began on a row the
// terminal no longer has is left upside down, and scrolling it moves a negative count of the
// library's lines. A resize gives the program the whole screen to scroll again, as xterm does,
// and leaves the cursor where it was.
TEST(TerminalScreen, AResizeScrollsTheWholeScreenAgain) {
  struct Shrink {
    const char* what;
    VideoMode mode;
    int main_rows;
    std::vector<std::string> pieces;
    int row, column;  // where they leave the cursor
  };
  const Shrink shrinks[] = {
      {"a region at the bottom of the graphics screen, then the alternate screen",
       VideoMode::Graphics,
       0,
       {"\x1b[27;30r", "\x1b[11;6H\x1b[?1049h"},
       10,
       5},
      {"the same in the origin mode",
       VideoMode::Graphics,
       0,
       {"\x1b[27;30r\x1b[?6h\x1b[2;6H", "\x1b[?1047h"},
       24,
       5},
      {"a region at the bottom of the alternate screen, then a smaller main screen",
       VideoMode::Text,
       20,
       {"\x1b[?1049h\x1b[22;25r", "\x1b[11;6H\x1b[?1047l"},
       10,
       5},
  };
  struct Then {
    const char* bytes;    // with the cursor on the last row
    const char* rows[4];  // then rows 0 and 1, the last but one and the last
  };
  // clang-format off
  const Then thens[] = {
      {"\n",                {"", "", "bottom", ""}},
      {"\x1b" "D",          {"", "", "bottom", ""}},
      {"\x1b[S",            {"", "", "bottom", ""}},
      {"\x1b[T",            {"", "top", "", ""}},
      {"\x1b[H\x1bM",       {"", "top", "", ""}},
      {"\x1b[L",            {"top", "", "", ""}},
      {"\x1b[M",            {"top", "", "", ""}},
  };
  // clang-format on
  for (const Shrink& shrink : shrinks) {
    for (const Then& then : thens) {
      const std::string what = std::string(shrink.what) + ", then " + Printable(then.bytes);
      testing::TerminalScreens screens(shrink.mode, shrink.main_rows);
      TerminalScreen screen(
          screens, [](std::string_view) {}, [](int, int) {});
      for (const std::string& piece : shrink.pieces) screen.Write(piece);
      EXPECT_EQ(screen.cursor_row(), shrink.row) << what;
      EXPECT_EQ(screen.cursor_column(), shrink.column) << what;
      const int last = screen.rows() - 1;
      const std::string to_last = "\x1b[" + std::to_string(last + 1) + "H";
      screen.Write("\x1b[Htop" + to_last + "bottom" + to_last + then.bytes);
      ASSERT_TRUE(screen.cursor_row() >= 0 && screen.cursor_row() < screen.rows()) << what;
      screen.Render();
      const auto shown = [&](int row) {
        std::string text;
        for (int column = 0; column < 6; ++column)
          text += static_cast<char>(screen.alternate_screen() || shrink.mode == VideoMode::Text
                                        ? screens.text().Cell(row, column).character
                                        : screens.graphics().CellCharacter(row, column));
        return text.substr(0, text.find_last_not_of(' ') + 1);
      };
      const int rows[4] = {0, 1, last - 1, last};
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shown(rows[i]), then.rows[i]) << what << ": row " << rows[i];
    }
  }
}

// The right half of a line turned double width is blank on the screen as in the cells: what it
// showed is gone, and an erase there later cannot leave half of a wide character standing.
TEST(TerminalScreen, ALineTurnedDoubleWidthShowsNothingInItsRightHalf) {
  Printed printed({"\x1b[1;41H\u4e2d\u4e2d\u4e2dx", "\x1b[1;1Habc\x1b#6"});
  EXPECT_EQ(printed.At(0, 0).character, U'a');
  for (int c = 40; c < 80; ++c) {
    EXPECT_EQ(printed.At(0, c).character, U' ') << c;
    EXPECT_EQ(printed.At(0, c).attributes, 0) << c;
  }
}

}  // namespace
}  // namespace bevel::terminal
