// The VGA's 640 x 480, 16-colour graphics screen: four colour planes seen as one palette index
// per pixel, the saved-block format of its block save and put, and the 80 x 30 grid of text cells
// that the video BIOS writes characters into.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bevel::console {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kGraphicsTextColumns = 80;
constexpr int kGraphicsTextRows = 30;

enum class PutMode { Replace, ExclusiveOr };

// Why a block could not be saved or put.
enum class BlockError { None, BufferTooSmall, OffScreen, BadBlock };

// Bytes a saved block of width x height pixels takes: two 16-bit words, then per row and plane
// ceil(width / 8) bytes.
constexpr std::size_t SavedBlockBytes(int width, int height) {
  return 4 + 4 * static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height);
}

class VgaGraphics {
 public:
  VgaGraphics();

  std::uint8_t Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  // Writes a palette index 0..15; points off the screen are ignored.
  void SetPixel(int x, int y, std::uint8_t colour);
  // Fills the inclusive rectangle, clipped to the screen.
  void FillRect(int x1, int y1, int x2, int y2, std::uint8_t colour);
  void Clear();

  // Block save and put in the planar saved-block format (corners inclusive, on the screen).
  BlockError SaveBlock(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer) const;
  BlockError PutBlock(int x, int y, std::span<const std::uint8_t> buffer, PutMode mode);

  // Text cells, rows and columns counted from 0 here. A cell is drawn whole: the glyph with the
  // lines of its cell_attribute bits (see vga_text.hpp) in the foreground colour and the rest in
  // the background colour. Graphics modes do not blink.
  void DrawCell(int row, int column, char32_t character, std::uint8_t foreground,
                std::uint8_t background, std::uint8_t attributes = 0);
  // What CellCharacter gives for the right half of a wide character: no character of its own.
  static constexpr char32_t kRightHalfCell = 0x110000;
  // Moves the picture up by `rows` text rows and clears the rows that come in at the bottom.
  void ScrollTextRows(int rows, std::uint8_t background);
  char32_t CellCharacter(int row, int column) const {
    return cells_[row * kGraphicsTextColumns + column];
  }

  const std::array<std::uint8_t, kScreenWidth * kScreenHeight>& pixels() const { return pixels_; }
  // Puts back the pixels and text cells of an earlier copy of this screen, as one change.
  void PutBack(const VgaGraphics& kept);
  // Bumped by every write, so a frontend converts and presents only what changed.
  std::uint64_t generation() const { return generation_; }
  // Per row: the generation of its last change.
  std::uint64_t RowGeneration(int y) const { return row_generation_[y]; }

 private:
  static constexpr std::size_t Index(int x, int y) {
    return static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
  }
  void TouchRows(int y1, int y2);

  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels_{};
  std::array<char32_t, kGraphicsTextColumns * kGraphicsTextRows> cells_{};
  std::array<std::uint64_t, kScreenHeight> row_generation_{};
  std::uint64_t generation_ = 1;
  // The last small block put in replace mode, and its pixels (a background tile: the shell's
  // tile buffer holds 804 bytes).
  static constexpr std::size_t kRememberedBlockBytes = 1024;
  std::vector<std::uint8_t> remembered_block_;
  std::vector<std::uint8_t> remembered_pixels_;
};

}  // namespace bevel::console
