#include "console/console_font.hpp"

#include <ft2build.h>
#include <gtest/gtest.h>
#include <zlib.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/vga_text.hpp"

namespace bevel::console {
namespace {

using Rows = std::vector<unsigned char>;  // 16 bytes, or 32 for a wide glyph (left half first)

std::vector<std::string> Split(const std::string& list, char by) {
  std::vector<std::string> parts;
  std::stringstream in(list);
  for (std::string part; std::getline(in, part, by);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// A PSF font as its package installed it: code point -> glyph rows, from its own Unicode table
// (the first glyph a code point is listed for; sequences left out). In the box-drawing and block
// ranges a glyph listed for several code points is the font's stand-in for all but the first,
// and is left out for them.
std::map<char32_t, Rows> ReadPsf(const std::string& path) {
  std::vector<unsigned char> d;
  gzFile file = gzopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return {};
  unsigned char buffer[8192];
  for (int n; (n = gzread(file, buffer, sizeof buffer)) > 0;) d.insert(d.end(), buffer, buffer + n);
  gzclose(file);
  std::vector<std::pair<char32_t, std::size_t>> listed;  // code point, offset of its glyph
  const auto add = [&](char32_t c, std::size_t at) { listed.emplace_back(c, at); };
  const auto font = [&] {
    const auto box = [](char32_t c) { return c >= 0x2500 && c < 0x25A0; };
    std::map<std::size_t, char32_t> first_box;
    for (const auto& [c, at] : listed)
      if (box(c) && (!first_box.count(at) || c < first_box[at])) first_box[at] = c;
    std::map<char32_t, Rows> glyphs;
    for (const auto& [c, at] : listed)
      if (!box(c) || first_box[at] == c)
        glyphs.emplace(
            c, Rows(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at + 16)));
    return glyphs;
  };
  if (d.size() > 4 && d[0] == 0x36 && d[1] == 0x04) {  // version 1: UCS-2 entries
    const std::size_t count = (d[2] & 1) ? 512 : 256;
    EXPECT_EQ(d[3], 16) << path;
    std::size_t at = 4 + count * 16;
    for (std::size_t g = 0; g < count; ++g) {
      bool sequence = false;
      for (; at + 1 < d.size(); at += 2) {
        const char32_t u = d[at] | d[at + 1] << 8;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) sequence = true;
        if (!sequence) add(u, 4 + g * 16);
      }
      at += 2;
    }
    return font();
  }
  // Version 2: UTF-8 entries.
  const auto le32 = [&](std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
  };
  EXPECT_EQ(le32(0), 0x864ab572u) << path;
  const std::size_t header = le32(8), count = le32(16);
  EXPECT_EQ(le32(20), 16u) << path;
  std::size_t at = header + count * 16;
  for (std::size_t g = 0; g < count && at < d.size(); ++g) {
    std::string entry;
    while (at < d.size() && d[at] != 0xFF) entry += static_cast<char>(d[at++]);
    ++at;
    entry = entry.substr(0, entry.find('\xFE'));
    for (std::size_t i = 0; i < entry.size();) {
      const auto b = static_cast<unsigned char>(entry[i]);
      const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      char32_t u = length == 1 ? b : b & (0xFF >> (length + 1));
      for (int k = 1; k < length && i + static_cast<std::size_t>(k) < entry.size(); ++k)
        u = u << 6 | (static_cast<unsigned char>(entry[i + static_cast<std::size_t>(k)]) & 0x3F);
      add(u, header + g * 16);
      i += static_cast<std::size_t>(length);
    }
  }
  return font();
}

// GNU Unifont's .hex file: "CODE:ROWS", a wide glyph's rows as two bytes each.
std::map<char32_t, Rows> ReadHex(const std::string& path) {
  std::map<char32_t, Rows> font;
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto code = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    const std::string digits = line.substr(colon + 1, 64);
    Rows bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
      bytes.push_back(static_cast<unsigned char>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    if (bytes.size() == 32) {  // to the table's order: the left half's rows, then the right's
      Rows halves;
      for (std::size_t r = 0; r < 16; ++r) halves.push_back(bytes[r * 2]);
      for (std::size_t r = 0; r < 16; ++r) halves.push_back(bytes[r * 2 + 1]);
      bytes = halves;
    }
    font.emplace(code, bytes);
  }
  return font;
}

// An OpenType font of GNU Unifont drawn at 16 pixels in one colour: code point -> rows as in
// the table, for each glyph that has a width.
std::map<char32_t, Rows> RenderOutlines(const std::string& path) {
  std::map<char32_t, Rows> font;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, 16) != 0) {
    ADD_FAILURE() << "cannot read " << path;
    FT_Done_FreeType(library);
    return font;
  }
  const long baseline = face->size->metrics.ascender >> 6;
  FT_UInt index = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0;
       c = FT_Get_Next_Char(face, c, &index)) {
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    if (g->advance.x <= 0) continue;
    const int width = (g->advance.x >> 6) > 8 ? 16 : 8;
    Rows rows(static_cast<std::size_t>(width * 2), 0);  // 16 rows a half
    for (unsigned y = 0; y < g->bitmap.rows; ++y)
      for (unsigned x = 0; x < g->bitmap.width; ++x) {
        const long row = baseline - g->bitmap_top + y, column = g->bitmap_left + x;
        if ((g->bitmap.buffer[y * static_cast<unsigned>(g->bitmap.pitch) + x / 8] &
             0x80 >> x % 8) &&
            row >= 0 && row < 16 && column >= 0 && column < width)
          rows[static_cast<std::size_t>(column / 8 * 16 + row)] |=
              static_cast<unsigned char>(0x80 >> column % 8);
      }
    font.emplace(static_cast<char32_t>(c), rows);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return font;
}

