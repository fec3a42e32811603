#include "machine/console_font.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "machine/console_font_data.hpp"
#include "machine/vga_text.hpp"

namespace bevel::machine {

namespace {

using font_data::GlyphRun;

std::optional<Glyph> Lookup(char32_t code_point) {
  const GlyphRun* begin = font_data::kGlyphRuns;
  const GlyphRun* end = begin + font_data::kGlyphRunCount;
  // The last run that starts at or before the code point.
  const GlyphRun* it = std::upper_bound(
      begin, end, code_point, [](char32_t cp, const GlyphRun& run) { return cp < run.first; });
  // The code point lies before the first run, so there is nothing to step back to.
  if (it == begin) return std::nullopt;
  --it;
  const char32_t offset = code_point - it->first;
  // Runs may leave gaps between them, and the run found may end before the code point.
  if (offset >= it->count) return std::nullopt;
  // A wide glyph takes two units, left half first: in a wide run that starts at unit 500, the
  // third character (offset 2) is at unit 504.
  const std::size_t unit = it->unit + offset * (it->wide ? 2u : 1u);
  if (unit + (it->wide ? 2u : 1u) > font_data::kGlyphUnits) return std::nullopt;
  return Glyph{font_data::kGlyphRows + unit * kCharHeight, it->wide};
}

// clang-format off
// The symbols code page 437 shows for the control codes 01h-1Fh.
constexpr std::array<char16_t, 32> kCp437Low = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
// clang-format on

}  // namespace

Glyph GlyphFor(char32_t code_point) {
  // Most of what is printed is ASCII: its glyphs are looked up once.
  static const std::array<std::optional<Glyph>, 128> kAscii = [] {
    std::array<std::optional<Glyph>, 128> ascii{};
    for (char32_t c = 0; c < ascii.size(); ++c) ascii[c] = Lookup(c);
    return ascii;
  }();
  // An ASCII character the font lacks has an empty entry and goes on to the replacement below.
  if (code_point < kAscii.size() && kAscii[code_point]) return *kAscii[code_point];
  if (const std::optional<Glyph> glyph = Lookup(code_point)) return *glyph;
  // Tried in order: U+FFFD, the question mark, then a blank. The blank rows are static because the
  // glyph kept here only points to them.
  static const Glyph kReplacement = [] {
    static const unsigned char kBlank[kCharHeight] = {};
    if (const std::optional<Glyph> glyph = Lookup(U'\uFFFD')) return *glyph;
    if (const std::optional<Glyph> glyph = Lookup(U'?')) return *glyph;
    return Glyph{kBlank, false};
  }();
  return kReplacement;
}

GlyphRows CellRows(char32_t character, std::uint8_t attributes, bool blink_on) {
  GlyphRows rows{};
  // Leaving before the lines are added makes underline and strike blink with the character.
  if (!blink_on && (attributes & cell_attribute::kBlink) != 0) return rows;
  const Glyph glyph = GlyphFor(character);
  const bool right = (attributes & cell_attribute::kRightHalf) != 0;
  const bool left = (attributes & cell_attribute::kLeftHalf) != 0;
  if (glyph.wide && !left && !right) {
    // A wide glyph in one cell: each pair of its columns becomes one.
    for (int r = 0; r < kCharHeight; ++r) {
      const unsigned wide_row =
          static_cast<unsigned>(glyph.rows[r]) << 8 | glyph.rows[r + kCharHeight];
      unsigned narrow = 0;
      // Either pixel of a pair lights the column, so thin strokes survive: 0x4001 becomes 0x81.
      for (int c = 0; c < kCharWidth; ++c)
        if ((wide_row >> (14 - 2 * c) & 3) != 0) narrow |= 0x80u >> c;
      rows[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(narrow);
    }
  } else if (!right || glyph.wide) {
    // The right half of a character drawn narrow is blank.
    const unsigned char* from = glyph.rows + (right ? kCharHeight : 0);
    std::copy_n(from, kCharHeight, rows.begin());
  }
  // Drawn last and across the full width, so the lines also run through the blank half of a narrow
  // character.
  if ((attributes & cell_attribute::kUnderline) != 0) rows[kCharHeight - 1] = 0xFF;
  if ((attributes & cell_attribute::kStrike) != 0) rows[kStrikeRow] = 0xFF;
  return rows;
}

// The two tables cover their ranges fully, so no byte falls outside them: 0xE1 is entry 97 of the
// upper one, U+00DF. Byte 0 stays U+0000.
char32_t Cp437ToUnicode(std::uint8_t byte) {
  if (byte < 0x20) return kCp437Low[byte];
  if (byte == 0x7F) return U'\u2302';
  if (byte < 0x80) return byte;
  return kCp437High[byte - 0x80];
}

}  // namespace bevel::machine
