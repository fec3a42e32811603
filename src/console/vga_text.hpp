// The VGA's 80 x 25 colour text screen: a character, two colours and an attribute per cell, and
// a cursor. Blinking cells show their foreground in one half of the blink period only, as the
// adapter blinks them, about twice a second; so does a blinking cursor, by default the VGA's
// underline.
#pragma once

#include <array>
#include <cstdint>

namespace bevel::console {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

// What a cell draws besides its glyph, as bits of TextCell::attributes.
namespace cell_attribute {
constexpr std::uint8_t kUnderline = 1;   // a line on the cell's last pixel row
constexpr std::uint8_t kBlink = 2;       // the foreground shows in half of the blink period only
constexpr std::uint8_t kStrike = 4;      // a line through the middle
constexpr std::uint8_t kLeftHalf = 8;    // the left half of a wide character
constexpr std::uint8_t kRightHalf = 16;  // the right half of the wide character before it
}  // namespace cell_attribute

struct TextCell {
  char32_t character = U' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  std::uint8_t attributes = 0;  // cell_attribute bits
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

// The cursor's look: the VGA's underline (the cell's pixel rows 13 and 14), the whole cell drawn
// reversed, or a bar at the cell's left edge.
enum class CursorShape { Underline, Block, Bar };

// Frames of the 60 Hz screen in each half of the blink period.
constexpr std::uint64_t kBlinkFrames = 16;

class VgaText {
 public:
  const TextCell& Cell(int row, int column) const { return cells_[row * kTextColumns + column]; }
  void SetCell(int row, int column, const TextCell& cell);
  void ScrollUp(int rows, std::uint8_t background);
  void Clear();

  void SetCursor(int row, int column, bool visible);
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  bool cursor_visible() const { return cursor_visible_; }
  // How the cursor is drawn, and whether it blinks with the blinking cells. A mode set (Clear)
  // gives the VGA's blinking underline again.
  void SetCursorShape(CursorShape shape, bool blinks);
  CursorShape cursor_shape() const { return cursor_shape_; }
  bool cursor_blinks() const { return cursor_blinks_; }
  // Whether the cursor is drawn now: visible, and in the blink's on half when it blinks.
  bool CursorShown() const { return cursor_visible_ && (!cursor_blinks_ || blink_on_); }

  std::uint64_t generation() const { return generation_; }

  // Whether any cell blinks (looked at again only after a change).
  bool HasBlinkingCells() const;
  // Whether anything on the screen blinks: a cell, or the cursor shown blinking.
  bool Blinks() const { return HasBlinkingCells() || (cursor_visible_ && cursor_blinks_); }
  // The half of the blink period the screen is in: blinking cells hide their foreground while
  // it is off, and a blinking cursor is not drawn. A change counts as a change of the screen
  // only while something blinks.
  void SetBlinkOn(bool on);
  bool blink_on() const { return blink_on_; }

 private:
  std::array<TextCell, kTextColumns * kTextRows> cells_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_visible_ = true;
  CursorShape cursor_shape_ = CursorShape::Underline;
  bool cursor_blinks_ = true;
  std::uint64_t generation_ = 1;
  bool blink_on_ = true;
  mutable std::uint64_t blink_checked_generation_ = 0;
  mutable bool has_blinking_ = false;
};

}  // namespace bevel::console
