// Text that crosses between a terminal's program and the world outside it: what the user pastes
// into the program, and the title the program gives its window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bevel::terminal {

// Pasted UTF-8 text as the program gets it, made harmless as xterm makes it: each line end (CR
// LF, LF or CR) becomes the CR that Enter sends, tabs stay, and every other control character
// (C0, DEL and C1) and every byte that is not well-formed UTF-8 goes. So no pasted ESC can end a
// bracketed paste early or begin a sequence of its own, and no pasted Ctrl-C or Ctrl-D acts.
std::string PasteForProgram(std::string_view text);

// Characters a window title keeps; the rest of a longer one is dropped.
inline constexpr std::size_t kMaxTitleCharacters = 120;

// A title the program gave its window, as the window shows it: its well-formed UTF-8 characters
// but control characters, at most kMaxTitleCharacters of them.
std::string TitleForWindow(std::string_view text);

}  // namespace bevel::terminal
