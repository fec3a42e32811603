// The full desktop's context menu, opened by a right click in the desktop area: on the desktop
// its commands, on an icon what can be done with that icon. Each entry acts once the menu has
// closed.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "context/shell_context.hpp"
#include "draw/menu_layout.hpp"
#include "shell/loop_state.hpp"

namespace bevel::shell {

// clang-format off
inline constexpr std::array<std::string_view, 7> kDesktopCommands = {
    "Run...", "Programs", "Control Panel", "New icon...", "Refresh", "Shutdown", "Help"};
inline constexpr std::array<std::string_view, 3> kIconCommands = {
    "Open", "Properties...", "Delete"};
// clang-format on

// The menu's entries for a click on icon `icon`, or away from every icon (0). An icon without a
// program cannot be opened.
std::vector<draw::MenuEntry> ContextMenuEntries(const context::SharedState& state, int icon);

// Opens the menu at the pointer for icon `icon` (0 for none) and does what the entry taken says;
// Refresh, Shutdown, a Control Panel that changed the settings, and a New icon, Properties or
// Delete that changed the icon list have the desktop rebuilt. New icon places the icon where the
// menu was opened.
PassFlow FullContextMenu(context::Shell& shell, int icon);
// The same menu opened at (x, y), as the keyboard opens it; New icon places the icon at the next
// free place, since no pointer chose one.
PassFlow FullContextMenuAt(context::Shell& shell, int icon, int x, int y);

}  // namespace bevel::shell
