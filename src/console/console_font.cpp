/*
 * Turns a character and its attribute bits into the sixteen pixel rows of a text cell. CellRows
 * gets a glyph from GlyphFor, squeezes or halves it to fit the cell, then lays the underline and
 * strike over it. GlyphFor relies on Lookup's binary search of the run table and falls back to a
 * replacement on a miss. The glyphs point into static storage, so callers free nothing.
 */
#include "console/console_font.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "console/console_font_data.hpp"
#include "console/vga_text.hpp"
#include "dos/code_page_437.hpp"

namespace bevel::console {

namespace {

using font_data::GlyphRun;

std::optional<Glyph> Lookup(char32_t code_point) {
  const GlyphRun* begin = font_data::kGlyphRuns;
  const GlyphRun* end = begin + font_data::kGlyphRunCount;
  // The last run that starts at or before the code point.
  const GlyphRun* it = std::upper_bound(
      begin, end, code_point, [](char32_t cp, const GlyphRun& run) { return cp < run.first; });
  // Every run starts after the code point, so stepping back would leave the table.
  if (it == begin) return std::nullopt;
  --it;
  const char32_t offset = code_point - it->first;
  if (offset >= it->count) return std::nullopt;
  // In a run with first 0x41 and unit 10, 0x43 has offset 2: unit 12 if narrow, 14 if wide.
  const std::size_t unit = it->unit + offset * (it->wide ? 2u : 1u);
  // A glyph that would end past the row table counts as absent.
  if (unit + (it->wide ? 2u : 1u) > font_data::kGlyphUnits) return std::nullopt;
  return Glyph{font_data::kGlyphRows + unit * kCharHeight, it->wide};
}

}  // namespace

Glyph GlyphFor(char32_t code_point) {
  // Most of what is printed is ASCII: its glyphs are looked up once.
  static const std::array<std::optional<Glyph>, 128> kAscii = [] {
    std::array<std::optional<Glyph>, 128> ascii{};
    for (char32_t c = 0; c < ascii.size(); ++c) ascii[c] = Lookup(c);
    return ascii;
  }();
  if (code_point < kAscii.size() && kAscii[code_point]) return *kAscii[code_point];
  if (const std::optional<Glyph> glyph = Lookup(code_point)) return *glyph;
  static const Glyph kReplacement = [] {
    static const unsigned char kBlank[kCharHeight] = {};
    // This asks Lookup, because calling GlyphFor here could re-enter the initialization of this
    // same static.
    if (const std::optional<Glyph> glyph = Lookup(U'\uFFFD')) return *glyph;
    if (const std::optional<Glyph> glyph = Lookup(U'?')) return *glyph;
    return Glyph{kBlank, false};
  }();
  return kReplacement;
}

GlyphRows CellRows(char32_t character, std::uint8_t attributes, bool blink_on) {
  GlyphRows rows{};
  if (!blink_on && (attributes & cell_attribute::kBlink) != 0) return rows;
  const Glyph glyph = GlyphFor(character);
  const bool right = (attributes & cell_attribute::kRightHalf) != 0;
  const bool left = (attributes & cell_attribute::kLeftHalf) != 0;
  if (glyph.wide && !left && !right) {
    // A wide glyph in one cell: each pair of its columns becomes one.
    for (int r = 0; r < kCharHeight; ++r) {
      const unsigned wide_row =
          static_cast<unsigned>(glyph.rows[r]) << 8 | glyph.rows[r + kCharHeight];
      // Column 0 tests bits 15 and 14, column 7 bits 1 and 0. Either pixel lights the result, so
      // one-pixel strokes survive: 0x4000 gives 0x80.
      unsigned narrow = 0;
      for (int c = 0; c < kCharWidth; ++c)
        if ((wide_row >> (14 - 2 * c) & 3) != 0) narrow |= 0x80u >> c;
      rows[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(narrow);
    }
  } else if (!right || glyph.wide) {
    // The right half of a character drawn narrow is blank.
    const unsigned char* from = glyph.rows + (right ? kCharHeight : 0);
    std::copy_n(from, kCharHeight, rows.begin());
  }
  // Drawn after the glyph, the lines also cross a blank right half.
  if ((attributes & cell_attribute::kUnderline) != 0) rows[kCharHeight - 1] = 0xFF;
  if ((attributes & cell_attribute::kStrike) != 0) rows[kStrikeRow] = 0xFF;
  return rows;
}

char32_t Cp437ToUnicode(std::uint8_t byte) {
  return dos::Cp437ToUnicode(byte);
}

}  // namespace bevel::console
