#include "shell/settings_rewrite.hpp"

#include <algorithm>
#include <vector>

#include "platform/item_reader.hpp"
#include "shell/settings.hpp"
#include "shell/settings_keys.hpp"

namespace bevel::shell {

namespace {

// What a text gives when it is read as OS.INI: the settings' value texts and the DOS lines.
struct Reading {
  context::Settings fields;
  std::string text_value, text_highlight_value;
  std::vector<std::string> commands;
  bool failed = false;
  // Where the reading keeps the key's value text; nullptr for DOS.
  std::string* Value(const SettingsKey& key) {
    return KeptValue(key, fields, text_value, text_highlight_value);
  }
  const std::string* Value(const SettingsKey& key) const {
    return KeptValue(key, fields, text_value, text_highlight_value);
  }
  friend bool operator==(const Reading& a, const Reading& b) {
    const auto values = [](const Reading& r) {
      std::vector<std::string> kept;
      for (const SettingsKey& key : kSettingsKeys)
        if (const std::string* value = r.Value(key)) kept.push_back(*value);
      return kept;
    };
    return values(a) == values(b) && a.fields.Mode == b.fields.Mode && a.commands == b.commands &&
           a.failed == b.failed;
  }
};

Reading Read(std::string_view text) {
  Reading reading;
  SettingsReading r{reading.fields, {}, {}, {}};
  for (const platform::ItemPlace& item : platform::TextItemPlaces(text)) {
    // An item too short for its key fails the reading: no change may make or mend one.
    if (!SettingsItemFits(item.text)) {
      reading.failed = true;
      break;
    }
    ApplySettingsItem(item.text, r,
                      [&](std::string_view line) { reading.commands.emplace_back(line); });
  }
  reading.text_value = r.text_value;
  reading.text_highlight_value = r.text_highlight_value;
  return reading;
}

std::string* ValueOf(Reading& reading, std::string_view name) {
  const SettingsKey* key = FindSettingsKey(name);
  return key != nullptr ? reading.Value(*key) : nullptr;
}

// The line end the file uses: CR LF when it has any, else LF.
std::string_view LineEnd(std::string_view text) {
  return text.find("\r\n") != std::string_view::npos || text.find('\n') == std::string_view::npos
             ? "\r\n"
             : "\n";
}

// TEXT last: an item for TEXTHIGHLT also sets TEXT, so TEXT's own item must come later to win.
int AppendOrder(std::string_view key) {
  return key == kTextKey ? 1 : 0;
}

// The text with the changes made; in place where `in_place` allows, else on lines appended.
std::string Apply(std::string_view text, std::span<const SettingsChange> changes,
                  const std::vector<bool>& in_place) {
  const std::vector<platform::ItemPlace> items = platform::TextItemPlaces(text);
  struct Edit {
    std::size_t begin, end;
    std::string value;
  };
  std::vector<Edit> edits;
  std::vector<const SettingsChange*> appended;
  for (std::size_t c = 0; c < changes.size(); ++c) {
    const SettingsChange& change = changes[c];
    const std::string prefix = std::string(change.key) + "=";
    // The last item that is this key and a value: the one whose value counts.
    const platform::ItemPlace* own = nullptr;
    for (const platform::ItemPlace& item : items)
      if (item.exact && item.text.starts_with(prefix)) own = &item;
    if (in_place[c] && own != nullptr)
      edits.push_back({own->text_begin + prefix.size(), own->text_end, change.value});
    else
      appended.push_back(&change);
  }
  std::sort(edits.begin(), edits.end(),
            [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
  std::string out(text);
  for (const Edit& edit : edits) out.replace(edit.begin, edit.end - edit.begin, edit.value);
  if (appended.empty()) return out;
  std::stable_sort(appended.begin(), appended.end(), [](const auto* a, const auto* b) {
    return AppendOrder(a->key) < AppendOrder(b->key);
  });
  const std::string_view end = LineEnd(text);
  // A character 26 ends what is read: new lines go before it.
  const std::size_t at = std::min(out.find('\x1a'), out.size());
  std::string lines;
  if (at > 0 && out[at - 1] != '\n' && out[at - 1] != '\r') lines += end;
  for (const SettingsChange* change : appended)
    lines += std::string(change->key) + "=" + change->value + std::string(end);
  out.insert(at, lines);
  return out;
}

}  // namespace

std::optional<std::string> RewriteSettings(std::string_view text,
                                           std::span<const SettingsChange> changes) {
  Reading meant = Read(text);
  if (meant.failed) return std::nullopt;
  for (std::size_t c = 0; c < changes.size(); ++c)
    for (std::size_t d = 0; d < c; ++d)
      if (changes[c].key == changes[d].key) return std::nullopt;  // which one would be meant?
  for (const SettingsChange& change : changes) {
    std::string* value = ValueOf(meant, change.key);
    if (value == nullptr) return std::nullopt;
    *value = change.value;
  }
  // In place first; a change that does not read back so (a later item that also sets the key)
  // goes on a line at the end instead.
  std::vector<bool> in_place(changes.size(), true);
  for (;;) {
    const std::string out = Apply(text, changes, in_place);
    Reading got = Read(out);
    if (got == meant) return out;
    bool moved = false;
    for (std::size_t c = 0; c < changes.size(); ++c) {
      if (!in_place[c] || *ValueOf(got, changes[c].key) == changes[c].value) continue;
      in_place[c] = false;
      moved = true;
    }
    if (!moved) return std::nullopt;
  }
}

}  // namespace bevel::shell
