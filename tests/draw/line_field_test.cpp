/*
 * Checks how a LineEditor appears in a strip of screen cells and how an editing session runs and
 * ends. The first tests press keys straight into the editor, draw it and read characters and
 * pixels back from the rig. The later ones queue keys and clicks in a rig and let EditInCells
 * consume them until something ends the editing, after which the text is found in the shell's
 * EntryText. In either case the interrupt routine is placed and the graphics screen selected
 * first.
 */
#include "draw/line_field.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mouse.hpp"
#include "support/test_rig.hpp"

namespace bevel::draw {
namespace {

constexpr int kText = 14;
constexpr int kHighlight = 12;
// Row and column count from 1, so pixel arithmetic subtracts one: the strip starts at x = 18 * 8 =
// 144 and y = 15 * 16 = 240.
constexpr int kRow = 16;
constexpr int kColumn = 19;

class LineFieldTest : public ::testing::Test {
 protected:
  LineFieldTest() {
    platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
    rig.platform.SelectGraphicsScreen();
    shell.state.ShellSettings.TextColour = kText;
    shell.state.ShellSettings.TextHighlightColour = kHighlight;
  }

  // The colours a cell of the strip shows in its glyph rows and in its cursor rows.
  struct CellLook {
    bool text = false;    // TEXT pixels above the cursor rows
    bool cursor = false;  // the cursor rows wholly in TEXTHIGHLT
    bool highlight_above = false;
  };
  // Cells are 8 by 16 pixels, split at kCursorTopRow. One matching pixel above the split sets text
  // or highlight_above, while cursor starts out true and is cleared by a single pixel below the
  // split that is not in the highlight colour.
  CellLook Look(int cell) const {
    CellLook look;
    const int left = (kColumn - 1 + cell) * 8;
    const int top = (kRow - 1) * 16;
    look.cursor = true;
    for (int x = left; x < left + 8; ++x) {
      for (int y = top; y < top + kCursorTopRow; ++y) {
        look.text |= rig.Pixel(x, y) == kText;
        look.highlight_above |= rig.Pixel(x, y) == kHighlight;
      }
      for (int y = top + kCursorTopRow; y < top + 16; ++y)
        look.cursor &= rig.Pixel(x, y) == kHighlight;
    }
    return look;
  }
  // Scans from one cell before the strip to two after it, so a cursor drawn outside cells 0 to 36
  // is found as well.
  std::vector<int> CursorCells() const {
    std::vector<int> cells;
    for (int cell = -1; cell <= 38; ++cell)
      if (Look(cell).cursor) cells.push_back(cell);
    return cells;
  }
  // Reads the characters held by the graphics screen, not pixels; CellCharacter counts row and
  // column from 0.
  std::string Cells(int count) const {
    std::string text;
    for (int c = 0; c < count; ++c)
      text += static_cast<char>(rig.machine.graphics().CellCharacter(kRow - 1, kColumn - 1 + c));
    return text;
  }

