// The one bevel painter: every raised or pressed button, window frame and sunken field is drawn
// here. It paints straight onto the screen in a fixed order of lines, so where two lines meet the
// later one owns the corner; each style's order is part of how it looks.
#pragma once

#include <optional>

#include "draw/rect.hpp"
#include "platform/canvas.hpp"

namespace bevel::draw {

enum class Bevel {
  Raised,       // a button at rest, the taskbar strip
  Pressed,      // a button held down, the clock box
  WindowFrame,  // a window or menu: a dark outer line on top and left as well
  SunkenField,  // a text entry field: black with grey edges whatever the settings say
};

// The colour roles of the settings that a bevel is painted in.
struct BevelColours {
  int face = 0;
  int border1 = 0;
  int border_light1 = 0;
  int border2 = 0;
  int border_light2 = 0;
  // A window frame's title bar, filled over the face before the frame's lines are drawn.
  std::optional<int> title_bar{};
};

// Fills the rectangle with the face and draws its edges; the rectangle's corners are inclusive.
void PaintBevel(platform::Canvas& screen, const BevelColours& colours, const Rect& box,
                Bevel style);

}  // namespace bevel::draw
