// The taskbar's layout, read by the desktop build that draws it and by the loop that presses its
// buttons: the strip, its four buttons with their icons and the places that react to a click,
// and the clock box.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "draw/rect.hpp"

namespace bevel::shell {

inline constexpr draw::Rect kTaskbarFrame = draw::Rect::Sized(0, 455, 640, 25);
inline constexpr draw::Rect kClockBox = draw::Rect::Sized(540, 457, 97, 20);

inline constexpr int kTaskbarButtonY = 457, kTaskbarButtonHeight = 20;
inline constexpr int kTaskbarIconY = 464;

struct TaskbarButton {
  std::string_view label;
  int x, width;
  std::string_view icon;  // the picture's name, drawn at (icon_x, kTaskbarIconY)
  int icon_x;
  // Where a press acts on the classic desktop; none: the button is drawn but has no action.
  std::optional<draw::Rect> hit;
  // Where a press acts on the full desktop, on which every button has an action.
  draw::Rect full_hit;
};

inline constexpr std::size_t kRunButton = 0, kProgramsButton = 1, kControlPanelButton = 2,
                             kShutdownButton = 3;
// clang-format off
inline constexpr std::array<TaskbarButton, 4> kTaskbarButtons = {{
    {"Run",           3,   50,  "run",      8,   draw::Rect{5, 459, 50, 475},
                                                 draw::Rect{5, 459, 50, 475}},
    {"Programs",      57,  85,  "Programs", 62,  std::nullopt,
                                                 draw::Rect{59, 459, 139, 475}},
    {"Control Panel", 146, 120, "ctrlpanl", 152, std::nullopt,
                                                 draw::Rect{148, 459, 263, 475}},
    {"Shutdown",      270, 85,  "shutdwn",  275, draw::Rect{272, 459, 357, 475},
                                                 draw::Rect{272, 459, 357, 475}},
}};
// clang-format on

}  // namespace bevel::shell
