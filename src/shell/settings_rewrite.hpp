// Changing OS.INI as the user asks (the full desktop's Control Panel): only the values of the
// keys that change are replaced, each on the item that is that key, its "=" and its value; a key
// with no such item gets a line of its own at the end. Every other byte of the file stays: the
// comments, the DOS lines, lines Bevel does not know, their order and their line ends.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bevel::shell {

struct SettingsChange {
  std::string_view key;  // FOREGROUND, TEXT, SCREENSAVER, BACKGROUND, ...
  std::string value;
};

// The new text of OS.INI, or nullopt when no such text would read back as meant: every key with
// its new value, every other setting and every DOS line as before (a value holding a comma or a
// semicolon, say, would be read as something else).
std::optional<std::string> RewriteSettings(std::string_view text,
                                           std::span<const SettingsChange> changes);

}  // namespace bevel::shell
