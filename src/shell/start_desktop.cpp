#include "shell/start_desktop.hpp"

#include "shell/desktop_loop.hpp"
#include "shell/settings.hpp"

namespace bevel::shell {

void StartDesktop(Shell& shell) {
  for (;;) {
    ReadSettings(shell);
    DesktopLoop(shell);
  }
}

}  // namespace bevel::shell