  // Must stay above shell, which is built from rig.platform: members are constructed in the order
  // of declaration and destroyed in reverse.
  testing::TestRig rig;
  context::Shell shell{rig.platform};
  LineEditor editor{124, 37, {}};
};

TEST_F(LineFieldTest, TheCursorShowsUnderACharacterAndAfterTheText) {
  for (const char c : std::string("hello"))
    editor.Press(console::TypedKey(static_cast<unsigned char>(c)));
  DrawLineCells(shell, editor, kRow, kColumn);
  EXPECT_EQ(Cells(6), "hello ");
  EXPECT_EQ(CursorCells(), std::vector<int>{5});
  EXPECT_FALSE(Look(5).text);

  // Home and Right move the cursor from 5 to 1. The second drawing goes over the first, so it has
  // to wipe the cursor in cell 5 as well as show the new one.
  editor.Press({0, console::scan::kHome});
  editor.Press({0, console::scan::kRight});
  DrawLineCells(shell, editor, kRow, kColumn);
  EXPECT_EQ(CursorCells(), std::vector<int>{1}) << "the old cursor is gone";
  const CellLook over = Look(1);
  EXPECT_TRUE(over.text) << "the character stays readable over the cursor";
  EXPECT_FALSE(over.highlight_above);
  EXPECT_EQ(Cells(6), "hello ");
}

TEST_F(LineFieldTest, AFieldWithoutTheFocusShowsItsTextAndNoCursor) {
  for (const char c : std::string("hello"))
    editor.Press(console::TypedKey(static_cast<unsigned char>(c)));
  // Draws the cursor in cell 5 first, so that DrawLineText has one to remove.
  DrawLineCells(shell, editor, kRow, kColumn);
  DrawLineText(shell, editor, kRow, kColumn);
  EXPECT_EQ(Cells(6), "hello ");
  EXPECT_TRUE(CursorCells().empty());
  EXPECT_TRUE(Look(0).text);
}

TEST_F(LineFieldTest, AScrolledLineFillsTheStripAndNoMore) {
  const std::string line = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH";  // 44 characters
  for (const char c : line) editor.Press(console::TypedKey(static_cast<unsigned char>(c)));
  // Colour 3 marks untouched pixels. The strip covers x = 144 to 439, and the checks read 143 and
  // 440, the nearest pixel on each side.
  rig.platform.FilledBox(0, 0, 639, 479, 3);
  DrawLineCells(shell, editor, kRow, kColumn);
  // With 44 characters the strip starts at 44 - 36 = 8, and its last cell is the blank that holds
  // the cursor.
  EXPECT_EQ(Cells(37), line.substr(8) + " ");
  EXPECT_EQ(CursorCells(), std::vector<int>{36});
  EXPECT_EQ(rig.Pixel((kColumn - 2) * 8 + 7, (kRow - 1) * 16), 3) << "left of the strip";
  EXPECT_EQ(rig.Pixel((kColumn + 37 - 1) * 8, (kRow - 1) * 16), 3) << "right of the strip";
}

TEST_F(LineFieldTest, EditingEndsOnEnterEscapeOrAButtonAndLeavesTheText) {
  const struct {
    std::string keys;
    bool click;
    TabKey tab;
    EditEnding ending;
    std::string text;
  } cases[] = {
      {"dir\r", false, TabKey::Ignored, EditEnding::Enter, "dir"},
      {"dir\x1bx", false, TabKey::Ignored, EditEnding::Escape, "dir"},
      {"di", true, TabKey::Ignored, EditEnding::MouseButton, "di"},
      {"d\tir\r", false, TabKey::Ignored, EditEnding::Enter, "dir"},
      {"d\tir\r", false, TabKey::Ends, EditEnding::Tab, "d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    // A new rig for each case, because an ending can leave input unread, such as the "x" after
    // Escape or the "ir" after a Tab that ends the editing.
    testing::TestRig case_rig;
    context::Shell case_shell(case_rig.platform);
    platform::PlaceInterruptRoutine(case_shell.state.InterruptRoutine);
    case_rig.platform.SelectGraphicsScreen();
    case_rig.Type(c.keys);
    if (c.click) case_rig.Click(300, 200, console::MouseButton::Right);
    LineEditor case_editor(124, 37, {});
    EXPECT_EQ(EditInCells(case_shell, case_editor, kRow, kColumn, c.tab), c.ending);
    EXPECT_EQ(case_shell.state.EntryText, c.text);
    if (c.click) {
      EXPECT_EQ(case_shell.state.MouseButtons, 2) << "the press is left for the caller";
    }
  }
}

// Shift+Tab ends the editing the other way where Tab moves the focus, and is Tab elsewhere.
TEST_F(LineFieldTest, ShiftTabEndsTheEditingBackWhereTabEndsIt) {
  for (const TabKey tab : {TabKey::Ends, TabKey::Ignored}) {
    testing::TestRig case_rig;
    context::Shell case_shell(case_rig.platform);
    platform::PlaceInterruptRoutine(case_shell.state.InterruptRoutine);
    case_rig.platform.SelectGraphicsScreen();
    case_rig.Type("d");
    // Then places the shifted Tab, character 9 with a modifier, between the "d" and the "ir".
    case_rig.Then([](machine::Machine& m) { m.KeyTyped({9, 0, console::modifier::kShift}); });
    case_rig.Type("ir\r");
    LineEditor case_editor(124, 37, {});
    EXPECT_EQ(EditInCells(case_shell, case_editor, kRow, kColumn, tab),
              tab == TabKey::Ends ? EditEnding::BackTab : EditEnding::Enter);
    EXPECT_EQ(case_shell.state.EntryText, tab == TabKey::Ends ? "d" : "dir");
  }
}

// Modifiers change nothing in a field: a key edits as it does alone, and keys that have no place
// here (a character beyond Latin-1, Ctrl+Space) do nothing.
TEST_F(LineFieldTest, KeysWithModifiersEditAsThePlainKeys) {
  namespace scan = console::scan;
  namespace modifier = console::modifier;
  rig.Type("abc");
  // Both Left keys move by one character, from 3 to 1, and the next two keys do nothing. Alt+x
  // types a plain "x", giving "axbc" with the cursor at 2, Delete removes the "b", and Shift+Enter
  // ends the editing.
  rig.Then([](machine::Machine& m) {
    m.KeyTyped({0, scan::kLeft, modifier::kShift});
    m.KeyTyped({0, scan::kLeft, modifier::kCtrl});
    m.KeyTyped(console::TypedKey(U'\u20AC'));
    m.KeyTyped({0, scan::kNul, modifier::kCtrl});
    m.KeyTyped({'x', 0, modifier::kAlt});
    m.KeyTyped({0, scan::kDelete, modifier::kCtrl | modifier::kShift});
    m.KeyTyped({13, 0, modifier::kShift});
  });
  LineEditor editor(124, 37, {});
  EXPECT_EQ(EditInCells(shell, editor, kRow, kColumn, TabKey::Ignored), EditEnding::Enter);
  EXPECT_EQ(shell.state.EntryText, "axc");
}

}  // namespace
}  // namespace bevel::draw
