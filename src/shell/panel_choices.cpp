/*
 * Turns the desktop's settings into a set of choices, steps single choices round their lists, and
 * works out which settings lines have to change. The panel's opening choices are kept beside the
 * edited ones, and the difference between the two is what gets written. Colours and pictures are
 * compared or stepped by what they show, not always by how they are written.
 */
#include "shell/panel_choices.hpp"

#include <algorithm>

namespace bevel::shell {

namespace {

constexpr std::string_view kDefaultBackground = "bg8";
constexpr std::array<int, 4> kScales = {1, 2, 3, platform::kFitScale};

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr std::array<std::string_view, kPaletteColours> kColourNames = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white",
};

}  // namespace

std::string_view ColourName(int colour) {
  // The reduction keeps the index inside the table: 300 has low eight bits of 44, above 15, so it
  // is named white.
  return kColourNames[static_cast<std::size_t>(ShownColour(colour))];
}

int ShownColour(int value) {
  return platform::DrawnColour(value);
}

int StepColour(int value, int step) {
  // Adding 16 keeps the sum from going below 0: from black, a step of -1 gives 0 - 1 + 16 = 15.
  return (ShownColour(value) + step + kPaletteColours) % kPaletteColours;
}

int RoleColour(const context::Settings& settings, std::size_t role) {
  return settings.*(kColourKeys.at(role)->colour);
}

void SetRoleColour(context::Settings& settings, std::size_t role, int colour) {
  settings.*(kColourKeys.at(role)->colour) = static_cast<std::int16_t>(colour);
}

PanelChoices ChoicesFrom(const context::Settings& settings,
                         const platform::WindowSettings& window) {
  PanelChoices choices;
  // The numbers are copied as they stand, not reduced to the palette, so that an untouched one
  // compares equal in ChangesMade.
  for (std::size_t role = 0; role < kColourRoleCount; ++role)
    choices.colours[role] = RoleColour(settings, role);
  choices.screen_saver = settings.ScreenSaverCommand;
  choices.timeout = settings.ScreenSaverTimeout;
  choices.background = settings.Background;
  choices.window = window;
  return choices;
}

std::vector<SettingsChange> ChangesMade(const PanelChoices& opened, const PanelChoices& chosen) {
  std::vector<SettingsChange> changes;
  for (std::size_t role = 0; role < kColourRoleCount; ++role)
    if (chosen.colours[role] != opened.colours[role])
      changes.push_back({kColourRoles[role].key, std::to_string(chosen.colours[role])});
  if (chosen.screen_saver != opened.screen_saver)
    changes.push_back({kScreenSaverKey, chosen.screen_saver});
  if (chosen.timeout != opened.timeout) changes.push_back({kScreenSaverTimeoutKey, chosen.timeout});
  // Compared as pictures, so going from no name to "BG8" makes no change. The window's settings
  // are not compared here.
  if (!SamePicture(chosen.background, opened.background))
    changes.push_back({kBackgroundKey, chosen.background});
  return changes;
}

// The result may be a view of the argument's own characters, so it must not outlive them.
std::string_view BackgroundPicture(std::string_view background) {
  return background.empty() ? kDefaultBackground : background;
}

bool SamePicture(std::string_view a, std::string_view b) {
  const std::string_view x = BackgroundPicture(a), y = BackgroundPicture(b);
  return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                    [](char c, char d) { return Lower(c) == Lower(d); });
}

std::string StepPicture(const std::vector<std::string>& pictures, std::string_view background,
                        int step) {
  if (pictures.empty()) return std::string(background);
  const auto count = static_cast<long>(pictures.size());
  // The remainder of a negative number is negative, hence the second + count: with three pictures,
  // -1 from the first gives -1, then 2, the last.
  for (long at = 0; at < count; ++at)
    if (SamePicture(pictures[static_cast<std::size_t>(at)], background))
      return pictures[static_cast<std::size_t>(((at + step) % count + count) % count)];
  return step < 0 ? pictures.back() : pictures.front();
}

int StepScale(int scale, int step) {
  // By size, fit last: a scale of the file's beyond 3 lies between 3 and fit.
  const auto size = [](int s) {
    // Fit ranks just above the largest window scale, whatever number stands for it.
    return s == platform::kFitScale ? platform::kLargestWindowScale + 1 : s;
  };
  const auto at = std::find(kScales.begin(), kScales.end(), scale);
  if (at != kScales.end()) {
    const auto count = static_cast<long>(kScales.size());
    const long index = ((at - kScales.begin()) + step + count) % count;
    return kScales[static_cast<std::size_t>(index)];
  }
  // From a scale between 3 and fit, a step up finds fit and a step down finds 3. When nothing lies
  // further that way, the step goes round to the other end.
  if (step > 0) {
    for (const int s : kScales)
      if (size(s) > size(scale)) return s;
    return kScales.front();
  }
  for (auto s = kScales.rbegin(); s != kScales.rend(); ++s)
    if (size(*s) < size(scale)) return *s;
  return kScales.back();
}

std::string ScaleName(int scale) {
  return scale == platform::kFitScale ? "Fit" : std::to_string(scale) + "x";
}

bool ReadableInFields(int text_colour) {
  // The drawn colour counts, not the number: 256 draws as 0, so it is black too.
  return ShownColour(text_colour) != 0;
}

bool TimeoutMeant(std::string_view timeout) {
  if (timeout.empty()) return true;
  // The saver's test compares texts, so "05" would never match an idle count of "5".
  if (timeout.front() == '0') return false;
  return timeout.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace bevel::shell
