/*
 * Builds the desktop's right-click menu, runs it and carries out the entry taken. Both public
 * openers lead to one helper, which makes the entries, runs the popup and casts the number it
 * returns to a command of the desktop or of the icon. That command's action returns a PassFlow:
 * Restart has the desktop rebuilt, Continue leaves it as it stands. Icon number 0 means no icon
 * and selects the desktop's commands throughout.
 */
#include "shell/context_menu.hpp"

#include <optional>
#include <string>

#include "desktop/command_return.hpp"
#include "desktop/help_window.hpp"
#include "desktop/icon_change.hpp"
#include "desktop/icon_delete.hpp"
#include "desktop/programs_menu.hpp"
#include "desktop/run_dialog.hpp"
#include "draw/popup_menu.hpp"
#include "shell/control_panel.hpp"
#include "shell/taskbar_actions.hpp"

namespace bevel::shell {

namespace {

// The order must match kDesktopCommands, since the popup's result is cast straight to this type:
// entry 2, "Control Panel", becomes ControlPanel. A label added or moved there needs the same
// change here.
enum class DesktopCommand { Run, Programs, ControlPanel, NewIcon, Refresh, Shutdown, Help };
// Bound by position to kIconCommands in the same way.
enum class IconCommand { Open, Properties, Delete };

// Call it only with a real icon's number: 0 stands for no icon, and the index is not checked. The
// reference points into the state's own table.
const std::string& IconProgram(const context::SharedState& state, int icon) {
  return state.IconTable.IconProgram[static_cast<std::size_t>(icon)];
}

// A new icon's box centred where the menu was opened.
constexpr int kHalfIconBox = desktop::kIconBoxSpan / 2;

PassFlow DesktopAction(context::Shell& shell, DesktopCommand command, const draw::Rect& box,
                       std::optional<desktop::IconPlace> opened_at) {
  switch (command) {
    case DesktopCommand::Run:
      desktop::RunDialog(shell);
      return PassFlow::Continue;
    case DesktopCommand::Programs:
      // Where the context menu stood, so the eye need not go looking for it.
      desktop::ProgramsMenu(shell, draw::MenuFrom, box.x1, box.y1);
      return PassFlow::Continue;
    case DesktopCommand::ControlPanel:
      // True means OS.INI was written; a change to the window's settings alone gives false, so the
      // desktop is not rebuilt for it.
      return ControlPanel(shell) ? PassFlow::Restart : PassFlow::Continue;
    case DesktopCommand::NewIcon:
      return desktop::NewDesktopIcon(shell, opened_at) ? PassFlow::Restart : PassFlow::Continue;
    case DesktopCommand::Refresh:
      return PassFlow::Restart;
    case DesktopCommand::Shutdown:
      return FullShutdown(shell);
    case DesktopCommand::Help:
      desktop::ShowHelp(shell);
      return PassFlow::Continue;
  }
  return PassFlow::Continue;
}

PassFlow IconAction(context::Shell& shell, IconCommand command, int icon) {
  switch (command) {
    case IconCommand::Open:
      desktop::RunCommandAndReturn(shell, IconProgram(shell.state, icon));
      return PassFlow::Continue;
    case IconCommand::Properties:
      return desktop::DesktopIconProperties(shell, icon) ? PassFlow::Restart : PassFlow::Continue;
    case IconCommand::Delete:
      return desktop::DeleteDesktopIcon(shell, icon) ? PassFlow::Restart : PassFlow::Continue;
  }
  return PassFlow::Continue;
}

}  // namespace

std::vector<draw::MenuEntry> ContextMenuEntries(const context::SharedState& state, int icon) {
  // An icon without a program keeps its Open entry, switched off, so Properties stays number 1 and
  // Delete number 2, as IconCommand expects.
  if (icon != 0)
    return {{std::string(kIconCommands[0]), !IconProgram(state, icon).empty()},
            {std::string(kIconCommands[1]), true},
            {std::string(kIconCommands[2]), true}};
  std::vector<draw::MenuEntry> entries;
  for (std::string_view label : kDesktopCommands) entries.push_back({std::string(label), true});
  return entries;
}

namespace {

// The menu at (x, y); a new icon goes to `new_icon_at`, or with none to the next free place.
PassFlow OpenContextMenu(context::Shell& shell, int icon, int x, int y,
                         std::optional<desktop::IconPlace> new_icon_at) {
  const std::vector<draw::MenuEntry> entries = ContextMenuEntries(shell.state, icon);
  const draw::Rect box = draw::MenuAtPointer(x, y, draw::MeasureMenu(entries));
  const auto taken = draw::RunPopupMenu(shell, box, entries);
  // Closed without a choice, so there is no number to cast.
  if (!taken) return PassFlow::Continue;
  if (icon != 0) return IconAction(shell, static_cast<IconCommand>(*taken), icon);
  return DesktopAction(shell, static_cast<DesktopCommand>(*taken), box, new_icon_at);
}

}  // namespace

PassFlow FullContextMenu(context::Shell& shell, int icon) {
  // Copied before the menu runs, so the menu and a new icon both use the point where it was
  // opened, wherever the pointer goes next.
  const int x = shell.state.MouseX, y = shell.state.MouseY;
  return OpenContextMenu(shell, icon, x, y, desktop::IconPlace{x - kHalfIconBox, y - kHalfIconBox});
}

PassFlow FullContextMenuAt(context::Shell& shell, int icon, int x, int y) {
  return OpenContextMenu(shell, icon, x, y, std::nullopt);
}

}  // namespace bevel::shell
