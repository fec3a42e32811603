// The places on the desktop that react to the mouse, with inclusive bounds.
#pragma once

namespace bevel::shell {

struct Area {
  int x1, x2, y1, y2;
  constexpr bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

inline constexpr Area kRunArea{5, 50, 459, 475};
inline constexpr Area kShutdownArea{272, 357, 459, 475};
inline constexpr Area kClockArea{541, 634, 458, 475};
// Everything above the taskbar except the outermost columns and the top row.
inline constexpr Area kDesktopArea{1, 638, 1, 453};

}  // namespace bevel::shell
