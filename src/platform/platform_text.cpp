// Text output at the text position, in the current colour: the shell's own bytes as code page
// 437, host text (paths, messages) as UTF-8, and numbers as the shell prints them.
#include "platform/platform.hpp"

#include <cstdlib>

#include "console/console_font.hpp"

namespace bevel::platform {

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
    const Utf8Character character = NextUtf8Character(utf8, at);
    machine_.WriteCharacter(character.code_point, colour);
    at += character.bytes;
  }
  if (line_end) machine_.NewLine();
}

void Platform::WriteNumber(int value, bool line_end) {
  const long long wide = value;
  std::string text = wide < 0 ? "-" : " ";
  text += std::to_string(std::llabs(wide));
  text += ' ';
  WriteText(text, line_end);
}

Utf8Character NextUtf8Character(std::string_view text, std::size_t at) {
  constexpr Utf8Character kNotWellFormed{0xFFFD, 1};
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  // The lead byte gives the length and the top bits; the smallest code point of each length
  // keeps overlong forms out.
  std::size_t length = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    smallest = 0x10000;
  } else {
    return kNotWellFormed;
  }
  if (text.size() - at < length) return kNotWellFormed;
  char32_t code_point = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return kNotWellFormed;
    code_point = code_point << 6 | (next & 0x3F);
  }
  if (code_point < smallest || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF))
    return kNotWellFormed;
  return {code_point, length};
}

}  // namespace bevel::platform