struct Fonts {
  std::vector<std::map<char32_t, Rows>> vga;  // in the build's order
  std::map<char32_t, char32_t> aliases;
  std::map<char32_t, Rows> fallback;
  std::map<char32_t, Rows> upper;  // the planes above the first

  // The glyph the VGA fonts give a code point, under its own name or its alias; none: empty.
  Rows Vga(char32_t c) const {
    for (const auto& font : vga)
      if (const auto it = font.find(c); it != font.end()) return it->second;
    if (const auto alias = aliases.find(c); alias != aliases.end()) return Vga(alias->second);
    return {};
  }
};

const Fonts& InstalledFonts() {
  static const Fonts fonts = [] {
    Fonts f;
    for (const std::string& path : Split(BEVEL_VGA_FONTS, ',')) f.vga.push_back(ReadPsf(path));
    for (const std::string& alias : Split(BEVEL_FONT_ALIASES, ',')) {
      unsigned to = 0, from = 0;
      if (std::sscanf(alias.c_str(), "%x=%x", &to, &from) == 2) f.aliases[to] = from;
    }
    f.fallback = ReadHex(BEVEL_FALLBACK_FONT);
    f.upper = RenderOutlines(BEVEL_UPPER_FONT);
    return f;
  }();
  return fonts;
}

Rows TableRows(char32_t c) {
  const Glyph glyph = GlyphFor(c);
  return Rows(glyph.rows, glyph.rows + (glyph.wide ? 32 : 16));
}

std::string Hex(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// All 256 characters of code page 437, and box drawing and blocks, are the VGA fonts' glyphs
// wherever those fonts have them; code page 437 lacks none of them.
TEST(ConsoleFont, DrawsCodePage437AndBoxDrawingAsTheVgaFontsDo) {
  const Fonts& fonts = InstalledFonts();
  ASSERT_FALSE(fonts.vga.empty());
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t c = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    const Rows vga = fonts.Vga(c);
    ASSERT_EQ(vga.size(), 16u) << "code page 437 byte " << byte << " " << Hex(c);
    EXPECT_EQ(TableRows(c), vga) << "code page 437 byte " << byte << " " << Hex(c);
  }
  for (char32_t c = 0x2500; c < 0x25A0; ++c) {
    const Rows vga = fonts.Vga(c);
    const Rows expected = vga.empty() ? fonts.fallback.at(c) : vga;
    EXPECT_EQ(TableRows(c), expected) << Hex(c);
  }
  EXPECT_NE(TableRows(U'═'), TableRows(U'─'));          // double lines are not drawn as single ones
  EXPECT_EQ(TableRows(U'━'), fonts.fallback.at(U'━'));  // nor heavy ones
  // The DOS symbols for the control codes, among them those the VGA fonts name otherwise.
  EXPECT_EQ(Cp437ToUnicode(0x03), U'♥');
  EXPECT_EQ(Cp437ToUnicode(0x10), U'►');
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'⌂');
  EXPECT_EQ(Cp437ToUnicode(0xC9), U'╔');
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
  EXPECT_EQ(Cp437ToUnicode(0), U'\0');
}

