#include "draw/line_field.hpp"

#include "machine/console_font.hpp"

namespace bevel::draw {

void DrawLineCells(context::Shell& shell, const LineEditor& editor, int row, int column) {
  platform::Platform& platform = shell.platform;
  const context::Settings& settings = shell.state.ShellSettings;
  context::Mouse(shell, "hide");
  // One write repaints every cell of the strip, so the cursor's old place is cleared with it.
  platform.SetColour(settings.TextColour);
  platform.SetTextPosition(row, column);
  platform.WriteText(editor.Shown(), false);
  platform.SetColour(settings.TextHighlightColour);
  const int left = (column - 1 + editor.cursor_cell()) * machine::kCharWidth;
  const int top = (row - 1) * machine::kCharHeight;
  platform.FilledBox(left, top + kCursorTopRow, left + machine::kCharWidth - 1,
                     top + machine::kCharHeight - 1, -1);
  platform.SetColour(settings.TextColour);
  context::Mouse(shell, "show");
}

EditEnding EditInCells(context::Shell& shell, LineEditor& editor, int row, int column) {
  DrawLineCells(shell, editor, row, column);
  EditEnding ending = EditEnding::MouseButton;
  for (;;) {
    context::Mouse(shell, "get");
    if (shell.state.MouseButtons != 0) break;
    const KeyEffect effect = editor.Press(shell.platform.ReadKey());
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
