#include "draw/pixel_font.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "support/test_rig.hpp"

namespace bevel::draw {
namespace {

struct GlyphRows {
  char character;
  std::array<std::string_view, 7> rows;
};

// The font sheet, row by row; a wrong pixel is reported with its glyph and row.
constexpr std::array<GlyphRows, 44> kSheet = {{
    {'A', {".###..", "#...#.", "#...#.", "#####.", "#...#.", "#...#.", "......"}},
    {'B', {"####..", "#...#.", "####..", "#...#.", "#...#.", "####..", "......"}},
    {'C', {".#####", "#.....", "#.....", "#.....", "#.....", ".#####", "......"}},
    {'D', {"####..", "#...#.", "#....#", "#....#", "#...#.", "####..", "......"}},
    {'E', {"######", "#.....", "####..", "#.....", "#.....", "######", "......"}},
    {'F', {"######", "#.....", "####..", "#.....", "#.....", "#.....", "......"}},
    {'G', {".####.", "#....#", "#.....", "#.####", "#....#", ".####.", "......"}},
    {'H', {"#....#", "#....#", "######", "#....#", "#....#", "#....#", "......"}},
    {'I', {"#####.", "..#...", "..#...", "..#...", "..#...", "#####.", "......"}},
    {'J', {".....#", ".....#", ".....#", "#....#", "#....#", ".####.", "......"}},
    {'K', {"#...#.", "#..#..", "###...", "#..#..", "#...#.", "#....#", "......"}},
    {'L', {"#.....", "#.....", "#.....", "#.....", "#.....", ".#####", "......"}},
    {'M', {"#....#", "##..##", "#.##.#", "#....#", "#....#", "#....#", "......"}},
    {'N', {"#....#", "##...#", "#.#..#", "#..#.#", "#...##", "#....#", "......"}},
    {'O', {".####.", "#....#", "#....#", "#....#", "#....#", ".####.", "......"}},
    {'P', {"#####.", "#....#", "#....#", "#####.", "#.....", "#.....", "......"}},
    {'Q', {".####.", "#....#", "#....#", "#..#.#", "#...#.", ".###.#", "......"}},
    {'R', {"#####.", "#....#", "#####.", "#..#..", "#...#.", "#....#", "......"}},
    {'S', {".#####", "#.....", ".####.", ".....#", "#....#", ".####.", "......"}},
    {'T', {"#####.", "..#...", "..#...", "..#...", "..#...", "..#...", "......"}},
    {'U', {"#....#", "#....#", "#....#", "#....#", "#....#", ".####.", "......"}},
    {'V', {"#....#", "#....#", "#....#", ".#..#.", ".#..#.", "..##..", "......"}},
    {'W', {"#...#.", "#...#.", "#.#.#.", "#.#.#.", "#.#.#.", ".#.#..", "......"}},
    {'X', {"#....#", ".#..#.", "..##..", "..##..", ".#..#.", "#....#", "......"}},
    {'Y', {"#...#.", "#...#.", ".#.#..", "..#...", "..#...", "..#...", "......"}},
    {'Z', {"######", "....#.", "...#..", "..#...", ".#....", "######", "......"}},
    {'.', {"......", "......", "......", "......", "##....", "##....", "......"}},
    {'?', {".####.", "#....#", ".....#", "..###.", "......", "..#...", "......"}},
    {'!', {"#.....", "#.....", "#.....", "#.....", "......", "#.....", "......"}},
    {',', {"......", "......", "......", "......", ".##...", "..#...", ".#...."}},
    {'\'', {"...##.", "....#.", "...#..", "......", "......", "......", "......"}},
    {':', {"......", "#.....", "......", "......", "#.....", "......", "......"}},
    {'-', {"......", "......", "......", "####..", "......", "......", "......"}},
    {'1', {".#....", "##....", ".#....", ".#....", ".#....", ".#....", "......"}},
    {'2', {".###..", "#...#.", "...#..", "..#...", ".#....", "#####.", "......"}},
    {'3', {"###...", "...#..", ".##...", "...#..", "...#..", "###...", "......"}},
    {'4', {"..##..", ".#.#..", "#..#..", "####..", "...#..", "...#..", "......"}},
    {'5', {"####..", "#.....", "###...", "...#..", "#..#..", ".##...", "......"}},
    {'6', {".###..", "#.....", "###...", "#..#..", "#..#..", ".##...", "......"}},
    {'7', {"####..", "...#..", "...#..", "..#...", ".#....", ".#....", "......"}},
    {'8', {".##...", "#..#..", ".##...", "#..#..", "#..#..", ".##...", "......"}},
    {'9', {".##...", "#..#..", ".###..", "...#..", "...#..", "...#..", "......"}},
    {'0', {".##...", "#..#..", "#..#..", "#..#..", "#..#..", ".##...", "......"}},
    {'/', {".....#", "....#.", "...#..", "..#...", ".#....", "#.....", "......"}},
}};

// Whether the sheet sets (column, row) of the cell of `byte` (as upper case); false off the cell.
bool SheetSets(unsigned char byte, int column, int row) {
  if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
  if (column < 0 || column > 5 || row < 0 || row > 6) return false;
  for (const GlyphRows& glyph : kSheet) {
    if (static_cast<unsigned char>(glyph.character) == byte) return glyph.rows[row][column] == '#';
  }
  return false;
}

class PixelFont : public ::testing::Test {
 protected:
  static constexpr int kPaper = 9;

