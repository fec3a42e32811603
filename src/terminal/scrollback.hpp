// The lines that scrolled off the top of a terminal's main screen, kept so that the user can page
// back through them: the newest last, at most kLines of them, the oldest going first once it is
// full. Room is taken as lines come, never more than kLines rows of cells (640 KB).
#pragma once

#include <span>
#include <vector>

#include "terminal/terminal_cells.hpp"

namespace bevel::terminal {

class Scrollback {
 public:
  static constexpr int kLines = 1000;

  int size() const { return count_; }
  // Line `index`, from 0 the oldest kept: TerminalCells::kColumns cells.
  std::span<const TerminalCell> Line(int index) const;
  // A row of TerminalCells::kColumns cells that left the screen.
  void Push(std::span<const TerminalCell> row);

 private:
  std::vector<TerminalCell> cells_;
  int oldest_ = 0;  // the oldest line's place in cells_, in lines (0 until it is full)
  int count_ = 0;
};

}  // namespace bevel::terminal
