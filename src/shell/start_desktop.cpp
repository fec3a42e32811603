#include "shell/start_desktop.hpp"

#include "desktop/desktop_icons.hpp"
#include "desktop/picture.hpp"
#include "draw/bevel_frame.hpp"
#include "shell/desktop_loop.hpp"
#include "shell/settings.hpp"
#include "shell/taskbar_clock.hpp"

namespace bevel::shell {

namespace {

// The taskbar strip, framed as a raised button.
void DrawTaskbarFrame(Shell& shell) {
  const Settings& s = shell.state.ShellSettings;
  platform::Platform& p = shell.platform;
  p.FilledBox(0, 455, 640, 480, s.ForegroundColour);
  p.Line(1, 456, 1, 478, s.BorderLight1Colour);
  p.Line(1, 456, 638, 456, s.BorderLight1Colour);
  p.Line(640, 455, 640, 480, s.Border2Colour);
  p.Line(0, 480, 640, 480, s.Border2Colour);
  p.Line(639, 456, 639, 479, s.BorderLight2Colour);
  p.Line(1, 479, 639, 479, s.BorderLight2Colour);
}

// The clock box, framed as a pressed button.
void DrawClockBox(Shell& shell) {
  const Settings& s = shell.state.ShellSettings;
  platform::Platform& p = shell.platform;
  p.FilledBox(540, 457, 637, 477, s.ForegroundColour);
  p.Line(540, 457, 540, 477, s.Border2Colour);
  p.Line(540, 457, 637, 457, s.Border2Colour);
  p.Line(541, 458, 541, 475, s.BorderLight2Colour);
  p.Line(541, 458, 635, 458, s.BorderLight2Colour);
  p.Line(637, 457, 637, 477, s.BorderLight1Colour);
  p.Line(540, 477, 637, 477, s.BorderLight1Colour);
  p.Line(636, 458, 636, 476, s.Border1Colour);
  p.Line(541, 476, 636, 476, s.Border1Colour);
}

void BuildDesktop(Shell& shell) {
  ReadSettings(shell);
  desktop::LoadBackground(shell);
  // The icon list is optional: without it the desktop simply has no icons.
  if (shell.platform.FileExists(desktop::kDesktopIconList)) desktop::LoadDesktopIcons(shell);
  DrawTaskbarFrame(shell);
  draw::DrawButton(shell, "Run", 3, 457, 50, 20, draw::kButtonRaised);
  draw::DrawButton(shell, "Programs", 57, 457, 85, 20, draw::kButtonRaised);
  draw::DrawButton(shell, "Control Panel", 146, 457, 120, 20, draw::kButtonRaised);
  draw::DrawButton(shell, "Shutdown", 270, 457, 85, 20, draw::kButtonRaised);
  desktop::DrawIcon(shell, "run", 8, 464);
  desktop::DrawIcon(shell, "Programs", 62, 464);
  desktop::DrawIcon(shell, "ctrlpanl", 152, 464);
  desktop::DrawIcon(shell, "shutdwn", 275, 464);
  DrawClockBox(shell);
  UpdateClock(shell);
}

}  // namespace

void StartDesktop(Shell& shell) {
  for (;;) {
    BuildDesktop(shell);
    DesktopLoop(shell);  // it only ends to have the desktop rebuilt
  }
}

}  // namespace bevel::shell
