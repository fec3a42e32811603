// What the user selects on the terminal's screen with the pointer, as text: the cells a double
// click takes as one word, and the text of a stretch of rows.
#pragma once

#include <compare>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "terminal/terminal_cells.hpp"

namespace bevel::terminal {

// A cell of the screen as it is shown, rows and columns from 0.
struct CellPoint {
  int row = 0, column = 0;
  friend auto operator<=>(const CellPoint&, const CellPoint&) = default;
};

// Whether a character belongs to a word for a double click: letters, digits, any character past
// ASCII, and - # % & + . / : = ? @ _ ~, so that a file's path or a web address is one word.
bool IsWordCharacter(char32_t c);

// The columns [first, last] a double click on `column` of `row` selects: the run of word
// characters around it, or of blanks, or else the one character there. A wide character's two
// cells go together and count as the character.
std::pair<int, int> WordAround(std::span<const TerminalCell> row, int column);

// The text of the cells from `first` to `last` (both included, in reading order) of the rows
// `row` gives: each character once (a wide one too), the blanks at each row's end dropped, and a
// line end between rows, except after a row whose text reaches its last column, which the next
// row continues as a long line wrapped.
std::string SelectedText(CellPoint first, CellPoint last,
                         const std::function<std::span<const TerminalCell>(int row)>& row);

}  // namespace bevel::terminal
