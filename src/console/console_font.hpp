// The adapter's 8 x 16 character set, taken from console fonts at build time: the VGA's own look
// for code page 437 and box drawing, and 16 x 16 glyphs across two cells for wide characters.
#pragma once

#include <array>
#include <cstdint>

namespace bevel::console {

constexpr int kCharWidth = 8;
constexpr int kCharHeight = 16;

// A cell's sixteen pixel rows, the leftmost pixel in the top bit of each row.
using GlyphRows = std::array<std::uint8_t, kCharHeight>;

// The glyph for a code point: 16 rows, or 32 for a wide one (its left half's rows, then its right
// half's). Code points the font lacks get the font's replacement glyph.
struct Glyph {
  const unsigned char* rows;
  bool wide;
};
Glyph GlyphFor(char32_t code_point);

// What a text cell shows in foreground, given its cell_attribute bits (see vga_text.hpp): its
// glyph (the half of a wide character it holds; a wide glyph squeezed into a single cell), the
// underline on the last row and the line through the middle; nothing while a blinking cell is in
// the off half of the blink period.
GlyphRows CellRows(char32_t character, std::uint8_t attributes, bool blink_on = true);

// The row a strike-through line takes: the middle of a small letter.
constexpr int kStrikeRow = 8;

// The character a DOS screen shows for a byte, as code page 437 (the DOS rules' table): the
// control codes as the symbols it draws for them (00h stays blank), ASCII as it is, the upper
// half its letters, lines and blocks.
char32_t Cp437ToUnicode(std::uint8_t byte);

}  // namespace bevel::console
