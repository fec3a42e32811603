#include "draw/text_field.hpp"

#include <string>
#include <string_view>

#include "console/keyboard_buffer.hpp"
#include "draw/bevel.hpp"

namespace bevel::draw {

namespace {

using console::key_character::kBackspace;
using console::key_character::kEnter;
using console::key_character::kEscape;

// One write of the editor: the position set again, one text output, a line end.
void WriteCell(platform::TextOutput& output, int row, int column, std::string_view text) {
  output.SetTextPosition(row, column);
  output.WriteText(text, true);
}

// Polls mouse and keyboard until a key arrives. A reported button ends the wait without a key:
// the cursor is erased and the press is left in the mouse state for the caller.
std::optional<console::KeyPress> WaitForKey(context::Shell& shell, int row, int column) {
  for (;;) {
    context::Mouse(shell, "get");
    if (shell.state.MouseButtons != 0) {
      WriteCell(shell.platform, row, column, " ");
      return std::nullopt;
    }
    if (std::optional<console::KeyPress> key = shell.platform.ReadKey()) return key;
  }
}

}  // namespace

void DrawTextFieldFrame(context::Shell& shell, int x, int y, int width, int height) {
  context::Mouse(shell, "hide");
  PaintBevel(shell.platform, {}, Rect::Sized(x, y, width, height), Bevel::SunkenField);
  context::Mouse(shell, "show");
}

EditEnding TextField(context::Shell& shell, int x, int y, int width, int height, int maximum_length,
                     int row, int column) {
  platform::Platform& platform = shell.platform;
  DrawTextFieldFrame(shell, x, y, width, height);
  platform.SetColour(15);
  platform.SetTextPosition(row, column);
  return EditLine(shell, maximum_length);
}

EditEnding EditLine(context::Shell& shell, int maximum_length) {
  platform::Platform& platform = shell.platform;
  std::string& text = shell.state.EntryText;
  text.clear();
  const int row = platform.text_row();
  const int column = platform.text_column();
  const int limit = maximum_length;
  // The cursor's last cell, column + limit, must still be on the row.
  if (limit + column >= 81) return EditEnding::NoRoom;

  int count = 0;
  char last_key = 0;
  while (shell.state.MouseButtons != 1 && last_key != kEnter && last_key != kEscape) {
    context::Mouse(shell, "hide");
    platform.SetTextPosition(row, column + count);
    platform.SetColour(shell.state.ShellSettings.TextHighlightColour);
    platform.WriteText("I", true);
    platform.SetColour(shell.state.ShellSettings.TextColour);
    last_key = 0;
    context::Mouse(shell, "show");

    const std::optional<console::KeyPress> key = WaitForKey(shell, row, column + count);
    if (!key) return EditEnding::MouseButton;
    last_key = static_cast<char>(key->character);
    const auto code = static_cast<unsigned char>(last_key);

    if (code >= 32 && code <= 126 && count != limit) {
      const std::string typed(1, last_key);
      context::Mouse(shell, "hide");
      WriteCell(platform, row, column + count, typed);
      text += typed;
      ++count;
      context::Mouse(shell, "show");
    } else if (last_key == kBackspace && count > 0) {
      context::Mouse(shell, "hide");
      --count;
      text.pop_back();
      // The cursor stood behind the dropped character; the next pass covers the character.
      WriteCell(platform, row, column + count + 1, " ");
      context::Mouse(shell, "show");
    }
  }

  context::Mouse(shell, "hide");
  WriteCell(platform, row, column + count, " ");
  context::Mouse(shell, "show");
  if (last_key == kEnter) return EditEnding::Enter;
  if (last_key == kEscape) return EditEnding::Escape;
  return EditEnding::ButtonDown;
}

}  // namespace bevel::draw
