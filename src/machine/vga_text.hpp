// The VGA's 80 x 25 colour text screen: a character and two colours per cell, and a cursor.
#pragma once

#include <array>
#include <cstdint>

namespace bevel::machine {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

struct TextCell {
  char32_t character = U' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  // SetCell relies on this comparison of all three fields to skip a write that changes nothing.
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

class VgaText {
 public:
  // Unlike SetCell, this checks no bounds: row must be 0 to 24 and column 0 to 79. Row 2, column 5
  // reads index 165. The reference shows later writes to that cell.
  const TextCell& Cell(int row, int column) const { return cells_[row * kTextColumns + column]; }
  void SetCell(int row, int column, const TextCell& cell);
  void ScrollUp(int rows, std::uint8_t background);
  void Clear();

  void SetCursor(int row, int column, bool visible);
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  bool cursor_visible() const { return cursor_visible_; }

  std::uint64_t generation() const { return generation_; }

 private:
  std::array<TextCell, kTextColumns * kTextRows> cells_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_visible_ = true;
  // Starts at 1, so a reader whose remembered count starts at 0 sees the first screen as new.
  std::uint64_t generation_ = 1;
};

}  // namespace bevel::machine
