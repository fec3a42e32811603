// What a terminal program's colours look like on the VGA: ANSI, xterm-256 and true colours are
// shown as the nearest of the 16 standard colours.
#pragma once

#include <cstdint>

namespace bevel::terminal {

// The standard colour closest to an 8-bit RGB colour (ties go to the lower number).
std::uint8_t NearestStandardColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The standard colour for an xterm colour number: 0-15 are the ANSI colours (whose order differs
// from the VGA's: ANSI 1 is red, VGA 1 is blue), 16-231 the colour cube, 232-255 the greys.
std::uint8_t StandardColourForXterm(std::uint8_t index);

struct Rgb {
  std::uint8_t red, green, blue;
};

// What the VGA shows for one of the 16 standard colours, 8 bits a component.
Rgb StandardColourRgb(std::uint8_t colour);

}  // namespace bevel::terminal
