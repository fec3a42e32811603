#include "shell/panel_choices.hpp"

namespace bevel::shell {

namespace {

using RoleField = std::int16_t context::Settings::*;
constexpr std::array<RoleField, kColourRoleCount> kRoleFields = {
    &context::Settings::ForegroundColour,   &context::Settings::Border1Colour,
    &context::Settings::BorderLight1Colour, &context::Settings::Border2Colour,
    &context::Settings::BorderLight2Colour, &context::Settings::TitleBarColour,
    &context::Settings::TextColour,         &context::Settings::TextHighlightColour,
};

constexpr std::array<std::string_view, kPaletteColours> kColourNames = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white",
};

}  // namespace

std::string_view ColourName(int colour) {
  return kColourNames[static_cast<std::size_t>(ShownColour(colour))];
}

int ShownColour(int value) {
  const int low = value & 0xFF;
  return low > 15 ? 15 : low;
}

int StepColour(int value, int step) {
  return (ShownColour(value) + step + kPaletteColours) % kPaletteColours;
}

int RoleColour(const context::Settings& settings, std::size_t role) {
  return settings.*kRoleFields.at(role);
}

void SetRoleColour(context::Settings& settings, std::size_t role, int colour) {
  settings.*kRoleFields.at(role) = static_cast<std::int16_t>(colour);
}

PanelChoices ChoicesFrom(const context::Settings& settings) {
  PanelChoices choices;
  for (std::size_t role = 0; role < kColourRoleCount; ++role)
    choices.colours[role] = RoleColour(settings, role);
  choices.screen_saver = settings.ScreenSaverCommand;
  choices.timeout = settings.ScreenSaverTimeout;
  return choices;
}

std::vector<SettingsChange> ChangesMade(const PanelChoices& opened, const PanelChoices& chosen) {
  std::vector<SettingsChange> changes;
  for (std::size_t role = 0; role < kColourRoleCount; ++role)
    if (chosen.colours[role] != opened.colours[role])
      changes.push_back({kColourRoles[role].key, std::to_string(chosen.colours[role])});
  if (chosen.screen_saver != opened.screen_saver)
    changes.push_back({"SCREENSAVER", chosen.screen_saver});
  if (chosen.timeout != opened.timeout) changes.push_back({"SCRTIMEOUT", chosen.timeout});
  return changes;
}

bool ReadableInFields(int text_colour) {
  return ShownColour(text_colour) != 0;
}

bool TimeoutMeant(std::string_view timeout) {
  if (timeout.empty()) return true;
  if (timeout.front() == '0') return false;
  return timeout.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace bevel::shell
