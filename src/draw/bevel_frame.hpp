// Buttons and windows in the colour roles of the shell settings, bevelled by the bevel painter.
#pragma once

#include <string>
#include <string_view>

#include "context/shell_context.hpp"
#include "draw/bevel.hpp"

namespace bevel::draw {

// The settings' colour roles as the bevel painter takes them.
BevelColours FrameColours(const context::Settings& settings);

// Button states; any other value draws nothing.
inline constexpr int kButtonRaised = 1;
inline constexpr int kButtonPressed = 2;

// The rectangle covers columns x..x+width and rows y..y+height, both inclusive.
void DrawButton(platform::Canvas& screen, const context::Settings& settings, std::string_view label,
                int x, int y, int width, int height, int state);

// A window with a title bar, its title and up to six message lines of `line_length` characters.
void DrawWindow(platform::Canvas& screen, const context::Settings& settings, int x, int y,
                int width, int height, std::string_view title, std::string_view message,
                int line_length);

// The title as a window shows it: cut to line_length - 3 characters and "..." when longer.
std::string ShownTitle(std::string_view title, int line_length);

// Message line `line` (1 to 6) as a window shows it; empty when the message ends before it.
std::string_view MessageLine(std::string_view message, int line, int line_length);

}  // namespace bevel::draw
