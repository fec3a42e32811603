// Converts console fonts into a C++ table of glyph rows and the code points they are drawn for.
// Takes PSF fonts (version 1 or 2, gzip-compressed or plain, 8 pixels wide, 16 rows high), GNU
// Unifont .hex files (8 x 16 and 16 x 16 glyphs) and GNU Unifont's OpenType fonts (.otf, whose
// outlines are its pixels: drawn at 16 pixels they give its bitmaps back), in order: the first
// font gives every character it has, each further one only the characters still missing.
//
//   psf_to_cpp [--alias CODE=CODE]... FONT... OUT.cpp
//
// In the box-drawing and block ranges a PSF font only gives the first code point of those it lists
// for one glyph: the others are its stand-ins for lines it does not have.
//
// An alias (hexadecimal code points) draws a character the fonts lack with the glyph of another,
// taken after the PSF fonts and before the .hex files, so the fallback does not win over a glyph
// the PSF fonts have under a second name.
//
// The rows are written as one string literal of 16-byte units; a wide glyph takes two units, its
// left half first. The map is a sorted list of runs of consecutive code points whose glyphs
// follow each other.
#include <ft2build.h>
#include <zlib.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<unsigned char> ReadAll(const char* path) {
  std::vector<unsigned char> data;
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return data;
  unsigned char buffer[65536];
  int n = 0;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
  gzclose(file);
  return data;
}

uint32_t Le32(const std::vector<unsigned char>& d, size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "psf_to_cpp: %s\n", why.c_str());
  return 1;
}

struct Font {
  std::vector<unsigned char> rows;       // glyph_count * 16 bytes
  std::map<uint32_t, uint32_t> unicode;  // code point -> glyph
};

bool LoadPsf(const char* path, Font& font, std::string& why) {
  const std::vector<unsigned char> d = ReadAll(path);
  size_t glyph_count = 0, glyph_bytes = 0, header = 0, width = 8;
  bool has_table = false, psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    glyph_count = (d[2] & 0x01) ? 512 : 256;
    has_table = (d[2] & 0x06) != 0;
    glyph_bytes = d[3];
    header = 4;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864ab572) {
    psf2 = true;
    header = Le32(d, 8);
    has_table = (Le32(d, 12) & 1) != 0;
    glyph_count = Le32(d, 16);
    glyph_bytes = Le32(d, 20);
    width = Le32(d, 28);
  } else {
    why = std::string("not a PSF font: ") + path;
    return false;
  }
  if (glyph_bytes != 16 || width != 8) {
    why = std::string("the font must be 8 x 16: ") + path;
    return false;
  }
  if (d.size() < header + glyph_count * glyph_bytes) {
    why = std::string("the font file is short: ") + path;
    return false;
  }
  font.rows.assign(d.begin() + static_cast<long>(header),
                   d.begin() + static_cast<long>(header + glyph_count * 16));
  size_t at = header + glyph_count * glyph_bytes;
  for (uint32_t g = 0; has_table && g < glyph_count && at < d.size(); ++g) {
    bool in_sequence = false;
    while (at < d.size()) {
      if (!psf2) {
        if (at + 1 >= d.size()) break;
        const uint32_t u = d[at] | (d[at + 1] << 8);
        at += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) in_sequence = true;
        if (!in_sequence && u != 0xFFFE) font.unicode.emplace(u, g);
      } else {
        const unsigned char b = d[at];
        if (b == 0xFF) {
          ++at;
          break;
        }
        if (b == 0xFE) {
          in_sequence = true;
          ++at;
          continue;
        }
        uint32_t u = 0;
        int extra = 0;
        if (b < 0x80)
          u = b;
        else if ((b & 0xE0) == 0xC0) {
          u = b & 0x1F;
          extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
          u = b & 0x0F;
          extra = 2;
        } else {
          u = b & 0x07;
          extra = 3;
        }
        ++at;
        for (int i = 0; i < extra && at < d.size(); ++i) u = (u << 6) | (d[at++] & 0x3F);
        if (!in_sequence) font.unicode.emplace(u, g);
      }
    }
  }
  if (!has_table) {
    for (uint32_t g = 0; g < glyph_count; ++g) font.unicode.emplace(g, g);
  }
  return true;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsBoxOrBlock(uint32_t cp) {
  return cp >= 0x2500 && cp < 0x25A0;
}

// Where a code point's glyph is in the output: its first unit, and whether it takes two.
struct Placed {
  uint32_t unit;
  bool wide;
};

