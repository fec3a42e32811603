/*
 * Turns what changed into what to repaint, in two steps. DirtyColumns gives each frame row one
 * column span, joining the picture's changed rows with the pointer's old and new places;
 * WindowRects then carries those spans through the layout into window rectangles. The first step
 * reads the marks of the frame's last Update, so it has to run before another Update clears them.
 */
#include "frontend/window/present_areas.hpp"

#include <algorithm>

namespace bevel::frontend {

std::vector<ColumnSpan> DirtyColumns(const ScreenFrame& frame, const PointerView& was,
                                     const PointerView& now, bool whole) {
  const ColumnSpan all{0, frame.width() - 1};
  std::vector<ColumnSpan> dirty(static_cast<std::size_t>(frame.height()),
                                whole ? all : ColumnSpan{});
  if (whole) return dirty;
  const RowSpan changed = frame.changed_span();
  for (int y = changed.first; y <= changed.last; ++y)
    if (frame.RowChanged(y)) dirty[static_cast<std::size_t>(y)] = all;
  // A pointer that stayed put needs no columns of its own, as rows the picture changed are already
  // whole.
  if (was == now) return dirty;
  for (const PointerView& p : {was, now}) {
    if (!p.shown) continue;
    const int left = std::max(0, p.x - PointerShape::kHotX);
    const int right =
        std::min(frame.width() - 1, p.x - PointerShape::kHotX + PointerShape::kWidth - 1);
    if (left > right) continue;
    const RowSpan rows = PointerRows(p.y, frame.height());
    for (int y = rows.first; y <= rows.last; ++y) {
      ColumnSpan& row = dirty[static_cast<std::size_t>(y)];
      // A row keeps a single span, so a move from column 10 to 30 gives {10, 40}, the gap
      // included.
      row = row.empty() ? ColumnSpan{left, right}
                        : ColumnSpan{std::min(row.first, left), std::max(row.last, right)};
    }
  }
  return dirty;
}

std::vector<WindowRect> WindowRects(std::span<const ColumnSpan> dirty, int frame_width,
                                    const WindowLayout& layout, int window_width,
                                    int window_height) {
  std::vector<WindowRect> rects;
  const int frame_height = static_cast<int>(dirty.size());
  if (frame_width <= 0 || frame_height == 0) return rects;
  const int out_height = layout.height();
  const int column_scale = layout.width() / frame_width;
  for (int dy = 0; dy < out_height; ++dy) {
    const int wy = layout.top + dy;
    if (wy < 0 || wy >= window_height) continue;
    // A 400-row frame over 480 output rows shows its row 0 on output rows 0 and 1.
    const ColumnSpan& columns =
        dirty[static_cast<std::size_t>(SourceRow(dy, out_height, frame_height))];
    if (columns.empty()) continue;
    const int x0 = std::max(0, layout.left + columns.first * column_scale);
    const int x1 = std::min(window_width, layout.left + (columns.last + 1) * column_scale);
    if (x1 <= x0) continue;
    WindowRect* last = rects.empty() ? nullptr : &rects.back();
    // A clean or clipped row in between breaks the run, since the last rectangle then no longer
    // ends at wy.
    if (last != nullptr && last->y + last->h == wy && last->x == x0 && last->w == x1 - x0)
      ++last->h;
    else
      rects.push_back({x0, wy, x1 - x0, 1});
  }
  return rects;
}

}  // namespace bevel::frontend
