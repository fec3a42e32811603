/*
 * Reads the icon list into the shared icon table and draws each icon with its label, in two ways.
 * The classic loader stores every item in the table as it is read, draws once the list is closed,
 * and fails on a bad number or an entry beyond the table. The full desktop's loader first gathers
 * whole groups, leaves out those without a usable position, and touches the table only after the
 * reading has succeeded, so a failed reading leaves no icons. Both use table rows from 1 and the
 * same label offsets.
 */
#include "desktop/desktop_icons.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "desktop/icon_list_edit.hpp"
#include "desktop/picture.hpp"
#include "draw/pixel_font.hpp"
#include "platform/failure_report.hpp"
#include "platform/item_reader.hpp"

namespace bevel::desktop {

namespace {

// Turns the float count into a table index. Only 1 to 100 pass, so index 0 stays unused and a
// 101st entry fails here before anything is written past the columns.
std::size_t Entry(float icon_count) {
  const auto i = static_cast<long>(std::nearbyint(icon_count));
  if (i < 1 || i > context::kIconTableEntries)
    platform::Fail(
        platform::message::kSubscriptOutOfRange, platform::Where::current(),
        "the icon list holds more than " + std::to_string(context::kIconTableEntries) + " icons");
  return static_cast<std::size_t>(i);
}

// The classic conversion: text that gives no 16-bit value ends the loading with an overflow
// failure, where FullDesktopCoordinate returns nothing and lets the caller go on.
std::int16_t Coordinate(std::string_view text) {
  const auto value = platform::ConvertNumberText(text);
  if (!value)
    platform::Fail(platform::message::kOverflow, platform::Where::current(),
                   platform::Quoted(text) + " is not a whole number from -32768 to 32767");
  return *value;
}

constexpr int kListChannel = 2;
constexpr int kIconBoxSize = 32;  // the icon box spans IconX to IconX + 32, as clicks find it

// One group of the list as the full desktop reads it: its five items and the line each began on.
struct ListedGroup {
  // In the order the list holds them, because the reader uses its running count as the index;
  // kItems is the number of items, not an item.
  enum Item { kFile, kX, kY, kProgram, kLabel, kItems };
  int number = 1;  // in the order of the list, from 1
  std::array<std::string, kItems> items;
  std::array<int, kItems> lines{};
  int read = 0;  // how many of the five the list held
};

// An entry that passed the checks. Its number is its place in the list, which can be higher than
// its table row once earlier entries have been left out.
struct ListedIcon {
  int number;
  std::string file, program, label;
  std::int16_t x, y;
};

std::string EntryName(int number, const std::string& label) {
  return "entry " + std::to_string(number) +
         (label.empty() ? " (no label)" : " (" + platform::Quoted(label) + ")");
}

// Takes the groups of the list one by one as they are complete, keeping those that make icons.
class IconLister {
 public:
  explicit IconLister(platform::Platform& p) : p_(p) {}

  // False once the list holds more icons than the table: the rest is not read.
  bool Take(const ListedGroup& group) {
    if (group.items[ListedGroup::kFile].empty()) return true;  // a trailing separator's group
    const std::string entry = EntryName(group.number, group.items[ListedGroup::kLabel]);
    // Tested before the position, so with 100 icons kept any further named entry ends the reading,
    // even one with a bad position. Entries left out earlier take up no room.
    if (icons_.size() == context::kIconTableEntries) {
      Warn(group.lines[ListedGroup::kFile],
           entry + " is one more than the " + std::to_string(context::kIconTableEntries) +
               " icons the desktop has room for; the first " +
               std::to_string(context::kIconTableEntries) + " are shown");
      return false;
    }
    const auto x = Position(group, ListedGroup::kX, "x", entry);
    // y is looked at only when x is good, so an entry with two bad positions is warned about once.
    const auto y = x ? Position(group, ListedGroup::kY, "y", entry) : std::nullopt;
    if (!x || !y) return true;
    icons_.push_back({group.number, group.items[ListedGroup::kFile],
                      group.items[ListedGroup::kProgram], group.items[ListedGroup::kLabel], *x,
                      *y});
    return true;
  }

  // The host file the warnings name.
  void NoteFile(const std::filesystem::path& host_path) { host_path_ = host_path; }
  const std::vector<ListedIcon>& icons() const { return icons_; }

