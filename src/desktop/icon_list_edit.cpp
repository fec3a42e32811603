#include "desktop/icon_list_edit.hpp"

#include <vector>

#include "platform/item_reader.hpp"

namespace bevel::desktop {

namespace {

constexpr std::size_t kGroup = 6;  // picture, x, y, program, label, separator
constexpr std::size_t kFields = 5;

// The entries a text gives, each its five item texts, as the icon list reads them: an entry
// begun but cut short by the end of the file counts too.
std::vector<std::vector<std::string>> Entries(const std::vector<platform::ItemPlace>& items) {
  std::vector<std::vector<std::string>> entries;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i % kGroup == kFields) continue;
    if (i % kGroup == 0) entries.emplace_back();
    entries.back().push_back(items[i].text);
  }
  return entries;
}

}  // namespace

std::optional<std::string> RemoveIconEntry(std::string_view text, int entry) {
  const std::vector<platform::ItemPlace> items = platform::TextItemPlaces(text);
  auto entries = Entries(items);
  if (entry < 1 || static_cast<std::size_t>(entry) > entries.size()) return std::nullopt;
  const std::size_t first = static_cast<std::size_t>(entry - 1) * kGroup;
  std::size_t cut_from = items[first].start;
  std::size_t cut_to = text.size();
  if (first + kGroup < items.size()) {
    cut_to = items[first + kGroup].start;  // up to the next entry, its separator included
  } else if (first > 0) {
    cut_from = items[first - 1].start;  // the last entry: the separator before it goes too
  }
  std::string out(text.substr(0, cut_from));
  out += text.substr(cut_to);
  entries.erase(entries.begin() + (entry - 1));
  if (Entries(platform::TextItemPlaces(out)) != entries) return std::nullopt;
  return out;
}

}  // namespace bevel::desktop
