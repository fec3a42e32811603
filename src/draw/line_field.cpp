/*
 * Paints a line editor's strip and runs the loop that feeds it keys. Each painting hides the mouse
 * pointer first and shows it again last. EditInCells repaints only after a key that changed
 * something, and copies the text to EntryText once the loop is left.
 */
#include "draw/line_field.hpp"

#include <string>

#include "console/console_font.hpp"
#include "console/keyboard_buffer.hpp"

namespace bevel::draw {

namespace {

using console::key_character::kTab;

// One write repaints every cell of the strip, so the cursor's old place is cleared with it.
void WriteStrip(context::Shell& shell, const LineEditor& editor, int row, int column) {
  shell.platform.SetColour(shell.state.ShellSettings.TextColour);
  shell.platform.SetTextPosition(row, column);
  shell.platform.WriteText(editor.Shown(), false);
}

}  // namespace

void DrawLineText(context::Shell& shell, const LineEditor& editor, int row, int column) {
  context::Mouse(shell, "hide");
  WriteStrip(shell, editor, row, column);
  context::Mouse(shell, "show");
}

void DrawLineCells(context::Shell& shell, const LineEditor& editor, int row, int column) {
  platform::Platform& platform = shell.platform;
  const context::Settings& settings = shell.state.ShellSettings;
  context::Mouse(shell, "hide");
  WriteStrip(shell, editor, row, column);
  platform.SetColour(settings.TextHighlightColour);
  // Text cells count from 1 and pixels from 0, hence the - 1. For row 3, column 5 and cursor cell
  // 2 the box starts 6 character widths from the left and, with 16-row cells, fills pixel rows 46
  // and 47.
  const int left = (column - 1 + editor.cursor_cell()) * console::kCharWidth;
  const int top = (row - 1) * console::kCharHeight;
  platform.FilledBox(left, top + kCursorTopRow, left + console::kCharWidth - 1,
                     top + console::kCharHeight - 1, -1);
  platform.SetColour(settings.TextColour);
  context::Mouse(shell, "show");
}

EditEnding EditInCells(context::Shell& shell, LineEditor& editor, int row, int column, TabKey tab) {
  DrawLineCells(shell, editor, row, column);
  EditEnding ending = EditEnding::MouseButton;
  for (;;) {
    context::Mouse(shell, "get");
    // Leaves the ending at its starting value, MouseButton; the button is looked at before any key
    // is read.
    if (shell.state.MouseButtons != 0) break;
    const std::optional<console::KeyPress> press = shell.platform.ReadFieldKey();
    if (!press) continue;
    // Tested before Press, which would answer Tab with Ignored and keep the editing going.
    if (tab == TabKey::Ends && press->character == kTab) {
      const bool shifted = (press->modifiers & console::modifier::kShift) != 0;
      ending = shifted ? EditEnding::BackTab : EditEnding::Tab;
      break;
    }
    const KeyEffect effect = editor.Press(*press);
    if (effect == KeyEffect::Enter || effect == KeyEffect::Escape) {
      ending = effect == KeyEffect::Enter ? EditEnding::Enter : EditEnding::Escape;
      break;
    }
    if (effect == KeyEffect::Edited) DrawLineCells(shell, editor, row, column);
  }
  shell.state.EntryText = editor.text();
  return ending;
}

}  // namespace bevel::draw
