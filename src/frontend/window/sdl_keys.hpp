// Host keys as the emulated keyboard delivers them: printable keys arrive as typed text under the
// user's layout; the keys that type nothing become control characters or extended keys. Each
// carries the modifier keys held with it.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <cstdint>
#include <optional>

#include "console/keyboard_buffer.hpp"

namespace bevel::frontend {

// SDL's modifier state as the keyboard's modifier bits (console::modifier): either Shift, either
// Alt (not AltGr), either Ctrl.
std::uint8_t ModifiersHeld(SDL_Keymod modifiers);

// The modifiers that come with a character `typed` as text after a press of `key` with
// `modifiers` held: those held, without Alt where the right Alt key acted as AltGr, that is where
// it alone was held and the key typed another character than its own (AltGr+E typing €, on
// layouts whose right Alt is AltGr, which SDL reports as the right Alt).
std::uint8_t TextModifiers(SDL_Keycode key, SDL_Keymod modifiers, char32_t typed);

// The key a key press gives that the text input does not: Enter 13, Backspace 8, Escape 27,
// Tab 9, the extended keys (character 0 and the scan code), Ctrl with a letter, Space or one
// of @ [ \ ] ^ _ ` { | } ~ 2 to 8 / (as a US layout has them) its control character, and without
// NumLock the keypad's Enter, digits and point (marked as the keypad's: its digits and point as
// the keys they stand for, its 5 as scan::kKeypad5). Empty for keys that arrive as text, or give
// nothing.
std::optional<console::KeyPress> KeyForKeyDown(SDL_Keycode key, SDL_Keymod modifiers);

// Whether the text a press of `key` typed comes from the keypad without NumLock (its + - * /),
// for a command in the keypad's application mode.
bool KeypadText(SDL_Keycode key, SDL_Keymod modifiers);

}  // namespace bevel::frontend
