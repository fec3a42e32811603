#include "shell/desktop_loop.hpp"

namespace bevel::shell {

// FIXME: the taskbar, clock and dialogs are not reached yet; the loop only polls the mouse.
LoopEnd DesktopLoop(Shell& shell) {
  Mouse(shell, "position", 319, 239);
  Mouse(shell, "area", 0, 639, 0, 479);
  for (;;) {
    Mouse(shell, "show");
    Mouse(shell, "get");
  }
}

}  // namespace bevel::shell