// Whatever the VGA fonts lack is GNU Unifont's glyph, wide ones across two cells; what neither
// has is the replacement glyph.
TEST(ConsoleFont, FallsBackToUnifontForEverythingElse) {
  const Fonts& fonts = InstalledFonts();
  int wide = 0;
  for (const auto& [c, rows] : fonts.fallback) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || !fonts.Vga(c).empty()) continue;
    ASSERT_EQ(TableRows(c), rows) << Hex(c);
    wide += rows.size() == 32;
  }
  EXPECT_GT(wide, 20000);  // the CJK ideographs at least
  EXPECT_TRUE(GlyphFor(U'中').wide);
  EXPECT_FALSE(GlyphFor(U'A').wide);
  // The planes above come from the OpenType font, drawn here as the .hex file draws the first
  // plane: this drawing of the first plane's OpenType font gives the .hex file's glyphs.
  std::string first_plane = BEVEL_UPPER_FONT;
  first_plane.replace(first_plane.rfind("unifont_upper"), 13, "unifont");
  int compared = 0;
  for (const auto& [c, rows] : RenderOutlines(first_plane)) {
    const auto it = fonts.fallback.find(c);
    if (it == fonts.fallback.end()) continue;
    ASSERT_EQ(rows, it->second) << "the drawing of " << Hex(c);
    ++compared;
  }
  EXPECT_GT(compared, 50000);
  int above = 0;
  for (const auto& [c, rows] : fonts.upper) {
    if (c < 0x10000) continue;
    ASSERT_EQ(TableRows(c), rows) << Hex(c);
    ++above;
  }
  EXPECT_GT(above, 5000);
  EXPECT_TRUE(GlyphFor(U'\U0001F600').wide);  // an emoji
  const Rows replacement = TableRows(U'\uFFFD');
  EXPECT_EQ(TableRows(U'\U0010FFFF'), replacement);
  EXPECT_NE(TableRows(U'\U0001F600'), replacement);
  EXPECT_EQ(TableRows(U'\x01'), replacement);  // a control code has no glyph
}

// A cell's pixel rows: its glyph or the half of a wide one, with the lines of its attributes.
TEST(ConsoleFont, CellRowsDrawTheAttributesAndHalves) {
  using namespace cell_attribute;
  const Glyph a = GlyphFor(U'a');
  const Glyph han = GlyphFor(U'中');
  ASSERT_TRUE(han.wide);
  const auto rows_of = [](const unsigned char* from) {
    GlyphRows rows{};
    std::copy_n(from, kCharHeight, rows.begin());
    return rows;
  };
  GlyphRows underlined = rows_of(a.rows);
  underlined[kCharHeight - 1] = 0xFF;
  GlyphRows struck = rows_of(a.rows);
  struck[kStrikeRow] = 0xFF;
  GlyphRows squeezed{};  // 中 in one cell: each pair of columns as one
  for (int r = 0; r < kCharHeight; ++r)
    for (int c = 0; c < kCharWidth; ++c) {
      const unsigned wide_row = han.rows[r] << 8 | han.rows[r + kCharHeight];
      if ((wide_row >> (14 - 2 * c) & 3) != 0)
        squeezed[static_cast<std::size_t>(r)] |= static_cast<std::uint8_t>(0x80 >> c);
    }
  struct Case {
    const char* what;
    char32_t character;
    std::uint8_t attributes;
    bool blink_on;
    GlyphRows expected;
  };
  const Case cases[] = {
      {"plain", U'a', 0, true, rows_of(a.rows)},
      {"underline on the last row", U'a', kUnderline, true, underlined},
      {"strike-through", U'a', kStrike, true, struck},
      {"blinking, on", U'a', kBlink | kUnderline, true, underlined},
      {"blinking, off: no foreground at all", U'a', kBlink | kUnderline, false, GlyphRows{}},
      {"not blinking, off half", U'a', 0, false, rows_of(a.rows)},
      {"wide, left half", U'中', kLeftHalf, true, rows_of(han.rows)},
      {"wide, right half", U'中', kRightHalf, true, rows_of(han.rows + kCharHeight)},
      {"wide glyph in one cell", U'中', 0, true, squeezed},
      {"narrow glyph's right half is blank", U'a', kRightHalf, true, GlyphRows{}},
      {"narrow glyph as a left half", U'a', kLeftHalf, true, rows_of(a.rows)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellRows(c.character, c.attributes, c.blink_on), c.expected) << c.what;
}

}  // namespace
}  // namespace bevel::console
