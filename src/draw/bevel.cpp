#include "draw/bevel.hpp"

namespace bevel::draw {

namespace {

// A pressed bevel's edges, in whichever colours the style gives them: the outer dark line on
// top and left, the inner one, the outer light line on right and bottom, the inner one.
struct SunkenEdges {
  int outer_top_left, inner_top_left, outer_bottom_right, inner_bottom_right;
};

void PaintSunken(platform::Canvas& p, const Rect& r, int face, const SunkenEdges& e) {
  const auto [x, y, x2, y2] = r;
  p.FilledBox(x, y, x2, y2, face);
  p.Line(x, y, x, y2, e.outer_top_left);
  p.Line(x, y, x2, y, e.outer_top_left);
  p.Line(x + 1, y + 1, x + 1, y2 - 2, e.inner_top_left);
  p.Line(x + 1, y + 1, x2 - 2, y + 1, e.inner_top_left);
  p.Line(x2, y, x2, y2, e.outer_bottom_right);
  p.Line(x, y2, x2, y2, e.outer_bottom_right);
  p.Line(x2 - 1, y + 1, x2 - 1, y2 - 1, e.inner_bottom_right);
  p.Line(x + 1, y2 - 1, x2 - 1, y2 - 1, e.inner_bottom_right);
}

// No outer top or left edge (they keep the face) is intended, as the shell has always drawn it.
void PaintRaised(platform::Canvas& p, const Rect& r, const BevelColours& c) {
  const auto [x, y, x2, y2] = r;
  p.FilledBox(x, y, x2, y2, c.face);
  p.Line(x + 1, y + 1, x + 1, y2 - 2, c.border_light1);
  p.Line(x + 1, y + 1, x2 - 2, y + 1, c.border_light1);
  p.Line(x2, y, x2, y2, c.border2);
  p.Line(x, y2, x2, y2, c.border2);
  p.Line(x2 - 1, y + 1, x2 - 1, y2 - 1, c.border_light2);
  p.Line(x + 1, y2 - 1, x2 - 1, y2 - 1, c.border_light2);
}

// A raised bevel with an outer dark line on top and left, which stops one short of the corners
// the bottom and right lines own.
void PaintWindowFrame(platform::Canvas& p, const Rect& r, const BevelColours& c) {
  const auto [x, y, x2, y2] = r;
  p.FilledBox(x, y, x2, y2, c.face);
  if (c.title_bar) p.FilledBox(x + 4, y + 4, x2 - 4, y + 20, *c.title_bar);
  p.Line(x, y, x2 - 1, y, c.border1);
  p.Line(x, y, x, y2 - 1, c.border1);
  p.Line(x + 1, y + 1, x2 - 2, y + 1, c.border_light1);
  p.Line(x + 1, y + 1, x + 1, y2 - 2, c.border_light1);
  p.Line(x2, y, x2, y2, c.border2);
  p.Line(x, y2, x2, y2, c.border2);
  p.Line(x + 1, y2 - 1, x2 - 1, y2 - 1, c.border_light2);
  p.Line(x2 - 1, y + 1, x2 - 1, y2 - 1, c.border_light2);
}

}  // namespace

void PaintBevel(platform::Canvas& screen, const BevelColours& colours, const Rect& box,
                Bevel style) {
  constexpr int kBlack = 0, kDarkGrey = 8, kLightGrey = 7;
  switch (style) {
    case Bevel::Raised:
      PaintRaised(screen, box, colours);
      return;
    case Bevel::Pressed:
      PaintSunken(screen, box, colours.face,
                  {colours.border2, colours.border_light2, colours.border_light1, colours.border1});
      return;
    case Bevel::WindowFrame:
      PaintWindowFrame(screen, box, colours);
      return;
    case Bevel::SunkenField:
      PaintSunken(screen, box, kBlack, {kBlack, kDarkGrey, kDarkGrey, kLightGrey});
      return;
  }
}

}  // namespace bevel::draw
