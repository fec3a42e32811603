// The terminal's character cells, kept here rather than in the terminal library: rows move by
// reordering, not copying, and what changed since it was last drawn is kept as one bit a cell,
// row by row, so drawing visits only what changed and a picture under the text stays wherever
// nothing was printed.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console/vga_graphics.hpp"
#include "console/vga_text.hpp"

namespace bevel::terminal {

// Bits of a cell's attributes of the terminal's own, above the machine's: the cell's foreground
// or background is a default colour (the foreground's, or under reverse the background's), which
// a light screen (DECSCNM) swaps. They are not drawn.
namespace default_colour {
inline constexpr std::uint8_t kForeground = 0x40, kBackground = 0x80, kBoth = 0xC0;
}  // namespace default_colour

struct TerminalCell {
  char32_t character = U' ';
  std::uint8_t foreground = 7;  // VGA colours, the cell's own reverse already applied
  std::uint8_t background = 0;
  bool protected_cell = false;  // kept by a selective erase
  // console::cell_attribute bits, and default_colour's
  std::uint8_t attributes = default_colour::kBoth;
};

// Rows and columns from 0, ends exclusive, as the library gives them.
struct CellRect {
  int start_row, end_row, start_col, end_col;
};

class TerminalCells {
 public:
  static constexpr int kMaxRows = console::kGraphicsTextRows;
  static constexpr int kColumns = console::kTextColumns;

  int rows() const { return rows_; }
  // Rows in use; the cells of rows beyond keep what they held.
  void SetRows(int rows);

  const TerminalCell& At(int row, int column) const { return cells_[Index(row, column)]; }
  // The kColumns cells of a row.
  std::span<const TerminalCell> Row(int row) const {
    return std::span(cells_).subspan(Physical(row) * kColumns, kColumns);
  }

  // A character of `width` columns at (row, column) in the pen's colours and attributes. A wide
  // character's second column holds its right half; the half of a wide character it overwrites
  // is blanked, as is any further column it covers.
  void Put(int row, int column, char32_t character, int width, const TerminalCell& pen);
  // The cells become blank in the pen's colours; a selective erase keeps protected cells.
  void Erase(CellRect rect, const TerminalCell& pen, bool selective = false);
  // The same without marking the cells changed.
  void EraseUnmarked(CellRect rect, const TerminalCell& pen);
  // Moves the rectangle's content `downward` rows and `rightward` columns (negative: up, left)
  // and blanks what is left behind. A scroll of the whole screen upwards is counted (see
  // TakeScreenScroll) rather than marked: the picture can move with it.
  void Scroll(CellRect rect, int downward, int rightward, const TerminalCell& pen);

  void Mark(int row, int start_column, int end_column);
  void MarkAll();
  bool changed() const { return changed_rows_ != 0; }
  // Calls draw(row, column, cell) for each changed cell, row by row.
  template <typename Draw>
  void ForEachChanged(Draw&& draw) const;
  // Forgets what changed and the whole-screen scroll.
  void Forget();
  // Rows the whole screen moved up since the last Forget, for the picture to follow.
  int screen_scroll() const { return screen_scroll_; }

 private:
  using RowBits = std::array<std::uint64_t, 2>;

  std::size_t Physical(int row) const { return row_map_[static_cast<std::size_t>(row)]; }
  std::size_t Index(int row, int column) const {
    return Physical(row) * kColumns + static_cast<std::size_t>(column);
  }
  void ClearBits(int row);
  // Between `column` - 1 and `column`: half a wide character whose other half is gone is blanked.
  void MendHalves(int row, int column);

  std::array<TerminalCell, static_cast<std::size_t>(kMaxRows) * kColumns> cells_{};
  // Screen row -> row of cells_.
  std::array<std::uint8_t, kMaxRows> row_map_ = [] {
    std::array<std::uint8_t, kMaxRows> map{};
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i);
    return map;
  }();
  // Kept by row of cells_, so that they move with the rows; the mask has a bit a row of cells_.
  std::array<RowBits, kMaxRows> changed_{};
  std::uint32_t changed_rows_ = 0;
  int screen_scroll_ = 0;
  int rows_ = kMaxRows;
};

template <typename Draw>
void TerminalCells::ForEachChanged(Draw&& draw) const {
  if (changed_rows_ == 0) return;
  for (int row = 0; row < rows_; ++row) {
    const std::size_t physical = Physical(row);
    if ((changed_rows_ >> physical & 1) == 0) continue;
    const RowBits& bits = changed_[physical];
    for (int word = 0; word < 2; ++word) {
      for (std::uint64_t b = bits[static_cast<std::size_t>(word)]; b != 0; b &= b - 1) {
        const int column = word * 64 + __builtin_ctzll(b);
        draw(row, column, cells_[physical * kColumns + static_cast<std::size_t>(column)]);
      }
    }
  }
}

}  // namespace bevel::terminal
