// The Control Panel as it is drawn: the window in the desktop's colours as they are, the roles
// and the palette with the user's choices marked, a preview in the chosen colours, and the
// display part with a preview of the chosen background.
#pragma once

#include <cstddef>
#include <string_view>

#include "context/shell_context.hpp"
#include "desktop/picture.hpp"
#include "shell/panel_choices.hpp"

namespace bevel::shell::panel {

// Where the keys go: the role list (Up, Down, Left, Right), one of the two fields, one of the
// display part's choosers, or a button.
enum class Focus { Roles, ScreenSaver, Timeout, Scale, FullScreen, Background, Ok, Cancel };

// Tab's order, and round again: the roles, the screen saver, its time, the scale, full screen,
// the background, OK and Cancel. Shift+Tab goes the other way.
Focus NextFocus(Focus focus);
Focus PreviousFocus(Focus focus);

// What the hint line says with the focus there: the keys that act on it, Enter and Escape.
std::string_view HintFor(Focus focus);

struct View {
  const PanelChoices& chosen;
  std::size_t selected = 0;  // the role Left, Right and the palette give a colour to
  Focus focus = Focus::Roles;
  // The chosen background read whole, for its preview; null: nothing shown in it.
  const desktop::PictureReading* background = nullptr;
};

// Everything but the fields' texts, the pointer hidden meanwhile.
void DrawPanel(context::Shell& shell, const View& view);

// What a change of colour or of the selected role redraws: the role list, the palette's mark,
// the colour's name and the preview.
void DrawColours(context::Shell& shell, const View& view);

// What a change in the display part redraws: the choosers, the box and the background's preview.
void DrawDisplay(context::Shell& shell, const View& view);

// What a change of focus redraws: the role list's mark, the labels with the focused one lit, the
// hint for the focused part and the buttons' focus.
void DrawFocus(context::Shell& shell, const View& view);

enum class Button { Ok, Cancel };

// OK or Cancel, raised or pressed (draw::kButtonRaised, kButtonPressed), with the focus ring
// when the view's focus is on it.
void DrawPanelButton(context::Shell& shell, const View& view, Button button, int state);

}  // namespace bevel::shell::panel
