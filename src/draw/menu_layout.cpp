#include "draw/menu_layout.hpp"

#include <algorithm>

#include "draw/pixel_font.hpp"

namespace bevel::draw {

namespace {

bool Takeable(std::span<const MenuEntry> entries, std::size_t i) {
  return i < entries.size() && entries[i].enabled;
}

// Moves the box, keeping its size, so that it lies in columns 0 to 639 and rows 0 to 454.
Rect KeepAboveTaskbar(Rect box) {
  const int dx = std::max(0, box.x2 - kMenuRightmostColumn);
  const int dy = std::max(0, box.y2 - kMenuLowestRow);
  box = {box.x1 - dx, box.y1 - dy, box.x2 - dx, box.y2 - dy};
  const int ux = std::max(0, -box.x1), uy = std::max(0, -box.y1);
  return {box.x1 + ux, box.y1 + uy, box.x2 + ux, box.y2 + uy};
}

}  // namespace

std::string ShownMenuLabel(std::string_view label) {
  // Blanks that centre an icon's label under its picture would only push it out of line here.
  const std::size_t first = label.find_first_not_of(' ');
  label = first == std::string_view::npos ? std::string_view{} : label.substr(first);
  label = label.substr(0, label.find_last_not_of(' ') + 1);
  constexpr auto kLongest = static_cast<std::size_t>(kMenuLongestLabel);
  if (label.size() <= kLongest) return std::string(label);
  return std::string(label.substr(0, kLongest - 3)) + "...";
}

MenuSize MeasureMenu(std::span<const MenuEntry> entries) {
  std::size_t longest = 0;
  for (const MenuEntry& e : entries) longest = std::max(longest, ShownMenuLabel(e.label).size());
  // The text's last glyph ends a pixel short of its advance; the right margin matches the left.
  const int text = static_cast<int>(longest) * kCharacterAdvance - 1;
  const int width = std::max(kMenuMinWidth, kMenuTextInset + text + kMenuTextInset - 1);
  const int rows = static_cast<int>(entries.size());
  return {width, kMenuFirstRow + rows * kMenuRowHeight + kMenuFirstRow - 1};
}

Rect MenuRow(const Rect& box, std::size_t row) {
  const int top = box.y1 + kMenuFirstRow + static_cast<int>(row) * kMenuRowHeight;
  return {box.x1 + kMenuBarInset, top, box.x2 - kMenuBarInset, top + kMenuRowHeight - 1};
}

std::optional<std::size_t> MenuRowAt(const Rect& box, std::size_t rows, int x, int y) {
  // The whole width inside the frame answers, so the bar's narrow side margins are no gap.
  if (x <= box.x1 + 1 || x >= box.x2 - 1) return std::nullopt;
  const int from_first = y - (box.y1 + kMenuFirstRow);
  if (from_first < 0) return std::nullopt;
  const auto row = static_cast<std::size_t>(from_first / kMenuRowHeight);
  if (row >= rows) return std::nullopt;
  return row;
}

std::optional<std::size_t> StepHighlight(std::span<const MenuEntry> entries,
                                         std::optional<std::size_t> lit, MenuStep step) {
  const std::size_t n = entries.size();
  if (n == 0) return std::nullopt;
  if (lit && *lit >= n) lit.reset();
  // From none, the first step lands on the first entry (Down) or the last (Up).
  std::size_t at = lit ? *lit : (step == MenuStep::Down ? n - 1 : 0);
  for (std::size_t tried = 0; tried < n; ++tried) {
    at = step == MenuStep::Down ? (at + 1) % n : (at + n - 1) % n;
    if (Takeable(entries, at)) return at;
  }
  return std::nullopt;
}

Rect MenuAtPointer(int x, int y, MenuSize size) {
  int left = x, top = y;
  if (top + size.height > kMenuLowestRow) top = y - size.height;
  if (left + size.width > kMenuRightmostColumn) left = x - size.width;
  return KeepAboveTaskbar(Rect::Sized(left, top, size.width, size.height));
}

Rect MenuAbove(int x, int bottom, MenuSize size) {
  return KeepAboveTaskbar(Rect::Sized(x, bottom - size.height, size.width, size.height));
}

Rect MenuFrom(int x, int y, MenuSize size) {
  return KeepAboveTaskbar(Rect::Sized(x, y, size.width, size.height));
}

}  // namespace bevel::draw
