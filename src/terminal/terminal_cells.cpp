/*
 * Edits the grid through row_map_, which turns a screen row into a row of cells_, so that whole
 * rows scroll by rotating the map alone. Changed bits are filed under the row of cells_ and travel
 * with it when it moves. Writing, erasing and partial scrolling can each cut a wide character in
 * two, and they blank the half that is left. The changed bits and the count of whole-screen
 * scrolls build up until Forget clears both together.
 */
#include "terminal/terminal_cells.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace bevel::terminal {

namespace {

TerminalCell Blank(const TerminalCell& pen) {
  return TerminalCell{U' ', pen.foreground, pen.background, false,
                      static_cast<std::uint8_t>(pen.attributes & default_colour::kBoth)};
}

}  // namespace

void TerminalCells::SetRows(int rows) {
  rows_ = std::clamp(rows, 1, kMaxRows);
  // ForEachChanged visits only rows in use, so a bit left on a row beyond them would keep
  // changed() true with nothing to draw.
  for (int r = rows_; r < kMaxRows; ++r) ClearBits(r);
}

void TerminalCells::Put(int row, int column, char32_t character, int width,
                        const TerminalCell& pen) {
  using console::cell_attribute::kLeftHalf;
  using console::cell_attribute::kRightHalf;
  if (row < 0 || row >= rows_ || column < 0 || column >= kColumns) return;
  // A width of 0 or less still takes one column, and a character that would run past the edge is
  // cut there.
  const int end = std::min(column + std::max(width, 1), kColumns);
  // What is left of a wide character this one lands on half of shows blank.
  int start = column;
  if ((cells_[Index(row, column)].attributes & kRightHalf) != 0 && column > 0) {
    TerminalCell& left = cells_[Index(row, column - 1)];
    left.character = U' ';
    left.attributes &= default_colour::kBoth;
    start = column - 1;
  }
  int stop = end;
  // The cell just past the new character may be a right half whose left half is being overwritten.
  // With a wide character at columns 5 and 6, a narrow one put at 5 gives end 6: column 6 is
  // blanked and stop becomes 7, so that both cells are marked.
  if (end < kColumns && (cells_[Index(row, end)].attributes & kRightHalf) != 0) {
    TerminalCell& right = cells_[Index(row, end)];
    right.character = U' ';
    right.attributes &= default_colour::kBoth;
    stop = end + 1;
  }
  // Half bits in the pen are dropped: the width alone decides whether the cells form a pair.
  const auto attributes = static_cast<std::uint8_t>(pen.attributes & ~(kLeftHalf | kRightHalf));
  TerminalCell cell{character, pen.foreground, pen.background, pen.protected_cell, attributes};
  // In the last column a wide character has no room for its right half, so it is stored as one
  // cell without half bits.
  if (width == 2 && column + 1 < kColumns) {
    cell.attributes = static_cast<std::uint8_t>(attributes | kLeftHalf);
    cells_[Index(row, column)] = cell;
    cell.attributes = static_cast<std::uint8_t>(attributes | kRightHalf);
    cells_[Index(row, column + 1)] = cell;
  } else {
    cells_[Index(row, column)] = cell;
    for (int c = column + 1; c < end; ++c) {
      cells_[Index(row, c)].character = U' ';
      cells_[Index(row, c)].attributes &= default_colour::kBoth;
    }
  }
  Mark(row, start, stop);
}

// Tests one border between two cells. A pair that straddles it shows both half bits and is left
// alone; one bit without the other is an orphan, which is blanked and marked. `column` may equal
// kColumns, so that callers can pass an exclusive end, and then only the cell before it is tested.
void TerminalCells::MendHalves(int row, int column) {
  using console::cell_attribute::kLeftHalf;
  using console::cell_attribute::kRightHalf;
  if (row < 0 || row >= rows_ || column < 0 || column > kColumns) return;
  const auto blank = [&](int c) {
    TerminalCell& cell = cells_[Index(row, c)];
    cell.character = U' ';
    cell.attributes &= default_colour::kBoth;
    Mark(row, c, c + 1);
  };
  const bool right_here = column < kColumns && (At(row, column).attributes & kRightHalf) != 0;
  const bool left_before = column > 0 && (At(row, column - 1).attributes & kLeftHalf) != 0;
  if (left_before && !right_here) blank(column - 1);
  if (right_here && !left_before) blank(column);
}

