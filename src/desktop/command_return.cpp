#include "desktop/command_return.hpp"

#include <string>

#include "desktop/message_window.hpp"

namespace bevel::desktop {

namespace {

constexpr int kPromptColour = 15;

// Until a key is typed (and taken) or a button is pressed and let go again, so that the click
// does not land on the desktop once it is back.
void WaitForKeyOrClick(context::Shell& shell) {
  for (;;) {
    context::Mouse(shell, "get");
    if (shell.state.MouseButtons != 0) {
      while (shell.state.MouseButtons != 0) context::Mouse(shell, "get");
      return;
    }
    if (shell.platform.ReadKey()) return;
  }
}

}  // namespace

void RunCommandAndReturn(context::Shell& shell, std::string_view command_line) {
  platform::Platform& p = shell.platform;
  const platform::KeptScreen kept = p.KeepScreen();
  if (command_line.size() > platform::kLongestCommandLine) {
    // An icon's program can be longer than any line can run: said, and the desktop goes on.
    p.Warn("the command line " + platform::Quoted(command_line) + " is " +
           std::to_string(command_line.size()) + " characters long; at most " +
           std::to_string(platform::kLongestCommandLine) + " can run");
    ShowMessage(shell, "Error!",
                "The command line is too long: at most " +
                    std::to_string(platform::kLongestCommandLine) + " characters can run.");
  } else {
    // A screen of its own, as a full-screen DOS session: the text screen, cleared, its size the
    // same from the command's start to its end.
    context::Mouse(shell, "hide");
    p.SelectTextScreen();
    p.RunCommandLine(command_line);
    context::DropInputGivenToCommand(shell);
    if (p.TextScreenShowsAnything()) {
      // Under what it printed, on a line of its own.
      if (p.text_column() > 1) p.WriteText("", true);
      p.SetColour(kPromptColour);
      p.WriteText(kReturnPrompt, false);
      WaitForKeyOrClick(shell);
    }
  }
  context::Mouse(shell, "hide");
  p.PutBackScreen(kept);
  context::Mouse(shell, "show");
  // Keys typed once the command had ended are no orders for the desktop.
  p.DiscardKeys();
  // The clock box shows what it showed before; the next update draws it afresh.
  shell.state.LastClockText.clear();
}

}  // namespace bevel::desktop
