// The input script of a headless run: one action a line, read in full before the shell starts
// so a mistake stops the run with its line number.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/keyboard_buffer.hpp"
#include "console/mouse_driver.hpp"
#include "frontend/problem.hpp"
#include "machine/machine_clock.hpp"

namespace bevel::frontend {

struct MoveAction {
  int x = 0, y = 0;
};
struct ButtonAction {
  console::MouseButton button = console::MouseButton::Left;
  bool down = true;
  std::uint8_t modifiers = 0;  // held with it (shift+left)
};
struct ClickAction {
  int x = 0, y = 0;
  console::MouseButton button = console::MouseButton::Left;
  std::uint8_t modifiers = 0;
};
struct WheelAction {
  int notches = 1;  // positive: up, away from the user
};
// As if pasted from a selection that held `text`: the rest of the line, with \n a line feed (a
// line end, as X selections hold them), \r a carriage return, \t a tab, \e ESC, \xHH the byte
// HH and \\ a backslash.
struct PasteAction {
  std::string text;
};
struct KeysAction {  // `key` gives one, `type` one for each character
  std::vector<console::KeyPress> keys;
};
struct WaitAction {
  std::uint64_t micros = 0;
};
struct ClockAction {
  std::string text;  // "HH:MM:SS" or "HH:MM:SS MM-DD-YYYY", checked when read
};
struct SnapshotAction {
  std::filesystem::path file;
};

using ScriptAction = std::variant<MoveAction, ButtonAction, ClickAction, WheelAction, KeysAction,
                                  PasteAction, WaitAction, ClockAction, SnapshotAction>;

struct ScriptLine {
  int line = 0;  // from 1, for messages
  ScriptAction action;
};

// The longest `wait`: a day.
inline constexpr double kMaxWaitSeconds = 86400;

// The script's actions, or the first line that cannot be read: what is "script line N".
Result<std::vector<ScriptLine>> ParseScript(std::string_view text);

// The key a `key` NAME stands for: a printable character or a named key, after any modifiers
// joined to it with + (ctrl+left, alt+x, ctrl+shift+f5); or what is wrong with the name.
std::variant<console::KeyPress, std::string> KeyNamed(std::string_view name);

}  // namespace bevel::frontend
