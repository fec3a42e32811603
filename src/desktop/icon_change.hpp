// The full desktop's changes to its icons that the user makes on the desktop: an icon moved by
// dragging it, a new icon and an icon's properties (and Delete, in icon_delete), each written
// into Desk.ini with every other byte kept. Each is true when the list was written and the
// desktop is to be built again; a list that cannot be read, changed or written is said in a
// window and left as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "context/shell_context.hpp"
#include "desktop/icon_places.hpp"
#include "machine/host_file_write.hpp"

namespace bevel::desktop {

// What a change makes of the list's text, or nothing and why not, in words that follow
// "Desk.ini cannot be changed: ".
struct ListChange {
  std::optional<std::string> text;
  std::string_view refusal;
};
using IconListChange = std::function<ListChange(const std::string& text)>;

// Makes the change on Desk.ini as it is when its turn to be written comes, so that another
// Bevel's change stays; false, and the reason said, when it could not be made.
bool ChangeIconList(context::Shell& shell, const IconListChange& change,
                    machine::IfMissing missing = machine::IfMissing::Refuse);

// Icon `icon` of the table moved to (x, y) as it is (held on the desktop beforehand).
bool MoveDesktopIcon(context::Shell& shell, int icon, IconPlace place);

// The icon dialog for a new icon; OK adds it after the list's last entry at `at`, held on the
// desktop, or with none at the next free place. A list that is not there is made.
bool NewDesktopIcon(context::Shell& shell, std::optional<IconPlace> at);

// The icon dialog filled in with icon `icon`'s label, command line and picture; OK rewrites its
// entry where it stands.
bool DesktopIconProperties(context::Shell& shell, int icon);

}  // namespace bevel::desktop
