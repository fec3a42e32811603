// Host keys as the emulated keyboard delivers them: printable keys arrive as typed text under the
// user's layout; the keys that type nothing become control characters or extended keys.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <optional>

#include "machine/keyboard_buffer.hpp"

namespace bevel::frontend {

// The key a key press gives that the text input does not: Enter 13, Backspace 8, Escape 27,
// Tab 9, Ctrl with a letter its control character, and the extended keys (character 0 and the
// scan code). Empty for keys that arrive as text, or give nothing.
std::optional<machine::KeyPress> KeyForKeyDown(SDL_Keycode key, SDL_Keymod modifiers);

}  // namespace bevel::frontend
