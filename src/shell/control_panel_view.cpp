/*
 * Paints the Control Panel from a View, which it reads and never changes, onto the shell's
 * platform. DrawPanel works from back to front: the window, the fixed texts, the field frames and
 * the buttons, then DrawColours, DrawDisplay, the labels and the hint. DrawColours, DrawDisplay
 * and DrawFocus also stand alone, for redrawing just the part a change has touched. The panel
 * itself takes its colours from ShellSettings, while the user's choices show only in the swatches,
 * the palette's mark and the preview. No drawing state is kept here between calls, so whoever
 * changes a choice has to call the matching painter.
 */
#include "shell/control_panel_view.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "console/utf8.hpp"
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
constexpr std::string_view kScaleLabel = "Window scale";
constexpr std::string_view kFullScreenLabel = "Full screen";
constexpr std::string_view kBackgroundLabel = "Background";
constexpr std::string_view kNoPreview = "No picture";
constexpr int kTitleLength = 45;
constexpr int kButtonFocusInset = 3;  // inside the button's two edge lines and a pixel of face

// Code page 437's arrows, which the choosers' ends show.
constexpr char kLeftArrow = 0x11, kRightArrow = 0x10;

void Text(context::Shell& shell, std::string_view text, int x, int y, int colour) {
  draw::DrawText(shell.platform, text, x, y, colour, draw::kNoShadow);
}

// A label over the face it was drawn on before, so it can be lit and put out again.
void Label(context::Shell& shell, std::string_view text, int x, int y, bool lit) {
  // The ground is cleared one character advance for each byte of the text, so a label has to be
  // made of single-byte characters for the width to fit. Text is seven pixel rows high, from y to
  // y + 6.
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
  draw::PaintBevel(p, draw::FrameColours(s), kRoleWell, draw::Bevel::Pressed);
  for (std::size_t role = 0; role < kColourRoleCount; ++role) {
    const draw::Rect row = RoleRow(role);
    // The bar marks the selected role wherever the focus is, because the palette gives its colour
    // to that role. The outline one pixel outside the row appears only while the keys go to the
    // list.
    if (role == view.selected) {
      // Selected as a window's title is, so its name reads as a title does.
      p.FilledBox(row.x1, row.y1, row.x2, row.y2, s.TitleBarColour);
      if (view.focus == Focus::Roles)
        p.Box(row.x1 - 1, row.y1 - 1, row.x2 + 1, row.y2 + 1, s.TextHighlightColour);
    }
    // The stored colour goes through ShownColour before it is drawn. The palette's mark and the
    // preview use the same call, so all three agree on what a role looks like.
    Swatch(shell, {kRoleSwatchX, row.y1 + 3, kRoleSwatchX + 21, row.y1 + 12},
           ShownColour(view.chosen.colours[role]));
    Text(shell, kColourRoles[role].name, kRoleNameX, row.y1 + 5, s.TextColour);
  }
}

void DrawPalette(context::Shell& shell, const View& view) {
  platform::Platform& p = shell.platform;
  const context::Settings& s = shell.state.ShellSettings;
  // The whole area is cleared first because the mark reaches outside its swatch: painting the
  // swatches again would not take away the rings around the colour chosen before.
  p.FilledBox(kPaletteArea.x1, kPaletteArea.y1, kPaletteArea.x2, kPaletteArea.y2,
              s.ForegroundColour);
  // The plain name Swatch finds the painter above, which hides the function of the same name that
  // gives a colour's rectangle. That one has to be called as panel::Swatch.
  for (int colour = 0; colour < kPaletteColours; ++colour)
    Swatch(shell, panel::Swatch(colour), colour);
  const int shown = ShownColour(view.chosen.colours[view.selected]);
  // Two outlines, at kMarkGap - 1 and kMarkGap pixels from the swatch, touch each other and make
  // one mark two pixels thick.
  for (int ring = kMarkGap - 1; ring <= kMarkGap; ++ring) {
    const draw::Rect r = Grown(panel::Swatch(shown), ring);
    p.Box(r.x1, r.y1, r.x2, r.y2, s.TextColour);
  }
  // Colour and role names differ in length, so the line is wiped before the new text. Otherwise
  // the tail of a longer name would stay behind a shorter one.
  p.FilledBox(kColourLine.x1, kColourLine.y1, kColourLine.x2, kColourLine.y2, s.ForegroundColour);
  Text(shell,
       std::string(kColourRoles[view.selected].name) + ": " + std::to_string(shown) + " " +
           std::string(ColourName(shown)),
       kColourLine.x1, kColourLine.y1, s.TextColour);
}

