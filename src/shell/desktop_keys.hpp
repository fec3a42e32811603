// The full desktop by keyboard: the focus moved with Tab and the arrows, Enter or Space to take
// it, Ctrl+Esc (and the Super key) for Programs, Shift+F10 (and the Menu key) for the context menu
// of the focused icon or else the desktop's, F1 for help, Escape to drop the focus, and Alt+R,
// Alt+P, Alt+C and Alt+S for the four buttons.
#pragma once

#include "console/keyboard_buffer.hpp"
#include "context/shell_context.hpp"
#include "shell/loop_state.hpp"

namespace bevel::shell {

PassFlow DesktopKey(context::Shell& shell, LoopState& loop, const console::KeyPress& key);

}  // namespace bevel::shell
