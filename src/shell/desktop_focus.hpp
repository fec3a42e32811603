// The full desktop's keyboard focus: nothing at first, then an icon or one of the four taskbar
// buttons. Tab and Shift+Tab go through the icons in the list's order and then the buttons, and
// round; the arrow keys go to the nearest icon that way, from the lowest icon down to the taskbar
// and along it. The focused item is framed in the highlight colour.
#pragma once

#include <cstddef>

#include "context/shell_context.hpp"
#include "shell/loop_state.hpp"

namespace bevel::shell {

enum class Direction { Up, Down, Left, Right };

// Where the focus goes from `from` on Tab (or Shift+Tab, `backward`) with `icons` icons.
Focus TabFocus(Focus from, int icons, bool backward);

// Where an arrow key takes the focus from `from`; `from` itself when nothing lies that way.
Focus ArrowFocus(const context::SharedState& state, Focus from, Direction direction);

// Moves the drawn focus to `to`: the old frame goes, exactly, and the new one is drawn.
void ShowFocus(context::Shell& shell, LoopState& loop, Focus to);

}  // namespace bevel::shell
