// The bytes a key sends the program on the terminal, with and without modifiers, as xterm sends
// them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "support/terminal_screens.hpp"
#include "terminal/terminal_screen.hpp"

namespace bevel::terminal {
namespace {

using console::KeyPress;
namespace scan = console::scan;
constexpr std::uint8_t kShift = console::modifier::kShift, kAlt = console::modifier::kAlt,
                       kCtrl = console::modifier::kCtrl;

// A terminal whose program's input is kept in `sent`.
struct Terminal {
  testing::TerminalScreens screens;
  std::string sent;
  TerminalScreen screen{screens, [this](std::string_view bytes) { sent += bytes; },
                        [](int, int) {}};

  std::string Send(KeyPress key) {
    sent.clear();
    screen.Key(key);
    return sent;
  }
};

struct Case {
  KeyPress key;
  std::string_view bytes;
};

// Shows bytes as C escapes, so a failure reads.
std::string Escaped(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    }
  }
  return shown;
}

void ExpectSent(Terminal& terminal, const Case& c) {
  EXPECT_EQ(Escaped(terminal.Send(c.key)), Escaped(c.bytes))
      << "key: character " << int{c.key.character} << " scan " << int{c.key.scan} << " modifiers "
      << int{c.key.modifiers} << " code point " << static_cast<std::uint32_t>(c.key.code_point);
}

TEST(TerminalKeys, KeysWithModifiersSendWhatXtermSends) {
  using namespace std::string_view_literals;
  const Case cases[] = {
      // Bare keys.
      {{'a', 0}, "a"},
      {{13, 0}, "\r"},
      {{8, 0}, "\x7f"},
      {{27, 0}, "\x1b"},
      {{9, 0}, "\t"},
      {{3, 0}, "\x03"},
      {{0, scan::kUp}, "\x1b[A"},
      {{0, scan::kHome}, "\x1b[H"},
      {{0, scan::kEnd}, "\x1b[F"},
      {{0, scan::kInsert}, "\x1b[2~"},
      {{0, scan::kDelete}, "\x1b[3~"},
      {{0, scan::kPageUp}, "\x1b[5~"},
      {{0, scan::kPageDown}, "\x1b[6~"},
      {{0, scan::kF1}, "\x1bOP"},
      {{0, scan::kF1 + 3}, "\x1bOS"},
      {{0, scan::kF1 + 4}, "\x1b[15~"},
      {{0, scan::kF12}, "\x1b[24~"},
      // The special keys take xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
      {{0, scan::kUp, kShift}, "\x1b[1;2A"},
      {{0, scan::kLeft, kCtrl}, "\x1b[1;5D"},
      {{0, scan::kRight, kAlt}, "\x1b[1;3C"},
      {{0, scan::kDown, kCtrl | kShift}, "\x1b[1;6B"},
      {{0, scan::kHome, kShift}, "\x1b[1;2H"},
      {{0, scan::kEnd, kCtrl | kAlt | kShift}, "\x1b[1;8F"},
      {{0, scan::kPageUp, kCtrl}, "\x1b[5;5~"},
      {{0, scan::kPageDown, kShift}, "\x1b[6;2~"},
      {{0, scan::kInsert, kAlt}, "\x1b[2;3~"},
      {{0, scan::kDelete, kCtrl}, "\x1b[3;5~"},
      // F1 to F4 leave ESC O for CSI once a modifier comes with them.
      {{0, scan::kF1, kShift}, "\x1b[1;2P"},
      {{0, scan::kF1 + 3, kCtrl}, "\x1b[1;5S"},
      {{0, scan::kF1 + 4, kCtrl | kShift}, "\x1b[15;6~"},
      {{0, scan::kF10, kAlt}, "\x1b[21;3~"},
      {{0, scan::kF12, kShift}, "\x1b[24;2~"},
      // Shift+Tab is a key of its own; Enter, Backspace and Escape take Alt as ESC before them.
      {{9, 0, kShift}, "\x1b[Z"},
      {{9, 0, kCtrl}, "\t"},
      {{13, 0, kShift}, "\r"},
      {{13, 0, kCtrl}, "\r"},
      {{13, 0, kAlt}, "\x1b\r"},
      {{8, 0, kAlt}, "\x1b\x7f"},
      {{8, 0, kCtrl}, "\x08"},  // Ctrl+Backspace, and Ctrl+H
      {{27, 0, kAlt}, "\x1b\x1b"},
      // Alt puts ESC before a character; Shift and Ctrl are already in it.
      {{'x', 0, kAlt}, "\x1bx"},
      {{'X', 0, kAlt | kShift}, "\x1bX"},
      {{24, 0, kCtrl | kAlt}, "\x1b\x18"},
      {{'1', 0, kCtrl}, "1"},
      // The control characters Ctrl gives with symbols; Ctrl+\ is the quit character.
      {{0, scan::kNul, kCtrl}, "\0"sv},
      {{0, scan::kNul, kCtrl | kAlt}, "\x1b\0"sv},
      {{27, 0, kCtrl}, "\x1b"},
      {{28, 0, kCtrl}, "\x1c"},
      {{29, 0, kCtrl}, "\x1d"},
      {{30, 0, kCtrl | kShift}, "\x1e"},
      {{31, 0, kCtrl | kShift}, "\x1f"},
      {{127, 0, kCtrl}, "\x7f"},
      // Typed characters beyond ASCII as UTF-8, Latin-1 and beyond.
      {{0xE9, 0}, "\xC3\xA9"},
      {{0, 0, 0, U'\u20AC'}, "\xE2\x82\xAC"},
      {{0, 0, kAlt, U'\u20AC'}, "\x1b\xE2\x82\xAC"},
      {{0, 0, 0, U'\U0001F600'}, "\xF0\x9F\x98\x80"},
      // Ctrl+? is DEL, and Shift+Tab with Ctrl too is ESC [ Z.
      {{'?', 0, kCtrl | kShift}, "\x7f"},
      {{'?', 0, kShift}, "?"},
      {{9, 0, kCtrl | kShift}, "\x1b[Z"},
  };
  Terminal terminal;
  for (const Case& c : cases) ExpectSent(terminal, c);
}

