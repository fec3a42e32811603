/*
 * Turns SDL key codes and modifier states into the key presses of the emulated keyboard.
 * KeyForKeyDown answers for keys that type nothing and for Ctrl combinations; an empty answer
 * leaves the key to SDL's text input or drops it. TextModifiers and KeypadText then tell what
 * belongs with a typed character: the modifiers it carries, and whether it came from the keypad.
 * Each result depends on the arguments alone, so the functions share no state and need no order of
 * calls.
 */
#include "frontend/window/sdl_keys.hpp"

namespace bevel::frontend {

namespace scan = console::scan;
namespace modifier = console::modifier;

namespace {

// The character the key types with Shift on a US layout, where Shift changes what Ctrl gives
// (Ctrl+@, Ctrl+^, Ctrl+_, ...). Keys whose shifted character Ctrl leaves alone give 0.
char32_t Shifted(SDL_Keycode key) {
  // SDL names a letter key by its lower-case character whether or not Shift is down, so q becomes
  // 'q' - 'a' + 'A' = 'Q'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<char32_t>(key - SDLK_a + 'A');
  switch (key) {
    case SDLK_2:
      return U'@';
    case SDLK_6:
      return U'^';
    case SDLK_MINUS:
      return U'_';
    case SDLK_BACKQUOTE:
      return U'~';
    case SDLK_LEFTBRACKET:
      return U'{';
    case SDLK_BACKSLASH:
      return U'|';
    case SDLK_RIGHTBRACKET:
      return U'}';
    case SDLK_SPACE:
      return U' ';
    default:
      return 0;
  }
}

}  // namespace

std::uint8_t ModifiersHeld(SDL_Keymod modifiers) {
  std::uint8_t held = 0;
  if ((modifiers & KMOD_SHIFT) != 0) held |= modifier::kShift;
  if ((modifiers & KMOD_ALT) != 0) held |= modifier::kAlt;
  if ((modifiers & KMOD_CTRL) != 0) held |= modifier::kCtrl;
  return held;
}

std::uint8_t TextModifiers(SDL_Keycode key, SDL_Keymod modifiers, char32_t typed) {
  std::uint8_t held = ModifiersHeld(modifiers);
  // Only the right Alt held alone can have acted as AltGr. With the left Alt down too, Alt was
  // meant as Alt and stays.
  if ((modifiers & KMOD_RALT) == 0 || (modifiers & KMOD_LALT) != 0) return held;
  const auto own = static_cast<char32_t>(key);
  const bool letter = own >= U'a' && own <= U'z';
  // A letter counts as its own character in either case, so right Alt+Shift+E typing 'E' keeps
  // Alt, while the same key typing € (0x20AC against 0x65) loses it.
  if (typed != own && !(letter && typed == own - U'a' + U'A')) held &= ~modifier::kAlt;
  return held;
}

bool KeypadText(SDL_Keycode key, SDL_Keymod modifiers) {
  if ((modifiers & KMOD_NUM) != 0) return false;
  return key == SDLK_KP_PLUS || key == SDLK_KP_MINUS || key == SDLK_KP_MULTIPLY ||
         key == SDLK_KP_DIVIDE;
}

std::optional<console::KeyPress> KeyForKeyDown(SDL_Keycode key, SDL_Keymod modifiers) {
  const std::uint8_t held = ModifiersHeld(modifiers);
  const bool num_lock = (modifiers & KMOD_NUM) != 0;
  // A press carries either a character or a scan code, with the other one 0, and both helpers add
  // the modifiers held.
  auto extended = [held](std::uint8_t code) { return console::KeyPress{0, code, held, 0}; };
  auto character = [held](std::uint8_t c) { return console::KeyPress{c, 0, held, 0}; };
  // The keypad's digits and point without NumLock are the keys they stand for (with NumLock
  // they type their text).
  auto keypad = [&](std::uint8_t code) -> std::optional<console::KeyPress> {
    if (num_lock) return std::nullopt;
    // The last field marks the press as the keypad's, which sets keypad 8 apart from the arrow key
    // with the same scan code.
    return console::KeyPress{0, code, held, 0, true};
  };
  switch (key) {
    case SDLK_RETURN:
      return character(13);
    case SDLK_KP_ENTER:
      // Enter types no text even with NumLock on, so unlike the digits it gives a press both ways;
      // NumLock only takes the keypad mark away.
      return console::KeyPress{13, 0, held, 0, !num_lock};
    case SDLK_KP_0:
      return keypad(scan::kInsert);
    case SDLK_KP_1:
      return keypad(scan::kEnd);
    case SDLK_KP_2:
      return keypad(scan::kDown);
    case SDLK_KP_3:
      return keypad(scan::kPageDown);
    case SDLK_KP_4:
      return keypad(scan::kLeft);
    case SDLK_KP_5:
      return keypad(scan::kKeypad5);
    case SDLK_KP_6:
      return keypad(scan::kRight);
    case SDLK_KP_7:
      return keypad(scan::kHome);
    case SDLK_KP_8:
      return keypad(scan::kUp);
    case SDLK_KP_9:
      return keypad(scan::kPageUp);
    case SDLK_KP_PERIOD:
      return keypad(scan::kDelete);
    case SDLK_BACKSPACE:
      return character(8);
    case SDLK_ESCAPE:
      return character(27);
    case SDLK_TAB:
      return character(9);
    case SDLK_UP:
      return extended(scan::kUp);
    case SDLK_DOWN:
      return extended(scan::kDown);
    case SDLK_LEFT:
      return extended(scan::kLeft);
    case SDLK_RIGHT:
      return extended(scan::kRight);
    case SDLK_HOME:
      return extended(scan::kHome);
    case SDLK_END:
      return extended(scan::kEnd);
    case SDLK_PAGEUP:
      return extended(scan::kPageUp);
    case SDLK_PAGEDOWN:
      return extended(scan::kPageDown);
    case SDLK_INSERT:
      return extended(scan::kInsert);
    case SDLK_DELETE:
      return extended(scan::kDelete);
    case SDLK_F11:
      return extended(scan::kF11);
    case SDLK_F12:
      return extended(scan::kF12);
    case SDLK_LGUI:
    case SDLK_RGUI:
      return extended(scan::kSuper);
    case SDLK_APPLICATION:
    case SDLK_MENU:
      return extended(scan::kMenu);
    default:
      break;
  }
  // The ten codes run on in both tables, so F3 gives kF1 + 2. F11 and F12 have constants of their
  // own and are handled above.
  if (key >= SDLK_F1 && key <= SDLK_F10)
    return extended(static_cast<std::uint8_t>(scan::kF1 + (key - SDLK_F1)));
  // Ctrl+C and friends type no text, yet a running command must see them. The keys Ctrl leaves
  // alone (Ctrl+1, Ctrl+Shift+3) type their text; AltGr is not Alt.
  if ((held & modifier::kCtrl) == 0 || (modifiers & KMOD_MODE) != 0) return std::nullopt;
  // Beyond printable ASCII there is no control character to find: é is 0xE9, and SDL sets a high
  // bit in the codes of keys that have no character.
  if (key < 0x20 || key > 0x7E) return std::nullopt;
  // Ctrl+Shift+2 is looked up as '@', but Ctrl+Shift+3 gives 0 and so ends empty on the next line.
  // Without Shift the key's own character is passed on.
  const char32_t typed = (held & modifier::kShift) != 0 ? Shifted(key) : static_cast<char32_t>(key);
  if (typed == 0) return std::nullopt;
  return console::ControlKey(typed, held);
}

}  // namespace bevel::frontend
