#include "desktop/run_dialog.hpp"

#include <array>
#include <string>

#include "desktop/picture.hpp"
#include "draw/bevel_frame.hpp"
#include "draw/text_field.hpp"

namespace bevel::desktop {

namespace {

constexpr int kDialogRight = kRunDialogX + kRunDialogWidth;
constexpr int kDialogBottom = kRunDialogY + kRunDialogHeight;
// 10,000 four-byte elements: ample for the 21,488 bytes the block under the dialog takes.
constexpr std::size_t kSaveBufferElements = 10000;

constexpr std::string_view kOkLabel = "   OK";
constexpr std::string_view kCancelLabel = " Cancel";
constexpr std::string_view kMessage =
    "Type The Name Of The Program You Wish To Run, And Press Enter. Press ESC To Cancel.";
constexpr char kEscape = 27;

draw::EditEnding EditField(context::Shell& shell) {
  return draw::TextField(shell, 140, 237, 305, 21, 36, 16, 19);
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
    if (shell.platform.PeekKey() == std::string(1, kEscape)) {
      shell.platform.ReadKey();
      return WaitOutcome::Cancelled;
    }
  }
}

}  // namespace

RunDialogHit RunDialogHitTest(int x, int y, int buttons) {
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
  platform::BlockBuffer saved(kSaveBufferElements);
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

  const draw::EditEnding ending = EditField(shell);
  if (ending == draw::EditEnding::Escape || WaitForClick(shell, ending) == WaitOutcome::Cancelled) {
    Cancel(shell, saved);
    return;
  }

  Confirm(shell, saved);
  // The field now lands on the restored desktop and stays there. Escape here leaves without the
  // check: the dialog is already gone, and an error window would answer a cancel.
  if (shell.state.EntryText.empty() && EditField(shell) == draw::EditEnding::Escape) return;
  if (!HasProgramExtension(shell.state.EntryText)) {
    draw::DrawWindow(shell.platform, shell.state.ShellSettings, 150, 150, 250, 150, "Error!",
                     "Not a Valid Program Extension!", 30);
    return;
  }
  shell.platform.RunCommandLine(shell.state.EntryText);
}

}  // namespace bevel::desktop
