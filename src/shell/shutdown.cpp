#include "shell/shutdown.hpp"

#include <filesystem>
#include <string>

#include "platform/palette.hpp"
#include "shell/settings.hpp"

namespace bevel::shell {

namespace {

constexpr int kHintColour = 7;  // the text screen's own light grey

// A folder as the user can find it, however it was given (--desktop with a relative path).
std::string Shown(const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  return (ec ? folder : absolute.lexically_normal()).string();
}

// On the full desktop a prompt left where no settings file is (the user moved on, or took it
// away) does not end Bevel: the desktop is rebuilt from the desktop folder, and commands start
// there too. When that folder has none either, the rebuild fails where the prompt was left.
void BackToTheDesktopFolderWithoutSettings(context::Shell& shell) {
  platform::Platform& p = shell.platform;
  if (p.FileExists(kSettingsFile)) return;
  const std::filesystem::path left_in = p.CurrentFolder();
  p.SetCurrentFolder(p.desktop_folder());
  if (!p.FileExists(kSettingsFile)) {
    p.SetCurrentFolder(left_in);
    return;
  }
  p.Notice("no " + std::string(kSettingsFile) + " in " + Shown(left_in) +
           ": the desktop is rebuilt from " + Shown(p.desktop_folder()));
}

}  // namespace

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
  const bool full = context::FullDesktop(shell.state.ShellSettings);
  // The way back, said above the prompt.
  if (full) {
    shell.platform.SetColour(kHintColour);
    shell.platform.WriteText(kReturnHint, true);
  }
  shell.platform.RunCommandLine("");
  if (full) context::DropInputGivenToCommand(shell);
  shell.platform.SelectGraphicsScreen();
  shell.platform.ClearScreen();
  if (full) BackToTheDesktopFolderWithoutSettings(shell);
}

}  // namespace bevel::shell