void TerminalCells::EraseUnmarked(CellRect rect, const TerminalCell& pen) {
  const TerminalCell blank = Blank(pen);
  const int start_col = std::max(rect.start_col, 0);
  const int end_col = std::min(rect.end_col, kColumns);
  // An empty range must stop here, since a negative width would become a huge count when cast to
  // std::size_t.
  if (start_col >= end_col) return;
  // A cell is one machine word: filled as words, a row is a few wide stores (every scrolled line
  // blanks one), where a fill of the structure itself is done field by field.
  static_assert(sizeof(TerminalCell) == sizeof(std::uint64_t) &&
                std::is_trivially_copyable_v<TerminalCell>);
  std::uint64_t word = 0;
  std::memcpy(&word, &blank, sizeof word);
  const auto count = static_cast<std::size_t>(end_col - start_col);
  for (int r = std::max(rect.start_row, 0); r < std::min(rect.end_row, rows_); ++r) {
    auto* out = reinterpret_cast<unsigned char*>(&cells_[Index(r, start_col)]);
    for (std::size_t i = 0; i < count; ++i) std::memcpy(out + i * sizeof word, &word, sizeof word);
    // The fill may have cut a wide character at either edge. The half left outside the rectangle
    // is blanked, and that cell is marked even in this unmarked erase.
    MendHalves(r, start_col);
    MendHalves(r, end_col);
  }
}

void TerminalCells::Erase(CellRect rect, const TerminalCell& pen, bool selective) {
  if (!selective) EraseUnmarked(rect, pen);
  const TerminalCell blank = Blank(pen);
  const int start_col = std::max(rect.start_col, 0);
  const int end_col = std::min(rect.end_col, kColumns);
  for (int r = std::max(rect.start_row, 0); r < std::min(rect.end_row, rows_); ++r) {
    if (selective) {
      for (int c = start_col; c < end_col; ++c) {
        TerminalCell& cell = cells_[Index(r, c)];
        if (!cell.protected_cell) cell = blank;
      }
      // Protected cells stay in place among blanked ones, so an orphaned half can stand anywhere
      // in the range and each border is tested, not just the two edges.
      for (int c = start_col; c <= end_col; ++c) MendHalves(r, c);
    }
    Mark(r, start_col, end_col);
  }
}

