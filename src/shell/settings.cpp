#include "shell/settings.hpp"

#include <array>

#include "platform/item_reader.hpp"
#include "shell/settings_keys.hpp"

namespace bevel::shell {

namespace {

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

// How much of an item a key of the shell's own takes before its value: its name and a separator.
std::size_t Removed(const SettingsKey& key) {
  return key.name.size() + 1;
}

bool Comment(std::string_view item) {
  return item.find(';') != std::string_view::npos;
}

}  // namespace

bool SettingsItemFits(std::string_view item) {
  if (Comment(item)) return true;
  for (const SettingsKey& key : kSettingsKeys)
    if (key.match == KeyMatch::Anywhere && item.find(key.name) != std::string_view::npos &&
        item.size() < Removed(key))
      return false;
  return true;
}

void ApplySettingsItem(std::string_view item, SettingsReading& reading,
                       const RunCommandLineFn& run_command, platform::Where where) {
  if (Comment(item)) return;
  if (item.starts_with(kModePrefix)) reading.named_a_setting = true;
  ApplyModeItem(item, reading);
  // The full desktop's keys, which only an item that begins with NAME= sets. Not counted as
  // naming a setting: to the classic desktop such a file is still one without.
  for (const SettingsKey& key : kSettingsKeys) {
    if (key.match != KeyMatch::AtStart) continue;
    if (item.starts_with(key.name) && item.size() > key.name.size() && item[key.name.size()] == '=')
      *KeptValue(key, reading.fields, reading.text_value, reading.text_highlight_value) =
          item.substr(key.name.size() + 1);
  }
  // An item sets every key it holds, TEXTHIGHLT= TEXT too: intended, as the shell has always done.
  for (const SettingsKey& key : kSettingsKeys) {
    if (key.match != KeyMatch::Anywhere || item.find(key.name) == std::string_view::npos) continue;
    reading.named_a_setting = true;
    if (item.size() < Removed(key))
      platform::Fail(platform::message::kIllegalFunctionCall, where,
                     "the item " + platform::Quoted(item) + " names the key " +
                         std::string(key.name) + " but has no room for a value; write " +
                         std::string(key.name) + "=value");
    const std::string_view value = item.substr(Removed(key));
    if (std::string* kept =
            KeptValue(key, reading.fields, reading.text_value, reading.text_highlight_value))
      *kept = value;
    else
      run_command(value);
  }
}

void ConvertSettings(SettingsReading& reading, platform::Where where) {
  context::Settings& s = reading.fields;
  for (const std::string_view name : kConversionOrder) {
    const SettingsKey& key = *FindSettingsKey(name);
    const std::string& text = *KeptValue(key, s, reading.text_value, reading.text_highlight_value);
    s.*key.colour =
        Convert(key.name, text, key.conversion == Conversion::TextColour ? Role::Text : Role::Frame,
                reading, where);
  }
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
