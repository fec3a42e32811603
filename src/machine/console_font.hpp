// The adapter's 8 x 16 character set, taken from a console font at build time.
#pragma once

#include <cstdint>

namespace bevel::machine {

constexpr int kCharWidth = 8;
constexpr int kCharHeight = 16;

// Sixteen rows of the glyph for a code point, the leftmost pixel in the top bit of each row.
// Code points the font lacks get the font's replacement glyph (a question mark).
const unsigned char* GlyphFor(char32_t code_point);

// The character a DOS screen shows for a byte: ASCII as it is, the upper half as code page 437.
char32_t Cp437ToUnicode(std::uint8_t byte);

}  // namespace bevel::machine
