#include "shell/icon_menu.hpp"

#include <cmath>

#include "desktop/command_return.hpp"
#include "desktop/icon_change.hpp"
#include "draw/bevel_frame.hpp"
#include "draw/pixel_font.hpp"
#include "draw/rect.hpp"
#include "shell/context_menu.hpp"
#include "shell/icon_drag.hpp"

namespace bevel::shell {

namespace {

constexpr int kMenuWidth = 100, kMenuHeight = 200;
// Two clicks on one icon at most this far apart are a double click, whatever the clock shows.
constexpr std::uint64_t kDoubleClickMs = 500;

void DrawLabel(context::Shell& shell, int i, int colour) {
  const context::IconTableColumns& t = shell.state.IconTable;
  draw::DrawText(shell.platform, t.IconLabel[static_cast<std::size_t>(i)],
                 t.IconX[static_cast<std::size_t>(i)] - 20,
                 t.IconY[static_cast<std::size_t>(i)] + 44, colour, draw::kNoShadow);
}

draw::Rect MenuBox(const LoopState& loop) {
  return draw::Rect::Sized(loop.MenuX, loop.MenuY, kMenuWidth, kMenuHeight);
}

// True when the open menu covers part of the label of icon i (its glyph cells, 7 rows high).
bool LabelUnderMenu(const context::Shell& shell, const LoopState& loop, int i) {
  if (loop.MenuOpen != 1) return false;
  const context::IconTableColumns& t = shell.state.IconTable;
  const auto e = static_cast<std::size_t>(i);
  const int chars = static_cast<int>(t.IconLabel[e].size());
  if (chars == 0) return false;
  const int left = t.IconX[e] - 20, top = t.IconY[e] + 44;
  const draw::Rect label{left, top, left + chars * draw::kCharacterAdvance - 1, top + 6};
  return label.Overlaps(MenuBox(loop));
}

// A label that changes colour while the menu covers it is not drawn over the menu; closing the
// menu draws it, since the saved block holds it as it was when the menu opened. The drawing
// colour is left as drawing the label would leave it.
void DrawLabelBesideMenu(context::Shell& shell, const LoopState& loop, int i, int colour) {
  if (LabelUnderMenu(shell, loop, i))
    shell.platform.SetColour(colour);
  else
    DrawLabel(shell, i, colour);
}

void CloseMenu(context::Shell& shell, LoopState& loop) {
  Mouse(shell, "hide");
  shell.platform.PutBlock(loop.MenuX, loop.MenuY, loop.MenuSave, platform::PutMode::Replace);
  const context::Settings& s = shell.state.ShellSettings;
  const int entries = static_cast<int>(std::nearbyint(shell.state.IconCount));
  for (int i = 1; i <= entries; ++i)
    if (LabelUnderMenu(shell, loop, i))
      DrawLabel(shell, i, i == loop.ActiveIcon ? s.TextHighlightColour : s.TextColour);
  Mouse(shell, "show");
  loop.MenuOpen = 0;
}

// The icon drawn last, so on top, of those whose box holds (x, y); 0 for none.
int TopIconAt(const context::SharedState& state, int x, int y) {
  for (int i = IconEntries(state); i >= 1; --i)
    if (IconBoxContains(state, i, x, y)) return i;
  return 0;
}

void EndHighlight(context::Shell& shell, LoopState& loop) {
  DrawLabel(shell, loop.ActiveIcon, shell.state.ShellSettings.TextColour);
  loop.ActiveIcon = 0;
  loop.HighlightTimed = 0;
}

// The full desktop's click: no wait inside it, so a second click soon after is seen; the press
// is let go of before the loop goes on, so that holding the button is not a second click. A press
// on an icon that moves far enough is a drag, which moves the icon where it is let go.
PassFlow FullDesktopLeftClick(context::Shell& shell, LoopState& loop) {
  context::SharedState& s = shell.state;
  // A click in the open menu belongs to the menu, whatever icon lies under it.
  if (loop.MenuOpen == 1) {
    if (MenuBox(loop).Contains(s.MouseX, s.MouseY)) return PassFlow::SkipToClock;
    CloseMenu(shell, loop);
  }
  const int icon = TopIconAt(s, s.MouseX, s.MouseY);
  const std::uint64_t now_ms = shell.platform.Milliseconds();
  // The highlight may have ended at the clock's tick in between: the second click counts still.
  const bool second_click =
      icon != 0 && icon == loop.LastClickIcon && now_ms - loop.LastClickMs <= kDoubleClickMs;
  loop.LastClickIcon = static_cast<std::int16_t>(second_click ? 0 : icon);
  loop.LastClickMs = now_ms;
  if (loop.ActiveIcon != 0) EndHighlight(shell, loop);
  if (icon != 0 && !second_click) {
    loop.ActiveIcon = static_cast<std::int16_t>(icon);
    DrawLabel(shell, icon, s.ShellSettings.TextHighlightColour);
  }
  if (icon == 0) {
    do {
      Mouse(shell, "get");
    } while ((s.MouseButtons & 1) != 0);
    return PassFlow::Continue;
  }
  const IconPress press = FollowIconPress(shell, icon);
  if (press.end != PressEnd::Click) {
    // A drag is no click: the next click on the icon is a first one.
    loop.LastClickIcon = 0;
    const auto index = static_cast<std::size_t>(icon);
    const desktop::IconPlace was{s.IconTable.IconX[index], s.IconTable.IconY[index]};
    if (press.end == PressEnd::Drop && press.place != was &&
        desktop::MoveDesktopIcon(shell, icon, press.place))
      return PassFlow::Restart;
    return PassFlow::Continue;
  }
  if (second_click) {
    const std::string program = s.IconTable.IconProgram[static_cast<std::size_t>(icon)];
    if (!program.empty()) desktop::RunCommandAndReturn(shell, program);
  }
  return PassFlow::Continue;
}

}  // namespace

int IconEntries(const context::SharedState& state) {
  return static_cast<int>(std::nearbyint(state.IconCount));
}

bool IconBoxContains(const context::SharedState& state, int i, int x, int y) {
  const auto index = static_cast<std::size_t>(i);
  if (index >= state.IconTable.IconX.size())
    platform::Fail(platform::message::kSubscriptOutOfRange);
  return draw::Rect::Sized(state.IconTable.IconX[index], state.IconTable.IconY[index], 32, 32)
      .Contains(x, y);
}

void MenuPosition(int x, int y, std::int16_t& menu_x, std::int16_t& menu_y) {
  menu_x = static_cast<std::int16_t>(x);
  menu_y = static_cast<std::int16_t>(y);
  if (menu_y + kMenuHeight > 454) menu_y = static_cast<std::int16_t>(y - kMenuHeight);
  if (menu_x + kMenuWidth > 639) menu_x = static_cast<std::int16_t>(x - kMenuWidth);
}

void HighlightScheduling(context::Shell& shell, LoopState& loop) {
  if (loop.ActiveIcon != 0 && loop.HighlightTimed == 0) {
    loop.HighlightSecond = shell.platform.TimeText();
    loop.HighlightTimed = 1;
  }
}

void HighlightEnd(context::Shell& shell, LoopState& loop) {
  if (shell.platform.TimeText() != loop.HighlightSecond && loop.HighlightTimed == 1) {
    DrawLabelBesideMenu(shell, loop, loop.ActiveIcon, shell.state.ShellSettings.TextColour);
    loop.ActiveIcon = 0;
    loop.HighlightTimed = 0;
  }
}

PassFlow LeftButtonInDesktop(context::Shell& shell, LoopState& loop) {
  if (context::FullDesktop(shell.state.ShellSettings)) return FullDesktopLeftClick(shell, loop);
  context::SharedState& s = shell.state;
  const int entries = IconEntries(s);
  if (loop.ActiveIcon != 0) {
    // A second click on any icon while one is lit rebuilds the desktop.
    for (int i = 1; i <= entries; ++i) {
      if (IconBoxContains(s, i, s.MouseX, s.MouseY)) {
        DrawLabel(shell, i, s.ShellSettings.TextColour);
        return PassFlow::Restart;
      }
    }
  } else {
    for (int i = 1; i <= entries; ++i) {
      if (!IconBoxContains(s, i, s.MouseX, s.MouseY)) continue;
      loop.ActiveIcon = static_cast<std::int16_t>(i);
      // The highlight colour's number printed in colour 4 is intended, as the shell always did.
      shell.platform.SetColour(4);
      shell.platform.WriteNumber(s.ShellSettings.TextHighlightColour, true);
      DrawLabelBesideMenu(shell, loop, i, s.ShellSettings.TextHighlightColour);
      const std::string noted = shell.platform.TimeText();
      loop.LastX = s.MouseX;
      loop.LastY = s.MouseY;
      do {
        Mouse(shell, "get");
        // "draging", so spelt, once per axis moved: intended, as the shell has always done.
        if (s.MouseButtons == 1) {
          if (loop.LastX != s.MouseX) {
            shell.platform.SetTextPosition(1, 1);
            shell.platform.WriteText("draging", true);
          }
          if (loop.LastY != s.MouseY) {
            shell.platform.SetTextPosition(1, 1);
            shell.platform.WriteText("draging", true);
          }
        }
      } while (shell.platform.TimeText() == noted);
    }
  }
  if (loop.MenuOpen == 1) {
    if (MenuBox(loop).Contains(s.MouseX, s.MouseY)) return PassFlow::SkipToClock;
    CloseMenu(shell, loop);
  }
  return PassFlow::Continue;
}

PassFlow RightButtonInDesktop(context::Shell& shell, LoopState& loop) {
  context::SharedState& s = shell.state;
  do {
    Mouse(shell, "get");
  } while (s.MouseButtons != 0);
  if (context::FullDesktop(s.ShellSettings))
    return FullContextMenu(shell, TopIconAt(s, s.MouseX, s.MouseY));
  if (loop.MenuOpen == 0) {
    // A right click away from every icon offers no "Delete".
    loop.MenuIcon = 0;
    const int entries = IconEntries(s);
    for (int i = 1; i <= entries; ++i)
      if (IconBoxContains(s, i, s.MouseX, s.MouseY)) loop.MenuIcon = static_cast<std::int16_t>(i);
    MenuPosition(s.MouseX, s.MouseY, loop.MenuX, loop.MenuY);
    Mouse(shell, "hide");
    shell.platform.SaveBlock(loop.MenuX, loop.MenuY, loop.MenuX + kMenuWidth,
                             loop.MenuY + kMenuHeight, loop.MenuSave);
    // The frame of a window without its title bar.
    draw::PaintBevel(shell.platform, draw::FrameColours(s.ShellSettings), MenuBox(loop),
                     draw::Bevel::WindowFrame);
    if (loop.MenuIcon > 0)
      draw::DrawText(shell.platform, "Delete", loop.MenuX + 10, loop.MenuY + 10,
                     s.ShellSettings.TextColour, draw::kNoShadow);
    Mouse(shell, "show");
    loop.MenuOpen = 1;
  } else if (!MenuBox(loop).Contains(s.MouseX, s.MouseY)) {
    CloseMenu(shell, loop);
  }
  return PassFlow::Continue;
}

}  // namespace bevel::shell
