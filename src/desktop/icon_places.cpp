#include "desktop/icon_places.hpp"

#include <algorithm>

#include "draw/rect.hpp"

namespace bevel::desktop {

namespace {

constexpr int kFirstX = 24, kFirstY = 16, kColumnPitch = 80, kRowPitch = 70;
constexpr int kLabelBottom = 50;

draw::Rect Footprint(IconPlace place) {
  return draw::Rect::Sized(place.x, place.y, kIconBoxSpan, kLabelBottom);
}

}  // namespace

IconPlace HeldOnDesktop(IconPlace place) {
  return {std::clamp(place.x, 0, kRightmostIconX), std::clamp(place.y, 0, kLowestIconY)};
}

IconPlace NextFreePlace(std::span<const IconPlace> icons) {
  for (int x = kFirstX; x <= kRightmostIconX; x += kColumnPitch) {
    for (int y = kFirstY; y <= kLowestIconY; y += kRowPitch) {
      const draw::Rect here = Footprint({x, y});
      if (std::none_of(icons.begin(), icons.end(),
                       [&](IconPlace icon) { return Footprint(icon).Overlaps(here); }))
        return {x, y};
    }
  }
  return {kFirstX, kFirstY};
}

}  // namespace bevel::desktop
