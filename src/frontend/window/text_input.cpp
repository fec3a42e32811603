#include "frontend/window/text_input.hpp"

#include <cstddef>

namespace bevel::frontend {

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

bool Prints(char32_t code) {
  return (code >= 0x20 && code < 0x7F) || code >= 0xA0;
}

}  // namespace

std::u32string TextToCharacters(std::string_view utf8) {
  std::u32string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t lowest = 0;  // below it, the form is an overlong one
    if (lead < 0x80) {
      length = 1, code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07, lowest = 0x10000;
    }
    bool well_formed = length > 0 && i + length <= utf8.size();
    for (std::size_t k = 1; well_formed && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      well_formed = IsContinuation(next);
      code = code << 6 | (next & 0x3F);
    }
    well_formed =
        well_formed && code >= lowest && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    if (!well_formed) {
      ++i;  // only the byte that cannot start a character goes; the rest is looked at again
      continue;
    }
    i += length;
    if (Prints(code)) out += code;
  }
  return out;
}

}  // namespace bevel::frontend
