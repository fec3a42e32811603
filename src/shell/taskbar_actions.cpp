/*
 * Turns a taskbar button's index into its dialog, menu or shutdown question, and reduces the
 * outcome to a PassFlow that tells the caller to carry on, rebuild the desktop or quit.
 */
#include "shell/taskbar_actions.hpp"

#include "desktop/programs_menu.hpp"
#include "desktop/run_dialog.hpp"
#include "shell/control_panel.hpp"
#include "shell/shutdown.hpp"
#include "shell/shutdown_choice.hpp"
#include "shell/taskbar.hpp"

namespace bevel::shell {

PassFlow TaskbarAction(context::Shell& shell, std::size_t button) {
  switch (button) {
    case kRunButton:
      desktop::RunDialog(shell);
      return PassFlow::Continue;
    case kProgramsButton:
      // Passes the drawn button's left edge, x = 57, rather than that of its press area, 59.
      desktop::ProgramsMenu(shell, draw::MenuAbove, kTaskbarButtons[kProgramsButton].x,
                            draw::kMenuLowestRow);
      return PassFlow::Continue;
    case kControlPanelButton:
      // Only a true result costs a rebuild of the desktop.
      return ControlPanel(shell) ? PassFlow::Restart : PassFlow::Continue;
    case kShutdownButton:
      return FullShutdown(shell);
    default:
      return PassFlow::Continue;
  }
}

PassFlow FullShutdown(context::Shell& shell) {
  switch (AskShutdown(shell)) {
    case ShutdownChoice::Prompt:
      ShutdownSequence(shell);
      // Reached once ShutdownSequence has returned, so the rebuild comes after it.
      return PassFlow::Restart;
    case ShutdownChoice::Quit:
      return PassFlow::Quit;
    case ShutdownChoice::Cancel:
      return PassFlow::Continue;
  }
  // A value that no case names counts as Cancel.
  return PassFlow::Continue;
}

}  // namespace bevel::shell
