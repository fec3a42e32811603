// Clicks in the desktop area: the icon highlight (a first click lights an icon's label for a
// second or two, a second click on an icon meanwhile rebuilds the desktop; on the full desktop a
// second click on the lit icon runs its program instead) and the context menu (on the full
// desktop the one of shell/context_menu).
#pragma once

#include "context/shell_context.hpp"
#include "shell/loop_state.hpp"

namespace bevel::shell {

// Pass steps 1 and 2: note when a new highlight started, and end it when the second moves on.
void HighlightScheduling(context::Shell& shell, LoopState& loop);
void HighlightEnd(context::Shell& shell, LoopState& loop);

// The left button in the desktop area: second click, highlight, menu close. The full desktop
// closes an open menu first, then runs the lit icon's program, moves the highlight to another
// icon or ends it away from icons, and lets go of the press before it returns; a press on an
// icon dragged away and let go moves the icon there, and a move written asks for a rebuild.
PassFlow LeftButtonInDesktop(context::Shell& shell, LoopState& loop);

// The right button in the desktop area: after the release, open the menu or close it. The full
// desktop's menu stays open until an entry is taken or it is closed, and its entries act, so it
// may ask for the desktop to be rebuilt.
PassFlow RightButtonInDesktop(context::Shell& shell, LoopState& loop);

// The icon box of entry i contains (x, y): columns IconX..IconX+32, rows IconY..IconY+32.
bool IconBoxContains(const context::SharedState& state, int i, int x, int y);
// The number of entries in use, IconCount rounded.
int IconEntries(const context::SharedState& state);
// Where the menu opens for a release at (x, y): moved up and left to stay clear of the taskbar
// and the right edge.
void MenuPosition(int x, int y, std::int16_t& menu_x, std::int16_t& menu_y);

}  // namespace bevel::shell
