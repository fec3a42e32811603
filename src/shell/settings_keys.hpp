// OS.INI's keys, written down once: each key's name, how an item is matched against it, where its
// value text is kept, what it is converted to, and the Control Panel's name for a colour. The
// reading, the conversion, the rewrite, the Control Panel and the fuzzers all go by this table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "context/shell_context.hpp"

namespace bevel::shell {

enum class KeyMatch {
  Anywhere,  // the shell's own keys: any item that holds the name sets the key, as ever
  AtStart,   // the full desktop's additions: only an item that begins with NAME=
};

// Where a key's value text is kept: in the shared settings, or for TEXT and TEXTHIGHLT in the
// reading (they start empty at every reading); a DOS line is run, never kept.
enum class KeptIn { Settings, TextValue, TextHighlightValue, Nowhere };

enum class Conversion { None, FrameColour, TextColour };

struct SettingsKey {
  std::string_view name;
  KeyMatch match;
  KeptIn kept;
  std::string context::Settings::*text;  // with KeptIn::Settings
  Conversion conversion;
  std::int16_t context::Settings::*colour;  // with a colour conversion
  std::string_view panel_name;              // the Control Panel's, for a colour
};

// In the order items are matched against them (an item may match several); the colours in the
// order the Control Panel lists them.
// clang-format off
inline constexpr std::array<SettingsKey, 12> kSettingsKeys = {{
    {"DOS",          KeyMatch::Anywhere, KeptIn::Nowhere,            nullptr,                 Conversion::None,        nullptr,                    ""},
    {"FOREGROUND",   KeyMatch::Anywhere, KeptIn::Settings,           &context::Settings::ForegroundValue,     Conversion::FrameColour, &context::Settings::ForegroundColour,    "Face"},
    {"BORDER1",      KeyMatch::Anywhere, KeptIn::Settings,           &context::Settings::Border1Value,        Conversion::FrameColour, &context::Settings::Border1Colour,       "Border 1"},
    {"BORDERLIGHT1", KeyMatch::Anywhere, KeptIn::Settings,           &context::Settings::BorderLight1Value,   Conversion::FrameColour, &context::Settings::BorderLight1Colour,  "Border light 1"},
    {"BORDER2",      KeyMatch::Anywhere, KeptIn::Settings,           &context::Settings::Border2Value,        Conversion::FrameColour, &context::Settings::Border2Colour,       "Border 2"},
    {"BORDERLIGHT2", KeyMatch::Anywhere, KeptIn::Settings,           &context::Settings::BorderLight2Value,   Conversion::FrameColour, &context::Settings::BorderLight2Colour,  "Border light 2"},
    {"TITLEBAR",     KeyMatch::Anywhere, KeptIn::Settings,           &context::Settings::TitleBarValue,       Conversion::FrameColour, &context::Settings::TitleBarColour,      "Title bar"},
    {"SCREENSAVER",  KeyMatch::Anywhere, KeptIn::Settings,           &context::Settings::ScreenSaverCommand,  Conversion::None,        nullptr,                    ""},
    {"SCRTIMEOUT",   KeyMatch::Anywhere, KeptIn::Settings,           &context::Settings::ScreenSaverTimeout,  Conversion::None,        nullptr,                    ""},
    {"TEXT",         KeyMatch::Anywhere, KeptIn::TextValue,          nullptr,                 Conversion::TextColour,  &context::Settings::TextColour,          "Text"},
    {"TEXTHIGHLT",   KeyMatch::Anywhere, KeptIn::TextHighlightValue, nullptr,                 Conversion::TextColour,  &context::Settings::TextHighlightColour, "Highlight"},
    {"BACKGROUND",   KeyMatch::AtStart,  KeptIn::Settings,           &context::Settings::Background,          Conversion::None,        nullptr,                    ""},
}};
// clang-format on

// The colours are converted in this order, TEXT first, as the shell has always done (the order
// of the warnings follows it).
inline constexpr std::array<std::string_view, 8> kConversionOrder = {
    "TEXT",    "FOREGROUND",   "BORDER1",  "BORDERLIGHT1",
    "BORDER2", "BORDERLIGHT2", "TITLEBAR", "TEXTHIGHLT"};

// The key of that name; nullptr for none.
constexpr const SettingsKey* FindSettingsKey(std::string_view name) {
  for (const SettingsKey& key : kSettingsKeys)
    if (key.name == name) return &key;
  return nullptr;
}

// The keys the Control Panel and the rewrite name, looked up once.
inline constexpr std::string_view kScreenSaverKey = "SCREENSAVER";
inline constexpr std::string_view kScreenSaverTimeoutKey = "SCRTIMEOUT";
inline constexpr std::string_view kBackgroundKey = "BACKGROUND";
inline constexpr std::string_view kTextKey = "TEXT";
// Asked by name, not by FindSettingsKey's pointer: GCC 12 cannot evaluate that pointer's test
// at compile time once the sanitizers instrument it.
constexpr bool HasSettingsKey(std::string_view name) {
  for (const SettingsKey& key : kSettingsKeys)
    if (key.name == name) return true;
  return false;
}
static_assert(HasSettingsKey(kScreenSaverKey) && HasSettingsKey(kScreenSaverTimeoutKey) &&
              HasSettingsKey(kBackgroundKey) && HasSettingsKey(kTextKey));

// Where `key`'s value text is kept, given the shared settings and a reading's two texts (const
// or not); nullptr for a key whose value is not kept.
template <typename Settings, typename Text>
Text* KeptValue(const SettingsKey& key, Settings& settings, Text& text_value,
                Text& text_highlight_value) {
  switch (key.kept) {
    case KeptIn::Settings:
      return &(settings.*key.text);
    case KeptIn::TextValue:
      return &text_value;
    case KeptIn::TextHighlightValue:
      return &text_highlight_value;
    case KeptIn::Nowhere:
      return nullptr;
  }
  return nullptr;
}

// The colours of the table, in its order: the Control Panel's roles.
inline constexpr std::size_t kColourKeyCount = [] {
  std::size_t n = 0;
  for (const SettingsKey& key : kSettingsKeys) n += key.conversion != Conversion::None;
  return n;
}();
inline constexpr std::array<const SettingsKey*, kColourKeyCount> kColourKeys = [] {
  std::array<const SettingsKey*, kColourKeyCount> keys{};
  std::size_t n = 0;
  for (const SettingsKey& key : kSettingsKeys)
    if (key.conversion != Conversion::None) keys[n++] = &key;
  return keys;
}();

}  // namespace bevel::shell
