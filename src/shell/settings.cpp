#include "shell/settings.hpp"

#include <array>

#include "platform/item_reader.hpp"

namespace bevel::shell {

namespace {

// clang-format off
enum class Key {
  Dos, Foreground, Border1, BorderLight1, Border2, BorderLight2, TitleBar, ScreenSaver,
  ScreenSaverTimeout, Text, TextHighlight
};
// clang-format on

struct KeyRule {
  Key key;
  std::string_view name;
  std::size_t removed;  // the key's length plus one for the separator
};

// In the order they are tested; an item may match several.
constexpr std::array<KeyRule, 11> kKeys = {{
    {Key::Dos, "DOS", 4},
    {Key::Foreground, "FOREGROUND", 11},
    {Key::Border1, "BORDER1", 8},
    {Key::BorderLight1, "BORDERLIGHT1", 13},
    {Key::Border2, "BORDER2", 8},
    {Key::BorderLight2, "BORDERLIGHT2", 13},
    {Key::TitleBar, "TITLEBAR", 9},
    {Key::ScreenSaver, "SCREENSAVER", 12},
    {Key::ScreenSaverTimeout, "SCRTIMEOUT", 11},
    {Key::Text, "TEXT", 5},
    {Key::TextHighlight, "TEXTHIGHLT", 11},
}};

std::string* Destination(Key key, SettingsReading& r) {
  context::Settings& s = r.fields;
  // clang-format off
  switch (key) {
    case Key::Foreground: return &s.ForegroundValue;
    case Key::Border1: return &s.Border1Value;
    case Key::BorderLight1: return &s.BorderLight1Value;
    case Key::Border2: return &s.Border2Value;
    case Key::BorderLight2: return &s.BorderLight2Value;
    case Key::TitleBar: return &s.TitleBarValue;
    case Key::ScreenSaver: return &s.ScreenSaverCommand;
    case Key::ScreenSaverTimeout: return &s.ScreenSaverTimeout;
    case Key::Text: return &r.text_value;
    case Key::TextHighlight: return &r.text_highlight_value;
    case Key::Dos: return nullptr;
  }
  // clang-format on
  return nullptr;
}

// Past this many DOS lines a start is slow enough to need saying; they all run even so.
constexpr int kManyDosLines = 1000;

enum class Role { Frame, Text };

std::int16_t Convert(std::string_view key, std::string_view text, Role role,
                     SettingsReading& reading, platform::Where where) {
  const auto value = platform::ConvertNumberText(text);
  if (!value)
    platform::Fail(platform::message::kOverflow, where,
                   "OS.INI: the " + std::string(key) + " value " + platform::Quoted(text) +
                       " is not a whole number from -32768 to 32767");
  const std::string what = "OS.INI: the " + std::string(key) + " value " + platform::Quoted(text);
  if (!text.empty() && !platform::ReadsAsNumber(text))
    reading.warnings.push_back(what + " is no number, so the colour is 0 (black)");
  else if (role == Role::Text && (*value < 0 || *value > 15))
    reading.warnings.push_back(what + " is not a colour from 0 to 15: drawing text in it fails");
  return *value;
}

// The desktop's mode is set by an item that is exactly MODE= and a value, so no item written for
// the classic keys (a DOS line running MODE, say) can choose it.
constexpr std::string_view kModePrefix = "MODE=";
constexpr std::string_view kFullMode = "FULL";

void ApplyModeItem(std::string_view item, SettingsReading& reading) {
  if (!item.starts_with(kModePrefix)) return;
  const std::string_view value = item.substr(kModePrefix.size());
  if (value == kFullMode) {
    reading.fields.Mode = context::DesktopMode::Full;
    return;
  }
  reading.fields.Mode = context::DesktopMode::Classic;
  reading.warnings.push_back("OS.INI: the MODE value " + platform::Quoted(value) +
                             " is no mode Bevel knows, so the desktop is the classic one (" +
                             std::string(kModePrefix) + std::string(kFullMode) +
                             " gives the full desktop)");
}

// The full desktop's background is named by an item that is exactly BACKGROUND= and a name, as
// the mode is; the classic desktop never looks at it.
constexpr std::string_view kBackgroundPrefix = "BACKGROUND=";

}  // namespace

void ApplySettingsItem(std::string_view item, SettingsReading& reading,
                       const RunCommandLineFn& run_command, platform::Where where) {
  if (item.find(';') != std::string_view::npos) return;  // a comment
  if (item.starts_with(kModePrefix)) reading.named_a_setting = true;
  ApplyModeItem(item, reading);
  // Not counted as naming a setting: to the classic desktop such a file is still one without.
  if (item.starts_with(kBackgroundPrefix))
    reading.fields.Background = item.substr(kBackgroundPrefix.size());
  // An item sets every key it holds, TEXTHIGHLT= TEXT too: intended, as the shell has always done.
  for (const KeyRule& rule : kKeys) {
    if (item.find(rule.name) == std::string_view::npos) continue;
    reading.named_a_setting = true;
    if (item.size() < rule.removed)
      platform::Fail(platform::message::kIllegalFunctionCall, where,
                     "the item " + platform::Quoted(item) + " names the key " +
                         std::string(rule.name) + " but has no room for a value; write " +
                         std::string(rule.name) + "=value");
    const std::string_view value = item.substr(rule.removed);
    if (rule.key == Key::Dos)
      run_command(value);
    else
      *Destination(rule.key, reading) = value;
  }
}

void ConvertSettings(SettingsReading& reading, platform::Where where) {
  context::Settings& s = reading.fields;
  SettingsReading& r = reading;
  s.TextColour = Convert("TEXT", r.text_value, Role::Text, r, where);
  s.ForegroundColour = Convert("FOREGROUND", s.ForegroundValue, Role::Frame, r, where);
  s.Border1Colour = Convert("BORDER1", s.Border1Value, Role::Frame, r, where);
  s.BorderLight1Colour = Convert("BORDERLIGHT1", s.BorderLight1Value, Role::Frame, r, where);
  s.Border2Colour = Convert("BORDER2", s.Border2Value, Role::Frame, r, where);
  s.BorderLight2Colour = Convert("BORDERLIGHT2", s.BorderLight2Value, Role::Frame, r, where);
  s.TitleBarColour = Convert("TITLEBAR", s.TitleBarValue, Role::Frame, r, where);
  s.TextHighlightColour = Convert("TEXTHIGHLT", r.text_highlight_value, Role::Text, r, where);
}

void ReadSettings(context::Shell& shell) {
  platform::Platform& p = shell.platform;
  ReadSettings(shell, [&p](std::string_view line) { p.RunCommandLine(line); });
}

void ReadSettings(context::Shell& shell, const RunCommandLineFn& run_command) {
  platform::Platform& p = shell.platform;
  SettingsReading reading{shell.state.ShellSettings, {}, {}, {}};
  int dos_lines = 0;
  const RunCommandLineFn counted = [&](std::string_view line) {
    // Said as soon as it is so, since the rest of such a file may take a long time.
    if (++dos_lines == kManyDosLines + 1)
      p.Warn("OS.INI has more than " + std::to_string(kManyDosLines) +
             " DOS lines, and each one runs at every start of the desktop");
    run_command(line);
  };
  p.OpenForReading(kSettingsFile, 1);
  // The mode and the background are the file's as it is now: a MODE line taken out is the
  // classic desktop again, a BACKGROUND line taken out bg8 again. A file that cannot be opened is
  // no reading, and both stay the last reading's.
  reading.fields.Mode = context::DesktopMode::Classic;
  reading.fields.Background.clear();
  do {
    const std::string item = p.ReadItem(1);
    ApplySettingsItem(item, reading, counted);
  } while (!p.EndOfFile(1));
  const std::optional<platform::ReadingPlace> read = p.ReadingAt();
  p.Close(1);
  if (!reading.named_a_setting)
    p.Warn("OS.INI" + (read ? " (" + read->host_path.string() + ")" : std::string()) +
           " holds none of the settings Bevel knows (FOREGROUND=, TEXT=, MODE=FULL, ...), so "
           "every colour is 0 (black); is it the right file?");
  ConvertSettings(reading);
  for (const std::string& warning : reading.warnings) p.Warn(warning);
}

}  // namespace bevel::shell
