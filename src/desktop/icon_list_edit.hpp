// Changing the icon list as the user asks (the full desktop's Delete): one icon's group of items
// taken out of Desk.ini, every other byte of the file kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bevel::desktop {

// Desk.ini's text without the group of entry `entry` (from 1): its five items and the separator
// after it, or, for the last entry, the separator before it. nullopt when there is no such entry
// or the rest would not read back as the same other entries.
std::optional<std::string> RemoveIconEntry(std::string_view text, int entry);

}  // namespace bevel::desktop