void DrawPreview(context::Shell& shell, const View& view) {
  platform::Platform& p = shell.platform;
  // A copy of the settings takes the chosen colours, so the preview can be drawn with the ordinary
  // window and button painters while the shell's own settings stay as they are until the choices
  // are applied elsewhere.
  context::Settings look = shell.state.ShellSettings;
  for (std::size_t role = 0; role < kColourRoleCount; ++role)
    SetRoleColour(look, role, ShownColour(view.chosen.colours[role]));
  // The well belongs to the panel and keeps the desktop's present colours. Only what stands inside
  // it is drawn with the copy.
  draw::PaintBevel(p, draw::FrameColours(shell.state.ShellSettings), kPreviewWell,
                   draw::Bevel::Pressed);
  const draw::Rect& w = kPreviewWindow;
  draw::DrawWindow(p, look, w.x1, w.y1, w.x2 - w.x1, w.y2 - w.y1, "Preview", "", kTitleLength);
  const draw::Rect& b = kPreviewButton;
  draw::DrawButton(p, look, " OK", b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1, draw::kButtonRaised);
  Text(shell, "Text", kPreviewTextX, kPreviewTextY, look.TextColour);
  Text(shell, "Highlight", kPreviewHighlightX, kPreviewTextY, look.TextHighlightColour);
}

// Each label compares the focus with a different value, so at most one is lit. With the focus on
// OK or Cancel all of them are put out, and the button's ring shows the focus instead.
void DrawLabels(context::Shell& shell, const View& view) {
  Label(shell, kRolesLabel, kLeftColumn, kHeaderY, view.focus == Focus::Roles);
  Label(shell, kScreenSaverLabel, kLeftColumn, kScreenSaverField.y1 + kFieldLabelOffsetY,
        view.focus == Focus::ScreenSaver);
  Label(shell, kTimeoutLabel, kLeftColumn, kTimeoutField.y1 + kFieldLabelOffsetY,
        view.focus == Focus::Timeout);
  Label(shell, kScaleLabel, kLeftColumn, kScaleField.y1 + kFieldLabelOffsetY,
        view.focus == Focus::Scale);
  Label(shell, kFullScreenLabel, kFullScreenLabelX, kFullScreenBox.y1 + kFieldLabelOffsetY,
        view.focus == Focus::FullScreen);
  Label(shell, kBackgroundLabel, kLeftColumn, kBackgroundField.y1 + kFieldLabelOffsetY,
        view.focus == Focus::Background);
}

void DrawHint(context::Shell& shell, const View& view) {
  const context::Settings& s = shell.state.ShellSettings;
  // The strip is cleared nearly to the window's right edge, not just to the new text's length,
  // since the hint before may have been longer.
  shell.platform.FilledBox(kLeftColumn, kHintY, kWindow.x2 - 4, kHintY + 6, s.ForegroundColour);
  Text(shell, HintFor(view.focus), kLeftColumn, kHintY, s.TextColour);
}

// A chooser's strip: the left arrow, a blank and the value (cut short with ~ when it is longer
// than the strip, in UTF-8 as host names are), the right arrow.
void DrawChooser(context::Shell& shell, int row, std::string_view value, int cells) {
  platform::Platform& p = shell.platform;
  // The leading blank is the first of the strip's cells, so count starts at 1. With 6 cells,
  // "Default" gives a blank and "Defau", two letters are left over, and the last one taken becomes
  // ~, which shows as " Defa~".
  std::string shown = " ";
  int count = 1;
  std::size_t at = 0;
  // One whole character is taken each time, however many bytes it has, so a cut never falls inside
  // a UTF-8 sequence. The count is of characters, each held to fill one cell.
  while (at < value.size() && count < cells) {
    const std::size_t bytes = console::DecodeUtf8(value, at).bytes;
    shown.append(value.substr(at, bytes));
    at += bytes;
    ++count;
  }
  // Bytes left over mean the value did not fit. A value that fills the strip exactly leaves none
  // and is shown without the ~.
  if (at < value.size()) {
    std::size_t last = 0;
    // Characters differ in byte length, so the start of the last one is found by walking from the
    // front. The ~ replaces all its bytes and the number of cells stays the same.
    for (std::size_t i = 0; i < shown.size(); i += console::DecodeUtf8(shown, i).bytes) last = i;
    shown.replace(last, std::string::npos, "~");
  }
  p.SetColour(shell.state.ShellSettings.TextColour);
  p.SetTextPosition(row, kFieldColumn);
  // The arrows are code page bytes and the value is UTF-8, so they are written by different calls.
  p.WriteText(std::string(1, kLeftArrow), false);
  p.WriteHostText(shown, false);
  // The padding wipes what a longer value left and keeps the right arrow in one column: with 6
  // cells, "50" takes 3 with its blank and gets 3 more. It is never negative as long as cells is
  // at least 1, which callers must see to, because the cast would make a negative number huge.
  p.WriteText(std::string(static_cast<std::size_t>(cells - count), ' ') + kRightArrow, false);
}

