// Changing the icon list as the user asks (the full desktop's Delete): one icon's group of items
// taken out of Desk.ini, every other byte of the file kept.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/item_reader.hpp"

namespace bevel::desktop {

// Whether the first four items of a group show a blank line more than the one between entries: an
// empty item, then another, or what is no position and then two positions, so that the group read
// from the next item on is whole. (An entry that only lacks its picture name has its positions
// right after.)
bool StrayBlankBefore(const std::array<std::string_view, 4>& items);

// Where each entry's group of six items begins, as the full desktop reads the list: a stray blank
// line where a group would begin is passed over, so one blank line too many does not put every
// entry after it out of step. An entry cut short by the end of the list counts too.
std::vector<std::size_t> IconGroupStarts(const std::vector<platform::ItemPlace>& items);

// Desk.ini's text without the group of entry `entry` (from 1): its five items and the separator
// after it, or, for the last entry, the separator before it. nullopt when there is no such entry
// or the rest would not read back as the same other entries.
std::optional<std::string> RemoveIconEntry(std::string_view text, int entry);

}  // namespace bevel::desktop
