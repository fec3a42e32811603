/*
 * Maps an SDL key-down to the machine's key press in three steps: a table of single keys, then the
 * F1 to F10 run, then Ctrl with a letter; whatever is left gives an empty result.
 */
#include "frontend/window/sdl_keys.hpp"

namespace bevel::frontend {

namespace scan = machine::scan;

std::optional<machine::KeyPress> KeyForKeyDown(SDL_Keycode key, SDL_Keymod modifiers) {
  auto extended = [](std::uint8_t code) { return machine::KeyPress{0, code}; };
  auto character = [](std::uint8_t c) { return machine::KeyPress{c, 0}; };
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return character(13);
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
    default:
      break;
  }
  // F1 to F10 have consecutive key codes, so the scan code is counted up from kF1: F3 gives kF1 +
  // 2.
  if (key >= SDLK_F1 && key <= SDLK_F10)
    return extended(static_cast<std::uint8_t>(scan::kF1 + (key - SDLK_F1)));
  // Ctrl+C and friends type no text, yet a running command must see them.
  const bool ctrl = (modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_ALT) == 0;
  // Key codes of letters are their lower-case ASCII values, so Ctrl+C gives 'c' - 'a' + 1 = 3 and
  // Ctrl+Z gives 26. With Alt held as well, the letter falls through to the empty result.
  if (ctrl && key >= SDLK_a && key <= SDLK_z)
    return character(static_cast<std::uint8_t>(key - SDLK_a + 1));
  return std::nullopt;
}

}  // namespace bevel::frontend
