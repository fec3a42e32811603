// The small screen the drawing kit paints on: pixels, lines and boxes on the graphics screen in
// any colour number, and the current colour they draw in when given none. Coordinates are pixels;
// corners are inclusive; whatever lies off the screen is clipped.
#pragma once

#include <cstdint>

#include "platform/failure.hpp"

namespace bevel::platform {

// The colour a colour number draws as: its low eight bits, above 15 drawn as 15.
constexpr std::uint8_t DrawnColour(int colour) {
  const int low = colour & 0xFF;
  return static_cast<std::uint8_t>(low > 15 ? 15 : low);
}

class Canvas {
 public:
  // The current colour, one for pixels and text alike: only 0 to 15 can be set.
  virtual void SetColour(int colour, Where where = Where::current()) = 0;
  virtual int current_colour() const = 0;

  // Any colour number: its low eight bits, above 15 drawn as 15.
  virtual void SetPixel(int x, int y, int colour) = 0;
  virtual void SetPixel(int x, int y) = 0;  // in the current colour
  // Colour -1 is the current colour.
  virtual void Line(int x1, int y1, int x2, int y2, int colour) = 0;
  virtual void Box(int x1, int y1, int x2, int y2, int colour) = 0;
  virtual void FilledBox(int x1, int y1, int x2, int y2, int colour) = 0;

 protected:
  ~Canvas() = default;
};

}  // namespace bevel::platform
