/*
 * Turns the text of the window's settings into values and puts changed values back into the same
 * text. ReadLines walks the text once and gathers the values, the byte range of each and the first
 * complaint; ParseWindowSettings hands on either the values or the complaint, and
 * RewriteWindowSettings uses the ranges to replace just the values that differ. No file is touched
 * here and no state is kept between calls, so a range holds only for the very text it was read
 * from.
 */
#include "platform/window_settings.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/failure.hpp"

namespace bevel::platform {

namespace {

constexpr std::string_view kScaleKey = "SCALE", kFullScreenKey = "FULLSCREEN";

// What a new file says of itself, before its two lines.
constexpr std::string_view kScaleNote =
    "; Bevel's window, as the Control Panel sets it. Read when Bevel opens its window;\n"
    "; --scale and --fullscreen on the command line win over it.\n"
    "; SCALE: screen pixels for each pixel of the desktop, 1 to 16, or FIT for the largest\n"
    "; that fits the screen.\n";
constexpr std::string_view kFullScreenNote =
    "; FULLSCREEN: YES to start full screen, NO to start in a window.\n";

// The carriage return counts as blank, so in a CRLF file it stays outside the value's range and
// survives a rewrite.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Two digits at most keep the number far from overflow; "08" reads as 8. "0" is refused although
// kFitScale is 0, so a file can ask for the fit only by its word.
std::optional<int> ScaleValue(std::string_view value) {
  if (Upper(value) == "FIT") return kFitScale;
  // Plain digits only: from_chars would also take a sign.
  if (value.empty() || value.size() > 2 ||
      !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int scale = 0;
  std::from_chars(value.data(), value.data() + value.size(), scale);
  if (scale < 1 || scale > kLargestWindowScale) return std::nullopt;
  return scale;
}

std::optional<bool> FullScreenValue(std::string_view value) {
  const std::string upper = Upper(value);
  if (upper == "YES") return true;
  if (upper == "NO") return false;
  return std::nullopt;
}

std::string ScaleText(int scale) {
  return scale == kFitScale ? "FIT" : std::to_string(scale);
}

std::string FullScreenText(bool fullscreen) {
  return fullscreen ? "YES" : "NO";
}

// One line that gives a setting: its key in capitals and where its value stands in the text.
struct SettingLine {
  std::string key;
  // Offsets into the whole text, not the line, with value_end one past the last character.
  std::size_t value_begin = 0, value_end = 0;
};

struct Lines {
  std::vector<SettingLine> settings;
  WindowSettings read;
  std::string why;  // empty when every line is a setting, a comment or blank
};

// Stops at the first line that is no setting, leaving what was read before it in place beside why.
// A key given twice is recorded twice, and the later value overwrites the earlier in read.
Lines ReadLines(std::string_view text) {
  Lines lines;
  int number = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    ++number;
    const std::size_t line_end = std::min(text.find('\n', begin), text.size());
    const std::size_t next = line_end + 1;
    // The semicolon found may belong to a later line, or there may be none; line_end caps both
    // cases.
    std::size_t end = std::min(text.find(';', begin), line_end);
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    const std::string_view content = text.substr(begin, end - begin);
    const std::string where = "line " + std::to_string(number) + ": ";
    if (content.empty()) {
      begin = next;
      continue;
    }
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      lines.why = where + Quoted(content) + " is no KEY=VALUE setting";
      return lines;
    }
    std::size_t key_end = equals;
    while (key_end > 0 && IsBlank(content[key_end - 1])) --key_end;
    std::size_t value_begin = equals + 1;
    while (value_begin < content.size() && IsBlank(content[value_begin])) ++value_begin;
    // For "scale = 2 ; big" at the start of the text, content is "scale = 2", the key ends at 5
    // and the value's range is 8 to 9.
    SettingLine line{Upper(content.substr(0, key_end)), begin + value_begin, end};
    const std::string_view value = text.substr(line.value_begin, line.value_end - line.value_begin);
    if (line.key == kScaleKey) {
      const std::optional<int> scale = ScaleValue(value);
      if (!scale) {
        lines.why = where + "SCALE is 1 to 16 or FIT, not " + Quoted(value);
        return lines;
      }
      lines.read.scale = *scale;
    } else if (line.key == kFullScreenKey) {
      const std::optional<bool> fullscreen = FullScreenValue(value);
      if (!fullscreen) {
        lines.why = where + "FULLSCREEN is YES or NO, not " + Quoted(value);
        return lines;
      }
      lines.read.fullscreen = *fullscreen;
    } else {
      lines.why = where + Quoted(content.substr(0, key_end)) +
                  " is none of the window's keys (SCALE, FULLSCREEN)";
      return lines;
    }
    lines.settings.push_back(std::move(line));
    begin = next;
  }
  return lines;
}

}  // namespace

WindowSettingsReading ParseWindowSettings(std::string_view text) {
  Lines lines = ReadLines(text);
  if (!lines.why.empty()) return {std::nullopt, std::move(lines.why)};
  return {lines.read, {}};
}

// The text must already have passed ParseWindowSettings, since a complaint from ReadLines is not
// looked at here.
std::string RewriteWindowSettings(std::string_view text, const WindowSettings& settings) {
  if (text.empty())
    return std::string(kScaleNote) + "SCALE=" + ScaleText(settings.scale) + "\n" +
           std::string(kFullScreenNote) + "FULLSCREEN=" + FullScreenText(settings.fullscreen) +
           "\n";
  const Lines lines = ReadLines(text);
  struct Change {
    std::string_view key;
    std::string value;
  };
  std::vector<Change> changes;
  // A key the file does not give compares as its default, so wanting that default adds no line.
  if (lines.read.scale != settings.scale) changes.push_back({kScaleKey, ScaleText(settings.scale)});
  if (lines.read.fullscreen != settings.fullscreen)
    changes.push_back({kFullScreenKey, FullScreenText(settings.fullscreen)});

  struct Edit {
    std::size_t begin, end;
    std::string value;
  };
  std::vector<Edit> edits;
  std::string appended;
  const std::string_view line_end = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  for (const Change& change : changes) {
    const SettingLine* last = nullptr;
    for (const SettingLine& line : lines.settings)
      if (line.key == change.key) last = &line;
    if (last != nullptr)
      edits.push_back({last->value_begin, last->value_end, change.value});
    else
      appended += std::string(change.key) + "=" + change.value + std::string(line_end);
  }
  // Edits run from the back of the text so that the offsets still to be used stay true. In
  // "SCALE=1", newline, "FULLSCREEN=NO" the ranges are 6 to 7 and 19 to 21; writing FIT first
  // would push the second value on by two.
  std::sort(edits.begin(), edits.end(),
            [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
  std::string out(text);
  for (const Edit& edit : edits) out.replace(edit.begin, edit.end - edit.begin, edit.value);
  if (appended.empty()) return out;
  // Without this a last line that lacks its newline would swallow the new setting, even into a
  // comment. The text cannot be empty here, so back() has a character to read.
  if (out.back() != '\n') out += line_end;
  return out + appended;
}

}  // namespace bevel::platform
