// The window's settings file, as the window reads it and the Control Panel rewrites it: the input
// is one byte for the settings wanted, then the file. A file gives settings or one reason that
// names a line it has; the rewrite of one that gives settings reads back as wanted, changes
// nothing when nothing is to change, and keeps every line but those of the keys it changes,
// adding lines only at its end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_settings.hpp"

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bevel::platform;
  if (size == 0) return 0;
  WindowSettings wanted;
  wanted.scale = data[0] % (kLargestWindowScale + 1);  // 0 is fit
  wanted.fullscreen = (data[0] & 0x80) != 0;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const WindowSettingsReading reading = ParseWindowSettings(file);
  const std::vector<std::string_view> before = Lines(file);
  if (!reading.settings) {
    // "line N: ...", N one of the file's lines.
    if (!reading.why.starts_with("line ")) __builtin_trap();
    const long line = std::strtol(reading.why.c_str() + 5, nullptr, 10);
    if (line < 1 || static_cast<std::size_t>(line) > before.size()) __builtin_trap();
    return 0;
  }
  if (!reading.why.empty()) __builtin_trap();
  const std::string out = RewriteWindowSettings(file, wanted);
  const WindowSettingsReading again = ParseWindowSettings(out);
  if (!again.settings || !(*again.settings == wanted)) __builtin_trap();
  if (*reading.settings == wanted && !file.empty() && out != file) __builtin_trap();
  if (file.empty()) return 0;
  const std::vector<std::string_view> after = Lines(out);
  if (after.size() < before.size()) __builtin_trap();
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    const std::string line = Upper(before[i]);
    const bool holds_key =
        line.find("SCALE") != std::string::npos || line.find("FULLSCREEN") != std::string::npos;
    // The last line may also have gained the line end that lines added after it need.
    const bool last_gained_end = i + 1 == before.size() && after[i].starts_with(before[i]);
    if (!holds_key && !last_gained_end) __builtin_trap();
  }
  return 0;
}
