/*
 * Keeps a graphics screen as one colour byte per pixel, with a parallel grid of the characters
 * drawn as text. Pixel, rectangle and block drawing change only the pixels; text drawing,
 * scrolling, clearing and restoring keep both in step. Changes end by stamping the affected rows
 * with a new generation, so a reader can compare stamps to find the rows that differ. Saved blocks
 * pass through the planar row converters in both directions.
 */
#include "console/vga_graphics.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "console/console_font.hpp"
#include "console/planar_row.hpp"
#include "console/vga_text.hpp"

namespace bevel::console {

VgaGraphics::VgaGraphics() {
  cells_.fill(U' ');
}

// Raises the generation once and gives that same number to all rows from y1 to y2, both included;
// rows outside the screen are skipped.
void VgaGraphics::TouchRows(int y1, int y2) {
  ++generation_;
  for (int y = std::max(0, y1); y <= std::min(kScreenHeight - 1, y2); ++y)
    row_generation_[y] = generation_;
}

void VgaGraphics::SetPixel(int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  std::uint8_t& p = pixels_[Index(x, y)];
  const std::uint8_t c = colour & 0x0F;
  // Drawing the colour already there leaves the generations alone, so the row does not count as
  // changed.
  if (p == c) return;
  p = c;
  ++generation_;
  row_generation_[y] = generation_;
}

void VgaGraphics::FillRect(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  y2 = std::min(y2, kScreenHeight - 1);
  // Clipping turns a rectangle wholly outside into an empty one: columns -10 to -5 become 0 to -5,
  // and nothing is touched.
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y)
    std::memset(&pixels_[Index(x1, y)], colour & 0x0F, static_cast<std::size_t>(x2 - x1 + 1));
  TouchRows(y1, y2);
}

void VgaGraphics::Clear() {
  pixels_.fill(0);
  cells_.fill(U' ');
  TouchRows(0, kScreenHeight - 1);
}

// Writes a four-byte header, width then height with the low byte first, followed by the rows from
// top to bottom, each as four planes. A width of 10 takes 2 bytes per plane and so 8 per row.
// Corners may come in either order, but a block partly off the screen is refused, not clipped, and
// the buffer is untouched on an error.
BlockError VgaGraphics::SaveBlock(int x1, int y1, int x2, int y2,
                                  std::span<std::uint8_t> buffer) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 < 0 || y1 < 0 || x2 >= kScreenWidth || y2 >= kScreenHeight) return BlockError::OffScreen;
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  if (buffer.size() < SavedBlockBytes(width, height)) return BlockError::BufferTooSmall;
  buffer[0] = static_cast<std::uint8_t>(width & 0xFF);
  buffer[1] = static_cast<std::uint8_t>(width >> 8);
  buffer[2] = static_cast<std::uint8_t>(height & 0xFF);
  buffer[3] = static_cast<std::uint8_t>(height >> 8);
  const std::size_t plane_row_bytes = 4 * PlanarRowBytes(width);
  std::uint8_t* out = buffer.data() + 4;
  for (int y = y1; y <= y2; ++y, out += plane_row_bytes)
    PackPlanarRow(&pixels_[Index(x1, y)], width, out);
  return BlockError::None;
}

BlockError VgaGraphics::PutBlock(int x, int y, std::span<const std::uint8_t> buffer, PutMode mode) {
  if (buffer.size() < 4) return BlockError::BadBlock;
  const int width = buffer[0] | (buffer[1] << 8);
  const int height = buffer[2] | (buffer[3] << 8);
  if (width == 0 || height == 0) return BlockError::BadBlock;
  // The header comes from the caller, so its size is checked against the buffer before any row is
  // read.
  if (buffer.size() < SavedBlockBytes(width, height)) return BlockError::BadBlock;
  // Subtracting the size from the screen's keeps a huge x or y from overflowing, as x + width
  // could.
  if (x < 0 || y < 0 || x > kScreenWidth - width || y > kScreenHeight - height)
    return BlockError::OffScreen;
  const std::size_t plane_row_bytes = 4 * PlanarRowBytes(width);
  const std::uint8_t* in = buffer.data() + 4;
  const std::span<const std::uint8_t> block = buffer.first(SavedBlockBytes(width, height));
  // Only Replace can use the remembered pixels as they are, since exclusive-or depends on what is
  // on the screen. Larger blocks are unpacked straight into the rows below.
  if (mode == PutMode::Replace && block.size() <= kRememberedBlockBytes) {
    // A background tile is put hundreds of times in a row: unpacked once, then copied.
    if (!std::equal(block.begin(), block.end(), remembered_block_.begin(),
                    remembered_block_.end())) {
      remembered_block_.assign(block.begin(), block.end());
      remembered_pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
      for (int r = 0; r < height; ++r)
        UnpackPlanarRow(in + static_cast<std::size_t>(r) * plane_row_bytes, width,
                        &remembered_pixels_[static_cast<std::size_t>(r * width)]);
    }
    for (int r = 0; r < height; ++r)
      std::memcpy(&pixels_[Index(x, y + r)],
                  &remembered_pixels_[static_cast<std::size_t>(r * width)],
                  static_cast<std::size_t>(width));
    TouchRows(y, y + height - 1);
    return BlockError::None;
  }
  for (int r = 0; r < height; ++r, in += plane_row_bytes) {
    std::uint8_t* row = &pixels_[Index(x, y + r)];
    if (mode == PutMode::Replace)
      UnpackPlanarRow(in, width, row);
    else
      XorPlanarRow(in, width, row);
  }
  TouchRows(y, y + height - 1);
  return BlockError::None;
}

