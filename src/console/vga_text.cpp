/*
 * Holds the text screen's cells, cursor and blink half, and counts changes in generation_. SetCell
 * and the cursor setters compare first, so a write that alters nothing leaves the count as it was.
 * The search for blinking cells is cached against the same count, so code that changes cells must
 * raise it.
 */
#include "console/vga_text.hpp"

#include <algorithm>

namespace bevel::console {

void VgaText::SetCell(int row, int column, const TextCell& cell) {
  if (row < 0 || column < 0 || row >= kTextRows || column >= kTextColumns) return;
  TextCell& target = cells_[row * kTextColumns + column];
  if (target == cell) return;
  target = cell;
  ++generation_;
}

void VgaText::ScrollUp(int rows, std::uint8_t background) {
  rows = std::clamp(rows, 0, kTextRows);
  if (rows == 0) return;
  const auto shift = static_cast<std::ptrdiff_t>(rows * kTextColumns);
  // For 2 rows the shift is 160 cells. The target starts before the source, so the overlapping
  // forward move is sound; at 25 rows nothing moves and the fill covers the whole screen.
  std::move(cells_.begin() + shift, cells_.end(), cells_.begin());
  std::fill(cells_.end() - shift, cells_.end(), TextCell{U' ', 7, background});
  ++generation_;
}

// Leaves the cursor's visibility and the current blink half as they were.
void VgaText::Clear() {
  cells_.fill(TextCell{});
  cursor_row_ = 0;
  cursor_column_ = 0;
  cursor_shape_ = CursorShape::Underline;
  cursor_blinks_ = true;
  ++generation_;
}

bool VgaText::HasBlinkingCells() const {
  // The count starts at 1 and this mark at 0, so the first call searches.
  if (blink_checked_generation_ != generation_) {
    blink_checked_generation_ = generation_;
    has_blinking_ = std::any_of(cells_.begin(), cells_.end(), [](const TextCell& cell) {
      return (cell.attributes & cell_attribute::kBlink) != 0;
    });
  }
  return has_blinking_;
}

void VgaText::SetBlinkOn(bool on) {
  if (on == blink_on_) return;
  blink_on_ = on;
  if (Blinks()) ++generation_;
}

void VgaText::SetCursor(int row, int column, bool visible) {
  row = std::clamp(row, 0, kTextRows - 1);
  column = std::clamp(column, 0, kTextColumns - 1);
  if (row == cursor_row_ && column == cursor_column_ && visible == cursor_visible_) return;
  cursor_row_ = row;
  cursor_column_ = column;
  cursor_visible_ = visible;
  ++generation_;
}

void VgaText::SetCursorShape(CursorShape shape, bool blinks) {
  if (shape == cursor_shape_ && blinks == cursor_blinks_) return;
  cursor_shape_ = shape;
  cursor_blinks_ = blinks;
  ++generation_;
}

}  // namespace bevel::console
