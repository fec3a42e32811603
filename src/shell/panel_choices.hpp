// What the Control Panel lets the user choose, kept apart from its screen: the colour roles and
// their colours, stepping through the palette, the window's scale and the background picture,
// and the settings changes the choices make.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "context/shell_context.hpp"
#include "platform/window_settings.hpp"
#include "shell/settings_keys.hpp"
#include "shell/settings_rewrite.hpp"

namespace bevel::shell {

inline constexpr int kPaletteColours = 16;

struct ColourRole {
  std::string_view key;   // as OS.INI names it
  std::string_view name;  // as the panel shows it
};

// The colours of OS.INI's keys, in the order the panel lists them.
inline constexpr std::size_t kColourRoleCount = kColourKeyCount;
inline constexpr std::array<ColourRole, kColourRoleCount> kColourRoles = [] {
  std::array<ColourRole, kColourRoleCount> roles{};
  for (std::size_t i = 0; i < kColourRoleCount; ++i)
    roles[i] = {kColourKeys[i]->name, kColourKeys[i]->panel_name};
  return roles;
}();

// The names of the sixteen standard colours, as OS.INI's comments give them.
std::string_view ColourName(int colour);

// The colour a colour number draws as on the screen: its low eight bits, above 15 as 15.
int ShownColour(int value);

// The palette colour before (step -1) or after (step 1) the one `value` draws as, round from 15
// to 0 and from 0 to 15.
int StepColour(int value, int step);

// The role's colour number as the desktop uses it now.
int RoleColour(const context::Settings& settings, std::size_t role);
// The settings with the role given that colour number.
void SetRoleColour(context::Settings& settings, std::size_t role, int colour);

// The longest screen saver line (a command line) and screen saver time the panel takes.
inline constexpr int kLongestScreenSaver = static_cast<int>(platform::kLongestCommandLine);
inline constexpr int kLongestTimeout = 5;

// What the user has chosen: every colour role, the screen saver's two texts, the background
// picture (OS.INI's) and the window's settings (its own file's).
struct PanelChoices {
  std::array<int, kColourRoleCount> colours{};
  std::string screen_saver;
  std::string timeout;
  std::string background;  // as OS.INI names it; empty: none named, so bg8
  platform::WindowSettings window;
};

// The choices the panel opens with: the desktop's settings as they are, and the window's.
PanelChoices ChoicesFrom(const context::Settings& settings,
                         const platform::WindowSettings& window = {});

// The settings changes the choices make, for the values the user changed only: a colour number
// that the file holds out of range, or as text that reads as no number, stays as it is; so does
// a background named in another case.
std::vector<SettingsChange> ChangesMade(const PanelChoices& opened, const PanelChoices& chosen);

// The picture a background stands for: bg8 when none is named.
std::string_view BackgroundPicture(std::string_view background);
// True when the two backgrounds are the same picture (names match in any case, as DOS names do).
bool SamePicture(std::string_view a, std::string_view b);
// The picture before (step -1) or after (step 1) the background among `pictures` (in their
// order), round from the last to the first; one that is none of them steps to the first or the
// last. With no pictures, the background as it is.
std::string StepPicture(const std::vector<std::string>& pictures, std::string_view background,
                        int step);

// The scales the panel steps through, round: 1x, 2x, 3x and fit. A scale of the file's that is
// none of them steps to its neighbours by size, fit being the largest.
int StepScale(int scale, int step);
// "2x", or "Fit".
std::string ScaleName(int scale);

// The text role's place in kColourRoles.
inline constexpr std::size_t kTextRole = 6;
static_assert(kColourRoles[kTextRole].key == kTextKey);

// True when text in this colour can be read in the text fields (the Run dialog's, the panel's
// own), whose characters stand on black: any colour but black.
bool ReadableInFields(int text_colour);

// True when a screen saver time can start the saver: empty (it never starts) or a number of
// seconds from 1, written as the idle count is, with no leading 0 (0 would start it at once, on
// every rebuild).
bool TimeoutMeant(std::string_view timeout);

}  // namespace bevel::shell
