/*
 * Drives the one-line text editor and the sunken field around it with queued keys and mouse
 * buttons, then checks the text left in the shell, the way the editing ended and the screen cells.
 * Input has to be queued before the editor is called, since it returns only when something ends
 * the editing. The cursor is erased by then, so its position is recorded by callbacks that run
 * while the editor waits. Cases that must not influence one another build their own rig and shell.
 */
#include "draw/text_field.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/failure.hpp"
#include "platform/mouse.hpp"
#include "support/test_rig.hpp"

namespace bevel::draw {
namespace {

using console::MouseButton;

// The two colours differ so that a cell showing the cursor can be told from one showing typed
// text.
constexpr int kText = 14;
constexpr int kHighlight = 12;

class TextFieldTest : public ::testing::Test {
 protected:
  TextFieldTest() {
    platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
    rig.platform.SelectGraphicsScreen();
    shell.state.ShellSettings.TextColour = kText;
    shell.state.ShellSettings.TextHighlightColour = kHighlight;
  }

  // Rows and columns from 1, as the shell counts them.
  char Cell(int row, int column) const {
    // The machine counts cells from 0, so row 16, column 19 here is its cell (15, 18).
    return static_cast<char>(rig.machine.graphics().CellCharacter(row - 1, column - 1));
  }
  // A cell is 8 pixels wide and 16 high: row 16, column 19 covers x 144 to 151 and y 240 to 255.
  // One pixel of the colour is enough.
  bool CellHasColour(int row, int column, int colour) const {
    for (int y = (row - 1) * 16; y < row * 16; ++y) {
      for (int x = (column - 1) * 8; x < column * 8; ++x) {
        if (rig.Pixel(x, y) == colour) return true;
      }
    }
    return false;
  }
  bool CellDark(int row, int column) const {
    for (int y = (row - 1) * 16; y < row * 16; ++y) {
      for (int x = (column - 1) * 8; x < column * 8; ++x) {
        if (rig.Pixel(x, y) != 0) return false;
      }
    }
    return true;
  }
  // Looks at the stored character as well as the pixels, since either could be left over without
  // the other.
  bool CellBlank(int row, int column) const {
    return Cell(row, column) == ' ' && CellDark(row, column);
  }
  // Notes, while the editor waits for input, which cell shows the cursor on `row`.
  void RecordCursor(int row, std::vector<int>& columns) {
    // The vector is captured by reference and filled only during the editing, so it must outlive
    // the edit call.
    rig.Then([this, row, &columns](machine::Machine&) {
      for (int column = 1; column <= 80; ++column) {
        if (Cell(row, column) == 'I' && CellHasColour(row, column, kHighlight)) {
          columns.push_back(column);
        }
      }
    });
  }
  // The editor takes its start cell from the platform's text position, so that must be set just
  // before the call.
  EditEnding EditAt(int row, int column, int maximum_length) {
    rig.platform.SetTextPosition(row, column);
    return EditLine(shell, maximum_length);
  }

