// The window's own code is only built with SDL.
#ifdef BEVEL_HAVE_SDL

#include "frontend/window/sdl_keys.hpp"

#include <gtest/gtest.h>

namespace bevel::frontend {
namespace {

using machine::KeyPress;

// The first number of a KeyPress is the character code. Keys without a character have 0 there and
// their PC scan code second, as the up arrow does with 72. The function keys are not one run: F1
// to F10 are 59 to 68, but F11 and F12 are 133 and 134.
TEST(SdlKeys, KeysThatTypeNoTextGiveTheirCodes) {
  struct Case {
    SDL_Keycode key;
    // Either Ctrl key turns a letter into its place in the alphabet, C into 3 and Z into 26. With
    // Alt held as well it must not: E gives nothing, not 5.
    SDL_Keymod modifiers;
    // Empty means that the key press gives no key here. A code for a printable key would enter it
    // twice, once from here and once from its text.
    std::optional<KeyPress> expected;
  } cases[] = {
      {SDLK_RETURN, KMOD_NONE, KeyPress{13, 0}},
      {SDLK_KP_ENTER, KMOD_NONE, KeyPress{13, 0}},
      {SDLK_BACKSPACE, KMOD_NONE, KeyPress{8, 0}},
      {SDLK_ESCAPE, KMOD_NONE, KeyPress{27, 0}},
      {SDLK_TAB, KMOD_NONE, KeyPress{9, 0}},
      {SDLK_UP, KMOD_NONE, KeyPress{0, 72}},
      {SDLK_DOWN, KMOD_NONE, KeyPress{0, 80}},
      {SDLK_LEFT, KMOD_NONE, KeyPress{0, 75}},
      {SDLK_RIGHT, KMOD_NONE, KeyPress{0, 77}},
      {SDLK_HOME, KMOD_NONE, KeyPress{0, 71}},
      {SDLK_END, KMOD_NONE, KeyPress{0, 79}},
      {SDLK_PAGEUP, KMOD_NONE, KeyPress{0, 73}},
      {SDLK_PAGEDOWN, KMOD_NONE, KeyPress{0, 81}},
      {SDLK_INSERT, KMOD_NONE, KeyPress{0, 82}},
      {SDLK_DELETE, KMOD_NONE, KeyPress{0, 83}},
      {SDLK_F1, KMOD_NONE, KeyPress{0, 59}},
      {SDLK_F5, KMOD_NONE, KeyPress{0, 63}},
      {SDLK_F10, KMOD_NONE, KeyPress{0, 68}},
      {SDLK_F11, KMOD_NONE, KeyPress{0, 133}},
      {SDLK_F12, KMOD_NONE, KeyPress{0, 134}},
      {SDLK_c, KMOD_LCTRL, KeyPress{3, 0}},
      {SDLK_z, KMOD_RCTRL, KeyPress{26, 0}},
      // Printable keys arrive as text; modifier keys and AltGr combinations give nothing here.
      {SDLK_a, KMOD_NONE, std::nullopt},
      {SDLK_SPACE, KMOD_NONE, std::nullopt},
      {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
      {SDLK_q, KMOD_MODE, std::nullopt},
      {SDLK_e, static_cast<SDL_Keymod>(KMOD_LCTRL | KMOD_LALT), std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyForKeyDown(c.key, c.modifiers), c.expected)
        << "key " << c.key << " modifiers " << c.modifiers;
}

}  // namespace
}  // namespace bevel::frontend

#endif  // BEVEL_HAVE_SDL
