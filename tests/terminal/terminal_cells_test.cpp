/*
 * Checks how TerminalCells moves, writes, erases and marks cells, reading the results back through
 * At, ForEachChanged, changed and screen_scroll. The tests start from Labelled, which gives each
 * row its own letter and clears the marks, so a row in the wrong place or a stray mark shows at
 * once. The whole screen scrolled up is kept as a count with marks on the blanked rows, while
 * other scrolls mark their whole rectangle and leave the count at 0. Requests reaching past the
 * rows in use have to be clipped or ignored.
 */
#include "terminal/terminal_cells.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace bevel::terminal {
namespace {

constexpr TerminalCell kPen{U' ', 2, 1, false};

// Row `row` as characters, '.' for blank.
std::string Row(const TerminalCells& cells, int row, int columns = 8) {
  // Reads the first 8 cells unless the caller asks for more, so text that strays to column 8 or
  // beyond shows only in a full-width read. The cast to char holds for the ASCII characters put
  // here.
  std::string s;
  for (int c = 0; c < columns; ++c) {
    const char32_t ch = cells.At(row, c).character;
    s += ch == U' ' ? '.' : static_cast<char>(ch);
  }
  return s;
}

std::set<std::pair<int, int>> Changed(const TerminalCells& cells) {
  std::set<std::pair<int, int>> changed;
  cells.ForEachChanged([&](int row, int column, const TerminalCell&) {
    changed.insert({row, column});
  });
  return changed;
}

// Rows 0..rows-1 read "r0..", "r1..", and so on; nothing marked changed.
TerminalCells Labelled(int rows) {
  TerminalCells cells;
  cells.SetRows(rows);
  for (int r = 0; r < rows; ++r) {
    // Row 12 reads "m2": the letter tells the rows apart, and the digit is taken modulo 10 to stay
    // one character. They stand in separate columns so that a scroll of some columns can part
    // them.
    cells.Put(r, 0, U'a' + static_cast<char32_t>(r), 1, kPen);
    cells.Put(r, 1, U'0' + static_cast<char32_t>(r % 10), 1, kPen);
  }
  // Each Put above marks its cell, and without this the labels would turn up in Changed beside the
  // marks under test.
  cells.Forget();
  return cells;
}

TEST(TerminalCells, AWholeScreenScrollIsCountedAndCarriesWhatChanged) {
  TerminalCells cells = Labelled(5);
  cells.Put(3, 4, U'x', 1, kPen);  // changed, then moves up with its row
  cells.Scroll(CellRect{0, 5, 0, TerminalCells::kColumns}, 2, 0, kPen);
  EXPECT_EQ(cells.screen_scroll(), 2);
  EXPECT_EQ(Row(cells, 0), "c2......");
  EXPECT_EQ(Row(cells, 1), "d3..x...");
  EXPECT_EQ(Row(cells, 2), "e4......");
  EXPECT_EQ(Row(cells, 3), "........");
  EXPECT_EQ(cells.At(4, 7).background, kPen.background);  // blanked in the pen's colours
  // Rows 0 to 2 hold moved text, yet only the x is marked there, at the place it moved to: the
  // count of 2 already accounts for the move. Whoever redraws from this has to apply the count
  // before the marks.
  std::set<std::pair<int, int>> expected{{1, 4}};
  for (int r = 3; r < 5; ++r)
    for (int c = 0; c < TerminalCells::kColumns; ++c) expected.insert({r, c});
  EXPECT_EQ(Changed(cells), expected);
  cells.Forget();
  EXPECT_EQ(cells.screen_scroll(), 0);
  EXPECT_FALSE(cells.changed());
}

TEST(TerminalCells, OtherScrollsMoveTheCellsAndMarkTheRectangle) {
  struct Case {
    const char* what;
    CellRect rect;
    int downward, rightward;
    const char* rows[5];
  };
  // A positive downward moves text up and a positive rightward moves it left. Ends are exclusive,
  // so {1, 2, 0, 8} with -3 shifts row 1 alone, and b1 goes from columns 0 and 1 to 3 and 4.
  // Moving columns 1 to 3 up takes the digits and leaves the letters, which gives a1 in row 0.
  const Case cases[] = {
      {"a region up",
       {1, 4, 0, TerminalCells::kColumns},
       1,
       0,
       {"a0......", "c2......", "d3......", "........", "e4......"}},
      {"the screen down",
       {0, 5, 0, TerminalCells::kColumns},
       -2,
       0,
       {"........", "........", "a0......", "b1......", "c2......"}},
      {"columns up",
       {0, 5, 1, 4},
       1,
       0,
       {"a1......", "b2......", "c3......", "d4......", "e......."}},
      {"characters left",
       {1, 3, 0, 8},
       0,
       1,
       {"a0......", "1.......", "2.......", "d3......", "e4......"}},
      {"characters right",
       {1, 2, 0, 8},
       0,
       -3,
       {"a0......", "...b1...", "c2......", "d3......", "e4......"}},
      {"more than it holds",
       {2, 4, 0, 8},
       2,
       0,
       {"a0......", "b1......", "........", "........", "e4......"}},
  };
  for (const Case& c : cases) {
    TerminalCells cells = Labelled(5);
    cells.Scroll(c.rect, c.downward, c.rightward, kPen);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(Row(cells, r), c.rows[r]) << c.what << ", row " << r;
    EXPECT_EQ(cells.screen_scroll(), 0) << c.what;
    std::set<std::pair<int, int>> expected;
    // The whole rectangle is expected, even a cell that was blank before and after.
    for (int r = c.rect.start_row; r < c.rect.end_row; ++r)
      for (int col = c.rect.start_col; col < c.rect.end_col; ++col) expected.insert({r, col});
    EXPECT_EQ(Changed(cells), expected) << c.what;
  }
}

TEST(TerminalCells, PutsAndErasesStayOnTheScreenAndKeepProtectedCells) {
  TerminalCells cells = Labelled(3);
  TerminalCell guarded = kPen;
  guarded.protected_cell = true;
  cells.Put(0, 5, U'p', 1, guarded);
  cells.Put(1, 79, U'W', 2, kPen);  // a wide character in the last column
  cells.Put(2, 80, U'x', 1, kPen);  // off the screen: ignored
  cells.Put(3, 0, U'x', 1, kPen);
  cells.Put(-1, 0, U'x', 1, kPen);
  EXPECT_EQ(cells.At(1, 79).character, U'W');
  cells.Erase(CellRect{0, 1, 0, 100}, kPen, true);
  EXPECT_EQ(Row(cells, 0), ".....p..");
  // Without the last argument protection does not count: columns 0 to 5 remain after clipping, and
  // p in column 5 goes too.
  cells.Erase(CellRect{-5, 1, -5, 6}, kPen);
  EXPECT_EQ(Row(cells, 0), "........");
  cells.Scroll(CellRect{-3, 9, -3, 99}, 1, 0, kPen);  // clipped to the screen
  // Clipped to the 3 rows in use, the rectangle is the whole screen, so the scroll is counted;
  // clipping has to come before that choice.
  EXPECT_EQ(cells.screen_scroll(), 1);
}

// The library may name rows the cells no longer use, after they shrank: whatever it asks there
// leaves every row as it was and marks nothing.
TEST(TerminalCells, RowsPastTheScreenAreNeitherWrittenNorMarked) {
  struct Case {
    const char* what;
    void (*act)(TerminalCells&);
  };
  // A constant expression, so the lambdas can use it without a capture; one with a capture would
  // not convert to the function pointer in act.
  constexpr int kFull = TerminalCells::kColumns;
  const Case cases[] = {
      {"a character", [](TerminalCells& c) { c.Put(25, 0, U'x', 1, kPen); }},
      {"a wide character", [](TerminalCells& c) { c.Put(29, 79, U'W', 2, kPen); }},
      {"a character past the array", [](TerminalCells& c) { c.Put(30, 0, U'x', 1, kPen); }},
      {"a mark", [](TerminalCells& c) { c.Mark(27, 0, kFull); }},
      {"marks past the array",
       [](TerminalCells& c) {
         c.Mark(30, 0, kFull);
         c.Mark(1 << 20, 0, kFull);
       }},
      {"an erase",
       [](TerminalCells& c) {
         c.Erase(CellRect{25, 30, 0, kFull}, kPen);
       }},
      {"a selective erase",
       [](TerminalCells& c) {
         c.Erase(CellRect{26, 1 << 20, 0, kFull}, kPen, true);
       }},
      {"an unmarked erase",
       [](TerminalCells& c) {
         c.EraseUnmarked(CellRect{25, 31, 0, kFull}, kPen);
       }},
      {"a scroll up",
       [](TerminalCells& c) {
         c.Scroll(CellRect{25, 30, 0, kFull}, 1, 0, kPen);
       }},
      {"a scroll down",
       [](TerminalCells& c) {
         c.Scroll(CellRect{27, 40, 0, kFull}, -2, 0, kPen);
       }},
      {"characters moved",
       [](TerminalCells& c) {
         c.Scroll(CellRect{25, 30, 3, 9}, 0, 1, kPen);
       }},
      {"a region that ends before it starts",
       [](TerminalCells& c) {
         c.Scroll(CellRect{29, 20, 0, kFull}, 1, 0, kPen);
       }},
  };
  // Labelled at full height, so that rows 25 and up hold text a stray write would damage.
  // SetRows(25) has to keep that text and mark nothing, since the checks below read every row
  // back.
  const TerminalCells before = Labelled(TerminalCells::kMaxRows);
  for (const Case& c : cases) {
    TerminalCells cells = before;
    cells.SetRows(25);
    c.act(cells);
    for (int r = 0; r < TerminalCells::kMaxRows; ++r)
      EXPECT_EQ(Row(cells, r, TerminalCells::kColumns), Row(before, r, TerminalCells::kColumns))
          << c.what << ", row " << r;
    EXPECT_FALSE(cells.changed()) << c.what;
    EXPECT_EQ(cells.screen_scroll(), 0) << c.what;
  }
}

}  // namespace
}  // namespace bevel::terminal
