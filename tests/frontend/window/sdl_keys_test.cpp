// The window's own code is only built with SDL.
#ifdef BEVEL_HAVE_SDL

#include "frontend/window/sdl_keys.hpp"

#include <gtest/gtest.h>

namespace bevel::frontend {
namespace {

using console::KeyPress;
constexpr std::uint8_t kShift = console::modifier::kShift, kAlt = console::modifier::kAlt,
                       kCtrl = console::modifier::kCtrl;

SDL_Keymod mods(int m) {
  return static_cast<SDL_Keymod>(m);
}

TEST(SdlKeys, KeysThatTypeNoTextGiveTheirCodesAndModifiers) {
  struct Case {
    SDL_Keycode key;
    SDL_Keymod modifiers;
    std::optional<KeyPress> expected;
  } cases[] = {
      {SDLK_RETURN, KMOD_NONE, KeyPress{13, 0}},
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
      // The modifiers held come along, whichever side they are on; the key stays as it is.
      {SDLK_LEFT, KMOD_LCTRL, KeyPress{0, 75, kCtrl}},
      {SDLK_F5, mods(KMOD_RCTRL | KMOD_LSHIFT), KeyPress{0, 63, kCtrl | kShift}},
      {SDLK_PAGEUP, mods(KMOD_RALT | KMOD_CAPS | KMOD_NUM), KeyPress{0, 73, kAlt}},
      {SDLK_TAB, KMOD_RSHIFT, KeyPress{9, 0, kShift}},
      {SDLK_BACKSPACE, KMOD_LCTRL, KeyPress{8, 0, kCtrl}},
      {SDLK_RETURN, KMOD_LSHIFT, KeyPress{13, 0, kShift}},
      // Ctrl with a letter, and with the keys X gives a control character for on a US layout.
      {SDLK_c, KMOD_LCTRL, KeyPress{3, 0, kCtrl}},
      {SDLK_z, KMOD_RCTRL, KeyPress{26, 0, kCtrl}},
      {SDLK_a, mods(KMOD_LCTRL | KMOD_LSHIFT), KeyPress{1, 0, kCtrl | kShift}},
      {SDLK_x, mods(KMOD_LCTRL | KMOD_LALT), KeyPress{24, 0, kCtrl | kAlt}},
      {SDLK_SPACE, KMOD_LCTRL, KeyPress{0, console::scan::kNul, kCtrl}},
      {SDLK_2, mods(KMOD_LCTRL | KMOD_LSHIFT), KeyPress{0, console::scan::kNul, kCtrl | kShift}},
      {SDLK_LEFTBRACKET, KMOD_LCTRL, KeyPress{27, 0, kCtrl}},
      {SDLK_BACKSLASH, KMOD_LCTRL, KeyPress{28, 0, kCtrl}},
      {SDLK_RIGHTBRACKET, KMOD_LCTRL, KeyPress{29, 0, kCtrl}},
      {SDLK_6, mods(KMOD_LCTRL | KMOD_LSHIFT), KeyPress{30, 0, kCtrl | kShift}},
      {SDLK_MINUS, mods(KMOD_LCTRL | KMOD_LSHIFT), KeyPress{31, 0, kCtrl | kShift}},
      {SDLK_SLASH, KMOD_LCTRL, KeyPress{31, 0, kCtrl}},
      {SDLK_8, KMOD_LCTRL, KeyPress{127, 0, kCtrl}},
      // Printable keys arrive as text, with or without Alt, and so do the keys Ctrl leaves alone
      // (Ctrl+1, Ctrl+-, Ctrl+? and Ctrl+# on a US layout); modifier keys and AltGr combinations
      // give nothing here.
      {SDLK_a, KMOD_NONE, std::nullopt},
      {SDLK_SPACE, KMOD_NONE, std::nullopt},
      {SDLK_x, KMOD_LALT, std::nullopt},
      {SDLK_1, KMOD_LCTRL, std::nullopt},
      {SDLK_MINUS, KMOD_LCTRL, std::nullopt},
      {SDLK_SLASH, mods(KMOD_LCTRL | KMOD_LSHIFT), std::nullopt},
      {SDLK_3, mods(KMOD_LCTRL | KMOD_LSHIFT), std::nullopt},
      {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
      {SDLK_q, KMOD_MODE, std::nullopt},
      {SDLK_e, mods(KMOD_MODE | KMOD_LCTRL), std::nullopt},
      // The keypad without NumLock: its Enter, and its digits and point as the keys they stand
      // for (its 5 as a key of its own), each marked as the keypad's.
      {SDLK_KP_ENTER, KMOD_NONE, KeyPress{13, 0, 0, 0, true}},
      {SDLK_KP_ENTER, KMOD_LCTRL, KeyPress{13, 0, kCtrl, 0, true}},
      {SDLK_KP_0, KMOD_NONE, KeyPress{0, 82, 0, 0, true}},
      {SDLK_KP_1, KMOD_NONE, KeyPress{0, 79, 0, 0, true}},
      {SDLK_KP_2, KMOD_NONE, KeyPress{0, 80, 0, 0, true}},
      {SDLK_KP_3, KMOD_NONE, KeyPress{0, 81, 0, 0, true}},
      {SDLK_KP_4, KMOD_NONE, KeyPress{0, 75, 0, 0, true}},
      {SDLK_KP_5, KMOD_NONE, KeyPress{0, console::scan::kKeypad5, 0, 0, true}},
      {SDLK_KP_6, KMOD_NONE, KeyPress{0, 77, 0, 0, true}},
      {SDLK_KP_7, KMOD_NONE, KeyPress{0, 71, 0, 0, true}},
      {SDLK_KP_8, KMOD_LSHIFT, KeyPress{0, 72, kShift, 0, true}},
      {SDLK_KP_9, KMOD_NONE, KeyPress{0, 73, 0, 0, true}},
      {SDLK_KP_PERIOD, KMOD_NONE, KeyPress{0, 83, 0, 0, true}},
      // With NumLock its Enter is Enter, and its digits and point arrive as text.
      {SDLK_KP_ENTER, KMOD_NUM, KeyPress{13, 0}},
      {SDLK_KP_8, KMOD_NUM, std::nullopt},
      {SDLK_KP_PERIOD, KMOD_NUM, std::nullopt},
      {SDLK_KP_PLUS, KMOD_NONE, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyForKeyDown(c.key, c.modifiers), c.expected)
        << "key " << c.key << " modifiers " << c.modifiers;
}

// The keypad's + - * / type their text; without NumLock that text is the keypad's.
TEST(SdlKeys, TheKeypadsSignsAreTheKeypadsWithoutNumLock) {
  for (const SDL_Keycode key : {SDLK_KP_PLUS, SDLK_KP_MINUS, SDLK_KP_MULTIPLY, SDLK_KP_DIVIDE}) {
    EXPECT_TRUE(KeypadText(key, KMOD_NONE)) << key;
    EXPECT_TRUE(KeypadText(key, KMOD_LSHIFT)) << key;
    EXPECT_FALSE(KeypadText(key, KMOD_NUM)) << key;
  }
  EXPECT_FALSE(KeypadText(SDLK_PLUS, KMOD_NONE));
  EXPECT_FALSE(KeypadText(SDLK_MINUS, KMOD_NONE));
  EXPECT_FALSE(KeypadText(SDLK_KP_8, KMOD_NUM));
}

TEST(SdlKeys, TextCarriesTheModifiersHeldButNotAnAltGr) {
  struct Case {
    SDL_Keycode key;
    SDL_Keymod modifiers;
    char32_t typed;
    std::uint8_t expected;
  } cases[] = {
      {SDLK_x, KMOD_NONE, U'x', 0},
      {SDLK_x, KMOD_LSHIFT, U'X', kShift},
      {SDLK_x, KMOD_LALT, U'x', kAlt},
      {SDLK_x, KMOD_RALT, U'x', kAlt},
      {SDLK_x, mods(KMOD_RALT | KMOD_RSHIFT), U'X', kAlt | kShift},
      {SDLK_1, mods(KMOD_LALT | KMOD_LCTRL), U'1', kAlt | kCtrl},
      {SDLK_1, mods(KMOD_LALT | KMOD_LSHIFT), U'!', kAlt | kShift},
      // The right Alt as AltGr: the key typed another character than its own.
      {SDLK_e, KMOD_RALT, U'\u20AC', 0},
      {SDLK_q, KMOD_RALT, U'@', 0},
      {SDLK_e, KMOD_MODE, U'\u20AC', 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextModifiers(c.key, c.modifiers, c.typed), c.expected)
        << "key " << c.key << " modifiers " << c.modifiers;
}

}  // namespace
}  // namespace bevel::frontend

#endif  // BEVEL_HAVE_SDL
