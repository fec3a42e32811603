/*
 * Counts idle seconds in the loop's state and, when the count's text equals the timeout setting,
 * runs the screen saver and asks for a restart. MovementTest has to see a move before SecondCount
 * takes the new pointer position as its mark, or the move is lost to the position test.
 */
#include "shell/screen_saver.hpp"

#include <cmath>

#include "platform/palette.hpp"

namespace bevel::shell {

std::string IdleText(float idle_seconds) {
  return std::to_string(static_cast<long long>(std::fabs(std::trunc(idle_seconds))));
}

void SetIdleMarks(context::Shell& shell, LoopState& loop) {
  loop.SecondMark = shell.platform.TimeText();
  loop.LastX = shell.state.MouseX;
  loop.LastY = shell.state.MouseY;
  loop.IdleSeconds = 0;
  loop.InputEventsSeen = shell.platform.InputEvents();
}

PassFlow ScreenSaverTest(context::Shell& shell, LoopState& loop) {
  // Equality, not "at least": the test must run at each count or the timeout is passed by. An
  // empty timeout never matches, since the count has at least one digit.
  if (IdleText(loop.IdleSeconds) != shell.state.ShellSettings.ScreenSaverTimeout)
    return PassFlow::Continue;
  RunScreenSaver(shell);
  return PassFlow::Restart;
}

void MovementTest(context::Shell& shell, LoopState& loop) {
  if (loop.LastX != shell.state.MouseX || loop.LastY != shell.state.MouseY) loop.IdleSeconds = 0;
  // On the full desktop any input starts the idle time again: a key, a click, a move.
  if (context::FullDesktop(shell.state.ShellSettings)) {
    const std::uint64_t seen = shell.platform.InputEvents();
    if (seen != loop.InputEventsSeen) loop.IdleSeconds = 0;
    loop.InputEventsSeen = seen;
  }
}

void SecondCount(context::Shell& shell, LoopState& loop) {
  const std::string now = shell.platform.TimeText();
  if (now == loop.SecondMark) return;
  // One is added per change of the clock's text seen, however long the pass took.
  loop.IdleSeconds += 1;
  loop.SecondMark = now;
  loop.LastX = shell.state.MouseX;
  loop.LastY = shell.state.MouseY;
}

void RunScreenSaver(context::Shell& shell) {
  std::int16_t red = 0, green = 0, blue = 0, steps = 100;
  // Saved before the fade, since the fade back needs the colours as they were.
  platform::SavePalette(shell.platform, shell.state.SavedPalette);
  platform::FadeToColour(shell.platform, shell.state.SavedPalette, red, green, blue, steps);
  shell.platform.RunCommandLine(shell.state.ShellSettings.ScreenSaverCommand);
  // The move or key that ended the saver is no order for the desktop.
  if (context::FullDesktop(shell.state.ShellSettings)) context::DropInputGivenToCommand(shell);
  platform::FadeFromColour(shell.platform, shell.state.SavedPalette, red, green, blue, steps);
}

}  // namespace bevel::shell