// The keypad without NumLock, as xterm has it: its digits and point are the cursor and editing
// keys (its 5 xterm's Begin), whatever the keypad's mode, and its Enter and + - * / send
// themselves until the program sets the keypad's application mode, and then SS3 and a letter.
TEST(TerminalKeys, TheKeypadSendsWhatXtermSendsInEachMode) {
  constexpr bool kKeypad = true;
  const struct Mode {
    const char* set;  // how the program sets the mode
    std::vector<Case> cases;
  } modes[] = {
      {"",
       {
           {{13, 0, 0, 0, kKeypad}, "\r"},
           {{'+', 0, 0, 0, kKeypad}, "+"},
           {{'-', 0, 0, 0, kKeypad}, "-"},
           {{'*', 0, 0, 0, kKeypad}, "*"},
           {{'/', 0, 0, 0, kKeypad}, "/"},
           {{0, scan::kUp, 0, 0, kKeypad}, "\x1b[A"},
           {{0, scan::kHome, 0, 0, kKeypad}, "\x1b[H"},
           {{0, scan::kPageDown, 0, 0, kKeypad}, "\x1b[6~"},
           {{0, scan::kInsert, 0, 0, kKeypad}, "\x1b[2~"},
           {{0, scan::kDelete, 0, 0, kKeypad}, "\x1b[3~"},
           {{0, scan::kKeypad5, 0, 0, kKeypad}, "\x1b[E"},
           {{0, scan::kKeypad5, kShift, 0, kKeypad}, "\x1b[1;2E"},
           {{0, scan::kUp, kShift, 0, kKeypad}, "\x1b[1;2A"},
       }},
      {"\x1b=",
       {
           {{13, 0, 0, 0, kKeypad}, "\x1bOM"},
           {{'+', 0, 0, 0, kKeypad}, "\x1bOk"},
           {{'-', 0, 0, 0, kKeypad}, "\x1bOm"},
           {{'*', 0, 0, 0, kKeypad}, "\x1bOj"},
           {{'/', 0, 0, 0, kKeypad}, "\x1bOo"},
           {{13, 0, kCtrl, 0, kKeypad}, "\x1bO5M"},
           {{13, 0, kAlt, 0, kKeypad}, "\x1bO3M"},
           {{0, scan::kUp, 0, 0, kKeypad}, "\x1b[A"},
           {{0, scan::kKeypad5, 0, 0, kKeypad}, "\x1b[E"},
           // The main keyboard's keys are not the keypad's.
           {{13, 0}, "\r"},
           {{'+', 0}, "+"},
       }},
      {"\x1b[?66h", {{{13, 0, 0, 0, kKeypad}, "\x1bOM"}}},
      {"\x1b=\x1b[?1h",
       {
           {{0, scan::kUp, 0, 0, kKeypad}, "\x1bOA"},
           {{0, scan::kHome, 0, 0, kKeypad}, "\x1bOH"},
           {{0, scan::kKeypad5, 0, 0, kKeypad}, "\x1bOE"},
           {{0, scan::kPageUp, 0, 0, kKeypad}, "\x1b[5~"},
       }},
      // Back to the numeric keypad, and a soft reset goes there too.
      {"\x1b=\x1b>", {{{13, 0, 0, 0, kKeypad}, "\r"}}},
      {"\x1b=\x1b[!p", {{{'+', 0, 0, 0, kKeypad}, "+"}}},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(Escaped(mode.set));
    Terminal terminal;
    terminal.screen.Write(std::string_view(mode.set));
    for (const Case& c : mode.cases) ExpectSent(terminal, c);
  }
}

TEST(TerminalKeys, ApplicationCursorModeChangesOnlyTheBareCursorKeys) {
  const Case cases[] = {
      {{0, scan::kUp}, "\x1bOA"},           {{0, scan::kLeft}, "\x1bOD"},
      {{0, scan::kHome}, "\x1bOH"},         {{0, scan::kEnd}, "\x1bOF"},
      {{0, scan::kUp, kCtrl}, "\x1b[1;5A"}, {{0, scan::kHome, kShift}, "\x1b[1;2H"},
      {{0, scan::kPageUp}, "\x1b[5~"},      {{0, scan::kF1}, "\x1bOP"},
  };
  Terminal terminal;
  const std::string_view set = "\x1b[?1h";
  terminal.screen.Write(set);
  for (const Case& c : cases) ExpectSent(terminal, c);
  // And back.
  const std::string_view reset = "\x1b[?1l";
  terminal.screen.Write(reset);
  ExpectSent(terminal, {{0, scan::kUp}, "\x1b[A"});
}

}  // namespace
}  // namespace bevel::terminal