  void Warn(int line, const std::string& what) const {
    p_.Warn(std::string(kDesktopIconList) + " line " + std::to_string(line) + ": " + what +
            " (in " + host_path_.string() + ")");
  }

 private:
  std::optional<std::int16_t> Position(const ListedGroup& group, int item, const char* axis,
                                       const std::string& entry) {
    // An item was listed when the count is above its index: with only the picture read, the count
    // is 1 and x, at index 1, is missing. The warning then names the line of the last item read,
    // which exists because Take is only called with at least one.
    const bool listed = group.read > item;
    if (listed) {
      if (const auto value = FullDesktopCoordinate(group.items[static_cast<std::size_t>(item)]))
        return value;
    }
    const int line = group.lines[static_cast<std::size_t>(listed ? item : group.read - 1)];
    Warn(line, entry +
                   (listed ? " has the " + std::string(axis) + " position " +
                                 platform::Quoted(group.items[static_cast<std::size_t>(item)]) +
                                 ", which is not a whole number from -32768 to 32767"
                           : " ends with the list before its " + std::string(axis) + " position") +
                   "; the icon is left out");
    return std::nullopt;
  }

  platform::Platform& p_;
  std::filesystem::path host_path_;
  std::vector<ListedIcon> icons_;
};

// The icons of the list, or nothing (and a warning) when it cannot be read.
std::optional<std::vector<ListedIcon>> ReadIconList(platform::Platform& p) {
  // Collects items into a group until a sixth one closes it. The channel is closed on both ways
  // out, and a failure midway discards the icons gathered so far.
  IconLister lister(p);
  try {
    p.OpenForReading(kDesktopIconList, kListChannel);
    ListedGroup group;
    bool more = true;
    while (more && !p.EndOfFile(kListChannel)) {
      std::string item = p.ReadItem(kListChannel);
      const platform::ReadingPlace place = *p.ReadingAt();
      lister.NoteFile(place.host_path);
      // The separator's own text is not looked at. The fresh group takes the next number whether
      // or not the finished one made an icon, so warnings count entries as the list does.
      if (group.read == ListedGroup::kItems) {  // the sixth item ends the group
        more = lister.Take(group);
        group = ListedGroup{group.number + 1, {}, {}, 0};
        continue;
      }

      // The count before the increment is the slot to fill, so the first item goes to slot 0.
      const auto at = static_cast<std::size_t>(group.read++);
      group.items[at] = std::move(item);
      group.lines[at] = place.line;
      // As IconGroupStarts reads the list: a stray blank line is named and passed over.
      if (group.read == 4 &&
          StrayBlankBefore({group.items[0], group.items[1], group.items[2], group.items[3]})) {
        lister.Warn(group.lines[0],
                    "a blank line more than the one between entries, before entry " +
                        std::to_string(group.number) +
                        "; it is passed over and the entries after it are read on");
        // Drops the blank and moves the rest down: "", "A.BMP", "10", "20" becomes "A.BMP", "10",
        // "20". With the count back at 3 the next item lands in the program slot, and the test
        // above runs again, so a second stray blank can be caught too.
        std::shift_left(group.items.begin(), group.items.end(), 1);
        std::shift_left(group.lines.begin(), group.lines.end(), 1);
        group.read = 3;
      }
    }
    // The last entry may end with the list instead of a separator, so it is taken here, complete
    // or not.
    if (more && group.read > 0) lister.Take(group);
  } catch (const platform::Failure& failure) {
    // Where no advice on the fix is available, the failure's own words are used.
    const std::string why = platform::WhatToFix(failure, p.ReadingAt());
    p.Close(kListChannel);
    p.Warn((why.empty() ? std::string(kDesktopIconList) + ": " + failure.words() : why) +
           "; the desktop shows no icons");
    return std::nullopt;
  }
  p.Close(kListChannel);
  return lister.icons();
}

// Where a picture cannot be drawn: the frame of its icon box, in the colour the labels read in.
void DrawMissingPicture(context::Shell& shell, int x, int y) {
  shell.platform.Box(x, y, x + kIconBoxSize, y + kIconBoxSize,
                     shell.state.ShellSettings.TextColour);
}

}  // namespace

// Checks the form here and leaves rounding and range to ConvertNumberText. Blanks may surround the
// number but not split it, and an exponent is refused because its letter stops the scan early.
std::optional<std::int16_t> FullDesktopCoordinate(std::string_view text) {
  std::size_t at = 0;
  const auto skip = [&](auto is) {
    const std::size_t from = at;
    while (at < text.size() && is(text[at])) ++at;
    return at - from;
  };
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  skip(blank);
  const std::size_t number = at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = skip(digit);
  if (at < text.size() && text[at] == '.') {
    ++at;
    // Digits on both sides of the point are added up, so "5." and ".5" pass while "." and "+" have
    // none and are refused.
    digits += skip(digit);
  }
  const std::size_t number_end = at;
  skip(blank);
  if (digits == 0 || at != text.size()) return std::nullopt;
  // For " 12.5 " the number starts at 1 and ends at 5, so "12.5" is converted, giving 12.
  return platform::ConvertNumberText(text.substr(number, number_end - number));
}

void LoadFullDesktopIcons(context::Shell& shell) {
  context::SharedState& s = shell.state;
  platform::Platform& p = shell.platform;
  // Set before the early returns, so a missing or unreadable list leaves a count of 0 and old
  // table rows are not counted.
  s.IconCount = 0;
  // A list that is not there is a desktop without icons; a folder in its place is a mistake.
  if (!p.NameFound(kDesktopIconList)) return;
  const auto icons = ReadIconList(p);
  if (!icons) return;

  context::IconTableColumns& t = s.IconTable;
  for (std::size_t i = 1; i <= icons->size(); ++i) {
    const ListedIcon& icon = (*icons)[i - 1];
    t.IconFile[i] = icon.file;
    t.IconX[i] = icon.x;
    t.IconY[i] = icon.y;
    t.IconProgram[i] = icon.program;
    t.IconLabel[i] = icon.label;
    // Raised once the row is filled and before the picture is read, so an icon with a bad picture
    // still counts.
    s.IconCount += 1;
    const PictureReading reading = ReadWholePicture(p, icon.file);
    if (reading.picture) {
      DrawWholePicture(p, *reading.picture, icon.x, icon.y);
    } else {
      p.Warn(std::string(kDesktopIconList) + " " + EntryName(icon.number, icon.label) + ": " +
             reading.why + "; a frame stands in for its picture");
      DrawMissingPicture(shell, icon.x, icon.y);
    }
    // For an icon at 100, 50 the label goes to 80, 94, which is 12 pixels below the icon box's
    // bottom edge at 82.
    draw::DrawText(p, icon.label, icon.x - 20, icon.y + 44, s.ShellSettings.TextColour,
                   draw::kNoShadow);
  }
}

void LoadDesktopIcons(context::Shell& shell) {
  context::SharedState& s = shell.state;
  context::IconTableColumns& t = s.IconTable;
  platform::Platform& p = shell.platform;
  int n = 0;
  // Here the count is the entry being filled, not the number finished, so it starts at 1 and moves
  // on at each separator.
  s.IconCount = 1;
  p.OpenForReading(kDesktopIconList, 2);
  // The first item is read before the end of the list is tested.
  do {
    const std::string item = p.ReadItem(2);
    ++n;
    switch (n) {
      // clang-format off
      case 1: t.IconFile[Entry(s.IconCount)] = item; break;
      case 2: t.IconX[Entry(s.IconCount)] = Coordinate(item); break;
      case 3: t.IconY[Entry(s.IconCount)] = Coordinate(item); break;
      case 4: t.IconProgram[Entry(s.IconCount)] = item; break;
      case 5: t.IconLabel[Entry(s.IconCount)] = item; break;
      // clang-format on
      default:
        // The sixth item is dropped. With n back at 0, the seventh item becomes item 1 of the next
        // entry.
        n = 0;
        s.IconCount += 1;
        break;
    }
  } while (!p.EndOfFile(2));
  p.Close(2);

  const int entries = static_cast<int>(std::nearbyint(s.IconCount));
  for (int i = 1; i <= entries; ++i) {
    const std::size_t e = Entry(static_cast<float>(i));
    DrawIcon(shell, t.IconFile[e], t.IconX[e], t.IconY[e]);
    draw::DrawText(shell.platform, t.IconLabel[e], t.IconX[e] - 20, t.IconY[e] + 44,
                   s.ShellSettings.TextColour, draw::kNoShadow);
  }
}

}  // namespace bevel::desktop
