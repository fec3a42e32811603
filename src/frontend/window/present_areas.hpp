// What a present must redraw: whole rows where the picture changed, and where only the pointer
// moved, just the columns under its old and new place; and the window rectangles that show them.
#pragma once

#include <span>
#include <vector>

#include "frontend/window/screen_frame.hpp"

namespace bevel::frontend {

// The pointer as the window shows it: over the picture, on the graphics screen only.
struct PointerView {
  bool shown = false;
  int x = 0, y = 0;
  friend bool operator==(const PointerView&, const PointerView&) = default;
};

// Columns of one frame row; first > last when none.
struct ColumnSpan {
  int first = 0;
  int last = -1;
  bool empty() const { return first > last; }
  friend bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
};

// Per row of the frame, what to redraw: every row when `whole`, the rows the frame's last update
// changed, and the pointer's columns on the rows it covered (`was`) or covers now.
std::vector<ColumnSpan> DirtyColumns(const ScreenFrame& frame, const PointerView& was,
                                     const PointerView& now, bool whole);

struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// The window rectangles that show `dirty` (one entry a frame row, `frame_width` columns wide)
// with the picture at `layout`, clipped to the window; output rows in a run with the same
// columns make one rectangle.
std::vector<WindowRect> WindowRects(std::span<const ColumnSpan> dirty, int frame_width,
                                    const WindowLayout& layout, int window_width,
                                    int window_height);

}  // namespace bevel::frontend
