// The Control Panel as it is drawn: the window in the desktop's colours as they are, the roles
// and the palette with the user's choices marked, and a preview in the chosen colours.
#pragma once

#include <cstddef>

#include "context/shell_context.hpp"
#include "shell/panel_choices.hpp"

namespace bevel::shell::panel {

// Where the keys go: the role list (Up, Down, Left, Right) or one of the two fields.
enum class Focus { Roles, ScreenSaver, Timeout };

// Tab's order: the roles, the screen saver, its time, and round again.
Focus NextFocus(Focus focus);

struct View {
  const PanelChoices& chosen;
  std::size_t selected = 0;  // the role Left, Right and the palette give a colour to
  Focus focus = Focus::Roles;
};

// Everything but the fields' texts, the pointer hidden meanwhile.
void DrawPanel(context::Shell& shell, const View& view);

// What a change of colour or of the selected role redraws: the role list, the palette's mark,
// the colour's name and the preview.
void DrawColours(context::Shell& shell, const View& view);

// What a change of focus redraws: the role list's mark and the labels, the focused one lit.
void DrawFocus(context::Shell& shell, const View& view);

enum class Button { Ok, Cancel };

// OK or Cancel, raised or pressed (draw::kButtonRaised, kButtonPressed).
void DrawPanelButton(context::Shell& shell, Button button, int state);

}  // namespace bevel::shell::panel
