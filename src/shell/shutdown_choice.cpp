/*
 * Runs a modal question in a centred window and returns the index of the button taken as a
 * ShutdownChoice. The pixels under the window are saved before it is drawn and put back at the
 * end. In between, one loop polls the mouse and reads a key only while no mouse button is down.
 * Pointer position and buttons pass through shell.state, refreshed by each "get" call, and the
 * pointer is hidden around drawing.
 */
#include "shell/shutdown_choice.hpp"

#include <cstddef>

#include "console/keyboard_buffer.hpp"
#include "draw/bevel_frame.hpp"
#include "draw/rect.hpp"

namespace bevel::shell {

namespace {

using console::key_character::kEnter;
using console::key_character::kEscape;

constexpr int kWidth = 280, kButtonWidth = 240, kButtonHeight = 21, kButtonStep = 27;
constexpr int kFirstButtonTop = 40;
// Three steps of 27 between the 40 above and the 6 below give 127, so the window's corner is at
// 180, 164. Another choice needs a larger factor than 3.
constexpr int kHeight = kFirstButtonTop + kButtonStep * 3 + 6;
constexpr int kX = (640 - kWidth) / 2, kY = (455 - kHeight) / 2;
constexpr int kFocusInset = 3;

// The tops fall at 204, 231 and 258. Drawing and hit testing share this box, so they cannot drift
// apart.
draw::Rect ButtonBox(std::size_t choice) {
  return draw::Rect::Sized(kX + (kWidth - kButtonWidth) / 2,
                           kY + kFirstButtonTop + kButtonStep * static_cast<int>(choice),
                           kButtonWidth, kButtonHeight);
}

void DrawChoice(context::Shell& shell, std::size_t choice, int state, bool focused) {
  const draw::Rect r = ButtonBox(choice);
  draw::DrawButton(shell.platform, shell.state.ShellSettings, kShutdownChoices[choice], r.x1, r.y1,
                   r.x2 - r.x1, r.y2 - r.y1, state);
  if (focused)
    shell.platform.Box(r.x1 + kFocusInset, r.y1 + kFocusInset, r.x2 - kFocusInset,
                       r.y2 - kFocusInset, shell.state.ShellSettings.TextHighlightColour);
}

// Draws every button again, which clears the old focus box and raises a pressed button.
void Redraw(context::Shell& shell, std::size_t focused) {
  context::Mouse(shell, "hide");
  for (std::size_t c = 0; c < kShutdownChoices.size(); ++c)
    DrawChoice(shell, c, draw::kButtonRaised, c == focused);
  context::Mouse(shell, "show");
}

// On return MouseX and MouseY hold the place of the release, which AskShutdown then tests.
void WaitForRelease(context::Shell& shell) {
  while (shell.state.MouseButtons != 0) context::Mouse(shell, "get");
}

}  // namespace

ShutdownChoice AskShutdown(context::Shell& shell) {
  platform::Platform& p = shell.platform;
  p.DiscardKeys();
  // Both edges count, so the block is 281 by 128 pixels; the extra element covers what the
  // division drops.
  platform::BlockBuffer saved(platform::SavedBlockBytes(kWidth + 1, kHeight + 1) / 4 + 1);
  context::Mouse(shell, "hide");
  p.SaveBlock(kX, kY, kX + kWidth, kY + kHeight, saved);
  draw::DrawWindow(p, shell.state.ShellSettings, kX, kY, kWidth, kHeight, "Shutdown", "", 36);
  context::Mouse(shell, "show");
  std::size_t focused = 0;
  Redraw(shell, focused);
  WaitForRelease(shell);  // the click that asked

  std::optional<std::size_t> taken;
  while (!taken) {
    context::Mouse(shell, "get");
    if (shell.state.MouseButtons != 0) {
      // A press on a choice shows it pressed and takes it when let go of there; one elsewhere
      // does nothing.
      std::optional<std::size_t> pressed;
      for (std::size_t c = 0; c < kShutdownChoices.size(); ++c)
        if (ButtonBox(c).Contains(shell.state.MouseX, shell.state.MouseY)) pressed = c;
      if (pressed) {
        context::Mouse(shell, "hide");
        DrawChoice(shell, *pressed, draw::kButtonPressed, *pressed == focused);
        context::Mouse(shell, "show");
      }
      WaitForRelease(shell);
      if (pressed && ButtonBox(*pressed).Contains(shell.state.MouseX, shell.state.MouseY))
        taken = pressed;
      else if (pressed)
        Redraw(shell, focused);
      continue;
    }
    const std::optional<console::KeyPress> key = p.ReadKey();
    if (!key) continue;
    if (key->character == kEnter || key->character == ' ') taken = focused;
    if (key->character == kEscape) taken = kShutdownChoices.size() - 1;
    const bool shift = (key->modifiers & console::modifier::kShift) != 0;
    const std::optional<std::uint8_t> extended = platform::ExtendedScan(*key);
    const bool up = extended == console::scan::kUp || (key->character == '\t' && shift);
    const bool down = extended == console::scan::kDown || (key->character == '\t' && !shift);
    if ((up || down) && !taken) {
      const std::size_t count = kShutdownChoices.size();
      // Adding count - 1 steps back without the unsigned index passing below zero: Up from 0 gives
      // (0 + 2) % 3 = 2, Cancel.
      focused = (focused + (down ? 1 : count - 1)) % count;
      Redraw(shell, focused);
    }
  }
  context::Mouse(shell, "hide");
  p.PutBlock(kX, kY, saved, platform::PutMode::Replace);
  context::Mouse(shell, "show");
  p.DiscardKeys();
  // Holds only while ShutdownChoice and kShutdownChoices keep the same order.
  return static_cast<ShutdownChoice>(*taken);
}

}  // namespace bevel::shell
