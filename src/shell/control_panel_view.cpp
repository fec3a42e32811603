/*
 * Draws the Control Panel from a View and the shell's settings, keeping no state of its own.
 * DrawPanel paints the window, fields and buttons, then goes on to DrawColours and DrawLabels;
 * later changes repaint only their part, through DrawColours for a colour or role and DrawFocus
 * for the focus. The panel takes its own colours from shell.state.ShellSettings, while the choices
 * in the View show in the swatches and the preview and are not written back.
 */
#include "shell/control_panel_view.hpp"

#include <string>

#include "draw/bevel.hpp"
#include "draw/bevel_frame.hpp"
#include "draw/pixel_font.hpp"
#include "shell/control_panel_layout.hpp"

namespace bevel::shell::panel {

namespace {

constexpr std::string_view kTitle = "Control Panel";
constexpr std::string_view kRolesLabel = "Colours";
constexpr std::string_view kScreenSaverLabel = "Screen saver";
constexpr std::string_view kTimeoutLabel = "Timeout";
constexpr std::string_view kTimeoutNote = "seconds idle. Empty: never";
constexpr std::string_view kHint = "Up, Down: role   Left, Right: colour   Tab: next";
constexpr int kTitleLength = 45;

void Text(context::Shell& shell, std::string_view text, int x, int y, int colour) {
  draw::DrawText(shell.platform, text, x, y, colour, draw::kNoShadow);
}

// A label over the face it was drawn on before, so it can be lit and put out again.
void Label(context::Shell& shell, std::string_view text, int x, int y, bool lit) {
  const context::Settings& s = shell.state.ShellSettings;
  const int width = static_cast<int>(text.size()) * draw::kCharacterAdvance;
  shell.platform.FilledBox(x, y, x + width, y + 6, s.ForegroundColour);
  Text(shell, text, x, y, lit ? s.TextHighlightColour : s.TextColour);
}

// A colour framed in the dark edge colour, so a swatch of the face's own colour still shows.
void Swatch(context::Shell& shell, const draw::Rect& r, int colour) {
  shell.platform.Box(r.x1, r.y1, r.x2, r.y2, shell.state.ShellSettings.Border2Colour);
  shell.platform.FilledBox(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1, colour);
}

void DrawRoles(context::Shell& shell, const View& view) {
  platform::Platform& p = shell.platform;
  const context::Settings& s = shell.state.ShellSettings;
  // The well has to come first: only the selected row paints a background, so the others depend on
  // a fresh well to lose the bar and frame of an earlier selection.
  draw::PaintBevel(p, draw::FrameColours(s), kRoleWell, draw::Bevel::Pressed);
  for (std::size_t role = 0; role < kColourRoleCount; ++role) {
    const draw::Rect row = RoleRow(role);
    if (role == view.selected) {
      // Selected as a window's title is, so its name reads as a title does.
      p.FilledBox(row.x1, row.y1, row.x2, row.y2, s.TitleBarColour);
      // The bar marks the selected role whatever has the focus; the frame is added only while the
      // arrow keys go to the list.
      if (view.focus == Focus::Roles)
        p.Box(row.x1 - 1, row.y1 - 1, row.x2 + 1, row.y2 + 1, s.TextHighlightColour);
    }
    // The swatch shows the colour as the screen would draw it: a stored 20 appears as 15, though
    // the choice still holds 20.
    Swatch(shell, {kRoleSwatchX, row.y1 + 3, kRoleSwatchX + 21, row.y1 + 12},
           ShownColour(view.chosen.colours[role]));
    Text(shell, kColourRoles[role].name, kRoleNameX, row.y1 + 5, s.TextColour);
  }
}

void DrawPalette(context::Shell& shell, const View& view) {
  platform::Platform& p = shell.platform;
  const context::Settings& s = shell.state.ShellSettings;
  p.FilledBox(kPaletteArea.x1, kPaletteArea.y1, kPaletteArea.x2, kPaletteArea.y2,
              s.ForegroundColour);
  // The panel:: is needed to reach the layout's Swatch, which gives a colour's rectangle; the
  // three-argument one above hides it here.
  for (int colour = 0; colour < kPaletteColours; ++colour)
    Swatch(shell, panel::Swatch(colour), colour);
  const int shown = ShownColour(view.chosen.colours[view.selected]);
  // Two boxes one pixel apart in size make a mark two pixels thick. They follow the swatches so
  // that no neighbour is drawn over them.
  for (int ring = kMarkGap - 1; ring <= kMarkGap; ++ring) {
    const draw::Rect r = Grown(panel::Swatch(shown), ring);
    p.Box(r.x1, r.y1, r.x2, r.y2, s.TextColour);
  }
  // Cleared because the text changes length: "Text: 4 red" after "Border light 1: 13 light
  // magenta" would leave the old tail standing.
  p.FilledBox(kColourLine.x1, kColourLine.y1, kColourLine.x2, kColourLine.y2, s.ForegroundColour);
  Text(shell,
       std::string(kColourRoles[view.selected].name) + ": " + std::to_string(shown) + " " +
           std::string(ColourName(shown)),
       kColourLine.x1, kColourLine.y1, s.TextColour);
}

void DrawPreview(context::Shell& shell, const View& view) {
  platform::Platform& p = shell.platform;
  // A copy, so the chosen colours can be tried on without touching the desktop's own settings. The
  // well around the preview still takes the desktop's.
  context::Settings look = shell.state.ShellSettings;
  for (std::size_t role = 0; role < kColourRoleCount; ++role)
    SetRoleColour(look, role, ShownColour(view.chosen.colours[role]));
  draw::PaintBevel(p, draw::FrameColours(shell.state.ShellSettings), kPreviewWell,
                   draw::Bevel::Pressed);
  const draw::Rect& w = kPreviewWindow;
  draw::DrawWindow(p, look, w.x1, w.y1, w.x2 - w.x1, w.y2 - w.y1, "Preview", "", kTitleLength);
  const draw::Rect& b = kPreviewButton;
  draw::DrawButton(p, look, " OK", b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1, draw::kButtonRaised);
  Text(shell, "Text", kPreviewTextX, kPreviewTextY, look.TextColour);
  Text(shell, "Highlight", kPreviewHighlightX, kPreviewTextY, look.TextHighlightColour);
}

void DrawLabels(context::Shell& shell, const View& view) {
  Label(shell, kRolesLabel, kLeftColumn, kHeaderY, view.focus == Focus::Roles);
  Label(shell, kScreenSaverLabel, kLeftColumn, kScreenSaverField.y1 + kFieldLabelOffsetY,
        view.focus == Focus::ScreenSaver);
  Label(shell, kTimeoutLabel, kLeftColumn, kTimeoutField.y1 + kFieldLabelOffsetY,
        view.focus == Focus::Timeout);
}

}  // namespace

Focus NextFocus(Focus focus) {
  switch (focus) {
    case Focus::Roles:
      return Focus::ScreenSaver;
    case Focus::ScreenSaver:
      return Focus::Timeout;
    case Focus::Timeout:
      return Focus::Roles;
  }
  return Focus::Roles;
}

void DrawPanel(context::Shell& shell, const View& view) {
  platform::Platform& p = shell.platform;
  const context::Settings& s = shell.state.ShellSettings;
  context::Mouse(shell, "hide");
  // Width and height are passed as the difference of the edges, with no one added.
  draw::DrawWindow(p, s, kWindow.x1, kWindow.y1, kWindow.x2 - kWindow.x1, kWindow.y2 - kWindow.y1,
                   kTitle, "", kTitleLength);
  Text(shell, "Palette", kRightColumn, kHeaderY, s.TextColour);
  for (const draw::Rect& field : {kScreenSaverField, kTimeoutField})
    draw::PaintBevel(p, {}, field, draw::Bevel::SunkenField);
  Text(shell, kTimeoutNote, kTimeoutNoteX, kTimeoutField.y1 + kFieldLabelOffsetY, s.TextColour);
  Text(shell, kHint, kLeftColumn, kHintY, s.TextColour);
  DrawPanelButton(shell, Button::Ok, draw::kButtonRaised);
  DrawPanelButton(shell, Button::Cancel, draw::kButtonRaised);
  DrawColours(shell, view);
  DrawLabels(shell, view);
  context::Mouse(shell, "show");
}

void DrawColours(context::Shell& shell, const View& view) {
  context::Mouse(shell, "hide");
  DrawRoles(shell, view);
  DrawPalette(shell, view);
  DrawPreview(shell, view);
  context::Mouse(shell, "show");
}

// The list is painted whole because the focus frame sits one pixel outside its row. The palette
// and the preview do not depend on the focus and are left alone.
void DrawFocus(context::Shell& shell, const View& view) {
  context::Mouse(shell, "hide");
  DrawRoles(shell, view);
  DrawLabels(shell, view);
  context::Mouse(shell, "show");
}

// Does not hide the pointer itself, so that is up to the caller, as in DrawPanel. The button takes
// the desktop's colours, not the chosen ones.
void DrawPanelButton(context::Shell& shell, Button button, int state) {
  const bool ok = button == Button::Ok;
  const draw::Rect& r = ok ? kOkButton : kCancelButton;
  draw::DrawButton(shell.platform, shell.state.ShellSettings, ok ? "   OK" : " Cancel", r.x1, r.y1,
                   r.x2 - r.x1, r.y2 - r.y1, state);
}

}  // namespace bevel::shell::panel
