/*
 * Translates SDL keyboard input for the emulated machine. KeyForKeyDown handles named keys and
 * Ctrl with a letter, giving nothing for other keys, while TextToLatin1 reduces UTF-8 text to one
 * byte per character. Neither keeps state between calls.
 */
#include "frontend/sdl_keys.hpp"

namespace bevel::frontend {

namespace scan = machine::scan;

std::optional<machine::KeyPress> KeyForKeyDown(SDL_Keycode key, SDL_Keymod modifiers) {
  // An extended key has character 0 and its scan code; a character key has scan code 0.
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
  // Relies on consecutive scan codes from kF1: F3 gives kF1 + 2.
  if (key >= SDLK_F1 && key <= SDLK_F10)
    return extended(static_cast<std::uint8_t>(scan::kF1 + (key - SDLK_F1)));
  // Ctrl+C and friends type no text, yet a running command must see them.
  const bool ctrl = (modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_ALT) == 0;
  // Letters map to 1 through 26, so Ctrl+C gives 3; with Alt also held, nothing is returned.
  if (ctrl && key >= SDLK_a && key <= SDLK_z)
    return character(static_cast<std::uint8_t>(key - SDLK_a + 1));
  return std::nullopt;
}

std::string TextToLatin1(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int length = 1;
    char32_t code = lead;
    if (lead >= 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0x80) {
      ++i;  // a stray continuation byte
      continue;
    }
    // A sequence cut short by the end of the text is dropped, which also keeps the reads below in
    // bounds.
    if (i + static_cast<std::size_t>(length) > utf8.size()) break;
    bool well_formed = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) well_formed = false;
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
      code = code << 6 | (next & 0x3F);
    }
    // Skipping only the lead byte saves what follows: C3 41 still yields "A".
    if (!well_formed) {
      ++i;  // resynchronise on the next byte
      continue;
    }
    i += static_cast<std::size_t>(length);
    // Control characters, DEL and anything above 0xFF vanish without a substitute.
    if (code >= 0x20 && code <= 0xFF && code != 0x7F) out += static_cast<char>(code);
  }
  return out;
}

}  // namespace bevel::frontend
