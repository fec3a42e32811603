/*
 * Turns one key press into an action on the full desktop and answers with a PassFlow that tells
 * the loop how to go on. DesktopKey tries its tests in a fixed order and the first match takes the
 * key, so the order is part of the behaviour. Focus moves are computed by TabFocus or ArrowFocus
 * and drawn by ShowFocus, while Enter and Space act on loop.KeyFocus through TakeFocus. A focused
 * button and its Alt key both end in TaskbarAction.
 */
#include "shell/desktop_keys.hpp"

#include <cstddef>

#include "console/keyboard_buffer.hpp"
#include "desktop/command_return.hpp"
#include "desktop/help_window.hpp"
#include "shell/context_menu.hpp"
#include "shell/desktop_focus.hpp"
#include "shell/icon_menu.hpp"
#include "shell/taskbar.hpp"
#include "shell/taskbar_actions.hpp"

namespace bevel::shell {

namespace {

using console::key_character::kEnter;
using console::key_character::kEscape;
using console::key_character::kSpace;
using console::key_character::kTab;

namespace scan = console::scan;
namespace modifier = console::modifier;

// True only when all the bits asked for are down. Other modifiers held as well make no difference.
bool Held(const console::KeyPress& key, std::uint8_t modifiers) {
  return (key.modifiers & modifiers) == modifiers;
}

bool Extended(const console::KeyPress& key, std::uint8_t code) {
  return platform::ExtendedScan(key) == code;
}

// What the focused item does when taken.
PassFlow TakeFocus(context::Shell& shell, LoopState& loop) {
  const Focus focus = loop.KeyFocus;
  if (focus.kind == Focus::Kind::Icon) {
    const std::string program =
        shell.state.IconTable.IconProgram[static_cast<std::size_t>(focus.index)];
    // An icon without a program is left alone, and the key still counts as dealt with.
    if (!program.empty()) desktop::RunCommandAndReturn(shell, program);
    return PassFlow::Continue;
  }
  if (focus.kind == Focus::Kind::Button)
    return TaskbarAction(shell, static_cast<std::size_t>(focus.index));
  return PassFlow::Continue;
}

// The button an Alt key names: R, P, C or S, in either case.
std::optional<std::size_t> AltButton(std::uint8_t character) {
  // Setting this bit turns an ASCII capital into its small letter: R is 0x52 and becomes 0x72, r.
  // A small letter has the bit already and stays as it is.
  switch (character | 0x20) {
    case 'r':
      return kRunButton;
    case 'p':
      return kProgramsButton;
    case 'c':
      return kControlPanelButton;
    case 's':
      return kShutdownButton;
    default:
      return std::nullopt;
  }
}

}  // namespace

PassFlow DesktopKey(context::Shell& shell, LoopState& loop, const console::KeyPress& key) {
  const bool shift = Held(key, modifier::kShift);
  if (key.character == kTab) {
    ShowFocus(shell, loop, TabFocus(loop.KeyFocus, IconEntries(shell.state), shift));
    return PassFlow::Continue;
  }
  // An extended key that is no arrow drops out of the loop and goes on to the tests below, where
  // F10, Menu, F1 and Super are looked for.
  if (const std::optional<std::uint8_t> extended = platform::ExtendedScan(key)) {
    static constexpr struct {
      std::uint8_t scan;
      Direction direction;
    } kArrows[] = {{scan::kUp, Direction::Up},
                   {scan::kDown, Direction::Down},
                   {scan::kLeft, Direction::Left},
                   {scan::kRight, Direction::Right}};
    for (const auto& arrow : kArrows) {
      if (*extended != arrow.scan) continue;
      ShowFocus(shell, loop, ArrowFocus(shell.state, loop.KeyFocus, arrow.direction));
      return PassFlow::Continue;
    }
  }
  // Ctrl+Esc has to be tested before plain Escape further down, which does not look at the
  // modifiers and would take it.
  if ((key.character == kEscape && Held(key, modifier::kCtrl)) || Extended(key, scan::kSuper))
    return TaskbarAction(shell, kProgramsButton);
  if ((Extended(key, scan::kF10) && shift) || Extended(key, scan::kMenu)) {
    const Focus focus = loop.KeyFocus;
    if (focus.kind == Focus::Kind::Icon) {
      const auto i = static_cast<std::size_t>(focus.index);
      // The menu opens at the middle of the 32 pixel icon: one at (40, 60) gets it at (56, 76).
      return FullContextMenuAt(shell, focus.index, shell.state.IconTable.IconX[i] + 16,
                               shell.state.IconTable.IconY[i] + 16);
    }
    // Icons count from 1, so 0 stands for the desktop itself, and the menu opens at the pointer.
    return FullContextMenuAt(shell, 0, shell.state.MouseX, shell.state.MouseY);
  }
  if (Extended(key, scan::kF1)) {
    desktop::ShowHelp(shell);
    return PassFlow::Continue;
  }
  if (key.character == kEscape) {
    ShowFocus(shell, loop, {});
    return PassFlow::Continue;
  }
  if (key.character == kEnter || key.character == kSpace) return TakeFocus(shell, loop);
  // Last, so Alt with Tab, Escape, Enter or Space has already been taken as that key. A letter
  // that names no button does nothing.
  if (Held(key, modifier::kAlt))
    if (const auto button = AltButton(key.character)) return TaskbarAction(shell, *button);
  return PassFlow::Continue;
}

}  // namespace bevel::shell
