// Text the window's keyboard types (UTF-8, from the input method) as the characters the emulated
// keyboard types.
#pragma once

#include <string>
#include <string_view>

namespace bevel::frontend {

// Each character that prints (U+0020 to U+007E, U+00A0 and up); control characters (C0, DEL and
// C1), and every byte that is not well-formed UTF-8 (overlong forms, surrogates, stray or
// missing continuation bytes), type nothing. A broken sequence never takes the bytes after it
// with it.
std::u32string TextToCharacters(std::string_view utf8);

}  // namespace bevel::frontend