class Table {
 public:
  bool Has(uint32_t cp) const { return map_.count(cp) != 0; }
  const std::map<uint32_t, Placed>& map() const { return map_; }
  const std::vector<unsigned char>& rows() const { return rows_; }

  void AddPsf(const Font& font) {
    // Some fonts draw all box-drawing lines with the few they have (double and heavy ones as
    // single ones): a glyph listed for several code points of the box-drawing and block ranges
    // stands only for the first of them.
    std::map<uint32_t, uint32_t> first_box;  // glyph -> its first code point in those ranges
    for (const auto& [cp, g] : font.unicode)
      if (IsBoxOrBlock(cp)) first_box.emplace(g, cp);
    std::map<uint32_t, uint32_t> taken;  // glyph of this font -> unit of the output
    for (const auto& [cp, g] : font.unicode) {
      if (Has(cp)) continue;
      if (IsBoxOrBlock(cp) && first_box.at(g) != cp) continue;
      auto it = taken.find(g);
      if (it == taken.end()) {
        it = taken.emplace(g, Units()).first;
        rows_.insert(rows_.end(), font.rows.begin() + static_cast<long>(g) * 16,
                     font.rows.begin() + static_cast<long>(g) * 16 + 16);
      }
      map_.emplace(cp, Placed{it->second, false});
    }
  }

  void Alias(uint32_t cp, uint32_t from) {
    if (Has(cp) || !Has(from)) return;
    map_.emplace(cp, map_.at(from));
  }

  // A glyph of 16 rows, each `width` (8 or 16) pixels wide, the leftmost pixel in the top bit.
  void AddRows(uint32_t cp, const std::array<uint32_t, 16>& rows, int width) {
    const bool wide = width == 16;
    const uint32_t unit = Units();
    for (int half = wide ? 1 : 0; half >= 0; --half)
      for (uint32_t row : rows) rows_.push_back(static_cast<unsigned char>(row >> (8 * half)));
    map_.emplace(cp, Placed{unit, wide});
  }

  // A Unifont OpenType font drawn at 16 pixels, in one colour; its glyphs of no width (combining
  // marks, drawn over the character before them) are left out.
  bool AddOutlineFont(const std::string& path, std::string& why) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path.c_str(), 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, 16) != 0) {
      why = "cannot read the font " + path;
      if (library != nullptr) FT_Done_FreeType(library);
      return false;
    }
    const long ascender = face->size->metrics.ascender >> 6;
    FT_UInt index = 0;
    for (FT_ULong cp = FT_Get_First_Char(face, &index); index != 0;
         cp = FT_Get_Next_Char(face, cp, &index)) {
      if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || Has(static_cast<uint32_t>(cp))) continue;
      if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) !=
          0)
        continue;
      const FT_GlyphSlot glyph = face->glyph;
      const long advance = glyph->advance.x >> 6;
      if (advance <= 0) continue;
      const int width = advance > 8 ? 16 : 8;
      std::array<uint32_t, 16> rows{};
      const FT_Bitmap& bitmap = glyph->bitmap;
      for (unsigned y = 0; y < bitmap.rows; ++y) {
        const long row = ascender - glyph->bitmap_top + static_cast<long>(y);
        if (row < 0 || row >= 16) continue;
        for (unsigned x = 0; x < bitmap.width; ++x) {
          const long column = glyph->bitmap_left + static_cast<long>(x);
          const unsigned char byte = bitmap.buffer[static_cast<long>(y) * bitmap.pitch + x / 8];
          if (column >= 0 && column < width && (byte & (0x80 >> (x % 8))) != 0)
            rows[static_cast<size_t>(row)] |= 1u << (width - 1 - column);
        }
      }
      AddRows(static_cast<uint32_t>(cp), rows, width);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
  }

  // One line of a .hex file: "CODE:ROWS", 32 hex digits for 8 x 16, 64 for 16 x 16.
  bool AddHexLine(const std::string& line) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    uint32_t cp = 0;
    for (size_t i = 0; i < colon; ++i) {
      const int d = HexDigit(line[i]);
      if (d < 0) return false;
      cp = cp * 16 + static_cast<uint32_t>(d);
    }
    std::string digits = line.substr(colon + 1);
    while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) digits.pop_back();
    if (digits.size() != 32 && digits.size() != 64) return false;
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < digits.size(); i += 2) {
      const int high = HexDigit(digits[i]), low = HexDigit(digits[i + 1]);
      if (high < 0 || low < 0) return false;
      bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    // Controls draw nothing, and the font's pictures of them are not wanted.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || Has(cp)) return true;
    const bool wide = bytes.size() == 32;
    std::array<uint32_t, 16> rows{};
    for (size_t r = 0; r < 16; ++r)
      rows[r] = wide ? static_cast<uint32_t>(bytes[r * 2] << 8 | bytes[r * 2 + 1]) : bytes[r];
    AddRows(cp, rows, wide ? 16 : 8);
    return true;
  }

 private:
  uint32_t Units() const { return static_cast<uint32_t>(rows_.size() / 16); }
  std::vector<unsigned char> rows_;
  std::map<uint32_t, Placed> map_;
};

