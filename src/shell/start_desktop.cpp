/*
 * Builds the whole desktop from OS.INI, hands control to the desktop loop, and builds it again
 * each time that loop ends in anything but Quit. Nothing is carried over on the screen, so a
 * rebuild picks up changed settings.
 */
#include "shell/start_desktop.hpp"

#include "desktop/desktop_icons.hpp"
#include "desktop/picture.hpp"
#include "draw/bevel_frame.hpp"
#include "shell/desktop_loop.hpp"
#include "shell/settings.hpp"
#include "shell/taskbar.hpp"
#include "shell/taskbar_clock.hpp"

namespace bevel::shell {

namespace {

void BuildDesktop(context::Shell& shell) {
  // Must come first: the mode read here chooses the background and icon loaders, and the colours
  // paint the taskbar. It also runs the file's DOS lines, so they run again at every rebuild.
  ReadSettings(shell);
  if (context::FullDesktop(shell.state.ShellSettings))
    desktop::LoadFullBackground(shell, shell.state.ShellSettings.Background);
  else
    desktop::LoadBackground(shell);
  // The icon list is optional: without it the desktop simply has no icons.
  if (context::FullDesktop(shell.state.ShellSettings))
    desktop::LoadFullDesktopIcons(shell);
  else if (shell.platform.FileExists(desktop::kDesktopIconList))
    desktop::LoadDesktopIcons(shell);
  const draw::BevelColours colours = draw::FrameColours(shell.state.ShellSettings);
  draw::PaintBevel(shell.platform, colours, kTaskbarFrame, draw::Bevel::Raised);
  // Every button first, then every icon, so no button covers a neighbour's icon.
  for (const TaskbarButton& b : kTaskbarButtons)
    draw::DrawButton(shell.platform, shell.state.ShellSettings, b.label, b.x, kTaskbarButtonY,
                     b.width, kTaskbarButtonHeight, draw::kButtonRaised);
  for (const TaskbarButton& b : kTaskbarButtons)
    desktop::DrawIcon(shell, b.icon, b.icon_x, kTaskbarIconY);
  // The clock's box is painted before UpdateClock, since painting it afterwards could cover the
  // time.
  draw::PaintBevel(shell.platform, colours, kClockBox, draw::Bevel::Pressed);
  UpdateClock(shell);
}

}  // namespace

void StartDesktop(context::Shell& shell) {
  for (;;) {
    BuildDesktop(shell);
    if (DesktopLoop(shell) == LoopEnd::Quit) return;
  }
}

}  // namespace bevel::shell
