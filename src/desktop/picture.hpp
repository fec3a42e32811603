// Pictures in the shell's own text format (name + ".ico": W, H, then (W + 1) x (H + 1) colour
// numbers column by column, 99 transparent) and the desktop background tiled from "bg8".
#pragma once

#include <string_view>

#include "context/shell_context.hpp"

namespace bevel::desktop {

inline constexpr int kTransparent = 99;

// Draws the picture `name` (without ".ico") with its top-left pixel at (x, y), one pixel at a
// time as it is read. Uses file channels 1 and 2; the caller must not hold them open.
void DrawIcon(context::Shell& shell, std::string_view name, int x, int y);

// Draws "bg8" at the top-left corner, keeps it in TileImage and copies it across the screen.
void LoadBackground(context::Shell& shell);

}  // namespace bevel::desktop
