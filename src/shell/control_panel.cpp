#include "shell/control_panel.hpp"

namespace bevel::shell {

// FIXME: the dialog itself; until it stands, the Control Panel changes nothing.
bool ControlPanel(context::Shell&) {
  return false;
}

}  // namespace bevel::shell
