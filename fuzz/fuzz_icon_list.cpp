// The desktop icon list "C:\Desk.ini" on arbitrary bytes, read through the platform's files and
// drawn with the pictures that lie beside it. The table it fills, and where reading stops, are
// checked against the same items read straight from the bytes in memory; drawing may fail only
// with the failures a picture name can cause. The full desktop's reading never fails, and shows
// the icons the same items make; Delete finds each icon's entry in the list, and taking it out
// leaves the other icons as they were.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop_icons.hpp"
#include "desktop/icon_delete.hpp"
#include "desktop/icon_list_edit.hpp"
#include "fuzz_rig.hpp"
#include "platform/item_reader.hpp"

namespace {

using bevel::fuzzing::Check;
namespace message = bevel::platform::message;
namespace context = bevel::context;

struct Reading {
  context::IconTableColumns table;
  float count = 1;
  std::string words;  // empty when the whole list was read
};

// The list read as the icon list's rules say, from its bytes in memory.
Reading ReferenceRead(std::string_view bytes) {
  Reading r;
  bevel::platform::ItemCursor cursor{bytes, 0};
  int n = 0;
  do {
    const auto item = bevel::platform::ReadTextItem(cursor);
    if (!item) {
      r.words = message::kInputPastEnd;
      return r;
    }
    n = n == 6 ? 1 : n + 1;
    if (n == 6) {
      r.count += 1;
      continue;
    }
    const auto entry = static_cast<long>(std::nearbyint(r.count));
    if (entry > context::kIconTableEntries) {
      r.words = message::kSubscriptOutOfRange;
      return r;
    }
    const auto e = static_cast<std::size_t>(entry);
    if (n == 2 || n == 3) {
      const auto value = bevel::platform::ConvertNumberText(*item);
      if (!value) {
        r.words = message::kOverflow;
        return r;
      }
      (n == 2 ? r.table.IconX : r.table.IconY)[e] = *value;
    } else {
      (n == 1 ? r.table.IconFile : n == 4 ? r.table.IconProgram : r.table.IconLabel)[e] = *item;
    }
  } while (!bevel::platform::AtEndOfFile(cursor));
  return r;
}

struct FullIcon {
  std::string file, program, label;
  std::int16_t x, y;
  friend bool operator==(const FullIcon&, const FullIcon&) = default;
};

// The icons the full desktop shows for the list: groups of six items, the first five kept, each
// with a picture name and two positions that are numbers, the first 100 of them. A stray blank
// line where a group would begin is passed over.
std::vector<FullIcon> ReferenceFullRead(std::string_view bytes) {
  std::vector<std::string> items;
  bevel::platform::ItemCursor cursor{bytes, 0};
  while (auto item = bevel::platform::ReadTextItem(cursor)) items.push_back(std::move(*item));
  const auto text = [&](std::size_t k) {
    return k < items.size() ? std::string_view(items[k]) : std::string_view();
  };
  std::vector<FullIcon> icons;
  std::size_t at = 0;
  for (bool more = true; more && icons.size() <= context::kIconTableEntries;) {
    while (at < items.size() &&
           bevel::desktop::StrayBlankBefore({text(at), text(at + 1), text(at + 2), text(at + 3)}))
      ++at;
    std::vector<std::string> group;
    while (group.size() < 6 && at < items.size()) group.push_back(items[at++]);
    more = group.size() == 6;
    group.resize(5);
    if (group[0].empty()) continue;
    const auto x = bevel::desktop::FullDesktopCoordinate(group[1]);
    const auto y = bevel::desktop::FullDesktopCoordinate(group[2]);
    // A position the list ended before is an empty item here, which is no number either.
    if (x && y) icons.push_back({group[0], group[3], group[4], *x, *y});
  }
  if (icons.size() > context::kIconTableEntries) icons.resize(context::kIconTableEntries);
  return icons;
}

// The full desktop never fails on a list: it shows what the reference keeps.
void CheckFullDesktop(std::string_view bytes) {
  auto& rig = bevel::fuzzing::FuzzRig::Get();
  auto session = rig.NewSession();
  session->shell.state.ShellSettings.Mode = context::DesktopMode::Full;
  bevel::desktop::LoadFullDesktopIcons(session->shell);
  const std::vector<FullIcon> icons = ReferenceFullRead(bytes);
  const context::SharedState& state = session->shell.state;
  Check(state.IconCount == static_cast<float>(icons.size()));
  for (std::size_t i = 1; i <= icons.size(); ++i) {
    const FullIcon& icon = icons[i - 1];
    Check(state.IconTable.IconFile[i] == icon.file);
    Check(state.IconTable.IconX[i] == icon.x);
    Check(state.IconTable.IconY[i] == icon.y);
    Check(state.IconTable.IconProgram[i] == icon.program);
    Check(state.IconTable.IconLabel[i] == icon.label);
  }
  // With a full table the entry after the hundredth would come into sight once one goes.
  if (icons.size() >= context::kIconTableEntries) return;
  for (std::size_t i = 1; i <= icons.size(); ++i) {
    const auto entry = bevel::desktop::ListedEntryOf(bytes, state.IconTable, static_cast<int>(i));
    Check(entry.has_value());
    const auto rest = bevel::desktop::RemoveIconEntry(bytes, *entry);
    if (!rest) continue;
    std::vector<FullIcon> others = icons;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(i - 1));
    Check(ReferenceFullRead(*rest) == others);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& rig = bevel::fuzzing::FuzzRig::Get();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const bool pictures = [&rig] {
    rig.Write("a.ico", "1,1,4,99,14,4");
    rig.Write("b.ico", "0,0,12");
    std::filesystem::create_directories(rig.folder() / "Pics");
    rig.Write("Pics/c.ico", "2,0,1,2,3");
    return true;
  }();
  (void)pictures;
  rig.Write("Desk.ini", bytes);
  auto session = rig.NewSession();
  context::SharedState& state = session->shell.state;

  const Reading reference = ReferenceRead(bytes);
  std::string words;
  try {
    bevel::desktop::LoadDesktopIcons(session->shell);
  } catch (const bevel::platform::Failure& failure) {
    words = failure.words();
  }
  if (!reference.words.empty()) {
    Check(words == reference.words);
  } else if (!words.empty()) {
    // Read whole; a picture named in it may still be missing, outside its drive or malformed.
    bevel::fuzzing::CheckWords(
        bevel::platform::Failure(words, bevel::platform::Where::current()),
        {message::kFileNotFound, message::kPathNotFound, message::kInputPastEnd, message::kOverflow,
         message::kSubscriptOutOfRange});
  }
  Check(state.IconCount == reference.count);
  for (int i = 1; i <= context::kIconTableEntries; ++i) {
    const auto e = static_cast<std::size_t>(i);
    Check(state.IconTable.IconFile[e] == reference.table.IconFile[e]);
    Check(state.IconTable.IconX[e] == reference.table.IconX[e]);
    Check(state.IconTable.IconY[e] == reference.table.IconY[e]);
    Check(state.IconTable.IconProgram[e] == reference.table.IconProgram[e]);
    Check(state.IconTable.IconLabel[e] == reference.table.IconLabel[e]);
  }
  CheckFullDesktop(bytes);
  return 0;
}
