/*
 * Reads the emulated display and gives it back as a picture or as text. CaptureDisplay copies the
 * graphics pixels, or draws the text cells glyph by glyph with the cursor laid over them; either
 * way the pixels are indices into a palette built by ExpandPalette. CaptureText takes the
 * characters from whichever screen is displayed. Neither keeps anything between calls, so each
 * result is the display as it was at that call.
 */
#include "frontend/display_image.hpp"

#include <string>

#include "console/console_font.hpp"
#include "console/utf8.hpp"

namespace bevel::frontend {

std::array<Rgb8, 256> ExpandPalette(const std::array<console::Rgb6, 256>& entries) {
  std::array<Rgb8, 256> palette{};
  for (std::size_t i = 0; i < entries.size(); ++i)
    palette[i] = {console::Expand6To8(entries[i].red), console::Expand6To8(entries[i].green),
                  console::Expand6To8(entries[i].blue)};
  return palette;
}

namespace {

// A glyph's pixel row `r` with the cursor drawn over it.
std::uint8_t WithCursor(std::uint8_t bits, int r, console::CursorShape shape) {
  switch (shape) {
    case console::CursorShape::Underline:
      return r >= 13 && r <= 14 ? 0xFF : bits;  // the VGA's own, on the rows it gives it
    case console::CursorShape::Block:
      return static_cast<std::uint8_t>(~bits);  // the character stays readable, reversed
    case console::CursorShape::Bar:
      // Sets the two leftmost pixels and keeps the rest: 0x18 becomes 0xD8.
      return static_cast<std::uint8_t>(bits | 0xC0);
  }
  return bits;
}

}  // namespace

DisplayImage CaptureDisplay(const machine::DisplayView& display) {
  DisplayImage image;
  if (display.displayed_screen() == machine::DisplayedScreen::Graphics) {
    image.width = console::kScreenWidth;
    image.height = console::kScreenHeight;
    const auto& pixels = display.graphics().pixels();
    image.indices.assign(pixels.begin(), pixels.end());
    image.palette = ExpandPalette(display.dac().entries());
    return image;
  }
  // The text screen does not use the display's colour table, so colours set there for graphics
  // leave this picture alone.
  std::array<console::Rgb6, 256> standard{};
  for (std::size_t i = 0; i < console::kStandardColours.size(); ++i)
    standard[i] = console::kStandardColours[i];
  image.palette = ExpandPalette(standard);
  image.width = console::kTextColumns * console::kCharWidth;
  image.height = console::kTextRows * console::kCharHeight;
  image.indices.assign(static_cast<std::size_t>(image.width * image.height), 0);
  const console::VgaText& text = display.text();
  for (int row = 0; row < console::kTextRows; ++row) {
    for (int column = 0; column < console::kTextColumns; ++column) {
      const console::TextCell& cell = text.Cell(row, column);
      // The blink phase goes into the glyph, so captures of unchanged text may differ.
      const console::GlyphRows glyph =
          console::CellRows(cell.character, cell.attributes, text.blink_on());
      const bool cursor =
          text.CursorShown() && text.cursor_row() == row && text.cursor_column() == column;
      for (int r = 0; r < console::kCharHeight; ++r) {
        std::uint8_t bits = glyph[static_cast<std::size_t>(r)];
        if (cursor) bits = WithCursor(bits, r, text.cursor_shape());
        // The cell's left pixel on glyph row r. For row 2, column 3 and r 5 that is (2 * 16 + 5) *
        // 640 + 3 * 8 = 23704.
        std::uint8_t* out = &image.indices[static_cast<std::size_t>(
            (row * console::kCharHeight + r) * image.width + column * console::kCharWidth)];
        // Bit 7 is the leftmost pixel, so column c tests bit 7 - c.
        for (int c = 0; c < console::kCharWidth; ++c)
          out[c] = ((bits >> (7 - c)) & 1) ? cell.foreground : cell.background;
      }
    }
  }
  return image;
}

std::string CaptureText(const machine::DisplayView& display) {
  std::string out;
  const bool graphics = display.displayed_screen() == machine::DisplayedScreen::Graphics;
  const int rows = graphics ? console::kGraphicsTextRows : console::kTextRows;
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int column = 0; column < console::kTextColumns; ++column) {
      // A wide character's right half is part of the character before it.
      char32_t c = 0;
      if (graphics) {
        c = display.graphics().CellCharacter(row, column);
        if (c == console::VgaGraphics::kRightHalfCell) continue;
      } else {
        const console::TextCell& cell = display.text().Cell(row, column);
        if ((cell.attributes & console::cell_attribute::kRightHalf) != 0) continue;
        c = cell.character;
      }
      // A cell holding 0 becomes a space, which keeps the characters after it in place.
      console::AppendUtf8(line, c == 0 ? U' ' : c);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Trimming byte by byte cannot cut a character, since the bytes of a longer UTF-8 sequence are
    // all 0x80 or above. An empty row still gets its line end, so line numbers match screen rows.
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace bevel::frontend
