// Code page 437, the character set of a DOS PC's screen: what Bevel's text screen and what
// bevel-command shows of a DOS program's screen both draw from it.
#pragma once

#include <cstdint>
#include <string>

namespace bevel::dos {

// The character a DOS screen shows for a byte, as code page 437: the control codes as the symbols
// it draws for them (00h stays blank), ASCII as it is, the upper half its letters, lines and
// blocks.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The same character as UTF-8 (00h as a blank).
std::string Cp437ToUtf8(std::uint8_t byte);

}  // namespace bevel::dos
