// Idle counting and the screen saver: after the configured number of seconds without pointer
// movement the screen fades to black, the screen-saver command runs, and the colours fade back.
#pragma once

#include <string>

#include "context/shell_context.hpp"
#include "shell/loop_state.hpp"

namespace bevel::shell {

// The idle counter as the text compared with the timeout: decimal digits, no sign or fraction.
std::string IdleText(float idle_seconds);

// At the start of every run of the loop.
void SetIdleMarks(context::Shell& shell, LoopState& loop);

// Pass steps: the screen-saver test (Restart when the saver has run), the movement test and the
// second count.
PassFlow ScreenSaverTest(context::Shell& shell, LoopState& loop);
void MovementTest(context::Shell& shell, LoopState& loop);
void SecondCount(context::Shell& shell, LoopState& loop);

// Fade out, run the screen-saver command line, fade back in.
void RunScreenSaver(context::Shell& shell);

}  // namespace bevel::shell
