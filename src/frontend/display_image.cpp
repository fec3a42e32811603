#include "frontend/display_image.hpp"

#include <string>

#include "console/console_font.hpp"
#include "console/utf8.hpp"

namespace bevel::frontend {

std::array<Rgb8, 256> ExpandPalette(const std::array<machine::Rgb6, 256>& entries) {
  std::array<Rgb8, 256> palette{};
  for (std::size_t i = 0; i < entries.size(); ++i)
    palette[i] = {machine::Expand6To8(entries[i].red), machine::Expand6To8(entries[i].green),
                  machine::Expand6To8(entries[i].blue)};
  return palette;
}

namespace {

// A glyph's pixel row `r` with the cursor drawn over it.
std::uint8_t WithCursor(std::uint8_t bits, int r, machine::CursorShape shape) {
  switch (shape) {
    case machine::CursorShape::Underline:
      return r >= 13 && r <= 14 ? 0xFF : bits;  // the VGA's own, on the rows it gives it
    case machine::CursorShape::Block:
      return static_cast<std::uint8_t>(~bits);  // the character stays readable, reversed
    case machine::CursorShape::Bar:
      return static_cast<std::uint8_t>(bits | 0xC0);
  }
  return bits;
}

}  // namespace

DisplayImage CaptureDisplay(const machine::DisplayView& display) {
  DisplayImage image;
  if (display.displayed_screen() == machine::DisplayedScreen::Graphics) {
    image.width = machine::kScreenWidth;
    image.height = machine::kScreenHeight;
    const auto& pixels = display.graphics().pixels();
    image.indices.assign(pixels.begin(), pixels.end());
    image.palette = ExpandPalette(display.dac().entries());
    return image;
  }
  std::array<machine::Rgb6, 256> standard{};
  for (std::size_t i = 0; i < machine::kStandardColours.size(); ++i)
    standard[i] = machine::kStandardColours[i];
  image.palette = ExpandPalette(standard);
  image.width = machine::kTextColumns * machine::kCharWidth;
  image.height = machine::kTextRows * machine::kCharHeight;
  image.indices.assign(static_cast<std::size_t>(image.width * image.height), 0);
  const machine::VgaText& text = display.text();
  for (int row = 0; row < machine::kTextRows; ++row) {
    for (int column = 0; column < machine::kTextColumns; ++column) {
      const machine::TextCell& cell = text.Cell(row, column);
      const machine::GlyphRows glyph =
          machine::CellRows(cell.character, cell.attributes, text.blink_on());
      const bool cursor =
          text.CursorShown() && text.cursor_row() == row && text.cursor_column() == column;
      for (int r = 0; r < machine::kCharHeight; ++r) {
        std::uint8_t bits = glyph[static_cast<std::size_t>(r)];
        if (cursor) bits = WithCursor(bits, r, text.cursor_shape());
        std::uint8_t* out = &image.indices[static_cast<std::size_t>(
            (row * machine::kCharHeight + r) * image.width + column * machine::kCharWidth)];
        for (int c = 0; c < machine::kCharWidth; ++c)
          out[c] = ((bits >> (7 - c)) & 1) ? cell.foreground : cell.background;
      }
    }
  }
  return image;
}

std::string CaptureText(const machine::DisplayView& display) {
  std::string out;
  const bool graphics = display.displayed_screen() == machine::DisplayedScreen::Graphics;
  const int rows = graphics ? machine::kGraphicsTextRows : machine::kTextRows;
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int column = 0; column < machine::kTextColumns; ++column) {
      // A wide character's right half is part of the character before it.
      char32_t c = 0;
      if (graphics) {
        c = display.graphics().CellCharacter(row, column);
        if (c == machine::VgaGraphics::kRightHalfCell) continue;
      } else {
        const machine::TextCell& cell = display.text().Cell(row, column);
        if ((cell.attributes & machine::cell_attribute::kRightHalf) != 0) continue;
        c = cell.character;
      }
      machine::AppendUtf8(line, c == 0 ? U' ' : c);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace bevel::frontend
