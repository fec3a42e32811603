#include "draw/pixel_font.hpp"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/bare_screen.hpp"

namespace bevel::draw {
namespace {

// The font sheet: all 44 glyphs, in bands of eleven laid out as DrawText lays out a text. Over
// each band stand its characters, each above the first column of its cell; under them the band's
// seven pixel rows: '#' a pixel set, '.' one left as it was, and a blank the seventh column of
// each cell, which the pen passes over and leaves as it was too.
// clang-format off
constexpr std::string_view kSheet[] = {
    "A      B      C      D      E      F      G      H      I      J      K",
    ".###.. ####.. .##### ####.. ###### ###### .####. #....# #####. .....# #...#.",
    "#...#. #...#. #..... #...#. #..... #..... #....# #....# ..#... .....# #..#..",
    "#...#. ####.. #..... #....# ####.. ####.. #..... ###### ..#... .....# ###...",
    "#####. #...#. #..... #....# #..... #..... #.#### #....# ..#... #....# #..#..",
    "#...#. #...#. #..... #...#. #..... #..... #....# #....# ..#... #....# #...#.",
    "#...#. ####.. .##### ####.. ###### #..... .####. #....# #####. .####. #....#",
    "...... ...... ...... ...... ...... ...... ...... ...... ...... ...... ......",
    "",
    "L      M      N      O      P      Q      R      S      T      U      V",
    "#..... #....# #....# .####. #####. .####. #####. .##### #####. #....# #....#",
    "#..... ##..## ##...# #....# #....# #....# #....# #..... ..#... #....# #....#",
    "#..... #.##.# #.#..# #....# #....# #....# #####. .####. ..#... #....# #....#",
    "#..... #....# #..#.# #....# #####. #..#.# #..#.. .....# ..#... #....# .#..#.",
    "#..... #....# #...## #....# #..... #...#. #...#. #....# ..#... #....# .#..#.",
    ".##### #....# #....# .####. #..... .###.# #....# .####. ..#... .####. ..##..",
    "...... ...... ...... ...... ...... ...... ...... ...... ...... ...... ......",
    "",
    "W      X      Y      Z      .      ?      !      ,      '      :      -",
    "#...#. #....# #...#. ###### ...... .####. #..... ...... ...##. ...... ......",
    "#...#. .#..#. #...#. ....#. ...... #....# #..... ...... ....#. #..... ......",
    "#.#.#. ..##.. .#.#.. ...#.. ...... .....# #..... ...... ...#.. ...... ......",
    "#.#.#. ..##.. ..#... ..#... ...... ..###. #..... ...... ...... ...... ####..",
    "#.#.#. .#..#. ..#... .#.... ##.... ...... ...... .##... ...... #..... ......",
    ".#.#.. #....# ..#... ###### ##.... ..#... #..... ..#... ...... ...... ......",
    "...... ...... ...... ...... ...... ...... ...... .#.... ...... ...... ......",
    "",
    "1      2      3      4      5      6      7      8      9      0      /",
    ".#.... .###.. ###... ..##.. ####.. .###.. ####.. .##... .##... .##... .....#",
    "##.... #...#. ...#.. .#.#.. #..... #..... ...#.. #..#.. #..#.. #..#.. ....#.",
    ".#.... ...#.. .##... #..#.. ###... ###... ...#.. .##... .###.. #..#.. ...#..",
    ".#.... ..#... ...#.. ####.. ...#.. #..#.. ..#... #..#.. ...#.. #..#.. ..#...",
    ".#.... .#.... ...#.. ...#.. #..#.. #..#.. .#.... #..#.. ...#.. #..#.. .#....",
    ".#.... #####. ###... ...#.. .##... .##... .#.... .##... ...#.. .##... #.....",
    "...... ...... ...... ...... ...... ...... ...... ...... ...... ...... ......",
};
// clang-format on

constexpr int kCellColumns = 6, kCellRows = 7;
constexpr std::size_t kPitch = 7;  // a cell and the blank after it: the pen's advance

struct Band {
  std::string text;                              // the band's characters, in order
  std::array<std::string_view, kCellRows> rows;  // its pixel rows
};

// The sheet's bands; empty lines only part them.
const std::vector<Band>& Bands() {
  static const std::vector<Band> bands = [] {
    std::vector<Band> read;
    for (std::size_t i = 0; i < std::size(kSheet); ++i) {
      if (kSheet[i].empty()) continue;
      Band band;
      for (std::size_t at = 0; at < kSheet[i].size(); at += kPitch) band.text += kSheet[i][at];
      for (std::string_view& row : band.rows)
        row = ++i < std::size(kSheet) ? kSheet[i] : std::string_view();
      read.push_back(band);
    }
    return read;
  }();
  return bands;
}

// Whether the sheet sets (column, row) of the cell of `byte` (as upper case); false off the cell
// and for a byte the sheet has no glyph for.
bool SheetSets(unsigned char byte, int column, int row) {
  if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
  if (column < 0 || column >= kCellColumns || row < 0 || row >= kCellRows) return false;
  for (const Band& band : Bands()) {
    const std::size_t cell = band.text.find(static_cast<char>(byte));
    if (cell == std::string::npos) continue;
    const std::string_view line = band.rows[static_cast<std::size_t>(row)];
    const std::size_t at = cell * kPitch + static_cast<std::size_t>(column);
    return at < line.size() && line[at] == '#';
  }
  return false;
}

class PixelFont : public ::testing::Test {
 protected:
  static constexpr int kPaper = 9;

