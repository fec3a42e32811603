/*
 * Works out where the keyboard's focus goes next and keeps its frame on the screen. TabFocus and
 * ArrowFocus only compute a Focus and draw nothing; ShowFocus takes the result, removes the old
 * frame, draws the new one and records it in loop.KeyFocus. An icon's frame is undone from the
 * pixels kept in loop.FocusSave, a button's by drawing the button again. There is one such save,
 * so one frame has to go before the next is drawn. Icons are numbered from 1 and buttons from 0.
 */
#include "shell/desktop_focus.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "desktop/picture.hpp"
#include "draw/bevel_frame.hpp"
#include "draw/rect.hpp"
#include "shell/icon_menu.hpp"
#include "shell/taskbar.hpp"

namespace bevel::shell {

namespace {

constexpr int kButtons = static_cast<int>(kTaskbarButtons.size());
constexpr int kIconBox = 32;
// The frame around an icon stands this far outside its box; a button's this far inside its face.
constexpr int kIconFrameGap = 3;
constexpr int kButtonFrameInset = 3;

Focus IconFocus(int icon) {
  return {Focus::Kind::Icon, icon};
}
Focus ButtonFocus(int button) {
  return {Focus::Kind::Button, button};
}

struct Point {
  int x, y;
};

Point IconCentre(const context::SharedState& state, int icon) {
  const auto i = static_cast<std::size_t>(icon);
  return {state.IconTable.IconX[i] + kIconBox / 2, state.IconTable.IconY[i] + kIconBox / 2};
}

// The icon nearest `from` that way: the distance along the direction, the distance across it
// counting twice, so the one straight ahead wins over one far to the side. 0 for none.
int NearestIcon(const context::SharedState& state, Point from, Direction direction, int skip) {
  int best = 0;
  long best_cost = std::numeric_limits<long>::max();
  for (int i = 1; i <= IconEntries(state); ++i) {
    if (i == skip) continue;
    const Point at = IconCentre(state, i);
    const long dx = at.x - from.x, dy = at.y - from.y;
    long along = 0, across = 0;
    // Screen rows count downwards, so up is a negative dy. After the switch, along is positive for
    // an icon that lies the way the arrow points.
    switch (direction) {
      case Direction::Up:
        along = -dy, across = dx;
        break;
      case Direction::Down:
        along = dy, across = dx;
        break;
      case Direction::Left:
        along = -dx, across = dy;
        break;
      case Direction::Right:
        along = dx, across = dy;
        break;
    }
    // Icons behind the starting point or level with it are no candidates, however near they are.
    if (along <= 0) continue;
    // Going right from (100, 100), an icon at (180, 110) costs 80 + 2 * 10 = 100 and one at (150,
    // 140) costs 50 + 2 * 40 = 130, so the first wins though it is further along. On equal cost
    // the lower number stays.
    const long cost = along + 2 * std::labs(across);
    if (cost < best_cost) {
      best_cost = cost;
      best = i;
    }
  }
  return best;
}

// The icon's frame, held on the screen.
draw::Rect IconFrame(const context::SharedState& state, int icon) {
  const auto i = static_cast<std::size_t>(icon);
  const int x = state.IconTable.IconX[i], y = state.IconTable.IconY[i];
  // An icon at x = 1 would have its frame start at -2, which becomes 0; one at x = 620 would end
  // at 655, which becomes 639.
  return {std::max(x - kIconFrameGap, 0), std::max(y - kIconFrameGap, 0),
          std::min(x + kIconBox + kIconFrameGap, 639), std::min(y + kIconBox + kIconFrameGap, 479)};
}

draw::Rect ButtonFrame(int button) {
  const TaskbarButton& b = kTaskbarButtons[static_cast<std::size_t>(button)];
  return {b.x + kButtonFrameInset, kTaskbarButtonY + kButtonFrameInset,
          b.x + b.width - kButtonFrameInset,
          kTaskbarButtonY + kTaskbarButtonHeight - kButtonFrameInset};
}

void Frame(context::Shell& shell, const draw::Rect& r) {
  shell.platform.Box(r.x1, r.y1, r.x2, r.y2, shell.state.ShellSettings.TextHighlightColour);
}

void Remove(context::Shell& shell, LoopState& loop, Focus focus) {
  switch (focus.kind) {
    case Focus::Kind::None:
      return;
    case Focus::Kind::Icon: {
      // The rectangle is worked out again from the icon table, so an icon must not move while it
      // is framed, or the saved pixels would land in the wrong place.
      const draw::Rect r = IconFrame(shell.state, focus.index);
      shell.platform.PutBlock(r.x1, r.y1, loop.FocusSave, platform::PutMode::Replace);
      return;
    }
    case Focus::Kind::Button: {
      // The button drawn afresh, as a press leaves it.
      const TaskbarButton& b = kTaskbarButtons[static_cast<std::size_t>(focus.index)];
      // The frame lies inside the button's face, so painting the button covers it. The icon on the
      // button is covered too and has to be drawn after it.
      draw::DrawButton(shell.platform, shell.state.ShellSettings, b.label, b.x, kTaskbarButtonY,
                       b.width, kTaskbarButtonHeight, draw::kButtonRaised);
      desktop::DrawIcon(shell, b.icon, b.icon_x, kTaskbarIconY);
      return;
    }
  }
}

void Draw(context::Shell& shell, LoopState& loop, Focus focus) {
  switch (focus.kind) {
    case Focus::Kind::None:
      return;
    case Focus::Kind::Icon: {
      const draw::Rect r = IconFrame(shell.state, focus.index);
      // Saved before the frame is drawn. The other way round, the save would hold the frame and
      // Remove would put it back.
      shell.platform.SaveBlock(r.x1, r.y1, r.x2, r.y2, loop.FocusSave);
      Frame(shell, r);
      return;
    }
    case Focus::Kind::Button:
      Frame(shell, ButtonFrame(focus.index));
      return;
  }
}

}  // namespace

Focus TabFocus(Focus from, int icons, bool backward) {
  // Icons 1..icons, then buttons 0..3, as one round of stops.
  const int stops = icons + kButtons;
  // With 3 icons and 4 buttons there are 7 stops. Shift+Tab from icon 1 gives (0 + 6) % 7 = 6, the
  // last button, and Tab from there gives 0, icon 1 again. Adding stops - 1 steps back without
  // going negative. With no focus yet, the round is entered at its first or last stop.
  int at = 0;
  if (from.kind == Focus::Kind::Icon) at = from.index - 1;
  if (from.kind == Focus::Kind::Button) at = icons + from.index;
  if (from.kind == Focus::Kind::None)
    at = backward ? stops - 1 : 0;
  else
    at = (at + (backward ? stops - 1 : 1)) % stops;
  return at < icons ? IconFocus(at + 1) : ButtonFocus(at - icons);
}

Focus ArrowFocus(const context::SharedState& state, Focus from, Direction direction) {
  const int icons = IconEntries(state);
  switch (from.kind) {
    case Focus::Kind::None:
      return icons > 0 ? IconFocus(1) : ButtonFocus(0);
    case Focus::Kind::Icon: {
      if (const int next = NearestIcon(state, IconCentre(state, from.index), direction, from.index))
        return IconFocus(next);
      // Only Down leaves the icons for the taskbar, and always to its first button.
      return direction == Direction::Down ? ButtonFocus(0) : from;
    }
    case Focus::Kind::Button: {
      // Along the taskbar the arrows stop at either end; only Tab goes round.
      if (direction == Direction::Left) return ButtonFocus(std::max(from.index - 1, 0));
      if (direction == Direction::Right) return ButtonFocus(std::min(from.index + 1, kButtons - 1));
      if (direction == Direction::Down) return from;
      const TaskbarButton& b = kTaskbarButtons[static_cast<std::size_t>(from.index)];
      // The search starts at the middle of the button's top edge. Icons count from 1, so a skip of
      // 0 leaves none out.
      const int up = NearestIcon(state, {b.x + b.width / 2, kTaskbarButtonY}, Direction::Up, 0);
      return up != 0 ? IconFocus(up) : from;
    }
  }
  return from;
}

void ShowFocus(context::Shell& shell, LoopState& loop, Focus to) {
  if (to == loop.KeyFocus) return;
  // The pointer is hidden so that its image does not get into the saved pixels. Remove comes
  // before Draw because overlapping frames would otherwise be saved one within the other, and
  // because Draw overwrites the save Remove needs.
  Mouse(shell, "hide");
  Remove(shell, loop, loop.KeyFocus);
  Draw(shell, loop, to);
  Mouse(shell, "show");
  loop.KeyFocus = to;
}

}  // namespace bevel::shell