// The background as the desktop would tile it from the preview's top-left corner, its
// transparent pixels black as on the screen it is taken from.
void DrawBackgroundPreview(context::Shell& shell, const View& view) {
  platform::Platform& p = shell.platform;
  const context::Settings& s = shell.state.ShellSettings;
  draw::PaintBevel(p, draw::FrameColours(s), kBackgroundPreview, draw::Bevel::Pressed);
  // Two pixels in from the well's rectangle, so that neither the black ground nor the picture
  // covers the bevel's lines.
  const draw::Rect inside = Grown(kBackgroundPreview, -2);
  // The ground is blacked before anything is decided, so a former picture is gone even when the
  // view has no reading and the function returns right after.
  p.FilledBox(inside.x1, inside.y1, inside.x2, inside.y2, 0);
  const desktop::PictureReading* reading = view.background;
  if (reading == nullptr) return;
  // Any reason against tiling ends the drawing here. The picture is dereferenced below on the
  // strength of this test, so the test has to stay ahead of it.
  if (desktop::WhyNoTile(BackgroundPicture(view.chosen.background), *reading,
                         shell.state.TileImage)) {
    // Centred in the well by its width in character advances. The 3 is half the height of a line
    // of text, rounded down.
    const int width = static_cast<int>(kNoPreview.size()) * draw::kCharacterAdvance;
    Text(shell, kNoPreview, (inside.x1 + inside.x2 - width) / 2, (inside.y1 + inside.y2) / 2 - 3,
         s.TextColour);
    return;
  }
  const desktop::WholePicture& picture = *reading->picture;
  // These are the highest indexes, not sizes: the picture has w + 1 columns and h + 1 rows.
  const int w = picture.highest_column, h = picture.highest_row;
  for (int top = inside.y1; top <= inside.y2; top += h + 1) {
    for (int left = inside.x1; left <= inside.x2; left += w) {
      // Both inner loops also stop at the well's inner edge, so the tiles on the right and at the
      // bottom are cut off there.
      for (int i = 0; i <= w && left + i <= inside.x2; ++i) {
        for (int k = 0; k <= h && top + k <= inside.y2; ++k) {
          // Pixels are stored column by column. With h at 15 a column holds 16 of them, so column
          // 2, row 3 is at 2 * 16 + 3 = 35.
          const std::uint8_t colour = picture.pixels[static_cast<std::size_t>(i * (h + 1) + k)];
          p.SetPixel(left + i, top + k, colour == desktop::kTransparent ? 0 : colour);
        }
      }
    }
  }
}

}  // namespace

namespace {
// Every Focus value has to stand here once. StepFocus would take one that is absent as if it were
// the first entry.
constexpr std::array<Focus, 8> kTabOrder = {Focus::Roles, Focus::ScreenSaver, Focus::Timeout,
                                            Focus::Scale, Focus::FullScreen,  Focus::Background,
                                            Focus::Ok,    Focus::Cancel};
// The count is added before the remainder so that a step back from the first entry does not go
// negative: from Roles, (0 - 1 + 8) % 8 is 7, Cancel. Forward from Cancel, (7 + 1 + 8) % 8 is 0,
// Roles.
Focus StepFocus(Focus focus, int step) {
  const auto at = std::find(kTabOrder.begin(), kTabOrder.end(), focus) - kTabOrder.begin();
  const auto count = static_cast<long>(kTabOrder.size());
  return kTabOrder[static_cast<std::size_t>((at + step + count) % count)];
}
}  // namespace

// The texts are literals, so the view handed back stays valid after the call.
std::string_view HintFor(Focus focus) {
  switch (focus) {
    case Focus::Roles:
      return "Up/Down: role  Left/Right: colour  Tab: next  Enter: OK  Esc: Cancel";
    case Focus::ScreenSaver:
    case Focus::Timeout:
      return "Tab: next  Shift-Tab: back  Enter: OK  Esc: Cancel";
    case Focus::Scale:
    case Focus::Background:
      return "Left/Right: choose  Tab: next  Enter: OK  Esc: Cancel";
    case Focus::FullScreen:
      return "Space: on or off  Tab: next  Enter: OK  Esc: Cancel";
    case Focus::Ok:
      return "Enter: OK  Space: press  Tab: next  Esc: Cancel";
    case Focus::Cancel:
      return "Enter, Space, Esc: Cancel  Tab: next";
  }
  // Reached only by a value outside the enumeration. With no default in the switch, a compiler
  // that checks for it can warn when a new Focus has no hint.
  return {};
}