  PixelFont() {
    rig.platform.SelectGraphicsScreen();
    rig.platform.FilledBox(0, 0, 639, 479, kPaper);
  }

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
        ASSERT_EQ(rig.Pixel(px, py), expected)
            << "text \"" << text << "\" at (" << px << ", " << py << "): " << where;
      }
    }
  }

  testing::TestRig rig;
};

TEST_F(PixelFont, EveryGlyphMatchesTheSheet) {
  std::string all;
  for (const GlyphRows& glyph : kSheet) all += glyph.character;
  DrawText(rig.platform, all, 3, 100, 4, kNoShadow);
  ExpectTextOnScreen(all, 3, 100, 4, kNoShadow);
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
    DrawText(rig.platform, text, 10, y, 1, kNoShadow);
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
    DrawText(rig.platform, "Wait, A1:", 40, y, c.colour, c.shadow);
    ExpectTextOnScreen("Wait, A1:", 40, y, c.colour, c.shadow);
    EXPECT_EQ(rig.platform.current_colour(), c.colour);
    y += 20;
  }
}

TEST_F(PixelFont, CurrentColourIsLeftAtTheTextColourUnlessTextIsEmpty) {
  rig.platform.SetColour(7);
  DrawText(rig.platform, "", 10, 10, 3, 300);
  DrawText(rig.platform, "", 10, 10, 99, 99);  // nothing is drawn, so nothing is refused either
  EXPECT_EQ(rig.platform.current_colour(), 7);
  DrawText(rig.platform, " ", 10, 10, 3, kNoShadow);
  EXPECT_EQ(rig.platform.current_colour(), 3);
  DrawText(rig.platform, "(", 10, 10, 5, 2);
  EXPECT_EQ(rig.platform.current_colour(), 5);
}

TEST_F(PixelFont, ColoursOutsideThePaletteFailEvenWithoutAGlyph) {
  struct Case {
    int colour;
    int shadow;
  };
  const Case cases[] = {{16, kNoShadow}, {-1, kNoShadow}, {5, 16}, {16, 5}, {5, 299}};
  for (const Case& c : cases) {
    try {
      DrawText(rig.platform, " ", 10, 10, c.colour, c.shadow);
      ADD_FAILURE() << "colour " << c.colour << " shadow " << c.shadow << " was accepted";
    } catch (const platform::Failure& failure) {
      EXPECT_EQ(failure.words(), platform::message::kIllegalFunctionCall)
          << "colour " << c.colour << " shadow " << c.shadow;
    }
  }
}

TEST_F(PixelFont, TextRunsOffTheScreenWithoutFailing) {
  DrawText(rig.platform, "WWW", 634, 476, 2, 0);
  DrawText(rig.platform, "M", -3, -3, 2, kNoShadow);
  EXPECT_EQ(rig.Pixel(634, 475), 2);  // W row 0 column 0, raised by the shadow
  EXPECT_EQ(rig.Pixel(635, 476), 0);  // its shadow
  EXPECT_EQ(rig.Pixel(2, 0), 2);      // M row 3 column 5
}

}  // namespace
}  // namespace bevel::draw
