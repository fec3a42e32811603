#include "shell/shutdown.hpp"

#include "platform/palette.hpp"

namespace bevel::shell {

void ShutdownSequence(context::Shell& shell) {
  std::int16_t red = 0, green = 0, blue = 0, steps = 100;
  platform::SavePalette(shell.platform, shell.state.SavedPalette);
  platform::FadeToColour(shell.platform, shell.state.SavedPalette, red, green, blue, steps);
  ShutdownToPrompt(shell);
}

void ShutdownToPrompt(context::Shell& shell) {
  Mouse(shell, "hide");
  shell.platform.SelectTextScreen();
  shell.platform.ClearScreen();
  shell.platform.RunCommandLine("");
  shell.platform.SelectGraphicsScreen();
  shell.platform.ClearScreen();
}

}  // namespace bevel::shell
