/*
 * Draws text from glyphs written as rows of '#' and '.'. At compile time BuildFont turns each
 * picture into a list of set pixels, stored under the character's byte value, so drawing walks a
 * short list and does not scan the picture. DrawText folds letters to upper case, picks the list
 * by byte and has DrawGlyph set its pixels, with an extra pass before the text when there is a
 * shadow.
 */
#include "draw/pixel_font.hpp"

#include <array>
#include <cstdint>

namespace bevel::draw {
namespace {

constexpr int kGlyphColumns = 6;
constexpr int kGlyphRows = 7;  // row 6 holds only the comma's tail

// Each row must be six characters long, since BuildFont reads all six columns of it.
struct GlyphRows {
  char character;
  std::array<std::string_view, kGlyphRows> rows;  // '#' is a set pixel
};

// Kept in the drawn form so the table can be checked by eye against the font sheet.
constexpr std::array<GlyphRows, 44> kGlyphTable = {{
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

// A glyph as its set pixels, in row order; at most 7 x 6 of them.
struct GlyphPixels {
  // The two arrays are read in pairs: pixel p lies at (column[p], row[p]), and entries from count
  // on carry no meaning.
  std::array<std::int8_t, kGlyphRows * kGlyphColumns> column{};
  std::array<std::int8_t, kGlyphRows * kGlyphColumns> row{};
  int count = 0;
};

struct Font {
  std::array<GlyphPixels, 256> glyphs{};  // count 0 for bytes without a glyph
};

constexpr Font BuildFont() {
  Font font;
  for (const GlyphRows& source : kGlyphTable) {
    // A character may stand in the table only once: count is not reset here, so a second picture
    // would be added to the pixels of the first.
    GlyphPixels& glyph = font.glyphs[static_cast<unsigned char>(source.character)];
    for (int r = 0; r < kGlyphRows; ++r) {
      for (int c = 0; c < kGlyphColumns; ++c) {
        if (source.rows[r][c] != '#') continue;
        // The '.' glyph, with "##...." in rows 4 and 5, becomes the pixels (0, 4), (1, 4), (0, 5)
        // and (1, 5) and a count of 4.
        glyph.column[glyph.count] = static_cast<std::int8_t>(c);
        glyph.row[glyph.count] = static_cast<std::int8_t>(r);
        ++glyph.count;
      }
    }
  }
  return font;
}

// As a constant expression, a write past a glyph's arrays would stop the build instead of failing
// at run time.
constexpr Font kFont = BuildFont();

// Changes ASCII letters alone: 'a' (97) gives 97 - 97 + 65 = 65, which is 'A'; other bytes come
// back as they are.
constexpr unsigned char UpperCase(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

void DrawGlyph(platform::Canvas& screen, const GlyphPixels& glyph, int origin_x, int origin_y) {
  for (int p = 0; p < glyph.count; ++p) {
    screen.SetPixel(origin_x + glyph.column[p], origin_y + glyph.row[p]);
  }
}

}  // namespace

void DrawText(platform::Canvas& screen, std::string_view text, int x, int y, int colour,
              int shadow_colour) {
  int pen_x = x;
  for (char byte : text) {
    // The cast matters where char is signed: a byte above 127 would otherwise become a negative
    // index. With 256 slots each byte has its own, and one without a glyph draws nothing while the
    // pen still moves.
    const GlyphPixels& glyph = kFont.glyphs[UpperCase(static_cast<unsigned char>(byte))];
    if (shadow_colour == kNoShadow) {
      screen.SetColour(colour);
      DrawGlyph(screen, glyph, pen_x, y);
    } else {
      // Colours switch even for a byte without a glyph, so a bad colour fails on any text.
      screen.SetColour(shadow_colour);
      // The shadow goes first so that the text covers it where they overlap. At (10, 20) a glyph's
      // corner pixel falls on (11, 20) for the shadow and on (10, 19) for the text.
      DrawGlyph(screen, glyph, pen_x + 1, y);
      screen.SetColour(colour);
      DrawGlyph(screen, glyph, pen_x, y - 1);
    }
    // Six glyph columns and one free: for "AB" at x = 10, A starts at 10 and B at 17. A shadow may
    // fill the free column but does not reach the next cell.
    pen_x += kCharacterAdvance;
  }
}

}  // namespace bevel::draw
