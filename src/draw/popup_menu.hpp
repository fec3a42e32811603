// The full desktop's popup menu: a framed column of entries drawn over whatever is on the screen,
// worked with the mouse or the keys, which puts back the screen under it exactly when it closes.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "context/shell_context.hpp"
#include "draw/menu_layout.hpp"

namespace bevel::draw {

// The menu's text: the pixel font's, with round brackets of the same cut, which the font itself
// has not got.
void DrawMenuText(platform::Canvas& screen, std::string_view text, int x, int y, int colour);

// Shows the menu in `box` and follows the mouse and the keys until an entry is taken (its index)
// or the menu is closed (none). Up and Down move the highlight, which a pointer moved onto an
// entry takes too; Enter or a click on an entry takes it; Escape or a click outside the box
// closes the menu. Keys typed before it opened are dropped, and so are those left when it
// closes; a press that closes or takes is let go of before it returns.
std::optional<std::size_t> RunPopupMenu(context::Shell& shell, const Rect& box,
                                        std::span<const MenuEntry> entries);

}  // namespace bevel::draw
