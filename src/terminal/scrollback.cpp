/*
 * Holds scrolled-off rows in one flat vector used as a ring: it grows a row at a time up to
 * kLines, after which Push overwrites in place and advances oldest_, from which Line counts.
 */
#include "terminal/scrollback.hpp"

#include <algorithm>

namespace bevel::terminal {

namespace {
constexpr auto kColumns = static_cast<std::size_t>(TerminalCells::kColumns);
}  // namespace

std::span<const TerminalCell> Scrollback::Line(int index) const {
  // Once full, with oldest_ at 3, index 0 is row 3 of cells_ and index 999 wraps round to row 2.
  const auto place = static_cast<std::size_t>((oldest_ + index) % kLines);
  return std::span(cells_).subspan(place * kColumns, kColumns);
}

void Scrollback::Push(std::span<const TerminalCell> row) {
  row = row.first(std::min(row.size(), kColumns));
  if (count_ < kLines) {
    cells_.insert(cells_.end(), row.begin(), row.end());
    cells_.resize(static_cast<std::size_t>(count_ + 1) * kColumns);
    ++count_;
    return;
  }
  // Full: the oldest line's place takes the new one.
  std::copy(
      row.begin(), row.end(),
      cells_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(oldest_) * kColumns));
  oldest_ = (oldest_ + 1) % kLines;
}

}  // namespace bevel::terminal
