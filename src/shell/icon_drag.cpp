/*
 * Follows a press on a desktop icon until the left button is let go, and reports a click, a drop
 * or a cancelled drag. The press loop polls the mouse and works out where the icon would go, while
 * the outline class draws the box there over strips of screen it has saved. The icon itself is not
 * moved here: the caller gets the place and acts on it.
 */
#include "shell/icon_drag.hpp"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/keyboard_buffer.hpp"
#include "draw/rect.hpp"

namespace bevel::shell {

namespace {

using console::key_character::kEscape;

// The icon box's outline, two pixels thick: a light line outside a dark one, so it shows on any
// background. What lies under it is saved strip by strip and put back when it moves or goes.
class DragOutline {
 public:
  explicit DragOutline(context::Shell& shell) : shell_(shell) {
    // Each buffer has room for the whole box, more than a two-pixel strip needs; the + 1 makes up
    // for the division's remainder.
    for (platform::BlockBuffer& strip : saved_)
      strip = platform::BlockBuffer(platform::SavedBlockBytes(kSpan + 1, kSpan + 1) / 4 + 1);
  }

  void Show(desktop::IconPlace place) {
    if (shown_ && *shown_ == place) return;
    // The pointer is hidden first so that it is not saved with the strips, and the old outline
    // goes before the new strips are saved, or they would hold pieces of it.
    context::Mouse(shell_, "hide");
    PutBack();
    const std::array<draw::Rect, 4> strips = Strips(place);
    for (std::size_t i = 0; i < strips.size(); ++i) {
      const draw::Rect& r = strips[i];
      shell_.platform.SaveBlock(r.x1, r.y1, r.x2, r.y2, saved_[i]);
    }
    const context::Settings& s = shell_.state.ShellSettings;
    shell_.platform.Box(place.x, place.y, place.x + kSpan, place.y + kSpan, s.TextHighlightColour);
    shell_.platform.Box(place.x + 1, place.y + 1, place.x + kSpan - 1, place.y + kSpan - 1,
                        s.Border2Colour);
    shown_ = place;
    context::Mouse(shell_, "show");
  }

  void Hide() {
    if (!shown_) return;
    context::Mouse(shell_, "hide");
    PutBack();
    context::Mouse(shell_, "show");
  }

 private:
  static constexpr int kSpan = desktop::kIconBoxSpan;

  // Top, bottom, left and right, the corners in the first two.
  static std::array<draw::Rect, 4> Strips(desktop::IconPlace p) {
    return {{{p.x, p.y, p.x + kSpan, p.y + 1},
             {p.x, p.y + kSpan - 1, p.x + kSpan, p.y + kSpan},
             {p.x, p.y + 2, p.x + 1, p.y + kSpan - 2},
             {p.x + kSpan - 1, p.y + 2, p.x + kSpan, p.y + kSpan - 2}}};
  }

  void PutBack() {
    if (!shown_) return;
    const std::array<draw::Rect, 4> strips = Strips(*shown_);
    for (std::size_t i = 0; i < strips.size(); ++i)
      shell_.platform.PutBlock(strips[i].x1, strips[i].y1, saved_[i], platform::PutMode::Replace);
    shown_.reset();
  }

  context::Shell& shell_;
  std::array<platform::BlockBuffer, 4> saved_;
  std::optional<desktop::IconPlace> shown_;
};

}  // namespace

IconPress FollowIconPress(context::Shell& shell, int icon) {
  context::SharedState& s = shell.state;
  const auto index = static_cast<std::size_t>(icon);
  const desktop::IconPlace origin{s.IconTable.IconX[index], s.IconTable.IconY[index]};
  const int pressed_x = s.MouseX, pressed_y = s.MouseY;
  DragOutline outline(shell);
  IconPress press;
  while ((s.MouseButtons & 1) != 0) {
    context::Mouse(shell, "get");
    const int dx = s.MouseX - pressed_x, dy = s.MouseY - pressed_y;
    // Tested only while the press is still a click: 3 pixels both ways stays one, 4 across makes a
    // drag, and coming back does not undo it.
    if (press.end == PressEnd::Click &&
        (std::abs(dx) >= kDragDistance || std::abs(dy) >= kDragDistance))
      press.end = PressEnd::Drop;
    // After a cancel the loop runs on without drawing until the button is let go.
    if (press.end != PressEnd::Drop) continue;
    press.place = desktop::HeldOnDesktop({origin.x + dx, origin.y + dy});
    outline.Show(press.place);
    // Peeking leaves another key waiting; Escape is taken out so that it is not read again later.
    if (const auto key = shell.platform.PeekKey(); key && key->character == kEscape) {
      shell.platform.ReadKey();
      outline.Hide();
      press.end = PressEnd::Cancelled;
    }
  }
  outline.Hide();
  return press;
}

}  // namespace bevel::shell
