// The places on the desktop that react to the mouse, with inclusive bounds.
#pragma once

#include "draw/rect.hpp"
#include "shell/taskbar.hpp"

namespace bevel::shell {

inline constexpr draw::Rect kRunArea = *kTaskbarButtons[kRunButton].hit;
inline constexpr draw::Rect kShutdownArea = *kTaskbarButtons[kShutdownButton].hit;
// The full desktop's only: inset in their buttons as Run's area is in its own.
inline constexpr draw::Rect kProgramsArea = kTaskbarButtons[kProgramsButton].full_hit;
inline constexpr draw::Rect kControlPanelArea = kTaskbarButtons[kControlPanelButton].full_hit;
inline constexpr draw::Rect kClockArea{541, 458, 634, 475};
// Everything above the taskbar except the outermost columns and the top row.
inline constexpr draw::Rect kDesktopArea{1, 1, 638, 453};

}  // namespace bevel::shell
