#include "desktop/icon_list_edit.hpp"

#include <algorithm>
#include <vector>

#include "desktop/desktop_icons.hpp"
#include "platform/item_reader.hpp"

namespace bevel::desktop {

namespace {

constexpr std::size_t kGroup = 6;  // picture, x, y, program, label, separator
constexpr std::size_t kFields = 5;
enum Field : std::size_t { kPicture, kX, kY, kProgram, kLabel };
constexpr std::size_t kSeparator = 5;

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

// The entries as the desktop takes them: an item the list's end cut off reads as an empty one.
std::vector<std::vector<std::string>> ReadBack(std::string_view text) {
  std::vector<std::vector<std::string>> entries = Entries(platform::TextItemPlaces(text));
  for (auto& entry : entries) entry.resize(kFields);
  return entries;
}

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// Whether an item may begin at `at` as it stands: at the start, after a line end or a comma.
bool AtItemStart(std::string_view text, std::size_t at) {
  return at == 0 || IsLineEnd(text[at - 1]) || text[at - 1] == ',';
}

// The file's own line end: the first one in it, else a line feed as the default desktop has.
std::string LineEndOf(std::string_view text) {
  const std::size_t feed = text.find('\n');
  if (feed != std::string_view::npos) return feed > 0 && text[feed - 1] == '\r' ? "\r\n" : "\n";
  return text.find('\r') != std::string_view::npos ? "\r" : "\n";
}

// Where an item's own bytes end: its text for an item read as it stands, else (a quoted one)
// everything up to the separator that ends its stretch.
std::size_t ItemEnd(std::string_view text, const platform::ItemPlace& item) {
  if (item.exact) return item.text_end;
  std::size_t end = item.next;
  if (end > item.text_begin && text[end - 1] == '\n') {
    --end;
    if (end > item.text_begin && text[end - 1] == '\r') --end;
  } else if (end > item.text_begin && (text[end - 1] == '\r' || text[end - 1] == ',')) {
    --end;
  }
  return end;
}

struct Splice {
  std::size_t from, to;
  std::string with;
};

// The text with each stretch replaced, the stretches in order and apart.
std::string Spliced(std::string_view text, const std::vector<Splice>& splices) {
  std::string out;
  std::size_t at = 0;
  for (const Splice& s : splices) {
    out += text.substr(at, s.from - at);
    out += s.with;
    at = s.to;
  }
  out += text.substr(at);
  return out;
}

std::string Number(std::int16_t value) {
  return std::to_string(value);
}

// The entry's five values as the list should read them afterwards.
std::array<std::string, kFields> Values(const IconEntry& icon) {
  return {icon.picture, Number(icon.x), Number(icon.y), icon.program, icon.label};
}

// Whether an item already reads as the value meant: a position by its number, the rest by text.
bool ReadsAs(std::size_t field, const std::string& item, const std::string& value) {
  if (field == kX || field == kY) {
    const auto read = FullDesktopCoordinate(item);
    return read && Number(*read) == value;
  }
  return item == value;
}

// Entry `entry`'s fields made the values given where they are set, each rewritten in place.
std::optional<std::string> RewriteEntry(std::string_view text, int entry,
                                        const std::array<std::optional<std::string>, kFields>& to) {
  const std::vector<platform::ItemPlace> items = platform::TextItemPlaces(text);
  const std::vector<std::size_t> starts = IconGroupStarts(items);
  if (entry < 1 || static_cast<std::size_t>(entry) > starts.size()) return std::nullopt;
  const auto index = static_cast<std::size_t>(entry - 1);
  const std::size_t first = starts[index];
  const std::size_t listed = std::min(kFields, items.size() - first);

  auto expected = ReadBack(text);
  std::vector<Splice> splices;
  for (std::size_t field = 0; field < listed; ++field) {
    const platform::ItemPlace& place = items[first + field];
    if (!to[field] || ReadsAs(field, place.text, *to[field])) continue;
    const auto form = ItemForm(*to[field]);
    if (!form) return std::nullopt;
    expected[index][field] = *to[field];
    splices.push_back({place.text_begin, ItemEnd(text, place), *form});
  }
  std::string out = Spliced(text, splices);

  // The fields the list's end cut off read as empty: they are added, up to the last one that is
  // to hold something, after the last item read.
  std::size_t added = listed;
  for (std::size_t field = listed; field < kFields; ++field)
    if (to[field] && !to[field]->empty()) added = field + 1;
  if (added > listed) {
    const std::size_t at = items.back().next;
    const std::string line_end = LineEndOf(text);
    const bool ends_line = at > 0 && IsLineEnd(text[at - 1]);
    std::string tail = AtItemStart(text, at) ? "" : line_end;
    for (std::size_t field = listed; field < added; ++field) {
      const auto form = ItemForm(to[field] ? *to[field] : std::string());
      if (!form) return std::nullopt;
      if (field > listed) tail += line_end;
      tail += *form;
      if (to[field]) expected[index][field] = *to[field];
    }
    if (ends_line) tail += line_end;
    out.insert(out.size() - (text.size() - at), tail);  // the splices all lie before it
  }
  if (ReadBack(out) != expected) return std::nullopt;
  return out;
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

std::optional<std::string> ItemForm(std::string_view value) {
  // Nothing reads these back: the reader drops character 0 and stops at 26 and at line ends.
  if (value.find_first_of(std::string_view("\r\n\0\x1a", 4)) != std::string_view::npos)
    return std::nullopt;
  const bool bare =
      value.empty() || (value.find(',') == std::string_view::npos && value.front() != ' ' &&
                        value.front() != '\t' && value.front() != '"' && value.back() != ' ');
  if (bare) return std::string(value);
  if (value.find('"') != std::string_view::npos) return std::nullopt;
  return "\"" + std::string(value) + "\"";
}

std::optional<std::string> MoveIconEntry(std::string_view text, int entry, std::int16_t x,
                                         std::int16_t y) {
  return RewriteEntry(text, entry,
                      {std::nullopt, Number(x), Number(y), std::nullopt, std::nullopt});
}

std::optional<std::string> ReplaceIconEntry(std::string_view text, int entry,
                                            const IconEntry& icon) {
  const auto values = Values(icon);
  return RewriteEntry(text, entry, {values[0], values[1], values[2], values[3], values[4]});
}

std::optional<std::string> AppendIconEntry(std::string_view text, const IconEntry& icon) {
  const std::vector<platform::ItemPlace> items = platform::TextItemPlaces(text);
  const std::vector<std::size_t> starts = IconGroupStarts(items);
  const std::string line_end = LineEndOf(text);

  // The separator every entry that has one shares, else a blank line.
  std::optional<std::string> shared;
  bool same = true;
  for (const std::size_t first : starts) {
    if (first + kSeparator >= items.size()) continue;
    const std::string& separator = items[first + kSeparator].text;
    if (shared && *shared != separator) same = false;
    if (!shared) shared = separator;
  }
  std::optional<std::string> separator = ItemForm(same && shared ? *shared : std::string());
  if (!separator) separator = "";

  std::string group;
  for (const std::string& value : Values(icon)) {
    const auto form = ItemForm(value);
    if (!form) return std::nullopt;
    group += *form + line_end;
  }
  group.resize(group.size() - line_end.size());

  std::size_t at = 0;  // where the list's reading ends, or after the last entry's separator
  std::string insert;
  if (starts.empty()) {
    at = items.empty() ? 0 : items.back().next;
    insert = group + line_end;
  } else {
    const std::size_t last = starts.back();
    if (last + kFields > items.size()) return std::nullopt;  // cut short: it would take ours
    const bool has_separator = last + kSeparator < items.size();
    at = items[last + (has_separator ? kSeparator : kLabel)].next;
    insert =
        has_separator ? group + line_end + *separator + line_end : *separator + line_end + group;
    if (!has_separator && IsLineEnd(text[at - 1])) insert += line_end;
  }
  if (!AtItemStart(text, at)) insert = line_end + insert;
  std::string out(text.substr(0, at));
  out += insert;
  out += text.substr(at);

  auto expected = ReadBack(text);
  const auto values = Values(icon);
  expected.emplace_back(values.begin(), values.end());
  if (ReadBack(out) != expected) return std::nullopt;
  return out;
}

}  // namespace bevel::desktop
