// The converted console font table (written at build time by tools/psf_to_cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace bevel::console::font_data {

// Code points first .. first + count - 1, whose glyphs follow each other from `unit`: one unit of
// 16 rows a glyph, two for a wide one (its left half, then its right half).
struct GlyphRun {
  char32_t first;
  std::uint32_t unit;
  std::uint16_t count;
  bool wide;
};

extern const unsigned char kGlyphRows[];  // 16 bytes a unit, a row a byte, leftmost pixel on top
extern const std::size_t kGlyphUnits;
extern const GlyphRun kGlyphRuns[];  // sorted by code point, none overlapping
extern const std::size_t kGlyphRunCount;

}  // namespace bevel::console::font_data
