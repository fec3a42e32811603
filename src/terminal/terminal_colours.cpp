/*
 * Brings xterm colour numbers and 8-bit RGB colours down to the 16 standard ones. The first 16
 * numbers go through a table, while cube and grey numbers are turned into RGB and matched by least
 * squared distance. Standard colours are stored with 6 bits a component and widened to 8 before
 * they are compared or returned.
 */
#include "terminal/terminal_colours.hpp"

#include <array>
#include <limits>

#include "console/vga_dac.hpp"

namespace bevel::terminal {

namespace {

using console::Expand6To8;
using console::kStandardColours;
using console::Rgb6;

// ANSI black, red, green, yellow, blue, magenta, cyan, white as VGA colour numbers.
constexpr std::array<std::uint8_t, 8> kAnsiToVga = {0, 4, 2, 6, 1, 5, 3, 7};

// The six levels of each axis of xterm's 6 x 6 x 6 colour cube.
constexpr std::array<std::uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

}  // namespace

std::uint8_t NearestStandardColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int i = 0; i < 16; ++i) {
    const Rgb6& c = kStandardColours[static_cast<std::size_t>(i)];
    const int dr = red - Expand6To8(c.red);
    const int dg = green - Expand6To8(c.green);
    const int db = blue - Expand6To8(c.blue);
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return static_cast<std::uint8_t>(best);
}

std::uint8_t StandardColourForXterm(std::uint8_t index) {
  if (index < 8) return kAnsiToVga[index];
  // The bright half follows the same order: 9 gives entry 1, which is 4, plus 8, so 12.
  if (index < 16) return static_cast<std::uint8_t>(kAnsiToVga[index - 8u] + 8u);
  if (index < 232) {
    // Number 208 is cube 192, whose base-6 digits 5, 2, 0 give red 255, green 135, blue 0.
    const int cube = index - 16;
    return NearestStandardColour(kCubeLevels[static_cast<std::size_t>(cube / 36)],
                                 kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)],
                                 kCubeLevels[static_cast<std::size_t>(cube % 6)]);
  }
  // The greys run from 8 at 232 to 238 at 255, within 8 bits.
  const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
  return NearestStandardColour(grey, grey, grey);
}

Rgb StandardColourRgb(std::uint8_t colour) {
  const Rgb6& c = kStandardColours[colour & 15u];
  return {Expand6To8(c.red), Expand6To8(c.green), Expand6To8(c.blue)};
}

}  // namespace bevel::terminal
