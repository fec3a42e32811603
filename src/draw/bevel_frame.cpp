/*
 * Paints buttons and message windows in the colours of the settings: the bevel goes down first,
 * then the text on top, since the bevel's fill covers the whole rectangle. Both painters take
 * their colours from one mapping, and a window cuts its title and message by the same count of
 * characters.
 */
#include "draw/bevel_frame.hpp"

#include <algorithm>

#include "draw/bevel.hpp"
#include "draw/pixel_font.hpp"

namespace bevel::draw {
namespace {

constexpr int kLabelOffsetX = 16;
constexpr int kLabelOffsetY = 8;
constexpr int kMessageLines = 6;
constexpr int kMessageOffsetX = 8;
constexpr int kMessageOffsetY = 35;
constexpr int kMessageLineStep = 10;
constexpr int kTitleOffsetX = 9;
constexpr int kTitleOffsetY = 10;

}  // namespace

void DrawButton(platform::Canvas& screen, const context::Settings& settings, std::string_view label,
                int x, int y, int width, int height, int state) {
  // Any other state paints nothing, not even the label.
  if (state != kButtonRaised && state != kButtonPressed) return;
  PaintBevel(screen, FrameColours(settings), Rect::Sized(x, y, width, height),
             state == kButtonRaised ? Bevel::Raised : Bevel::Pressed);
  // The label stays put in both states; only the bevel tells them apart.
  DrawText(screen, label, x + kLabelOffsetX, y + kLabelOffsetY, settings.TextColour, kNoShadow);
}

BevelColours FrameColours(const context::Settings& s) {
  // Filled by position, so the order must follow the fields of BevelColours; title_bar stays empty
  // unless the caller sets it.
  return {s.ForegroundColour, s.Border1Colour, s.BorderLight1Colour, s.Border2Colour,
          s.BorderLight2Colour};
}

std::string ShownTitle(std::string_view title, int line_length) {
  if (static_cast<int>(title.size()) <= line_length) return std::string(title);
  // With line_length 10, a title of 12 characters keeps 7 and the dots make 10; below 3 the dots
  // alone remain.
  const auto kept = static_cast<std::size_t>(std::max(line_length - 3, 0));
  return std::string(title.substr(0, kept)) + "...";
}

std::string_view MessageLine(std::string_view message, int line, int line_length) {
  // A negative length or start would turn into a huge std::size_t in the casts below.
  if (line_length <= 0 || line < 1) return {};
  // Lines 1 and 2 run on from each other; from line 3 on, each line starts at character
  // (line - 1) * (line_length + 1), one past where the previous line ended.
  const std::size_t start =
      line == 1 ? 0 : static_cast<std::size_t>((line - 1) * (line_length + 1) - 1);
  // substr throws when the start lies beyond the end; a short message gives empty lines instead.
  if (start >= message.size()) return {};
  return message.substr(start, static_cast<std::size_t>(line_length));
}

void DrawWindow(platform::Canvas& screen, const context::Settings& s, int x, int y, int width,
                int height, std::string_view title, std::string_view message, int line_length) {
  BevelColours colours = FrameColours(s);
  colours.title_bar = s.TitleBarColour;
  PaintBevel(screen, colours, Rect::Sized(x, y, width, height), Bevel::WindowFrame);
  // Text beyond the sixth line is not drawn, and height is not consulted: the last line sits at y
  // + 85.
  for (int line = 1; line <= kMessageLines; ++line) {
    DrawText(screen, MessageLine(message, line, line_length), x + kMessageOffsetX,
             y + kMessageOffsetY + kMessageLineStep * (line - 1), s.TextColour, kNoShadow);
  }
  DrawText(screen, ShownTitle(title, line_length), x + kTitleOffsetX, y + kTitleOffsetY,
           s.TextColour, kNoShadow);
}

}  // namespace bevel::draw
