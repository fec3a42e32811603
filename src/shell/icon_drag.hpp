// The full desktop's press on an icon, followed until the left button is let go: a click while
// the pointer stays within a few pixels of the press, else a drag that shows the outline of the
// icon box where the icon would go, held on the desktop. The outline is drawn over saved strips
// of the screen and put back exactly.
#pragma once

#include "context/shell_context.hpp"
#include "desktop/icon_places.hpp"

namespace bevel::shell {

// A move this far from the press, across or down, makes the press a drag.
inline constexpr int kDragDistance = 4;

enum class PressEnd { Click, Drop, Cancelled };

struct IconPress {
  PressEnd end = PressEnd::Click;
  desktop::IconPlace place;  // for a drop, where the icon goes
};

// Follows the left button pressed on icon `icon` of the table, the pointer where it was pressed,
// until it is let go. Escape during a drag takes the outline away and ends it as cancelled.
IconPress FollowIconPress(context::Shell& shell, int icon);

}  // namespace bevel::shell
