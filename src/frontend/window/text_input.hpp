// Text the window's keyboard types (UTF-8, from the input method) as the emulated keyboard's
// one-byte characters.
#pragma once

#include <string>
#include <string_view>

namespace bevel::frontend {

// Each character that Latin-1 has and that prints (U+0020 to U+007E, U+00A0 to U+00FF) as its
// byte; every other character, and every byte that is not well-formed UTF-8 (overlong forms,
// surrogates, stray or missing continuation bytes), types nothing. A broken sequence never takes
// the bytes after it with it.
std::string TextToLatin1(std::string_view utf8);

}  // namespace bevel::frontend
