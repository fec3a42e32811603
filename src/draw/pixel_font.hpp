// The built-in upper-case pixel font that draws all desktop text, independent of the screen's own
// character set. Glyphs are set pixel by pixel in the current colour, so text is transparent.
#pragma once

#include <string_view>

#include "platform/canvas.hpp"

namespace bevel::draw {

// The shadow colour that means "no shadow".
inline constexpr int kNoShadow = 300;

// Every character, glyph or not, moves the pen this far to the right.
inline constexpr int kCharacterAdvance = 7;

// Draws `text` on one line with the first character's cell origin at (x, y). With a shadow, the
// shadow goes one pixel right of (x, y) and the text itself one pixel up. A non-empty text leaves
// the current colour set to `colour`; text or shadow colours outside 0..15 fail at SetColour.
void DrawText(platform::Canvas& screen, std::string_view text, int x, int y, int colour,
              int shadow_colour);

}  // namespace bevel::draw
