#include "shell/settings.hpp"

#include <array>

#include "platform/item_reader.hpp"

namespace bevel::shell {

namespace {

enum class Key {
  Dos, Foreground, Border1, BorderLight1, Border2, BorderLight2, TitleBar, ScreenSaver,
  ScreenSaverTimeout, Text, TextHighlight
};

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
  Settings& s = r.fields;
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
  return nullptr;
}

std::int16_t Convert(std::string_view text, platform::Where where) {
  const auto value = platform::ConvertNumberText(text);
  if (!value) platform::Fail(platform::message::kOverflow, where);
  return *value;
}

}  // namespace

void ApplySettingsItem(std::string_view item, SettingsReading& reading,
                       const RunCommandLineFn& run_command, platform::Where where) {
  if (item.find(';') != std::string_view::npos) return;  // a comment
  for (const KeyRule& rule : kKeys) {
    if (item.find(rule.name) == std::string_view::npos) continue;
    if (item.size() < rule.removed) platform::Fail(platform::message::kIllegalFunctionCall, where);
    const std::string_view value = item.substr(rule.removed);
    if (rule.key == Key::Dos) run_command(value);
    else *Destination(rule.key, reading) = value;
  }
}

void ConvertSettings(SettingsReading& reading, platform::Where where) {
  Settings& s = reading.fields;
  s.TextColour = Convert(reading.text_value, where);
  s.ForegroundColour = Convert(s.ForegroundValue, where);
  s.Border1Colour = Convert(s.Border1Value, where);
  s.BorderLight1Colour = Convert(s.BorderLight1Value, where);
  s.Border2Colour = Convert(s.Border2Value, where);
  s.BorderLight2Colour = Convert(s.BorderLight2Value, where);
  s.TitleBarColour = Convert(s.TitleBarValue, where);
  s.TextHighlightColour = Convert(reading.text_highlight_value, where);
}

void ReadSettings(Shell& shell) {
  platform::Platform& p = shell.platform;
  ReadSettings(shell, [&p](std::string_view line) { p.RunCommandLine(line); });
}

void ReadSettings(Shell& shell, const RunCommandLineFn& run_command) {
  platform::Platform& p = shell.platform;
  SettingsReading reading{shell.state.ShellSettings, {}, {}};
  p.OpenForReading("OS.INI", 1);
  do {
    const std::string item = p.ReadItem(1);
    ApplySettingsItem(item, reading, run_command);
  } while (!p.EndOfFile(1));
  p.Close(1);
  ConvertSettings(reading);
}

}  // namespace bevel::shell
