// Where icons stand on the full desktop when the user places them: held on the desktop above the
// taskbar, label and all, and the next free place in the default desktop's column of icons.
#pragma once

#include <span>

namespace bevel::desktop {

// An icon's place: the top-left corner of its icon box, which spans 32 pixels further each way.
struct IconPlace {
  int x = 0, y = 0;
  friend bool operator==(const IconPlace&, const IconPlace&) = default;
};

inline constexpr int kIconBoxSpan = 32;
// The label's rows run from 44 to 50 under the box's top, and the taskbar begins under row 454.
inline constexpr int kLowestIconY = 454 - 50;
inline constexpr int kRightmostIconX = 639 - kIconBoxSpan;

// The place moved the least it must so that the box stays on the screen and the box and its
// label above the taskbar.
IconPlace HeldOnDesktop(IconPlace place);

// The default desktop's layout: columns 80 pixels apart from x 24, places 70 apart down each from
// y 16. The first place, column by column, whose box and label rows no icon's cross; the very
// first when every place is taken.
IconPlace NextFreePlace(std::span<const IconPlace> icons);

}  // namespace bevel::desktop
