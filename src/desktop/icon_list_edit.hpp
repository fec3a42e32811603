// Changing the icon list as the user asks on the full desktop (Delete, a move, New icon,
// Properties): one icon's group of items taken out, rewritten or added to Desk.ini, every other
// byte of the file kept. Each change reads its result back and gives nothing when the list would
// read as something else than was meant.
#pragma once

#include <array>
#include <cstdint>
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

// How a value is written as an item so that the item reader gives it back: as it is where it can
// stand bare, in double quotes where it holds a comma or blanks at its ends (or begins with a
// quote), and nullopt where neither reads back: a quote inside a value that must be quoted, a
// line end, character 0 or the end-of-file mark 26.
std::optional<std::string> ItemForm(std::string_view value);

// One icon's five items as they are meant.
struct IconEntry {
  std::string picture;
  std::int16_t x = 0, y = 0;
  std::string program, label;
};

// The text with entry `entry`'s two positions rewritten as x and y; a position that already reads
// as its value keeps its bytes.
std::optional<std::string> MoveIconEntry(std::string_view text, int entry, std::int16_t x,
                                         std::int16_t y);

// The text with entry `entry`'s items made `icon`: only the items that read otherwise are
// rewritten, each where it stands, and those the end of the list cut off are added after it.
std::optional<std::string> ReplaceIconEntry(std::string_view text, int entry,
                                            const IconEntry& icon);

// The text with `icon` listed after the last entry, one item a line in the file's own line ends
// and its separator as the file's other entries have it (a blank line unless every one has the
// same text): after the last entry's separator when it has one, and then with one after it too,
// else after a separator of its own. nullopt when the last entry is cut short by the list's end,
// or when the list would not read back as the same entries and this one.
std::optional<std::string> AppendIconEntry(std::string_view text, const IconEntry& icon);

}  // namespace bevel::desktop
