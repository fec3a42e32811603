// The full desktop's popup menus as pure decisions: how large a menu is for its entries, where it
// stands on the screen, which entry a point falls on and where Up and Down move the highlight.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "draw/rect.hpp"

namespace bevel::draw {

struct MenuEntry {
  std::string label;
  bool enabled = true;  // a disabled entry is drawn greyed and can be neither lit nor taken
};

// Thirty rows with the frame's margins must fit above the taskbar, in rows 0 to 454.
inline constexpr int kMenuRowHeight = 14;
inline constexpr int kMenuFirstRow = 5;       // from the box's top edge to the first row
inline constexpr int kMenuTextInset = 10;     // from the box's left edge to the text
inline constexpr int kMenuTextDrop = 4;       // from a row's top to its text
inline constexpr int kMenuBarInset = 3;       // from the box's sides to the highlight bar
inline constexpr int kMenuMinWidth = 90;      // so a menu of short labels is no sliver
inline constexpr int kMenuLongestLabel = 40;  // characters; a longer label is cut with "..."
inline constexpr int kMenuLowestRow = 454;    // the last row above the taskbar
inline constexpr int kMenuRightmostColumn = 639;

// Width and height as Rect::Sized takes them: the far edges are x + width and y + height.
struct MenuSize {
  int width = 0, height = 0;
  friend bool operator==(const MenuSize&, const MenuSize&) = default;
};

// The label as the menu shows it: without blanks around it, at most kMenuLongestLabel characters.
std::string ShownMenuLabel(std::string_view label);

MenuSize MeasureMenu(std::span<const MenuEntry> entries);

// The highlight bar of row `row` (from 0).
Rect MenuRow(const Rect& box, std::size_t row);

// The row of a menu of `rows` entries that holds (x, y), if any; the margins belong to none.
std::optional<std::size_t> MenuRowAt(const Rect& box, std::size_t rows, int x, int y);

enum class MenuStep { Up, Down };

// Where Up or Down moves the highlight: from none, Down lights the first entry that can be taken
// and Up the last; from an entry, to the next or previous one that can be taken, round the end.
// None when no entry can be taken.
std::optional<std::size_t> StepHighlight(std::span<const MenuEntry> entries,
                                         std::optional<std::size_t> lit, MenuStep step);

// A menu at the pointer, as the context menu opens: below and right of (x, y) where it fits,
// else above or left of it, and kept on the screen above the taskbar.
Rect MenuAtPointer(int x, int y, MenuSize size);
// A menu standing on row `bottom` with its left edge at x, as the Programs menu above its button.
Rect MenuAbove(int x, int bottom, MenuSize size);
// A menu with its top-left corner at (x, y), moved up or left as far as it must to stay on the
// screen above the taskbar.
Rect MenuFrom(int x, int y, MenuSize size);

}  // namespace bevel::draw