// Each cell takes what stood `downward` rows below it and `rightward` columns to its right, so
// positive values shift the content up and left.
void TerminalCells::Scroll(CellRect rect, int downward, int rightward, const TerminalCell& pen) {
  rect.start_row = std::max(rect.start_row, 0);
  rect.end_row = std::min(rect.end_row, rows_);
  rect.start_col = std::max(rect.start_col, 0);
  rect.end_col = std::min(rect.end_col, kColumns);
  const int height = rect.end_row - rect.start_row;
  const int width = rect.end_col - rect.start_col;
  if (height <= 0 || width <= 0) return;
  if (std::abs(downward) >= height || std::abs(rightward) >= width) {
    Erase(rect, pen);  // everything moves out: nothing is left to move
    return;
  }
  if (rightward == 0 && rect.start_col == 0 && rect.end_col == kColumns) {
    // Whole rows: reorder them.
    const auto first = row_map_.begin() + rect.start_row;
    const auto last = row_map_.begin() + rect.end_row;
    // For five rows and downward 1 the map 0 1 2 3 4 becomes 1 2 3 4 0: the old top row's storage
    // is reused at the bottom. For -1 it becomes 4 0 1 2 3.
    std::rotate(first, downward > 0 ? first + downward : last + downward, last);
    if (downward > 0 && rect.start_row == 0 && rect.end_row == rows_) {
      // The whole screen up: what changed moves up with its rows; the rows that come in at the
      // bottom are blanked below.
      for (int r = rows_ - downward; r < rows_; ++r) ClearBits(r);
      screen_scroll_ += downward;
    } else {
      for (int r = rect.start_row; r < rect.end_row; ++r) Mark(r, 0, kColumns);
    }
  } else {
    // Part of each row: copy cells, in the order that reads each source before it is written.
    const int count = width - std::abs(rightward);
    // For columns 0 to 10 (end exclusive) and rightward 3, seven cells are copied from column 3 to
    // column 0; for -3 they go from column 0 to column 3.
    const int src_col = rect.start_col + std::max(rightward, 0);
    const int dest_col = rect.start_col + std::max(-rightward, 0);
    const auto move = [&](int dest_row, int src_row) {
      TerminalCell* dest = &cells_[Index(dest_row, dest_col)];
      const TerminalCell* src = &cells_[Index(src_row, src_col)];
      // Within one row the source and destination can overlap, so the copy runs forwards when
      // moving left and backwards when moving right.
      if (dest <= src)
        std::copy(src, src + count, dest);
      else
        std::copy_backward(src, src + count, dest + count);
    };
    if (downward >= 0) {
      for (int r = rect.start_row; r < rect.end_row - downward; ++r) move(r, r + downward);
    } else {
      for (int r = rect.end_row - 1; r >= rect.start_row - downward; --r) move(r, r + downward);
    }
    for (int r = rect.start_row; r < rect.end_row; ++r) {
      Mark(r, rect.start_col, rect.end_col);
      // A wide character the edges cut in two is blanked.
      MendHalves(r, rect.start_col);
      MendHalves(r, rect.end_col);
    }
  }
  CellRect vacated = rect;
  if (downward > 0) vacated.start_row = rect.end_row - downward;
  if (downward < 0) vacated.end_row = rect.start_row - downward;
  if (rightward > 0) vacated.start_col = rect.end_col - rightward;
  if (rightward < 0) vacated.end_col = rect.start_col - rightward;
  // Erase marks these cells, so after a whole-screen scroll the rows that came in are drawn even
  // though the moved ones are only counted.
  Erase(vacated, pen);
}

void TerminalCells::Mark(int row, int start_column, int end_column) {
  if (row < 0 || row >= rows_) return;
  start_column = std::max(start_column, 0);
  end_column = std::min(end_column, kColumns);
  if (start_column >= end_column) return;
  const std::size_t physical = Physical(row);
  RowBits& bits = changed_[physical];
  for (int word = 0; word < 2; ++word) {
    const int low = std::max(start_column, word * 64);
    const int high = std::min(end_column, word * 64 + 64);
    if (low >= high) continue;
    const int count = high - low;
    // Shifting a 64-bit value by 64 is undefined, so a full word is a case of its own. Columns 60
    // to 70 set four bits from bit 60 of word 0, then six bits from bit 0 of word 1.
    const std::uint64_t ones = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    bits[static_cast<std::size_t>(word)] |= ones << (low - word * 64);
  }
  changed_rows_ |= std::uint32_t{1} << physical;
}

void TerminalCells::MarkAll() {
  for (int r = 0; r < rows_; ++r) Mark(r, 0, kColumns);
}

void TerminalCells::ClearBits(int row) {
  const std::size_t physical = Physical(row);
  changed_[physical] = RowBits{};
  changed_rows_ &= ~(std::uint32_t{1} << physical);
}

void TerminalCells::Forget() {
  // Both the mask and changed_ go by row of cells_, so no mapping is needed. Each step drops the
  // lowest set bit: a mask of binary 1010 clears rows 1 and 3 and touches no others.
  for (std::uint32_t rows = changed_rows_; rows != 0; rows &= rows - 1)
    changed_[static_cast<std::size_t>(__builtin_ctz(rows))] = RowBits{};
  changed_rows_ = 0;
  screen_scroll_ = 0;
}

}  // namespace bevel::terminal
