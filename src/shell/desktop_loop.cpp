/*
 * Runs the desktop until a handler asks for a restart or a quit. Each pass does the timed work,
 * reads the mouse, tries the left button, the right button and, on the full desktop, one key, and
 * then updates the clock. Handlers answer with a PassFlow: Restart and Quit leave the loop at
 * once, and the later handlers of a pass run only after Continue. The pointer's place and buttons
 * travel in shell.state, refreshed by each Mouse "get", and LoopState lasts for one call of
 * DesktopLoop.
 */
#include "shell/desktop_loop.hpp"

#include "desktop/picture.hpp"
#include "desktop/run_dialog.hpp"
#include "draw/bevel_frame.hpp"
#include "shell/desktop_focus.hpp"
#include "shell/desktop_keys.hpp"
#include "shell/hit_areas.hpp"
#include "shell/icon_menu.hpp"
#include "shell/loop_state.hpp"
#include "shell/screen_saver.hpp"
#include "shell/shutdown.hpp"
#include "shell/taskbar.hpp"
#include "shell/taskbar_actions.hpp"
#include "shell/taskbar_clock.hpp"

namespace bevel::shell {

namespace {

bool PointerIn(const context::Shell& shell, const draw::Rect& area) {
  return area.Contains(shell.state.MouseX, shell.state.MouseY);
}

void DrawTaskbarButton(context::Shell& shell, const TaskbarButton& button, int state) {
  draw::DrawButton(shell.platform, shell.state.ShellSettings, button.label, button.x,
                   kTaskbarButtonY, button.width, kTaskbarButtonHeight, state);
}

void DrawTaskbarIcon(context::Shell& shell, const TaskbarButton& button) {
  desktop::DrawIcon(shell, button.icon, button.icon_x, kTaskbarIconY);
}

void WaitForLeftRelease(context::Shell& shell) {
  // Each turn also refreshes the pointer's place, so afterwards MouseX and MouseY tell where the
  // button was let go. The wait ends on any state but the left button alone, so pressing a second
  // button ends it too.
  do {
    Mouse(shell, "get");
  } while (shell.state.MouseButtons == 1);
}

// A taskbar button drawn pressed while the left button is held on it; true when it was released
// over it again.
bool PressTaskbarButton(context::Shell& shell, const TaskbarButton& button,
                        const draw::Rect& area) {
  // The pointer is still hidden and the button still drawn pressed on return. The caller has to
  // raise it, draw its icon again and show the pointer.
  Mouse(shell, "hide");
  DrawTaskbarButton(shell, button, draw::kButtonPressed);
  DrawTaskbarIcon(shell, button);
  WaitForLeftRelease(shell);
  return PointerIn(shell, area);
}

void ClockBoxTest(context::Shell& shell) {
  if (PointerIn(shell, kClockArea)) {
    WaitForLeftRelease(shell);
    if (PointerIn(shell, kClockArea)) {
      Mouse(shell, "hide");
      // The mode goes 0, 1, 0: from 1 it counts to 2 and is set back. The pointer stays hidden
      // here and the loop shows it again after UpdateClock.
      if (++shell.state.ClockMode == 2) shell.state.ClockMode = 0;
    }
  }
}

// The full desktop's taskbar: every button acts, and a press acts on the one button it began on
// alone, so one let go of over another button or the clock does nothing there.
PassFlow FullLeftButtonTests(context::Shell& shell, LoopState& loop) {
  for (std::size_t b = 0; b < kTaskbarButtons.size(); ++b) {
    const TaskbarButton& button = kTaskbarButtons[b];
    if (!PointerIn(shell, button.full_hit)) continue;
    const bool released_inside = PressTaskbarButton(shell, button, button.full_hit);
    DrawTaskbarButton(shell, button, draw::kButtonRaised);
    DrawTaskbarIcon(shell, button);
    Mouse(shell, "show");
    // The button has been raised and the pointer shown before the action runs, so whatever it
    // opens is drawn over a finished taskbar.
    return released_inside ? TaskbarAction(shell, b) : PassFlow::Continue;
  }
  ClockBoxTest(shell);
  if (PointerIn(shell, kDesktopArea)) return LeftButtonInDesktop(shell, loop);
  return PassFlow::Continue;
}

PassFlow LeftButtonTests(context::Shell& shell, LoopState& loop) {
  // The full desktop has its own tests. What follows handles just the Run and Shutdown buttons,
  // and does not return after the Run button, so the later tests see the pointer where it was let
  // go.
  if (context::FullDesktop(shell.state.ShellSettings)) return FullLeftButtonTests(shell, loop);
  const TaskbarButton& run = kTaskbarButtons[kRunButton];
  if (PointerIn(shell, kRunArea)) {
    const bool released_inside = PressTaskbarButton(shell, run, kRunArea);
    DrawTaskbarButton(shell, run, draw::kButtonRaised);
    if (released_inside) Mouse(shell, "show");
    DrawTaskbarIcon(shell, run);
    if (released_inside) desktop::RunDialog(shell);
  }
  const TaskbarButton& shutdown = kTaskbarButtons[kShutdownButton];
  if (PointerIn(shell, kShutdownArea)) {
    const bool released_inside = PressTaskbarButton(shell, shutdown, kShutdownArea);
    DrawTaskbarButton(shell, shutdown, draw::kButtonRaised);
    DrawTaskbarIcon(shell, shutdown);
    if (released_inside) {
      Mouse(shell, "show");
      ShutdownSequence(shell);
      // When ShutdownSequence comes back, the pass goes no further and the loop ends with Restart.
      return PassFlow::Restart;
    }
  }
  ClockBoxTest(shell);
  if (PointerIn(shell, kDesktopArea)) return LeftButtonInDesktop(shell, loop);
  return PassFlow::Continue;
}

}  // namespace

LoopEnd DesktopLoop(context::Shell& shell) {
  LoopState loop;
  // The middle of a 640 by 480 screen, whose whole surface the next call gives the pointer to move
  // in.
  Mouse(shell, "position", 319, 239);
  Mouse(shell, "area", 0, 639, 0, 479);
  SetIdleMarks(shell, loop);
  // Read once, so the loop's own choice between the two kinds of desktop holds until DesktopLoop
  // is entered again.
  const bool full = context::FullDesktop(shell.state.ShellSettings);
  // Keys typed before the desktop stood are no orders for it.
  if (full) shell.platform.DiscardKeys();
  for (;;) {
    HighlightScheduling(shell, loop);
    HighlightEnd(shell, loop);
    if (ScreenSaverTest(shell, loop) == PassFlow::Restart) return LoopEnd::Restart;
    MovementTest(shell, loop);
    SecondCount(shell, loop);
    Mouse(shell, "show");
    Mouse(shell, "get");
    PassFlow flow = PassFlow::Continue;
    // On the full desktop a click takes over from the keyboard's focus.
    if (full && shell.state.MouseButtons != 0) ShowFocus(shell, loop, {});
    // On the full desktop the focus frame is gone by now, so its saved pixels cannot be put back
    // later over something a click has drawn.
    if (shell.state.MouseButtons == 1) flow = LeftButtonTests(shell, loop);
    if (flow == PassFlow::Restart) return LoopEnd::Restart;
    if (flow == PassFlow::Quit) return LoopEnd::Quit;
    // The left-button tests may have read the mouse anew, so this looks at the latest buttons, and
    // only when those tests left the pass to go on.
    if (flow == PassFlow::Continue && shell.state.MouseButtons == 2 &&
        PointerIn(shell, kDesktopArea))
      flow = RightButtonInDesktop(shell, loop);
    if (flow == PassFlow::Continue && full) {
      // At most one key is taken in a pass, so the mouse and the clock get their turn between
      // keys. An empty result means there was none.
      if (const std::optional<console::KeyPress> key = shell.platform.ReadKey())
        flow = DesktopKey(shell, loop, *key);
    }
    // Asked a second time for the right button and the key, whose answers came after the first
    // check.
    if (flow == PassFlow::Restart) return LoopEnd::Restart;
    if (flow == PassFlow::Quit) return LoopEnd::Quit;
    UpdateClock(shell);
    Mouse(shell, "show");
  }
}

}  // namespace bevel::shell
