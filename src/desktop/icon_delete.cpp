#include "desktop/icon_delete.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/desktop_icons.hpp"
#include "desktop/icon_change.hpp"
#include "desktop/icon_list_edit.hpp"
#include "desktop/message_window.hpp"
#include "platform/failure.hpp"
#include "platform/item_reader.hpp"

namespace bevel::desktop {

namespace {

struct Icon {
  std::string file;
  std::int16_t x = 0, y = 0;
  std::string program, label;
  friend bool operator==(const Icon&, const Icon&) = default;
};

Icon TableIcon(const context::IconTableColumns& t, std::size_t i) {
  return {t.IconFile[i], t.IconX[i], t.IconY[i], t.IconProgram[i], t.IconLabel[i]};
}

// The icon the group from item `first` makes, as the full desktop reads it: a group the list's
// end cuts short after its position has no program or label.
std::optional<Icon> GroupIcon(const std::vector<platform::ItemPlace>& items, std::size_t first) {
  const auto item = [&](std::size_t k) {
    return first + k < items.size() ? items[first + k].text : std::string();
  };
  if (first + 2 >= items.size() || item(0).empty()) return std::nullopt;
  const auto x = FullDesktopCoordinate(item(1));
  const auto y = FullDesktopCoordinate(item(2));
  if (!x || !y) return std::nullopt;
  return Icon{item(0), *x, *y, item(3), item(4)};
}

}  // namespace

std::optional<int> ListedEntryOf(std::string_view list, const context::IconTableColumns& table,
                                 int icon) {
  if (icon < 1 || icon > context::kIconTableEntries) return std::nullopt;
  const auto index = static_cast<std::size_t>(icon);
  const Icon wanted = TableIcon(table, index);
  int same_before = 0;
  for (std::size_t i = 1; i < index; ++i) same_before += TableIcon(table, i) == wanted;
  const std::vector<platform::ItemPlace> items = platform::TextItemPlaces(list);
  const std::vector<std::size_t> starts = IconGroupStarts(items);
  for (std::size_t entry = 0; entry < starts.size(); ++entry) {
    if (GroupIcon(items, starts[entry]) != wanted) continue;
    if (same_before-- == 0) return static_cast<int>(entry) + 1;
  }
  return std::nullopt;
}

std::string RemoveIconQuestion(std::string_view label) {
  // The blanks that centre a label under its picture are no part of its name.
  label.remove_prefix(std::min(label.size(), label.find_first_not_of(' ')));
  label = label.substr(0, label.find_last_not_of(' ') + 1);
  const std::string icon = label.empty() ? "this icon" : "the icon '" + std::string(label) + "'";
  return "Remove " + icon + " from the desktop? The program itself stays.";
}

bool DeleteDesktopIcon(context::Shell& shell, int icon) {
  const std::string question =
      RemoveIconQuestion(shell.state.IconTable.IconLabel[static_cast<std::size_t>(icon)]);
  if (!AskOkCancel(shell, "Delete", question)) return false;
  // The entry is looked for in the file as it is when its turn to be written comes.
  return ChangeIconList(shell, [&](const std::string& text) -> ListChange {
    const std::optional<int> entry = ListedEntryOf(text, shell.state.IconTable, icon);
    if (!entry) return {std::nullopt, "the icon is no longer listed in it"};
    std::optional<std::string> changed = RemoveIconEntry(text, *entry);
    if (!changed) return {std::nullopt, "the other icons would not read the same without this one"};
    return {std::move(changed), {}};
  });
}

}  // namespace bevel::desktop
