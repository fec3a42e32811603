#include "desktop/run_dialog.hpp"

#include <array>
#include <string>

#include "console/console_font.hpp"
#include "console/keyboard_buffer.hpp"
#include "desktop/command_return.hpp"
#include "desktop/picture.hpp"
#include "draw/bevel_frame.hpp"
#include "draw/line_editor.hpp"
#include "draw/line_field.hpp"
#include "draw/text_field.hpp"
#include "platform/palette.hpp"

namespace bevel::desktop {

namespace {

using console::key_character::kEscape;

constexpr int kDialogRight = kRunDialogX + kRunDialogWidth;
constexpr int kDialogBottom = kRunDialogY + kRunDialogHeight;
// 10,000 four-byte elements: ample for the 21,488 bytes the block under the dialog takes.
constexpr std::size_t kSaveBufferElements = 10000;

constexpr std::string_view kOkLabel = "   OK";
constexpr std::string_view kCancelLabel = " Cancel";
constexpr std::string_view kMessage =
    "Type The Name Of The Program You Wish To Run, And Press Enter. Press ESC To Cancel.";

constexpr int kFieldX = 140;
constexpr int kFieldY = 237;
constexpr int kFieldWidth = 305;
constexpr int kFieldHeight = 21;
constexpr int kFieldRow = 16;
constexpr int kFieldColumn = 19;
constexpr int kClassicLineLength = 36;
// The full desktop's field takes the longest command line that can run, scrolled through the
// classic field's strip of cells: columns 19 to 55, 36 characters and the cursor's cell after.
constexpr int kFullLineLength = static_cast<int>(platform::kLongestCommandLine);
constexpr int kFieldCells = kClassicLineLength + 1;

draw::EditEnding EditField(context::Shell& shell) {
  return draw::TextField(shell, kFieldX, kFieldY, kFieldWidth, kFieldHeight, kClassicLineLength,
                         kFieldRow, kFieldColumn);
}

// Saves the screen under the dialog and draws all of it but the field.
void OpenDialog(context::Shell& shell, platform::BlockBuffer& saved) {
  shell.platform.SaveBlock(kRunDialogX, kRunDialogY, kDialogRight, kDialogBottom, saved);
  draw::DrawWindow(shell.platform, shell.state.ShellSettings, kRunDialogX, kRunDialogY,
                   kRunDialogWidth, kRunDialogHeight, " Run", kMessage, 45);
  DrawIcon(shell, "run", 136, 178);
  draw::DrawButton(shell.platform, shell.state.ShellSettings, kOkLabel, 200, 275, 87, 21,
                   draw::kButtonRaised);
  draw::DrawButton(shell.platform, shell.state.ShellSettings, kCancelLabel, 290, 275, 87, 21,
                   draw::kButtonRaised);
  // The left button that clicked Run must be up, or the field would end its editing at once.
  while (shell.state.MouseButtons == 1) context::Mouse(shell, "get");
}

// Black under the block first, so the exclusive-or put gives back the saved pixels exactly.
void RestoreScreen(context::Shell& shell, const platform::BlockBuffer& saved) {
  shell.platform.FilledBox(kRunDialogX, kRunDialogY, kDialogRight, kDialogBottom, 0);
  shell.platform.PutBlock(kRunDialogX, kRunDialogY, saved, platform::PutMode::ExclusiveOr);
}

void Cancel(context::Shell& shell, const platform::BlockBuffer& saved) {
  context::Mouse(shell, "hide");
  RestoreScreen(shell, saved);
  context::Mouse(shell, "show");
}

// The OK button's feedback: pressed until the next second begins, then raised for a moment.
void Confirm(context::Shell& shell, const platform::BlockBuffer& saved) {
  context::Mouse(shell, "hide");
  draw::DrawButton(shell.platform, shell.state.ShellSettings, kOkLabel, 200, 275, 87, 21,
                   draw::kButtonPressed);
  shell.state.LastClockText = shell.platform.TimeText();
  while (shell.platform.TimeText() == shell.state.LastClockText) {
  }
  draw::DrawButton(shell.platform, shell.state.ShellSettings, kOkLabel, 200, 275, 87, 21,
                   draw::kButtonRaised);
  // A short pause that lasts as long as the processor takes to count to 60.
  for (int count = 1; count <= 60; ++count) {
  }
  RestoreScreen(shell, saved);
  context::Mouse(shell, "show");
}

// The full desktop's OK: shown pressed for two frames, long enough to be seen, and the command
// starts at once after.
constexpr int kOkPressedFrames = 2;

void ConfirmAtOnce(context::Shell& shell, const platform::BlockBuffer& saved) {
  context::Mouse(shell, "hide");
  draw::DrawButton(shell.platform, shell.state.ShellSettings, kOkLabel, 200, 275, 87, 21,
                   draw::kButtonPressed);
  for (int frame = 0; frame < kOkPressedFrames; ++frame) platform::WaitForRetrace(shell.platform);
  RestoreScreen(shell, saved);
  context::Mouse(shell, "show");
}

enum class WaitOutcome { Cancelled, Confirmed };

// Follows the mouse until Cancel or OK is clicked; a click in the field starts the typing over.
// Escape typed in the field counts as Cancel, and so does one that stands first in the keyboard
// buffer while the dialog waits; any other key stays there for the next editing. A press that
// ended an editing is tested as it stands before the mouse is read again: the driver reports a
// quick click's release on the very next "get", and reading first would lose the click.
WaitOutcome WaitForClick(context::Shell& shell, draw::EditEnding first_ending) {
  const platform::MouseState& mouse = shell.state;
  auto hit = [&mouse] { return RunDialogHitTest(mouse.MouseX, mouse.MouseY, mouse.MouseButtons); };
  bool press_pending = first_ending == draw::EditEnding::MouseButton;
  for (;;) {
    if (!press_pending) context::Mouse(shell, "get");
    press_pending = false;
    if (hit() == RunDialogHit::Cancel) return WaitOutcome::Cancelled;
    if (hit() == RunDialogHit::Field) {
      while (mouse.MouseButtons != 0) context::Mouse(shell, "get");
      const draw::EditEnding ending = EditField(shell);
      if (ending == draw::EditEnding::Escape) return WaitOutcome::Cancelled;
      press_pending = ending == draw::EditEnding::MouseButton;
    }
    if (hit() == RunDialogHit::Ok) return WaitOutcome::Confirmed;
    if (press_pending) continue;
    if (const auto key = shell.platform.PeekKey(); key && key->character == kEscape) {
      shell.platform.ReadKey();
      return WaitOutcome::Cancelled;
    }
  }
}

// The full desktop's dialog takes keys all the while it is open. A press on OK or Cancel acts as
// in the classic dialog; one in the field puts the cursor at the character pressed and keeps the
// text; one anywhere else is waited out and the typing goes on.
WaitOutcome EditUntilClosed(context::Shell& shell, draw::LineEditor& editor) {
  const platform::MouseState& mouse = shell.state;
  for (;;) {
    const draw::EditEnding ending = draw::EditInCells(shell, editor, kFieldRow, kFieldColumn);
    if (ending == draw::EditEnding::Enter) return WaitOutcome::Confirmed;
    if (ending == draw::EditEnding::Escape) return WaitOutcome::Cancelled;
    const RunDialogHit hit = RunDialogHitTest(mouse.MouseX, mouse.MouseY, mouse.MouseButtons);
    if (hit == RunDialogHit::Cancel) return WaitOutcome::Cancelled;
    if (hit == RunDialogHit::Ok) return WaitOutcome::Confirmed;
    const int cell = mouse.MouseX / console::kCharWidth + 1 - kFieldColumn;
    while (mouse.MouseButtons != 0) context::Mouse(shell, "get");
    if (hit == RunDialogHit::Field) editor.PlaceCursor(cell);
  }
}

// Keys are taken only while the dialog is open: those typed on the desktop before meant nothing
// there, and those left at its close are no orders for whatever comes next.
void FullRunDialog(context::Shell& shell) {
  shell.platform.DiscardKeys();
  platform::BlockBuffer saved(kSaveBufferElements);
  OpenDialog(shell, saved);
  draw::DrawTextFieldFrame(shell, kFieldX, kFieldY, kFieldWidth, kFieldHeight);
  draw::LineEditor editor(kFullLineLength, kFieldCells, shell.state.RunHistory);
  if (EditUntilClosed(shell, editor) == WaitOutcome::Cancelled) {
    Cancel(shell, saved);
    shell.platform.DiscardKeys();
    return;
  }
  ConfirmAtOnce(shell, saved);
  // The press on OK is let go first, so it cannot end the wait after what the command prints.
  while (shell.state.MouseButtons != 0) context::Mouse(shell, "get");
  shell.platform.DiscardKeys();
  const std::string line = editor.text();
  if (draw::BlankLine(line)) return;
  draw::RememberLine(shell.state.RunHistory, line);
  RunCommandAndReturn(shell, line);
}

}  // namespace

RunDialogHit RunDialogHitTest(int x, int y, int buttons) {
  // Exclusive bounds, short of the drawn edges, are intended, as the shell has always done.
  if (buttons == 0) return RunDialogHit::None;
  if (x > 290 && x < 376 && y > 277 && y < 294) return RunDialogHit::Cancel;
  if (x > 140 && x < 445 && y > 237 && y < 257) return RunDialogHit::Field;
  if (x > 201 && x < 286 && y > 276 && y < 295) return RunDialogHit::Ok;
  return RunDialogHit::None;
}

bool HasProgramExtension(std::string_view text) {
  constexpr std::array<std::string_view, 3> kExtensions = {".exe", ".com", ".bat"};
  for (std::string_view extension : kExtensions) {
    if (text.find(extension) != std::string_view::npos) return true;
  }
  return false;
}

void RunDialog(context::Shell& shell) {
  if (context::FullDesktop(shell.state.ShellSettings)) {
    FullRunDialog(shell);
    return;
  }
  platform::BlockBuffer saved(kSaveBufferElements);
  OpenDialog(shell, saved);
  const draw::EditEnding ending = EditField(shell);
  if (ending == draw::EditEnding::Escape || WaitForClick(shell, ending) == WaitOutcome::Cancelled) {
    Cancel(shell, saved);
    return;
  }

  Confirm(shell, saved);
  // An empty line asks again in a field left on the desktop: intended, as the shell always did.
  // Escape here leaves without the check: the dialog is already gone, and an error window would
  // answer a cancel.
  if (shell.state.EntryText.empty() && EditField(shell) == draw::EditEnding::Escape) return;
  if (!HasProgramExtension(shell.state.EntryText)) {
    // The error window left standing on the desktop is intended, as the shell has always done.
    draw::DrawWindow(shell.platform, shell.state.ShellSettings, 150, 150, 250, 150, "Error!",
                     "Not a Valid Program Extension!", 30);
    return;
  }
  shell.platform.RunCommandLine(shell.state.EntryText);
}

}  // namespace bevel::desktop
