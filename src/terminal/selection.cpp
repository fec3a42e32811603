/*
 * Sorts characters into blanks, word characters and the rest, and reads selections off rows of
 * cells. WordAround grows a run of one kind outwards from a column, while SelectedText fetches
 * rows through a callback and joins them as UTF-8. Both count the right half of a wide character
 * with the cell before it, so that such a character is neither split nor copied twice.
 */
#include "terminal/selection.hpp"

#include <algorithm>
#include <string_view>

#include "console/utf8.hpp"

namespace bevel::terminal {

namespace {

using console::cell_attribute::kRightHalf;

enum class Kind { Blank, Word, Other };

Kind KindOf(char32_t c) {
  if (c == U' ' || c == 0) return Kind::Blank;
  return IsWordCharacter(c) ? Kind::Word : Kind::Other;
}

// The character a cell shows: a wide character's right half shows the character before it.
char32_t CharacterAt(std::span<const TerminalCell> row, int column) {
  if (column > 0 && (row[static_cast<std::size_t>(column)].attributes & kRightHalf) != 0)
    return row[static_cast<std::size_t>(column - 1)].character;
  return row[static_cast<std::size_t>(column)].character;
}

bool RightHalf(std::span<const TerminalCell> row, int column) {
  return column > 0 && (row[static_cast<std::size_t>(column)].attributes & kRightHalf) != 0;
}

bool Blank(const TerminalCell& cell) {
  return (cell.character == U' ' || cell.character == 0) && (cell.attributes & kRightHalf) == 0;
}

}  // namespace

bool IsWordCharacter(char32_t c) {
  if (c >= 0x80) return c != 0xA0;  // a no-break space is a blank
  if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  return std::u32string_view(U"-#%&+./:=?@_~").find(c) != std::u32string_view::npos;
}

std::pair<int, int> WordAround(std::span<const TerminalCell> row, int column) {
  const int width = static_cast<int>(row.size());
  // The row must hold at least one cell: with none the upper bound would be -1, below the lower
  // one, which std::clamp does not allow.
  column = std::clamp(column, 0, width - 1);
  if (RightHalf(row, column)) --column;
  int first = column;
  int last = column;
  if (width > column + 1 && RightHalf(row, column + 1)) ++last;
  const Kind kind = KindOf(CharacterAt(row, column));
  // Other characters never form a run: a double click on the first bracket of "((a" takes that
  // bracket alone.
  if (kind == Kind::Other) return {first, last};
  while (first > 0 && KindOf(CharacterAt(row, first - 1)) == kind) --first;
  while (last + 1 < width && KindOf(CharacterAt(row, last + 1)) == kind) ++last;
  return {first, last};
}

std::string SelectedText(CellPoint first, CellPoint last,
                         const std::function<std::span<const TerminalCell>(int row)>& row) {
  if (last < first) std::swap(first, last);
  std::string text;
  for (int r = first.row; r <= last.row; ++r) {
    const std::span<const TerminalCell> cells = row(r);
    const int width = static_cast<int>(cells.size());
    const int from = r == first.row ? first.column : 0;
    const int to = std::min(r == last.row ? last.column : width - 1, width - 1);
    std::string line;
    for (int c = from; c <= to; ++c) {
      if (RightHalf(cells, c)) continue;
      const char32_t character = cells[static_cast<std::size_t>(c)].character;
      // A cell holding 0 is written as a space, so gaps inside a line keep their width and those
      // at its end are trimmed below like other blanks.
      console::AppendUtf8(line, character == 0 ? U' ' : character);
    }
    // The right half of a wide character does not count as Blank, so a row that ends in one also
    // runs on into the next without a line end.
    const bool wraps = to == width - 1 && !Blank(cells[static_cast<std::size_t>(width - 1)]);
    if (!wraps || r == last.row)
      while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line;
    if (r != last.row && !wraps) text += '\n';
  }
  return text;
}

}  // namespace bevel::terminal
