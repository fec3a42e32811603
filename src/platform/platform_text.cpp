// Text output at the text position, in the current colour: the shell's own bytes as code page
// 437, host text (paths, messages) as UTF-8, and numbers as the shell prints them.
#include "platform/platform.hpp"

#include <cstdlib>

#include "console/console_font.hpp"
#include "console/utf8.hpp"

namespace bevel::platform {

// The range check keeps the narrowing to a byte in WriteText and WriteHostText free of loss. The
// colour is shared with drawing: Line, Box and FilledBox use it when they are passed -1.
void Platform::SetColour(int colour, Where where) {
  if (colour < 0 || colour > 15)
    Fail(message::kIllegalFunctionCall, where,
         "text cannot be drawn in colour " + std::to_string(colour) + ", only in 0 to 15");
  current_colour_ = colour;
}

void Platform::SetTextPosition(int row, int column, Where where) {
  if (row < 1 || row > machine_.TextRows() || column < 1 || column > console::kTextColumns)
    Fail(message::kIllegalFunctionCall, where);
  machine_.SetTextPosition(row - 1, column - 1);
}

int Platform::text_row() const {
  return machine_.text_row() + 1;
}

int Platform::text_column() const {
  return machine_.text_column() + 1;
}

void Platform::WriteText(std::string_view text, bool line_end) {
  const auto colour = static_cast<std::uint8_t>(current_colour_);
  for (const char c : text)
    machine_.WriteCharacter(console::Cp437ToUnicode(static_cast<std::uint8_t>(c)), colour);
  if (line_end) machine_.NewLine();
}

void Platform::WriteHostText(std::string_view utf8, bool line_end) {
  const auto colour = static_cast<std::uint8_t>(current_colour_);
  for (std::size_t at = 0; at < utf8.size();) {
    // A byte that starts no well-formed character is drawn as U+FFFD.
    const console::Utf8Step step = console::DecodeUtf8(utf8, at);
    machine_.WriteCharacter(step.character.value_or(U'\uFFFD'), colour);
    at += step.bytes;
  }
  if (line_end) machine_.NewLine();
}

void Platform::WriteNumber(int value, bool line_end) {
  // Widened first, since the absolute value of the smallest int does not fit an int. A number from
  // zero up gets a space where the minus would stand: 5 prints as " 5 " and -5 as "-5 ".
  const long long wide = value;
  std::string text = wide < 0 ? "-" : " ";
  text += std::to_string(std::llabs(wide));
  text += ' ';
  WriteText(text, line_end);
}

}  // namespace bevel::platform