Focus NextFocus(Focus focus) {
  return StepFocus(focus, 1);
}

Focus PreviousFocus(Focus focus) {
  return StepFocus(focus, -1);
}

void DrawPanel(context::Shell& shell, const View& view) {
  platform::Platform& p = shell.platform;
  const context::Settings& s = shell.state.ShellSettings;
  context::Mouse(shell, "hide");
  // The window goes first because it covers the whole panel. Everything after it is painted on its
  // face.
  draw::DrawWindow(p, s, kWindow.x1, kWindow.y1, kWindow.x2 - kWindow.x1, kWindow.y2 - kWindow.y1,
                   kTitle, "", kTitleLength);
  Text(shell, "Palette", kRightColumn, kHeaderY, s.TextColour);
  for (const draw::Rect& field :
       {kScreenSaverField, kTimeoutField, kScaleField, kFullScreenBox, kBackgroundField})
    draw::PaintBevel(p, {}, field, draw::Bevel::SunkenField);
  Text(shell, kTimeoutNote, kTimeoutNoteX, kTimeoutField.y1 + kFieldLabelOffsetY, s.TextColour);
  DrawPanelButton(shell, view, Button::Ok, draw::kButtonRaised);
  DrawPanelButton(shell, view, Button::Cancel, draw::kButtonRaised);
  DrawColours(shell, view);
  DrawDisplay(shell, view);
  DrawLabels(shell, view);
  DrawHint(shell, view);
  context::Mouse(shell, "show");
}

void DrawColours(context::Shell& shell, const View& view) {
  context::Mouse(shell, "hide");
  DrawRoles(shell, view);
  DrawPalette(shell, view);
  DrawPreview(shell, view);
  context::Mouse(shell, "show");
}

void DrawDisplay(context::Shell& shell, const View& view) {
  context::Mouse(shell, "hide");
  DrawChooser(shell, kScaleRow, ScaleName(view.chosen.window.scale), kScaleValueCells);
  // The box is a single text cell, and the blank is written to wipe an X. No colour is set here:
  // the X takes the text colour DrawChooser has just set, so this has to follow a chooser.
  shell.platform.SetTextPosition(kScaleRow, kFullScreenColumn);
  shell.platform.WriteText(view.chosen.window.fullscreen ? "X" : " ", false);
  DrawChooser(shell, kBackgroundRow, BackgroundPicture(view.chosen.background),
              kBackgroundValueCells);
  DrawBackgroundPreview(shell, view);
  context::Mouse(shell, "show");
}

void DrawFocus(context::Shell& shell, const View& view) {
  context::Mouse(shell, "hide");
  DrawRoles(shell, view);
  DrawLabels(shell, view);
  DrawHint(shell, view);
  // Both buttons are drawn again, since either may have held the ring, and painting the button is
  // what removes it. They come out raised, so this is not for use while one is held down.
  DrawPanelButton(shell, view, Button::Ok, draw::kButtonRaised);
  DrawPanelButton(shell, view, Button::Cancel, draw::kButtonRaised);
  context::Mouse(shell, "show");
}

void DrawPanelButton(context::Shell& shell, const View& view, Button button, int state) {
  const bool ok = button == Button::Ok;
  const draw::Rect& r = ok ? kOkButton : kCancelButton;
  const context::Settings& s = shell.state.ShellSettings;
  draw::DrawButton(shell.platform, s, ok ? "   OK" : " Cancel", r.x1, r.y1, r.x2 - r.x1,
                   r.y2 - r.y1, state);
  // The focus rings the label inside the button's edges, in the colour the role list's focus
  // is marked in.
  if (view.focus == (ok ? Focus::Ok : Focus::Cancel)) {
    // Growing by a negative amount shrinks the rectangle: a button from 10 to 60 gets a ring from
    // 13 to 57.
    const draw::Rect ring = Grown(r, -kButtonFocusInset);
    shell.platform.Box(ring.x1, ring.y1, ring.x2, ring.y2, s.TextHighlightColour);
  }
}

}  // namespace bevel::shell::panel
