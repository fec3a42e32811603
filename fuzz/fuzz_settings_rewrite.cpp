// The OS.INI rewrite on arbitrary files and changes: the input is up to three changes, each a key
// number and a value on a line of its own, then a line "--", then the file. Whatever it is given,
// the rewrite either refuses or keeps every line it does not change: line for line, the new text
// is the old one except for lines holding a changed key's item, with new lines only at the end
// of what is read (before a character 26, which ends it).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/settings_keys.hpp"
#include "shell/settings_rewrite.hpp"

namespace {

// Every key whose value is kept: all but DOS.
const std::vector<std::string_view> kKeys = [] {
  std::vector<std::string_view> keys;
  for (const bevel::shell::SettingsKey& key : bevel::shell::kSettingsKeys)
    if (key.kept != bevel::shell::KeptIn::Nowhere) keys.push_back(key.name);
  return keys;
}();

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find("--\n");
  if (split == std::string_view::npos) return 0;
  const std::string_view file = input.substr(split + 3);
  std::vector<bevel::shell::SettingsChange> changes;
  for (std::string_view line : Lines(input.substr(0, split))) {
    if (line.empty() || changes.size() == 3) continue;
    const auto key = static_cast<std::size_t>(static_cast<unsigned char>(line[0])) % kKeys.size();
    changes.push_back({kKeys[key], std::string(line.substr(1))});
  }
  const auto out = bevel::shell::RewriteSettings(file, changes);
  if (!out) return 0;
  // What follows a character 26 is never read, and is kept byte for byte after the new lines.
  const std::size_t end_mark = std::min(file.find('\x1a'), file.size());
  const std::string_view tail = file.substr(end_mark);
  if (!std::string_view(*out).ends_with(tail)) __builtin_trap();
  const std::vector<std::string_view> before = Lines(file.substr(0, end_mark)),
                                      after = Lines(std::string_view(*out).substr(
                                          0, out->size() - tail.size()));
  if (after.size() < before.size()) __builtin_trap();
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    bool holds_changed_key = false;
    for (const auto& change : changes)
      holds_changed_key |= before[i].find(std::string(change.key) + "=") != std::string_view::npos;
    // The last line may also have gained the line end that lines added after it need.
    const bool last_gained_end = i + 1 == before.size() && after[i].starts_with(before[i]);
    if (!holds_changed_key && !last_gained_end) __builtin_trap();
  }
  return 0;
}
