/*
 * Runs the dialog that edits an icon's label, command line and picture, and holds the program
 * until it is closed. IconDialog saves the screen beneath, draws, and then calls Turn until the
 * dialog is cancelled or its fields are accepted. Turn gives control to the line editor while a
 * text field has the focus, and otherwise polls mouse and keys itself; either way the result is an
 * Outcome. The Dialog object carries the focus, both editors and the chosen picture between turns.
 * On Confirm the fields must pass FieldsRefused and then the caller's `accept`, and a failure of
 * either leaves the dialog open.
 */
#include "desktop/icon_dialog.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "console/console_font.hpp"
#include "console/keyboard_buffer.hpp"
#include "desktop/icon_dialog_layout.hpp"
#include "desktop/icon_list_edit.hpp"
#include "desktop/message_window.hpp"
#include "desktop/picture.hpp"
#include "draw/bevel.hpp"
#include "draw/bevel_frame.hpp"
#include "draw/line_editor.hpp"
#include "draw/line_field.hpp"
#include "draw/pixel_font.hpp"
#include "draw/popup_menu.hpp"

namespace bevel::desktop {

namespace {

using console::key_character::kEnter;
using console::key_character::kEscape;
using console::key_character::kSpace;
using console::key_character::kTab;

using namespace icon_dialog;

// The leading blanks place the word in its button. DrawDialogButton draws the same string a second
// time to light it, so they are part of both drawings.
constexpr std::string_view kOkLabel = "   OK", kCancelLabel = " Cancel";
constexpr std::string_view kHint = "Tab: next   Left, Right: picture   Enter: OK   Esc: Cancel";
constexpr std::string_view kProblemTitle = "Error!";
constexpr int kTitleLength = 45;
constexpr std::size_t kLongestShownName = 24;
constexpr int kLongestProgram = static_cast<int>(platform::kLongestCommandLine);

constexpr std::string_view kNoPicture =
    "There is no picture to choose: put a NAME.ico picture in the desktop folder first.";

std::string ItemRefused(std::string_view what) {
  return "Desk.ini would not read this " + std::string(what) +
         " back as it is: one that begins with a double quote, or holds a comma or a blank at "
         "either end, is written in quotes and cannot hold one itself.";
}

enum class Focus { Label, Program, Picture, Ok, Cancel };
// Confirm is a request and not yet the end: IconDialog may still refuse the fields and carry on.
enum class Outcome { Open, Confirm, Cancel };

// The order Tab follows, as a ring: from Cancel it goes back to Label.
Focus NextFocus(Focus focus) {
  switch (focus) {
    case Focus::Label:
      return Focus::Program;
    case Focus::Program:
      return Focus::Picture;
    case Focus::Picture:
      return Focus::Ok;
    case Focus::Ok:
      return Focus::Cancel;
    case Focus::Cancel:
      return Focus::Label;
  }
  // No listed focus gets here; the line gives the function a value on every path.
  return Focus::Label;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values other than EOF, which a plain char above 127 can be,
  // hence the cast to unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A start text longer than the field would take is kept whole, so leaving it be changes nothing.
int Capacity(int longest, const std::string& start) {
  // With a limit of 10, a start text of 14 characters gets a capacity of 14, and a shorter one
  // gets 10.
  return std::max(longest, static_cast<int>(start.size()));
}

// What lasts from one turn to the next. `pictures.chosen` must be a valid index whenever
// `pictures.names` is not empty; ChoosePicture sets it up so and Step keeps it so. The shell is
// held by reference and must outlive the dialog.
struct Dialog {
  Dialog(context::Shell& s, const IconFields& start, PictureChoice choice)
      : shell(s),
        label(Capacity(kLongestLabel, start.label), kFieldCells, {}),
        program(Capacity(kLongestProgram, start.program), kFieldCells, {}),
        pictures(std::move(choice)) {
    label.SetText(start.label);
    program.SetText(start.program);
  }
  IconFields Fields() const {
    // With no pictures the name is left empty, which FieldsRefused turns into the message that
    // there is none to choose.
    return {label.text(), program.text(),
            pictures.names.empty() ? std::string() : pictures.names[pictures.chosen]};
  }
  bool InField() const { return focus == Focus::Label || focus == Focus::Program; }
  // Editor and Row follow the focus and fall back to the label when it is on neither field.
  // Callers therefore check InField or move the focus to a field first.
  draw::LineEditor& Editor() { return focus == Focus::Program ? program : label; }
  int Row() const { return focus == Focus::Program ? kProgramRow : kLabelRow; }

  context::Shell& shell;
  draw::LineEditor label;
  draw::LineEditor program;
  PictureChoice pictures;
  Focus focus = Focus::Label;
};

const context::Settings& Colours(const Dialog& d) {
  return d.shell.state.ShellSettings;
}

void Text(Dialog& d, std::string_view text, int x, int y, int colour) {
  draw::DrawText(d.shell.platform, text, x, y, colour, draw::kNoShadow);
}

// A label over the face it was drawn on before, so it can be lit and put out again.
void FieldLabel(Dialog& d, std::string_view text, int y, bool lit) {
  const context::Settings& s = Colours(d);
  const int width = static_cast<int>(text.size()) * draw::kCharacterAdvance;
  // Clearing the strip first keeps the old colour from showing through when the label changes
  // between lit and unlit.
  d.shell.platform.FilledBox(kLabelX, y, kLabelX + width, y + 6, s.ForegroundColour);
  Text(d, text, kLabelX, y, lit ? s.TextHighlightColour : s.TextColour);
}

void DrawLabels(Dialog& d) {
  FieldLabel(d, "Label", kLabelField.y1 + kFieldLabelOffsetY, d.focus == Focus::Label);
  FieldLabel(d, "Command line", kProgramField.y1 + kFieldLabelOffsetY, d.focus == Focus::Program);
  FieldLabel(d, "Picture", kPictureLabelY, d.focus == Focus::Picture);
}

// OK or Cancel, raised or pressed; the one with the focus marked inside its edges, its label lit.
void DrawDialogButton(Dialog& d, bool ok, int state) {
  const draw::Rect& r = ok ? kOkButton : kCancelButton;
  const std::string_view label = ok ? kOkLabel : kCancelLabel;
  const context::Settings& s = Colours(d);
  // Draws the whole button again, which also wipes the mark of an earlier focus. MoveFocus relies
  // on this when it redraws both buttons.
  draw::DrawButton(d.shell.platform, s, label, r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1, state);
  if (d.focus != (ok ? Focus::Ok : Focus::Cancel)) return;
  d.shell.platform.Box(r.x1 + 3, r.y1 + 3, r.x2 - 3, r.y2 - 3, s.TextHighlightColour);
  Text(d, label, r.x1 + 16, r.y1 + 8, s.TextHighlightColour);
}

// A step button: a small triangle pointing the way it steps.
void DrawStepButton(Dialog& d, bool previous, int state) {
  const draw::Rect& r = previous ? kPreviousButton : kNextButton;
  draw::DrawButton(d.shell.platform, Colours(d), "", r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1, state);
  const int cx = (r.x1 + r.x2) / 2, cy = (r.y1 + r.y2) / 2;
  for (int i = 0; i < 4; ++i) {
    // Four upright lines, 1, 3, 5 and 7 pixels high, form the triangle. With cx at 20, Previous
    // draws them at x 18, 19, 20 and 21, so its point is on the left; Next draws them at 22, 21,
    // 20 and 19, so its point is on the right.
    const int x = previous ? cx - 2 + i : cx + 2 - i;
    d.shell.platform.Line(x, cy - i, x, cy + i, Colours(d).TextColour);
  }
}

std::string ShownName(const std::string& name) {
  if (name.size() <= kLongestShownName) return name;
  // A name of 30 characters becomes its first 21 and three dots, 24 in all.
  return name.substr(0, kLongestShownName - 3) + "...";
}

void DrawPicture(Dialog& d) {
  platform::Platform& p = d.shell.platform;
  const context::Settings& s = Colours(d);
  // The picture's area and the name's are both cleared first, because the next picture may be
  // smaller and its name shorter than the last.
  p.FilledBox(kPictureX, kPictureY, kPictureX + kPictureSize - 1, kPictureY + kPictureSize - 1,
              s.ForegroundColour);
  p.FilledBox(kPictureName.x1, kPictureName.y1, kPictureName.x2, kPictureName.y2,
              s.ForegroundColour);
  const PictureChoice& c = d.pictures;
  if (c.names.empty()) {
    draw::DrawMenuText(p, "(no pictures)", kPictureName.x1, kPictureName.y1, s.TextColour);
    return;
  }
  const std::string& name = c.names[c.chosen];
  // The file is read again at each drawing, so the dialog keeps no pictures in memory, just their
  // names.
  const PictureReading reading = ReadWholePicture(p, name);
  if (reading.picture) {
    // One smaller than an icon box stands in its middle; a larger one shows its top-left part.
    const auto inset = [](int highest) { return std::max(0, (kPictureSize - highest - 1) / 2); };
    // The highest column and row are indexes, one less than the size. In a box of 32 pixels, for
    // instance, a highest column of 15 gives an inset of (32 - 15 - 1) / 2 = 8. A picture larger
    // than the box would give a negative inset, which is held at 0.
    DrawPictureCorner(p, *reading.picture, kPictureX + inset(reading.picture->highest_column),
                      kPictureY + inset(reading.picture->highest_row), kPictureSize, kPictureSize);
  } else {
    // as the desktop draws a picture it cannot read
    p.Box(kPictureX, kPictureY, kPictureX + kPictureSize - 1, kPictureY + kPictureSize - 1,
          s.TextColour);
  }
  // The index counts from 0 and the user from 1: index 0 among three names reads "(1 of 3)".
  draw::DrawMenuText(p,
                     ShownName(name) + "  (" + std::to_string(c.chosen + 1) + " of " +
                         std::to_string(c.names.size()) + ")",
                     kPictureName.x1, kPictureName.y1, s.TextColour);
}

void DrawDialog(Dialog& d, std::string_view title) {
  platform::Platform& p = d.shell.platform;
  const context::Settings& s = Colours(d);
  context::Mouse(d.shell, "hide");
  // The window goes first, since everything after it is drawn on its face. The frames of the
  // fields and of the picture come before their contents for the same reason.
  draw::DrawWindow(p, s, kWindow.x1, kWindow.y1, kWindow.x2 - kWindow.x1, kWindow.y2 - kWindow.y1,
                   title, "", kTitleLength);
  for (const draw::Rect& field : {kLabelField, kProgramField})
    draw::PaintBevel(p, {}, field, draw::Bevel::SunkenField);
  draw::PaintBevel(p, draw::FrameColours(s), kPictureWell, draw::Bevel::Pressed);
  DrawStepButton(d, true, draw::kButtonRaised);
  DrawStepButton(d, false, draw::kButtonRaised);
  DrawPicture(d);
  Text(d, kHint, kLabelX, kHintY, s.TextColour);
  DrawDialogButton(d, true, draw::kButtonRaised);
  DrawDialogButton(d, false, draw::kButtonRaised);
  DrawLabels(d);
  draw::DrawLineText(d.shell, d.label, kLabelRow, kFieldColumn);
  draw::DrawLineText(d.shell, d.program, kProgramRow, kFieldColumn);
  context::Mouse(d.shell, "show");
}

// A field that loses the focus keeps its text and loses its cursor.
void MoveFocus(Dialog& d, Focus to) {
  if (d.focus == to) return;
  // Must come before the focus changes, because Editor and Row would then speak of the new place
  // and the old field would keep its cursor.
  if (d.InField()) draw::DrawLineText(d.shell, d.Editor(), d.Row(), kFieldColumn);
  d.focus = to;
  context::Mouse(d.shell, "hide");
  DrawLabels(d);
  DrawDialogButton(d, true, draw::kButtonRaised);
  DrawDialogButton(d, false, draw::kButtonRaised);
  context::Mouse(d.shell, "show");
}

void Step(Dialog& d, int by) {
  PictureChoice& c = d.pictures;
  // With one name there is nowhere to go, and with none the remainder below would divide by zero.
  if (c.names.size() < 2) return;
  const auto n = static_cast<long>(c.names.size());
  // Wraps at both ends. C++ remainders keep the sign, so n is added once more: from 0 of three
  // names, a step of -1 gives (-1 + 3) % 3 = 2, the last one. The signed type matters, as an
  // unsigned index would wrap to a huge number instead.
  c.chosen = static_cast<std::size_t>(((static_cast<long>(c.chosen) + by) % n + n) % n);
  context::Mouse(d.shell, "hide");
  DrawPicture(d);
  context::Mouse(d.shell, "show");
}

// Each "get" refreshes the shared mouse state, so afterwards MouseX and MouseY tell where the
// button was let go.
void WaitForRelease(context::Shell& shell) {
  while (shell.state.MouseButtons != 0) context::Mouse(shell, "get");
}

// Pressed while the button is held on it; true when it is let go over it.
bool PressButton(Dialog& d, const draw::Rect& area, const std::function<void(int)>& draw_in) {
  context::Mouse(d.shell, "hide");
  draw_in(draw::kButtonPressed);
  context::Mouse(d.shell, "show");
  WaitForRelease(d.shell);
  context::Mouse(d.shell, "hide");
  draw_in(draw::kButtonRaised);
  context::Mouse(d.shell, "show");
  // The position is that of the release, left by WaitForRelease, so sliding off the button before
  // letting go calls the press off.
  return area.Contains(d.shell.state.MouseX, d.shell.state.MouseY);
}

// Acts on a press that is already in the shell's mouse state, and does not return before the
// button is up. PressButton does that waiting for the step buttons, OK and Cancel; the other parts
// leave the switch and wait at the end.
Outcome Click(Dialog& d) {
  context::Shell& shell = d.shell;
  const Part part = HitTest(shell.state.MouseX, shell.state.MouseY);
  switch (part) {
    case Part::LabelField:
    case Part::ProgramField: {
      // Turns pixels into a cell of the field, the first being 0. With cells 8 pixels wide and a
      // field at column 10, x = 75 gives 9 + 1 - 10 = 0.
      const int cell = shell.state.MouseX / console::kCharWidth + 1 - kFieldColumn;
      // The focus moves first, so that Editor is the field that was clicked when the cursor is
      // placed.
      MoveFocus(d, part == Part::LabelField ? Focus::Label : Focus::Program);
      d.Editor().PlaceCursor(cell);
      break;
    }
    case Part::Previous:
    case Part::Next: {
      const bool previous = part == Part::Previous;
      MoveFocus(d, Focus::Picture);
      if (PressButton(d, previous ? kPreviousButton : kNextButton,
                      [&](int state) { DrawStepButton(d, previous, state); }))
        Step(d, previous ? -1 : 1);
      return Outcome::Open;
    }
    case Part::Picture:
      MoveFocus(d, Focus::Picture);
      Step(d, 1);
      break;
    case Part::Ok:
    case Part::Cancel: {
      const bool ok = part == Part::Ok;
      // Letting go elsewhere leaves the dialog open, and the focus stays where it was.
      if (!PressButton(d, ok ? kOkButton : kCancelButton,
                       [&](int state) { DrawDialogButton(d, ok, state); }))
        return Outcome::Open;
      return ok ? Outcome::Confirm : Outcome::Cancel;
    }
    case Part::None:
      break;
  }
  // Without this wait, a button held on the picture would step to another one at each turn.
  WaitForRelease(shell);
  return Outcome::Open;
}

// The keys where no field has the focus: the picture's Left and Right, and the buttons'.
Outcome Key(Dialog& d, const std::optional<console::KeyPress>& press) {
  if (!press) return Outcome::Open;
  const std::optional<std::uint8_t> extended = platform::ExtendedScan(*press);
  // Ordinary characters are dealt with here; keys that carry only a scan code, such as the arrows,
  // go on to the test below.
  if (!extended) {
    const std::uint8_t key = press->character;
    if (key == kEscape) return Outcome::Cancel;
    if (key == kTab) MoveFocus(d, NextFocus(d.focus));
    // Enter and Space take the button that has the focus; elsewhere Enter is OK.
    if (key == kEnter || (key == kSpace && d.focus != Focus::Picture))
      return d.focus == Focus::Cancel ? Outcome::Cancel : Outcome::Confirm;
    // Space gets this far only with the focus on the picture, since the test above has taken it
    // for the buttons.
    if (key == kSpace) Step(d, 1);
    return Outcome::Open;
  }
  // The arrows step through pictures here and do nothing on OK or Cancel.
  if (d.focus == Focus::Picture) {
    if (extended == console::scan::kLeft) Step(d, -1);
    if (extended == console::scan::kRight) Step(d, 1);
  }
  return Outcome::Open;
}

// One turn of the dialog: a key or a click, or one editing of a field.
Outcome Turn(Dialog& d) {
  context::Shell& shell = d.shell;
  if (!d.InField()) {
    context::Mouse(shell, "get");
    if (shell.state.MouseButtons != 0) return Click(d);
    return Key(d, shell.platform.ReadKey());
  }
  // The editor keeps control until something ends the editing. TabKey::Ends makes Tab one of those
  // endings, so that it can move the focus.
  switch (draw::EditInCells(shell, d.Editor(), d.Row(), kFieldColumn, draw::TabKey::Ends)) {
    case draw::EditEnding::Enter:
      return Outcome::Confirm;
    case draw::EditEnding::Escape:
      return Outcome::Cancel;
    case draw::EditEnding::Tab:
      MoveFocus(d, NextFocus(d.focus));
      return Outcome::Open;
    default:
      // The other endings are treated as a press of the mouse at the position in the shell's
      // state. A press in the same field just places the cursor, and the next turn takes up the
      // editing again.
      return Click(d);
  }
}

}  // namespace

// Gives a list and a valid choice in it, unless the list is empty. Names are compared without
// regard to case: with A.ICO and DISK.ICO in the folder and "disk.ico" as the current one, the
// choice is index 1 and that name is then spelt "disk.ico".
PictureChoice ChoosePicture(std::vector<std::string> in_folder, std::string_view current) {
  PictureChoice choice{std::move(in_folder), 0};
  // A new icon has no current picture, so the first in the folder is chosen.
  if (current.empty()) return choice;
  const std::string wanted = Lower(current);
  const auto found = std::find_if(choice.names.begin(), choice.names.end(),
                                  [&](const std::string& name) { return Lower(name) == wanted; });
  if (found != choice.names.end()) {
    // Spelt as Desk.ini has it, so that OK leaves its item as it is.
    *found = std::string(current);
    choice.chosen = static_cast<std::size_t>(found - choice.names.begin());
  } else {
    // A current picture that is not in the folder is put at the front, where `chosen` is already
    // 0. Otherwise OK would quietly swap it for another picture.
    choice.names.insert(choice.names.begin(), std::string(current));
  }
  return choice;
}

// Gives the first problem found, or nothing when the fields can be written. An empty picture is
// tested before its form, so that the user is told how to get one.
std::optional<std::string> FieldsRefused(const IconFields& fields) {
  if (!ItemForm(fields.label)) return ItemRefused("label");
  if (!ItemForm(fields.program)) return ItemRefused("command line");
  if (fields.picture.empty()) return std::string(kNoPicture);
  if (!ItemForm(fields.picture)) return ItemRefused("picture's name");
  return std::nullopt;
}

// Keys are taken only while the dialog is open, as in the Run dialog and the Control Panel.
bool IconDialog(context::Shell& shell, std::string_view title, const IconFields& start,
                PictureChoice pictures, const std::function<bool(const IconFields&)>& accept) {
  platform::Platform& p = shell.platform;
  p.DiscardKeys();
  const draw::Rect& w = kWindow;
  // The corners are inclusive, so columns 10 to 19 count as 19 - 10 + 1 = 10. The final + 1 covers
  // the remainder of the division by 4.
  platform::BlockBuffer saved(platform::SavedBlockBytes(w.x2 - w.x1 + 1, w.y2 - w.y1 + 1) / 4 + 1);
  context::Mouse(shell, "hide");
  // Has to happen before DrawDialog, or the dialog itself would be what is put back at the end.
  p.SaveBlock(w.x1, w.y1, w.x2, w.y2, saved);
  Dialog d(shell, start, std::move(pictures));
  DrawDialog(d, title);
  WaitForRelease(shell);  // the click that opened it

  bool accepted = false;
  for (bool open = true; open;) {
    switch (Turn(d)) {
      case Outcome::Open:
        break;
      case Outcome::Cancel:
        open = false;
        break;
      case Outcome::Confirm: {
        const IconFields fields = d.Fields();
        if (const auto why = FieldsRefused(fields)) {
          ShowMessage(shell, kProblemTitle, *why);
          // Leaves the switch and not the loop, so the user returns to the dialog with the typed
          // text intact.
          break;
        }
        accepted = accept(fields);
        // A false answer from `accept` keeps the dialog open, and it closes once the caller has
        // taken the fields.
        open = !accepted;
        break;
      }
    }
  }
  context::Mouse(shell, "hide");
  p.PutBlock(w.x1, w.y1, saved, platform::PutMode::Replace);
  context::Mouse(shell, "show");
  // Drops keys typed ahead, so that they do not reach what lies behind the dialog.
  p.DiscardKeys();
  return accepted;
}

}  // namespace bevel::desktop
