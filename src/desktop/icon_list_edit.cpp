#include "desktop/icon_list_edit.hpp"

#include <vector>

#include "desktop/desktop_icons.hpp"
#include "platform/item_reader.hpp"

namespace bevel::desktop {

namespace {

constexpr std::size_t kGroup = 6;  // picture, x, y, program, label, separator
constexpr std::size_t kFields = 5;

// The entries a text gives, each its five item texts, as the icon list reads them.
std::vector<std::vector<std::string>> Entries(const std::vector<platform::ItemPlace>& items) {
  std::vector<std::vector<std::string>> entries;
  for (const std::size_t first : IconGroupStarts(items)) {
    entries.emplace_back();
    for (std::size_t k = 0; k < kFields && first + k < items.size(); ++k)
      entries.back().push_back(items[first + k].text);
  }
  return entries;
}

}  // namespace

bool StrayBlankBefore(const std::array<std::string_view, 4>& items) {
  if (!items[0].empty()) return false;
  // Two blank lines: the first is surely one too many, since a position is never blank.
  if (items[1].empty()) return true;
  return !FullDesktopCoordinate(items[1]) && FullDesktopCoordinate(items[2]) &&
         FullDesktopCoordinate(items[3]);
}

std::vector<std::size_t> IconGroupStarts(const std::vector<platform::ItemPlace>& items) {
  std::vector<std::size_t> starts;
  const auto text = [&](std::size_t k) {
    return k < items.size() ? std::string_view(items[k].text) : std::string_view();
  };
  for (std::size_t i = 0; i < items.size();) {
    if (StrayBlankBefore({text(i), text(i + 1), text(i + 2), text(i + 3)})) {
      ++i;
      continue;
    }
    starts.push_back(i);
    i += kGroup;
  }
  return starts;
}

std::optional<std::string> RemoveIconEntry(std::string_view text, int entry) {
  const std::vector<platform::ItemPlace> items = platform::TextItemPlaces(text);
  auto entries = Entries(items);
  if (entry < 1 || static_cast<std::size_t>(entry) > entries.size()) return std::nullopt;
  const std::vector<std::size_t> starts = IconGroupStarts(items);
  const auto index = static_cast<std::size_t>(entry - 1);
  const std::size_t first = starts[index];
  std::size_t cut_from = items[first].start;
  std::size_t cut_to = text.size();
  if (index + 1 < starts.size()) {
    cut_to = items[starts[index + 1]].start;  // up to the next entry, its separator included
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
