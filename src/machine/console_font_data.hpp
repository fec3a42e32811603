// The converted console font table (written at build time by tools/psf_to_cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace bevel::machine::font_data {

struct CodePointGlyph {
  char32_t code_point;
  std::uint16_t glyph;
};

extern const unsigned char kGlyphRows[][16];
extern const std::size_t kGlyphCount;
extern const CodePointGlyph kUnicodeMap[];  // sorted by code point
extern const std::size_t kUnicodeMapSize;

}  // namespace bevel::machine::font_data
