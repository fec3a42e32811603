// One run of the shell on a fresh emulated PC, for either frontend: the run settled from the
// options (its desktop folder, drive C:, ...), then the machine, the platform and the shell
// built, the shell run until it fails or the machine is switched off, and the exit status.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

#include "frontend/options.hpp"
#include "frontend/problem.hpp"
#include "frontend/user_folders.hpp"
#include "machine/machine.hpp"

namespace bevel::frontend {

// What a run needs once its desktop is chosen.
struct SettledRun {
  std::filesystem::path desktop_folder;  // where OS.INI, the pictures and Desk.ini are read
  std::filesystem::path drive_c;         // the desktop folder unless --drive-c named another
  std::filesystem::path current_folder;  // the process's folder at start-up
  machine::HostDisplay display = machine::HostDisplay::Window;  // None: headless
  std::optional<machine::CivilTime> clock;  // headless: the virtual clock's start, else now
  // The user's window settings, which the Control Panel writes; empty: no folder of theirs.
  std::filesystem::path window_settings_file;
};

// Chooses the run's desktop folder (see desktop_folder), making the user's own when it is
// needed and missing.
Result<SettledRun> SettleDesktop(const Options& options, const GetEnvironment& env,
                                 const std::filesystem::path& executable_folder);

// Programs that come with bevel (its screen saver) stand beside it: PATH gets that folder last,
// so command lines find them there when the user's PATH has none of the same name.
void AddOwnFolderToPath();

// A failure writes its report to `err` and gives status 1; a switched-off machine gives its
// own status. `at_end` sees the machine as it was left, in either case.
int RunShellSession(machine::Host& host, const SettledRun& run, std::ostream& err,
                    std::function<void(machine::Machine&)> at_end);

}  // namespace bevel::frontend