void VgaGraphics::DrawCell(int row, int column, char32_t character, std::uint8_t foreground,
                           std::uint8_t background, std::uint8_t attributes) {
  if (row < 0 || column < 0 || row >= kGraphicsTextRows || column >= kGraphicsTextColumns) return;
  static_assert(kCharWidth == 8, "a glyph row is one byte, eight pixels");
  // The right half of a wide character gets a marker instead of the character, so reading the
  // cells back does not find it twice.
  cells_[row * kGraphicsTextColumns + column] =
      (attributes & cell_attribute::kRightHalf) != 0 ? kRightHalfCell : character;
  const GlyphRows glyph = CellRows(character, attributes);
  // A glyph row's eight pixels at once: its bits spread to whole bytes (the leftmost pixel is
  // the top bit, and lands in the first byte in memory), then each byte takes one colour or the
  // other.
  static constexpr std::array<std::uint64_t, 256> kSpread = [] {
    std::array<std::uint64_t, 256> spread{};
    for (unsigned bits = 0; bits < 256; ++bits)
      for (unsigned c = 0; c < 8; ++c)
        if ((bits >> (7 - c) & 1) != 0)
          spread[bits] |= std::uint64_t{0xFF}
                          << (8 * (std::endian::native == std::endian::little ? c : 7 - c));
    return spread;
  }();
  constexpr std::uint64_t kEveryByte = 0x0101010101010101;
  // The multiplication copies the colour into all eight bytes: 5 becomes 0x0505050505050505.
  const std::uint64_t fore = (foreground & 0x0F) * kEveryByte;
  const std::uint64_t back = (background & 0x0F) * kEveryByte;
  const int x0 = column * kCharWidth;
  const int y0 = row * kCharHeight;
  std::uint8_t* out = &pixels_[Index(x0, y0)];
  for (int r = 0; r < kCharHeight; ++r, out += kScreenWidth) {
    const std::uint64_t mask = kSpread[glyph[static_cast<std::size_t>(r)]];
    // For a glyph row of 0x80 the mask covers only the leftmost pixel, which takes the foreground;
    // the other seven take the background.
    const std::uint64_t eight = (fore & mask) | (back & ~mask);
    std::memcpy(out, &eight, sizeof eight);
  }
  TouchRows(y0, y0 + kCharHeight - 1);
}

void VgaGraphics::ScrollTextRows(int rows, std::uint8_t background) {
  rows = std::clamp(rows, 0, kGraphicsTextRows);
  if (rows == 0) return;
  const std::size_t shift = static_cast<std::size_t>(rows) * kCharHeight * kScreenWidth;
  // Source and destination overlap unless at least half the screen scrolls, hence memmove. The
  // vacated rows at the bottom are then filled, and the character grid shifts by the same number
  // of text rows.
  std::memmove(pixels_.data(), pixels_.data() + shift, pixels_.size() - shift);
  std::memset(pixels_.data() + pixels_.size() - shift, background & 0x0F, shift);
  const std::size_t cell_shift = static_cast<std::size_t>(rows) * kGraphicsTextColumns;
  std::move(cells_.begin() + static_cast<std::ptrdiff_t>(cell_shift), cells_.end(), cells_.begin());
  std::fill(cells_.end() - static_cast<std::ptrdiff_t>(cell_shift), cells_.end(), U' ');
  TouchRows(0, kScreenHeight - 1);
}

void VgaGraphics::PutBack(const VgaGraphics& kept) {
  pixels_ = kept.pixels_;
  cells_ = kept.cells_;
  // The kept generations are not copied back: this screen's count goes on rising, so a reader that
  // saw a later number still notices the restored picture.
  TouchRows(0, kScreenHeight - 1);
}

}  // namespace bevel::console
