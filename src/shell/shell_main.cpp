/*
 * Prepares the mouse routine and a cleared graphics screen before StartDesktop, which draws on it
 * and never returns.
 */
#include "shell/shell_main.hpp"

#include "platform/mouse.hpp"
#include "shell/start_desktop.hpp"

namespace bevel::shell {

void ShellMain(context::Shell& shell) {
  platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
  shell.platform.SelectGraphicsScreen();
  shell.platform.ClearScreen();
  StartDesktop(shell);
}

}  // namespace bevel::shell
