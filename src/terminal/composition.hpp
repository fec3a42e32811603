// A character and the combining marks stacked on it, shown in one cell: the text screen draws one
// glyph a cell, so the base and its marks become the precomposed character where Unicode has one.
#pragma once

#include <span>

namespace bevel::terminal {

// The base character composed with as many of its marks as Unicode composes it with (canonical
// composition, NFC). Marks left over are not shown; with no base, a blank.
char32_t ComposedCharacter(std::span<const char32_t> characters);

}  // namespace bevel::terminal
