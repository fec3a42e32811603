// Runs a DOS program on drive C: in DOSBox and waits for it. DOSBox's own chatter is kept back
// and shown only when it fails, so the screen shows what the program did and nothing else.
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
};

// The exit status of the run; a DOSBox that is missing, fails or is killed says so in a line of
// its own on standard error.
int RunInDosBox(const DosBoxSetup& setup, const std::filesystem::path& program, dos::DosRun run,
                std::string_view arguments);

}  // namespace bevel::command
