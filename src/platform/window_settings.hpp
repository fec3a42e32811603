// The window's own settings, kept in a file of the user's own beside the desktop folder
// (CONFIG/bevel/window.ini) rather than in OS.INI, since they belong to the person and not to
// the desktop: how many screen pixels stand for one of the desktop's, and whether the window
// fills the screen. The full desktop's Control Panel writes the file; the window reads it as it
// opens. Each line is KEY=VALUE, keys and values in any case, blanks around them left out; a
// semicolon starts a comment that runs to the line's end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bevel::platform {

// The window's scale: screen pixels per pixel of the desktop, or kFitScale for the largest that
// fits the screen. A file may hold 1 to kLargestWindowScale, as --scale takes.
inline constexpr int kFitScale = 0;
inline constexpr int kLargestWindowScale = 16;

struct WindowSettings {
  int scale = kFitScale;
  bool fullscreen = false;
  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The settings a file's text gives (a key not given keeps its default), or why it gives none:
// "line 3: ..." for the first line that is no setting.
struct WindowSettingsReading {
  std::optional<WindowSettings> settings;
  std::string why;
};
WindowSettingsReading ParseWindowSettings(std::string_view text);

// A text that parses, with `settings` in it: a key that already reads as wanted keeps its line
// as it is, another gets its new value in place on the last line that gives it (the one that
// counts) or a line at the end; every other byte stays. An empty text becomes a new file that
// explains itself.
std::string RewriteWindowSettings(std::string_view text, const WindowSettings& settings);

}  // namespace bevel::platform
