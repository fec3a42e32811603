// Runs a DOS program on drive C: in DOSBox and waits for it. DOSBox's own chatter is kept back
// and shown only when it fails, so the screen shows what the program did and nothing else. With
// a display, Bevel's screen meanwhile is a blank one of the terminal's (its alternate screen),
// which says where the program runs when that is a window of its own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "dos/dosbox_launch.hpp"

namespace bevel::command {

struct DosBoxSetup {
  std::filesystem::path drive_c;
  std::string path_variable;  // where DOSBox is looked for
  bool headless = false;      // no display: DOSBox gets SDL's dummy video and audio drivers
  // Inside Bevel's window: the area DOSBox's picture must fit, and the X window class that tells
  // Bevel's window which window to take in.
  dos::DosBoxScreen screen{};
  std::string window_class{};
};

// The line Bevel's screen shows while a DOS program runs in a window of its own.
std::string OwnWindowLine(std::string_view program_name);

// The exit status of the run: the program's errorlevel; a DOSBox that is missing, fails or is
// killed says so in a line of its own on standard error. A program that ends in a text mode with
// anything on its screen leaves that screen on standard output, when that is a terminal.
int RunInDosBox(const DosBoxSetup& setup, const std::filesystem::path& program, dos::DosRun run,
                std::string_view arguments);

// DOSBox's own DOS prompt on drive C:, in the current DOS folder, until EXIT.
int RunDosPrompt(const DosBoxSetup& setup, const std::filesystem::path& current_folder,
                 std::string_view arguments);

}  // namespace bevel::command