  // Whether the text drawn at (x, y) puts a glyph pixel of the cell at (px, py).
  static bool TextSets(std::string_view text, int x, int y, int px, int py, std::string* where) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int cell_x = x + 7 * static_cast<int>(i);
      const unsigned char byte = static_cast<unsigned char>(text[i]);
      if (SheetSets(byte, px - cell_x, py - y)) {
        if (where) *where = "glyph '" + std::string(1, text[i]) + "' row " + std::to_string(py - y);
        return true;
      }
    }
    return false;
  }

  // Compares the whole neighbourhood of a drawn text against the sheet, shadow included.
  void ExpectTextOnScreen(std::string_view text, int x, int y, int colour, int shadow) {
    const int main_y = shadow == kNoShadow ? y : y - 1;
    const int width = 7 * static_cast<int>(text.size()) + 2;
    for (int py = y - 3; py <= y + 8; ++py) {
      for (int px = x - 2; px <= x + width; ++px) {
        std::string where = "no glyph pixel";
        int expected = kPaper;
        if (TextSets(text, x, main_y, px, py, &where)) {
          expected = colour;
        } else if (shadow != kNoShadow && TextSets(text, x + 1, y, px, py, &where)) {
          expected = shadow;
          where = "shadow of " + where;
        }
        ASSERT_EQ(screen.Pixel(px, py), expected)
            << "text \"" << text << "\" at (" << px << ", " << py << "): " << where;
      }
    }
  }

  testing::BareScreen screen{kPaper};
};

TEST_F(PixelFont, EveryGlyphIsDrawnAsTheSheetShowsIt) {
  const std::vector<Band>& bands = Bands();
  std::string all;
  for (const Band& band : bands) {
    all += band.text;
    for (const std::string_view row : band.rows) {
      ASSERT_EQ(row.size(), band.text.size() * kPitch - 1) << "a row of band " << band.text;
      for (std::size_t at = kPitch - 1; at < row.size(); at += kPitch)
        ASSERT_EQ(row[at], ' ') << "the blank after a cell in band " << band.text;
    }
  }
  ASSERT_EQ(std::set<char>(all.begin(), all.end()).size(), 44u) << all;

  // All bands drawn first, so a stray pixel of one is seen in the rows of the others.
  constexpr int kLeft = 3, kTop = 20, kBandStep = 12, kInk = 4;
  for (std::size_t b = 0; b < bands.size(); ++b)
    DrawText(screen, bands[b].text, kLeft, kTop + kBandStep * static_cast<int>(b), kInk, kNoShadow);
  for (std::size_t b = 0; b < bands.size(); ++b) {
    const Band& band = bands[b];
    const int top = kTop + kBandStep * static_cast<int>(b);
    const int width = static_cast<int>(band.text.size() * kPitch);
    for (int row = -2; row < kCellRows + 2; ++row) {
      for (int column = -2; column < width + 2; ++column) {
        const bool on_sheet = row >= 0 && row < kCellRows && column >= 0 &&
                              column < static_cast<int>(band.rows[0].size());
        const std::size_t cell = on_sheet ? static_cast<std::size_t>(column) / kPitch : 0;
        const bool set =
            on_sheet &&
            band.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#';
        ASSERT_EQ(screen.Pixel(kLeft + column, top + row), set ? kInk : kPaper)
            << (on_sheet ? "glyph '" + std::string(1, band.text[cell]) + "'"
                         : "beside band " + band.text)
            << " row " << row << " column " << column % static_cast<int>(kPitch);
      }
    }
  }
}

