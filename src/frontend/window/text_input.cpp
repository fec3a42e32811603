#include "frontend/window/text_input.hpp"

#include <cstddef>

#include "console/utf8.hpp"

namespace bevel::frontend {

namespace {

bool Prints(char32_t code) {
  return (code >= 0x20 && code < 0x7F) || code >= 0xA0;
}

}  // namespace

std::u32string TextToCharacters(std::string_view utf8) {
  std::u32string out;
  for (std::size_t at = 0; at < utf8.size();) {
    // A byte that cannot start a character goes alone; the rest is looked at again.
    const console::Utf8Step step = console::DecodeUtf8(utf8, at);
    at += step.bytes;
    if (step.character && Prints(*step.character)) out += *step.character;
  }
  return out;
}

}  // namespace bevel::frontend