struct Run {
  uint32_t first, unit, count;
  bool wide;
};

std::vector<Run> Runs(const std::map<uint32_t, Placed>& map) {
  std::vector<Run> runs;
  for (const auto& [cp, placed] : map) {
    if (!runs.empty()) {
      Run& run = runs.back();
      if (run.wide == placed.wide && cp == run.first + run.count && run.count < 0xFFFF &&
          placed.unit == run.unit + run.count * (run.wide ? 2 : 1)) {
        ++run.count;
        continue;
      }
    }
    runs.push_back(Run{cp, placed.unit, 1, placed.wide});
  }
  return runs;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> fonts;
  std::vector<std::pair<uint32_t, uint32_t>> aliases;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--alias" && i + 2 < argc) {
      const std::string pair = argv[++i];
      unsigned to = 0, from = 0;
      if (std::sscanf(pair.c_str(), "%x=%x", &to, &from) != 2)
        return Fail("an alias is CODE=CODE in hexadecimal: " + pair);
      aliases.emplace_back(to, from);
      continue;
    }
    fonts.push_back(arg);
  }
  if (fonts.empty() || argc < 3)
    return Fail("usage: psf_to_cpp [--alias CODE=CODE]... FONT... OUT.cpp");

  Table table;
  bool aliased = false;
  const auto take_aliases = [&] {
    if (aliased) return;
    aliased = true;
    for (const auto& [to, from] : aliases) table.Alias(to, from);
  };
  std::string sources;
  for (const std::string& path : fonts) {
    sources += (sources.empty() ? "" : ", ") + path;
    if (EndsWith(path, ".otf") || EndsWith(path, ".ttf")) {
      take_aliases();
      std::string why;
      if (!table.AddOutlineFont(path, why)) return Fail(why);
      continue;
    }
    if (EndsWith(path, ".hex")) {
      take_aliases();
      std::ifstream in(path);
      if (!in) return Fail("cannot read " + path);
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        if (!table.AddHexLine(line))
          return Fail(path + ":" + std::to_string(number) + ": not a glyph line");
      }
      continue;
    }
    Font font;
    std::string why;
    if (!LoadPsf(path.c_str(), font, why)) return Fail(why);
    table.AddPsf(font);
  }
  take_aliases();

  std::ofstream out(argv[argc - 1]);
  out << "// Generated by psf_to_cpp from " << sources << "; do not edit.\n"
      << "#include \"console/console_font_data.hpp\"\n\n"
      << "namespace bevel::console::font_data {\n\n"
      << "const unsigned char kGlyphRows[] =\n";
  // Octal escapes of three digits, so that no digit after one is taken into it.
  const std::vector<unsigned char>& rows = table.rows();
  std::string line;
  for (size_t i = 0; i < rows.size(); ++i) {
    const unsigned char b = rows[i];
    if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"' && b != '?') {
      line += static_cast<char>(b);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", b);
      line += escape;
    }
    if (i % 32 == 31 || i + 1 == rows.size()) {
      out << "    \"" << line << "\"\n";
      line.clear();
    }
  }
  out << "    \"\";\n\nconst std::size_t kGlyphUnits = " << rows.size() / 16 << ";\n\n"
      << "const GlyphRun kGlyphRuns[] = {\n";
  const std::vector<Run> runs = Runs(table.map());
  for (const Run& run : runs)
    out << "  {" << run.first << "u, " << run.unit << "u, " << run.count << ", "
        << (run.wide ? "true" : "false") << "},\n";
  out << "};\n\nconst std::size_t kGlyphRunCount = " << runs.size() << ";\n\n"
      << "}  // namespace bevel::console::font_data\n";
  return out.good() ? 0 : Fail("cannot write the output");
}
