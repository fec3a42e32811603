/*
 * Checks that the console font has glyphs for common terminal characters and that code page 437
 * bytes map to Unicode.
 */
#include "machine/console_font.hpp"

#include <gtest/gtest.h>

namespace bevel::machine {
namespace {

TEST(ConsoleFont, HasTheCharactersTerminalProgramsDraw) {
  // A code point with no character of its own yields the fallback glyph, so a character the font
  // lacks would return this same pointer.
  const unsigned char* replacement = GlyphFor(U'\U0010FFFF');
  for (char32_t c : {U'A', U'z', U'0', U'~', U'é', U'ß', U'─', U'│', U'┌', U'╬', U'█', U'▒', U'▀'})
    EXPECT_NE(GlyphFor(c), replacement) << static_cast<unsigned>(c);
  int lit = 0;
  for (int r = 0; r < kCharHeight; ++r) lit += __builtin_popcount(GlyphFor(U'█')[r]);
  EXPECT_GT(lit, 100);  // a full block is (nearly) all set
  EXPECT_EQ(Cp437ToUnicode(0xDB), U'█');
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
}

}  // namespace
}  // namespace bevel::machine