  testing::TestRig rig;
  context::Shell shell{rig.platform};
};

TEST_F(TextFieldTest, SunkenFrameGivesEachEdgeAndCornerItsColour) {
  // Colour 3 is not used by the frame, so a pixel drawn beyond the rectangle shows against it.
  rig.platform.FilledBox(0, 0, 639, 479, 3);
  // Enter is queued first because the field goes on to edit after drawing its frame, and would
  // otherwise have nothing to end on.
  rig.Key(13);
  // The far edges are inclusive: with these numbers the frame reaches x = 160 and y = 71, one more
  // than a width of 60 and a height of 21 suggest.
  const int x = 100, y = 50, w = 60, h = 21;
  TextField(shell, x, y, w, h, 5, 5, 15);
  struct Point {
    int x, y, colour;
  };
  const Point points[] = {
      {x, y, 0},                  // the dark outer edges
      {x, y + h - 1, 0},          //
      {x + w - 1, y, 0},          //
      {x + 1, y + 1, 8},          // the inner shadow
      {x + 1, y + h - 2, 8},      //
      {x + w - 2, y + 1, 8},      //
      {x + w, y, 8},              // the outer light edges own both far corners
      {x, y + h, 8},              //
      {x + w, y + h, 8},          //
      {x + w - 1, y + 1, 7},      // the inner light edges end the shadow lines
      {x + 1, y + h - 1, 7},      //
      {x + w - 1, y + h - 1, 7},  //
      {x + 10, y + 5, 0},         // the face
      {x + w + 1, y, 3},          // nothing beyond the rectangle
      {x, y + h + 1, 3},
      {x - 1, y, 3},
  };
  for (const Point& p : points) {
    EXPECT_EQ(rig.Pixel(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
  }
}

TEST_F(TextFieldTest, TypedTextKeepsItsCaseInCellsAndTheCursorMovesOn) {
  std::vector<int> cursor;
  RecordCursor(16, cursor);
  rig.Type("aBc");
  RecordCursor(16, cursor);
  rig.Key(13);
  EXPECT_EQ(EditAt(16, 19, 36), EditEnding::Enter);

  EXPECT_EQ(shell.state.EntryText, "aBc");
  // One record from before the typing and one from after it: the cursor starts in the first cell
  // and three characters move it from 19 to 22.
  EXPECT_EQ((std::vector<int>{19, 22}), cursor);
  const std::string shown = {Cell(16, 19), Cell(16, 20), Cell(16, 21)};
  EXPECT_EQ(shown, "aBc");
  for (int column = 19; column <= 21; ++column) {
    EXPECT_TRUE(CellHasColour(16, column, kText)) << "column " << column;
  }
  EXPECT_TRUE(CellBlank(16, 22)) << "the cursor is erased at the end";
}

TEST_F(TextFieldTest, KeySequences) {
  struct Case {
    std::string keys;
    int maximum_length;
    std::string text;
    EditEnding ending;
  };
  // The Escape case is written as two literals because a hex escape takes in all hex digits that
  // follow, and "c" and "d" are such digits.
  const Case cases[] = {
      {"\r", 10, "", EditEnding::Enter},
      {"\b\b\bx\r", 10, "x", EditEnding::Enter},  // Backspace with nothing typed
      {"ab\bc\r", 10, "ac", EditEnding::Enter},
      {"abcdef\r", 3, "abc", EditEnding::Enter},              // the limit holds
      {"abcdef\b\r", 3, "ab", EditEnding::Enter},             // Backspace still works at the limit
      {"\tA\x7f\x01\x80~ \r", 10, "A~ ", EditEnding::Enter},  // control and high codes ignored
      {"ab\x1b"
       "cd\r",
       10, "ab", EditEnding::Escape},  // Escape ends the editing
  };
  for (const Case& c : cases) {
    testing::TestRig case_rig;
    context::Shell case_shell(case_rig.platform);
    platform::PlaceInterruptRoutine(case_shell.state.InterruptRoutine);
    case_rig.platform.SelectGraphicsScreen();
    // Text from an earlier edit must be dropped at the start; the case with Enter alone shows this
    // by expecting an empty string.
    case_shell.state.EntryText = "left over";
    case_rig.Type(c.keys);
    case_rig.platform.SetTextPosition(3, 10);
    const EditEnding ending = EditLine(case_shell, c.maximum_length);
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    EXPECT_EQ(case_shell.state.EntryText, c.text);
    EXPECT_EQ(ending, c.ending);
  }
}

TEST_F(TextFieldTest, ExtendedKeysAreIgnored) {
  // Extended keys arrive with character 0 and a scan code. Neither may end up in the text, nor may
  // Delete or Left edit it.
  rig.Key(0, console::scan::kLeft);
  rig.Key(0, console::scan::kDelete);
  rig.Type("ok\r");
  EditAt(5, 5, 10);
  EXPECT_EQ(shell.state.EntryText, "ok");
}

TEST_F(TextFieldTest, CursorStaysInTheLastCellAtTheLimit) {
  std::vector<int> cursor;
  rig.Type("abcdef");
  RecordCursor(4, cursor);
  rig.Key(13);
  EditAt(4, 10, 3);
  // Three characters fill columns 10 to 12 and the cursor rests in 13. The three keys beyond the
  // limit must not push it further.
  EXPECT_EQ((std::vector<int>{13}), cursor);
  EXPECT_TRUE(CellBlank(4, 14));
}

TEST_F(TextFieldTest, AnyButtonEndsTheEditingWithoutConsumingThePress) {
  const struct {
    MouseButton button;
    int state;
  } cases[] = {{MouseButton::Left, 1}, {MouseButton::Right, 2}, {MouseButton::Middle, 4}};
  for (const auto& c : cases) {
    testing::TestRig case_rig;
    context::Shell case_shell(case_rig.platform);
    platform::PlaceInterruptRoutine(case_shell.state.InterruptRoutine);
    case_rig.platform.SelectGraphicsScreen();
    case_rig.Type("ab");
    case_rig.Click(300, 200, c.button);
    case_rig.platform.SetTextPosition(16, 19);
    SCOPED_TRACE(c.state);
    EXPECT_EQ(EditLine(case_shell, 36), EditEnding::MouseButton);
    EXPECT_EQ(case_shell.state.EntryText, "ab");
    // The button state and position stay set, so the caller can still act on the click that ended
    // the editing.
    EXPECT_EQ(case_shell.state.MouseButtons, c.state);
    EXPECT_EQ(case_shell.state.MouseX, 300);
    // Indices from 0 again: this is row 16, column 21, where the cursor stood after "ab" in
    // columns 19 and 20.
    EXPECT_EQ(static_cast<char>(case_rig.machine.graphics().CellCharacter(15, 20)), ' ');
  }
}

TEST_F(TextFieldTest, LeftButtonAlreadyDownEndsAtOnceWithABlankStartCell) {
  shell.state.EntryText = "old";
  // Stands for a button still held from before the field opened, in contrast to a press that
  // arrives during the editing.
  shell.state.MouseButtons = 1;
  rig.Type("typed\r");
  EXPECT_EQ(TextField(shell, 140, 237, 305, 21, 36, 16, 19), EditEnding::ButtonDown);
  EXPECT_EQ(shell.state.EntryText, "");
  EXPECT_TRUE(CellBlank(16, 19));
  // The "t" is still the next key, so the early return took nothing from the keyboard.
  EXPECT_EQ(rig.platform.ReadKey(), (console::KeyPress{'t'})) << "no key was read";
}

TEST_F(TextFieldTest, StartColumnMustLeaveRoomForTheLastCursorCell) {
  rig.platform.FilledBox(0, 0, 639, 479, 3);
  // 36 characters from column 44 put the cursor at most in column 80.
  rig.Key(13);
  EXPECT_EQ(EditAt(2, 44, 36), EditEnding::Enter);

  shell.state.EntryText = "old";
  rig.Type("abc\r");
  // The cursor may need the cell after the last character: 44 + 36 = 80 just fits in the 80
  // columns, 45 + 36 = 81 does not.
  EXPECT_EQ(EditAt(3, 45, 36), EditEnding::NoRoom);
  EXPECT_EQ(shell.state.EntryText, "");
  // The top left pixel of row 3, column 45, still in the background colour.
  EXPECT_EQ(rig.Pixel(44 * 8, 2 * 16), 3) << "nothing is drawn";
  EXPECT_EQ(rig.platform.ReadKey(), (console::KeyPress{'a'})) << "no key is read";
}

TEST_F(TextFieldTest, RunDialogFieldTakesThirtySixCharacters) {
  std::vector<int> cursor;
  // 39 characters, three more than fit. The 36th is "9", which lands in column 19 + 35 = 54 and
  // leaves the cursor in 55.
  const std::string typed = "abcdefghijklmnopqrstuvwxyz0123456789XYZ";
  rig.Type(typed);
  RecordCursor(16, cursor);
  rig.Key(13);
  TextField(shell, 140, 237, 305, 21, 36, 16, 19);
  EXPECT_EQ(shell.state.EntryText, typed.substr(0, 36));
  EXPECT_EQ((std::vector<int>{55}), cursor);
  EXPECT_EQ(Cell(16, 19), 'a');
  EXPECT_EQ(Cell(16, 54), '9');
  EXPECT_TRUE(CellBlank(16, 55));
}

TEST_F(TextFieldTest, ASecondFieldOverTheFirstWipesItsText) {
  rig.Type("abc\r");
  TextField(shell, 140, 237, 305, 21, 36, 16, 19);
  rig.Key(13);
  TextField(shell, 140, 237, 305, 21, 36, 16, 19);
  // Covers the three old letters and the cell of the old cursor; the second field's face has to
  // paint over their pixels.
  for (int column = 19; column <= 22; ++column) EXPECT_TRUE(CellDark(16, column)) << column;
}

TEST_F(TextFieldTest, CursorColourOutOfRangeFails) {
  // One above the highest palette colour, 15. No input is queued, so the failure has to come from
  // drawing the first cursor.
  shell.state.ShellSettings.TextHighlightColour = 16;
  try {
    EditAt(16, 19, 36);
    FAIL() << "no failure";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.words(), platform::message::kIllegalFunctionCall);
  }
}

}  // namespace
}  // namespace bevel::draw
