// The full desktop's Delete on an icon: asked first, then the icon's group taken out of Desk.ini
// with every other byte kept, so the rebuilt desktop no longer shows it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "context/shell_context.hpp"

namespace bevel::desktop {

// The entry of the list (from 1, as RemoveIconEntry counts them) that gave icon `icon` of the
// table: the group whose items make that icon, the same icons before it counted, since entries
// that make no icon leave the table's numbers behind the list's. None when the list holds no
// such group, as when it was changed since the desktop was built.
std::optional<int> ListedEntryOf(std::string_view list, const context::IconTableColumns& table,
                                 int icon);

// What Delete asks of an icon so labelled: that only the icon goes, never the program.
std::string RemoveIconQuestion(std::string_view label);

// Asks RemoveIconQuestion and, on OK, takes the icon out of Desk.ini: true when the list was
// written and the desktop is to be built again. A list that cannot be read, changed or written
// is said in a window and left as it was.
bool DeleteDesktopIcon(context::Shell& shell, int icon);

}  // namespace bevel::desktop