TEST_F(PixelFont, TextsDrawAsTheirGlyphs) {
  // Lower case, blanks and bytes without a glyph (which advance the pen like a space), commas.
  const std::string_view texts[] = {
      "abcdefghijklmnopqrstuvwxyz",
      "Loading Back Ground, Please Wait...",
      "12:05 PM",
      "a(b&c_d\x80\xff"
      "e\r\n",
  };
  int y = 20;
  for (std::string_view text : texts) {
    DrawText(screen, text, 10, y, 1, kNoShadow);
    ExpectTextOnScreen(text, 10, y, 1, kNoShadow);
    y += 20;
  }
}

TEST_F(PixelFont, ShadowLiesOneRightAndOneBelowTheRaisedText) {
  struct Case {
    int colour;
    int shadow;
  };
  const Case cases[] = {{15, 0}, {15, 3}, {6, 6}};  // 0 is a colour; only 300 means none
  int y = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE("shadow " + std::to_string(c.shadow));
    DrawText(screen, "Wait, A1:", 40, y, c.colour, c.shadow);
    ExpectTextOnScreen("Wait, A1:", 40, y, c.colour, c.shadow);
    EXPECT_EQ(screen.current_colour(), c.colour);
    y += 20;
  }
}

TEST_F(PixelFont, CurrentColourIsLeftAtTheTextColourUnlessTextIsEmpty) {
  screen.SetColour(7);
  DrawText(screen, "", 10, 10, 3, 300);
  DrawText(screen, "", 10, 10, 99, 99);  // nothing is drawn, so nothing is refused either
  EXPECT_EQ(screen.current_colour(), 7);
  DrawText(screen, " ", 10, 10, 3, kNoShadow);
  EXPECT_EQ(screen.current_colour(), 3);
  DrawText(screen, "(", 10, 10, 5, 2);
  EXPECT_EQ(screen.current_colour(), 5);
}

TEST_F(PixelFont, ColoursOutsideThePaletteFailEvenWithoutAGlyph) {
  struct Case {
    int colour;
    int shadow;
  };
  const Case cases[] = {{16, kNoShadow}, {-1, kNoShadow}, {5, 16}, {16, 5}, {5, 299}};
  for (const Case& c : cases) {
    try {
      DrawText(screen, " ", 10, 10, c.colour, c.shadow);
      ADD_FAILURE() << "colour " << c.colour << " shadow " << c.shadow << " was accepted";
    } catch (const platform::Failure& failure) {
      EXPECT_EQ(failure.words(), platform::message::kIllegalFunctionCall)
          << "colour " << c.colour << " shadow " << c.shadow;
    }
  }
}

TEST_F(PixelFont, TextRunsOffTheScreenWithoutFailing) {
  DrawText(screen, "WWW", 634, 476, 2, 0);
  DrawText(screen, "M", -3, -3, 2, kNoShadow);
  EXPECT_EQ(screen.Pixel(634, 475), 2);  // W row 0 column 0, raised by the shadow
  EXPECT_EQ(screen.Pixel(635, 476), 0);  // its shadow
  EXPECT_EQ(screen.Pixel(2, 0), 2);      // M row 3 column 5
}

}  // namespace
}  // namespace bevel::draw
