// The settings file "OS.INI": items matched against the keys by plain substring search, the
// value taken from the item's end, DOS items run at once, the colour texts converted at the end.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "context/shell_context.hpp"

namespace bevel::shell {

// Opened by its bare name, so it is looked for in the current folder.
inline constexpr std::string_view kSettingsFile = "OS.INI";

// What one reading of the file collects: the shared fields, and the TEXT and TEXTHIGHLT value
// texts, which start empty on every reading.
struct SettingsReading {
  context::Settings& fields;
  std::string text_value;
  std::string text_highlight_value;
  // Lines for standard error about values that give a colour other than the one meant.
  std::vector<std::string> warnings;
  // Whether any item named a key or the mode: a file with none is no settings file at all.
  bool named_a_setting = false;
};

using RunCommandLineFn = std::function<void(std::string_view command_line)>;

// Matches one item against every key in order. A DOS value is handed to `run_command` at once,
// before the later keys are tested. An item shorter than a matching key's prefix fails with
// "Illegal function call".
void ApplySettingsItem(std::string_view item, SettingsReading& reading,
                       const RunCommandLineFn& run_command,
                       platform::Where where = platform::Where::current());

// False when the item names a key of the shell's own but is too short to hold its value, which
// ApplySettingsItem fails at; true for every other item.
bool SettingsItemFits(std::string_view item);

// Converts the value texts into the colour fields, in the file's order of conversion. A value
// that reads as no number still gives colour 0, with a warning; so does a text colour outside
// 0 to 15, which fails once text is drawn in it.
void ConvertSettings(SettingsReading& reading, platform::Where where = platform::Where::current());

// Reads "OS.INI" from the current folder into ShellSettings, running its DOS command lines; more
// than 1000 of them run all the same, with a warning that they slow every start.
void ReadSettings(context::Shell& shell);
// The same, handing each DOS command line to `run_command` instead.
void ReadSettings(context::Shell& shell, const RunCommandLineFn& run_command);

}  // namespace bevel::shell
